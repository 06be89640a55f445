// The Orvast engine for pages and Node: startEngine(onLine) starts it and
// hands each line it prints (UCI) to onLine.

export interface EngineOptions {
  /**
   * The threaded build (WebAssembly threads, the Threads option up to the
   * device's cores). Default: in a page, whether it is cross-origin isolated;
   * under Node, false.
   */
  threads?: boolean;
}

export interface Engine {
  /** Whether this is the threaded build. */
  readonly threaded: boolean;
  /** Sends one UCI command line ("uci", "position startpos", "go depth 10", ...). */
  send(command: string): void;
  /**
   * Writes a file into the engine's own file system, e.g. an opening book
   * that "setoption name BookFile value NAME" then opens.
   */
  writeFile(name: string, data: ArrayBuffer | Uint8Array): void;
  /** Ends the engine at once ("quit" ends it after its reply). */
  terminate(): Promise<void>;
}

export function startEngine(onLine: (line: string) => void, options?: EngineOptions): Promise<Engine>;
