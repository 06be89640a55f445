// The engine in a Web Worker, spoken to in UCI: each command posted as a
// string, each line of output received as one. One search at a time: a new
// request stops the running search and waits for its bestmove before it
// starts; a request overtaken by a newer one before it started is dropped.
import { parseBestMove, parseInfo } from "./uci.js";

// The threaded build needs SharedArrayBuffer, which a page has only when it
// is cross-origin isolated; anywhere else the single-threaded build runs.
export function engineUrl(isolated) {
  return isolated ? "engine/orvast-mt.js" : "engine/orvast.js";
}

export class Engine {
  constructor(worker) {
    this.worker = worker;
    this.listeners = new Set();
    this.options = new Set();
    this.name = "";
    this.chain = Promise.resolve();
    this.generation = 0;
    this.searching = false;
    this.stopping = false;
    this.onLine = null; // every line, for a log
    worker.onmessage = (event) => {
      for (const line of String(event.data).split("\n")) {
        if (line.trim() === "") continue;
        if (this.onLine) this.onLine(line);
        for (const listener of [...this.listeners]) listener(line);
      }
    };
  }

  // Starts the engine at `url` and waits for its "uciok"; rejects when the
  // worker fails to load or start.
  static start(url) {
    return new Promise((resolve, reject) => {
      let worker;
      try {
        worker = new Worker(url);
      } catch (error) {
        reject(error);
        return;
      }
      const engine = new Engine(worker);
      worker.onerror = (event) => {
        event.preventDefault?.();
        reject(new Error(`the engine ${url} did not start: ${event.message || "load error"}`));
      };
      engine.until((line) => {
        const name = /^id name (.*)$/.exec(line);
        if (name) engine.name = name[1];
        const option = /^option name (.*?) type /.exec(line);
        if (option) engine.options.add(option[1]);
        return line === "uciok";
      }).then(() => {
        worker.onerror = (event) => console.error("engine error:", event.message);
        resolve(engine);
      });
      engine.send("uci");
    });
  }

  send(command) {
    this.worker.postMessage(command);
  }

  // Resolves with the first line for which `test` is true.
  until(test) {
    return new Promise((resolve) => {
      const listener = (line) => {
        if (test(line)) {
          this.listeners.delete(listener);
          resolve(line);
        }
      };
      this.listeners.add(listener);
    });
  }

  // One "stop" for the running search, however many ask for it.
  stopSearch() {
    if (this.searching && !this.stopping) {
      this.stopping = true;
      this.send("stop");
    }
  }

  setOption(name, value) {
    if (this.options.has(name)) this.send(`setoption name ${name} value ${value}`);
  }

  async ready() {
    const answer = this.until((line) => line === "readyok");
    this.send("isready");
    await answer;
  }

  // Runs one search: `setup()` sends what goes before (options, position),
  // then `go`; `onInfo(info)` hears every info line of the search. Resolves
  // with the best move (UCI, null when there is none), or with undefined
  // when a newer request or stop() came first.
  search(setup, go, onInfo) {
    const generation = ++this.generation;
    this.stopSearch();
    const run = async () => {
      if (generation !== this.generation) return undefined;
      setup();
      await this.ready();
      if (generation !== this.generation) return undefined;
      const infoListener = (line) => {
        const info = parseInfo(line);
        if (info && onInfo) onInfo(info);
      };
      this.listeners.add(infoListener);
      const best = this.until((line) => parseBestMove(line) !== undefined);
      this.searching = true;
      this.stopping = false;
      this.send(go);
      const line = await best;
      this.searching = false;
      this.listeners.delete(infoListener);
      return generation === this.generation ? parseBestMove(line) : undefined;
    };
    this.chain = this.chain.then(run, run);
    return this.chain;
  }

  // Stops the running search (its bestmove then resolves as overtaken) and
  // drops the waiting ones; resolves once the engine is idle.
  stop() {
    this.generation++;
    this.stopSearch();
    this.chain = this.chain.then(() => undefined, () => undefined);
    return this.chain;
  }
}
