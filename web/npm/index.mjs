// Starts the Orvast engine and hands each of its output lines to a callback.
// In a page the engine is a Web Worker: the threaded build when the page is
// cross-origin isolated (SharedArrayBuffer), else the single-threaded one.
// Under Node it is a worker thread running the single-threaded build, or
// the threaded one when asked for.
const inBrowser = typeof window !== 'undefined' || typeof importScripts === 'function';

function engineUrl(threaded) {
  return new URL(threaded ? './engine/orvast-mt.js' : './engine/orvast.js', import.meta.url);
}

export async function startEngine(onLine, options = {}) {
  if (typeof onLine !== 'function') throw new TypeError('startEngine needs a callback for the lines');
  if (inBrowser) {
    const threaded = options.threads ?? (globalThis.crossOriginIsolated === true &&
      typeof SharedArrayBuffer === 'function');
    const worker = new Worker(engineUrl(threaded));
    worker.onmessage = (event) => onLine(String(event.data));
    return {
      threaded,
      send: (command) => worker.postMessage(String(command)),
      writeFile: (name, data) => worker.postMessage({ file: String(name), data }),
      terminate: async () => worker.terminate(),
    };
  }
  const { Worker: NodeWorker } = await import('node:worker_threads');
  const { fileURLToPath } = await import('node:url');
  const threaded = options.threads ?? false;
  const worker = new NodeWorker(fileURLToPath(engineUrl(threaded)));
  worker.on('message', (line) => onLine(String(line)));
  return {
    threaded,
    send: (command) => worker.postMessage(String(command)),
    writeFile: (name, data) => worker.postMessage({ file: String(name), data }),
    terminate: async () => {
      await worker.terminate();
    },
  };
}
