// An engine worker in a page, driven from a test: the page starts the
// worker, keeps every line it sends with the moment it came (the page's
// performance.now()), and waits for a line inside the page, so that what a
// test measures is measured there and not across the browser's protocol.
//
//   const engine = await startEngineWorker(page, 'engine/orvast.js');
//   await engine.send('uci');
//   const { lines } = await engine.waitFor('^uciok$');
//   await engine.close();

// Runs in the page.
function install() {
  const state = { lines: [], waiters: [], errors: [] };
  window.__orvast = state;
  state.start = (script) => {
    state.worker = new Worker(script);
    state.worker.onmessage = (event) => {
      state.lines.push({ text: String(event.data), at: performance.now() });
      state.check();
    };
    state.worker.onerror = (event) => {
      state.errors.push(event.message ? String(event.message) : 'the script could not be loaded');
      state.check();
    };
  };
  state.send = (line) => {
    const at = performance.now();
    state.worker.postMessage(line);
    return at;
  };
  // The first line from `from` on that matches `pattern`.
  state.find = (pattern, from) => {
    for (let i = from; i < state.lines.length; ++i) {
      if (pattern.test(state.lines[i].text)) return i;
    }
    return -1;
  };
  state.check = () => {
    state.waiters = state.waiters.filter((w) => {
      const i = state.find(w.pattern, w.from);
      if (i < 0 && state.errors.length === 0) return true;
      clearTimeout(w.timer);
      w.resolve(i < 0 ? { error: state.errors.join('; ') } : { index: i });
      return false;
    });
  };
  state.waitFor = (source, from, timeoutMs) => new Promise((resolve) => {
    const w = { pattern: new RegExp(source), from, resolve };
    w.timer = setTimeout(() => {
      state.waiters = state.waiters.filter((x) => x !== w);
      resolve({ timeout: true });
    }, timeoutMs);
    state.waiters.push(w);
    state.check();
  });
}

// Starts the worker `script` (a URL relative to the page) in `page`.
export async function startEngineWorker(page, script) {
  await page.evaluate(install);
  await page.evaluate((s) => window.__orvast.start(s), script);
  let read = 0; // lines handed to the test so far
  const engine = {
    // Posts `line`; returns the moment it was posted.
    send: (line) => page.evaluate((l) => window.__orvast.send(l), line),
    // Waits for the first line from the last one handed over on that
    // matches `pattern` (a RegExp source); returns the lines up to it, each
    // { text, at }. Throws on a timeout (a guard against hangs) or an error
    // of the worker.
    waitFor: async (pattern, timeoutMs = 120_000) => {
      const result = await page.evaluate((p, f, t) => window.__orvast.waitFor(p, f, t), pattern,
        read, timeoutMs);
      if (result.timeout) throw new Error(`no line /${pattern}/ within ${timeoutMs} ms`);
      if (result.error) throw new Error(`the worker failed: ${result.error}`);
      const lines = await page.evaluate((f, i) => window.__orvast.lines.slice(f, i + 1), read,
        result.index);
      read = result.index + 1;
      return { lines, last: lines[lines.length - 1] };
    },
    // Every line that came so far and was not handed over yet.
    drain: async () => {
      const lines = await page.evaluate((f) => window.__orvast.lines.slice(f), read);
      read += lines.length;
      return lines;
    },
    // Writes `bytes` (a Buffer or Uint8Array) into the engine's file system
    // as `name`, as a page writes a book it fetched.
    sendFile: (name, bytes) => page.evaluate((n, b) => {
      window.__orvast.worker.postMessage({ file: n, data: new Uint8Array(b) });
    }, name, Array.from(bytes)),
    close: () => page.evaluate(() => window.__orvast.worker.terminate()),
  };
  return engine;
}
