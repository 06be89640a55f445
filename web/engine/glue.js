// The engine's messages, put before the runtime of both WebAssembly builds:
// each UCI command comes in as a string (a message to the worker), each
// output line goes out as a string. Where the engine runs decides how:
// - a browser worker (`new Worker("engine/orvast.js")`): its messages in,
//   postMessage out; an object message { file, data } writes data (an
//   ArrayBuffer or typed array) to the engine's file system as `file`, for a
//   BookFile the page fetched;
// - a thread of Node (worker_threads): the same over its parentPort;
// - Node's main thread (the npm package's orvast-uci): standard input in,
//   standard output out, the program's end at the end of input or "quit".
// A thread of the threaded build's own runtime (a pthread) keeps none of
// this: its messages are the runtime's.
// The single-threaded build takes the lines from the queue here (take,
// wait: platform/input_source_web.cpp); the threaded build's input is a
// queue in its memory, filled through orvast_input_push
// (platform/input_source_threads_web.cpp).
(function () {
  if (Module['ENVIRONMENT_IS_PTHREAD']) return;
  var isNode = typeof process == 'object' && typeof process.versions == 'object' &&
    typeof process.versions.node == 'string';
  var encoder = new TextEncoder();
  var chunks = []; // Uint8Arrays not yet taken, the first from `offset` on
  var offset = 0;
  var ended = false;
  var waiting = null; // the sleeping engine's wake-up, while it waits for input
  var ready = false;  // the threaded build: its queue takes the bytes

  function wake() {
    if (waiting === null) return;
    var wakeUp = waiting;
    waiting = null;
    wakeUp();
  }

  function pushToEngine(bytes) {
    var push = Module['_orvast_input_push'];
    if (bytes === null) return push(0, -1);
    var at = Module['_malloc'](bytes.length);
    HEAPU8.set(bytes, at);
    push(at, bytes.length);
    Module['_free'](at);
  }

  function deliver(bytes) {
    if (ended) return;
    if (bytes === null) ended = true;
    if (ready) return pushToEngine(bytes);
    if (bytes !== null && bytes.length > 0) chunks.push(bytes);
    wake();
  }

  function line(text) {
    deliver(encoder.encode(String(text) + '\n'));
  }

  function writeFile(message) {
    var data = message.data instanceof ArrayBuffer ? new Uint8Array(message.data)
      : new Uint8Array(message.data.buffer, message.data.byteOffset, message.data.byteLength);
    FS.writeFile(String(message.file), data);
  }

  function receive(message) {
    if (message !== null && typeof message == 'object' && 'file' in message) {
      writeFile(message);
    } else {
      line(message);
    }
  }

  // A turn of the event loop without the 4 ms that nested timers wait.
  var turn;
  if (isNode) {
    turn = setImmediate;
  } else {
    var channel = new MessageChannel();
    var turns = [];
    channel.port1.onmessage = function () { turns.shift()(); };
    turn = function (f) { turns.push(f); channel.port2.postMessage(0); };
  }

  Module['orvastInput'] = {
    take: function (buffer, size) {
      var n = 0;
      while (n < size && chunks.length > 0) {
        var chunk = chunks[0];
        var count = Math.min(size - n, chunk.length - offset);
        HEAPU8.set(chunk.subarray(offset, offset + count), buffer + n);
        n += count;
        offset += count;
        if (offset === chunk.length) {
          chunks.shift();
          offset = 0;
        }
      }
      return n === 0 && ended ? -1 : n;
    },
    wait: function (waitMs, wakeUp) {
      var done = false;
      var once = function () {
        if (done) return;
        done = true;
        wakeUp();
      };
      if (waitMs === 0 || chunks.length > 0 || ended) return turn(once);
      waiting = once;
      if (waitMs > 0) setTimeout(once, waitMs);
    },
  };

  var send, exit;
  if (isNode) {
    var threads = require('worker_threads');
    if (threads.isMainThread) {
      send = function (text) { process.stdout.write(text + '\n'); };
      process.stdin.on('data', function (data) { deliver(new Uint8Array(data)); });
      process.stdin.on('end', function () { deliver(null); });
      exit = function (code) { process.exit(code); };
    } else {
      send = function (text) { threads.parentPort.postMessage(text); };
      threads.parentPort.on('message', receive);
      exit = function (code) { process.exit(code); };
    }
    // Emscripten's loader would fetch() the .wasm, which Node cannot do from
    // a path: it gets the file's bytes instead.
    if (typeof __filename == 'string') {
      Module['wasmBinary'] = require('fs').readFileSync(__filename.replace(/\.js$/, '.wasm'));
    }
  } else {
    send = function (text) { postMessage(text); };
    self.onmessage = function (event) { receive(event.data); };
    exit = function () { self.close(); };
  }
  Module['print'] = send;
  Module['printErr'] = function (text) { console.warn(text); };
  Module['onExit'] = exit;
  Module['onRuntimeInitialized'] = function () {
    if (typeof Module['_orvast_input_push'] != 'function') return;
    ready = true;
    while (chunks.length > 0) {
      var chunk = chunks.shift();
      pushToEngine(offset > 0 ? chunk.subarray(offset) : chunk);
      offset = 0;
    }
    if (ended) pushToEngine(null);
  };
})();
