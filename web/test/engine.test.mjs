// The two WebAssembly engines in headless Chromium, each in a worker of a
// page served by web/serve.py (cross-origin isolated, as the threaded build
// needs): they answer as the native UCI engine does, give the bench
// signature, and answer stop, isready, ponderhit and quit while they search.
import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import path from 'node:path';
import { after, before, describe, test } from 'node:test';
import { launchBrowser, pageErrors, repoRoot, serveFolder } from './browser.mjs';
import { startEngineWorker } from './engine_page.mjs';
import { startNative } from './native_uci.mjs';

const SIGNATURE = 'Nodes searched: 22188791';
const BOOK = path.join(repoRoot, 'tests/fuzz/corpus/book/replies.bin');

// The times and rates of a search's lines differ from run to run; the lines
// a long search prints once a second (where it stands, the move it is on)
// come or do not by the clock. What is left must be the same.
function comparable(lines) {
  return lines
    .filter((l) => !/^info (?!string)/.test(l) || / pv /.test(l))
    .filter((l) => !/^Nodes\/second: /.test(l))
    .map((l) => l.replace(/ (time|nps) \d+/g, ''));
}

// Sessions of steps: each step sends its lines and reads up to the line
// that matches `until`.
const sync = { send: ['isready'], until: '^readyok$' };
const SESSIONS = {
  'garbage and bad commands': [
    { send: ['uci'], until: '^uciok$' },
    {
      send: [
        'xyzzy plugh', '', '   \t ', 'é♞ 42', 'isready\r', 'setoption', 'setoption name',
        'setoption name Nope value 3', 'setoption name Hash value lots', 'setoption name MultiPV',
        'setoption name UCI_Elo value 99999', 'position fen not a fen at all',
        'position fen 8/8/8/8/8/8/8/8 w - - 0 1', 'position startpos moves e2e4 e7e9 g1f3',
        'position', 'stop', 'ponderhit', 'x'.repeat(70000), 'isready\nisready',
      ],
      until: '^readyok$',
    },
    sync,
    sync,
    { send: ['position startpos', 'go depth 3 wibble 7'], until: '^bestmove' },
    { send: ['go depth 2 searchmoves z9z9 e2e5'], until: '^bestmove' },
  ],
  'options and commands': [
    { send: ['uci'], until: '^uciok$' },
    { send: ['setoption name Hash value 16', 'position startpos moves e2e4 c7c5', 'go depth 9'],
      until: '^bestmove' },
    { send: ['setoption name MultiPV value 3', 'setoption name Clear Hash', 'go depth 6'],
      until: '^bestmove' },
    { send: ['setoption name MultiPV value 1', 'ucinewgame', 'position startpos',
      'go depth 6 searchmoves a2a3 h2h4 g1f3'], until: '^bestmove' },
    { send: ['setoption name UCI_LimitStrength value true', 'setoption name UCI_Elo value 900',
      'setoption name Random Seed value 42', 'position startpos moves d2d4', 'go depth 8'],
      until: '^bestmove' },
    { send: ['setoption name UCI_LimitStrength value false', 'position startpos',
      'go nodes 20000'], until: '^bestmove' },
    { send: ['position fen 6k1/5ppp/8/8/8/8/5PPP/R5K1 w - - 0 1', 'go depth 4'],
      until: '^bestmove' },
    { send: ['bench 5'], until: '^Nodes/second' },
  ],
  // Long lines: the single-threaded build puts the whole stack of the search
  // aside at each turn it gives the browser.
  'a deep endgame search': [
    { send: ['position fen 8/k7/3p4/p2P1p2/P2P1P2/8/8/K7 w - - 0 1', 'go depth 40'],
      until: '^bestmove' },
  ],
};

// The native engine's lines for a session.
async function nativeSession(steps, setup = () => {}) {
  const engine = startNative([], { cwd: repoRoot });
  const out = [];
  try {
    await setup(engine);
    for (const step of steps) {
      for (const line of step.send) engine.send(line);
      out.push(...(await engine.waitFor(step.until)));
    }
  } finally {
    engine.send('quit');
    await engine.close();
  }
  return out;
}

async function workerSession(engine, steps) {
  const out = [];
  for (const step of steps) {
    for (const line of step.send) await engine.send(line);
    out.push(...(await engine.waitFor(step.until)).lines.map((l) => l.text));
  }
  return out;
}

const median = (values) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];

let browser;
let server;
const native = {};

before(async () => {
  browser = await launchBrowser();
  server = await serveFolder('build/web');
  native.uci = await nativeSession([{ send: ['uci'], until: '^uciok$' }]);
  native.bench = await nativeSession([{ send: ['bench'], until: '^Nodes/second' }]);
  for (const [name, steps] of Object.entries(SESSIONS)) native[name] = await nativeSession(steps);
  native.book = await nativeSession([{ send: ['uci'], until: '^uciok$' },
    { send: [`setoption name BookFile value ${BOOK}`, 'position startpos', 'go depth 3'],
      until: '^bestmove' }]);
});

after(async () => {
  await browser?.close();
  await server?.close();
});

for (const build of [
  { name: 'single-threaded', script: '/engine/orvast.js', threaded: false },
  { name: 'threaded', script: '/engine/orvast-mt.js', threaded: true },
]) {
  describe(`the ${build.name} engine in Chromium`, () => {
    let page;
    let errors;
    let cores;

    // The threaded build offers Threads where the device has more than one
    // core.
    const offersThreads = () => build.threaded && cores > 1;

    // A fresh worker for each test, on the same page.
    async function engine() {
      return startEngineWorker(page, build.script);
    }

    before(async () => {
      page = await browser.newPage();
      errors = pageErrors(page);
      // The folder's listing: a page of the server's own, isolated as any.
      await page.goto(server.url + 'engine/');
      assert.equal(await page.evaluate(() => crossOriginIsolated), true);
      cores = await page.evaluate(() => navigator.hardwareConcurrency);
    });

    after(async () => {
      await page?.close();
      // The browser asks for the listing's icon, which the folder has not.
      assert.deepEqual(errors.filter((e) => !/favicon\.ico/.test(e)), []);
    });

    test('answers uci with the native options, Threads as the build allows', async () => {
      const e = await engine();
      await e.send('uci');
      const got = (await e.waitFor('^uciok$')).lines.map((l) => l.text);
      const want = native.uci.flatMap((l) => {
        if (!l.startsWith('option name Threads ')) return [l];
        return offersThreads() ? [l.replace(/ max \d+$/, ` max ${Math.min(cores, 256)}`)] : [];
      });
      assert.deepEqual(got, want);
      await e.close();
    });

    test('bench gives the signature with the native moves and node counts', async () => {
      const e = await engine();
      await e.send('bench');
      const got = (await e.waitFor('^Nodes/second')).lines.map((l) => l.text);
      assert.equal(got.at(-2), SIGNATURE);
      assert.deepEqual(got.slice(0, -1), native.bench.slice(0, -1));
      await e.close();
    });

    for (const name of Object.keys(SESSIONS)) {
      test(`${name}: the same answers as the native engine`, async () => {
        const e = await engine();
        const got = await workerSession(e, SESSIONS[name]);
        const want = native[name].filter((l) => offersThreads() || !/^option name Threads /.test(l))
          .map((l) => l.replace(/^(option name Threads .* max )\d+$/, `$1${Math.min(cores, 256)}`));
        assert.deepEqual(comparable(got), comparable(want));
        await e.close();
      });
    }

    test('a book the page writes into its file system is played from', async () => {
      const e = await engine();
      await e.send('uci');
      await e.waitFor('^uciok$');
      await e.sendFile('book.bin', readFileSync(BOOK));
      const got = await workerSession(e, [{ send: ['setoption name BookFile value book.bin',
        'position startpos', 'go depth 3'], until: '^bestmove' }]);
      assert.deepEqual(got, native.book.slice(native.book.indexOf('uciok') + 1));
      assert.equal(got.at(-1), 'bestmove e2e4');
      await e.close();
    });

    test('stop ends go infinite within 100 ms; isready is answered while it runs', async (t) => {
      const e = await engine();
      const times = [];
      for (let i = 0; i < 5; ++i) {
        await e.send('position startpos');
        await e.send('go infinite');
        await e.waitFor('^info depth 7 ');
        await e.send('isready');
        const ready = await e.waitFor('^readyok$');
        assert.ok(!ready.lines.some((l) => l.text.startsWith('bestmove')));
        const sent = await e.send('stop');
        const { last } = await e.waitFor('^bestmove ');
        times.push(last.at - sent);
      }
      t.diagnostic(`stop to bestmove (ms): ${times.map((x) => x.toFixed(1)).join(' ')}`);
      // Each measured in the page; the median, so that one try the machine
      // kept waiting does not decide.
      assert.ok(median(times) < 100, `median ${median(times)} ms`);
      await e.close();
    });

    test('ponderhit turns a pondering search into a timed one', async () => {
      const e = await engine();
      await e.send('position startpos moves e2e4');
      await e.send('go ponder movetime 200');
      const early = await e.waitFor('^info depth 5 ');
      assert.ok(!early.lines.some((l) => l.text.startsWith('bestmove')));
      await e.send('ponderhit');
      assert.match((await e.waitFor('^bestmove ')).last.text, /^bestmove [a-h][1-8][a-h][1-8]/);
      await e.close();
    });

    test('quit during a search gives its bestmove and ends the engine', async () => {
      const e = await engine();
      await e.send('go infinite');
      await e.waitFor('^info depth 6 ');
      await e.send('quit');
      await e.waitFor('^bestmove ');
      await e.send('isready');
      await assert.rejects(e.waitFor('^readyok$', 1000), /no line/);
      await e.close();
    });

    if (build.threaded) {
      test('Threads: several threads search, a number past the cores is capped', async (t) => {
        if (cores < 2) return t.skip('one core: no Threads option');
        const e = await engine();
        await e.send(`setoption name Threads value ${cores + 100}`);
        await e.send('setoption name Threads value 4');
        await e.send('position startpos moves e2e4 e7e5');
        await e.send('go depth 12');
        const { lines } = await e.waitFor('^bestmove ');
        assert.ok(!lines.some((l) => l.text.startsWith('info string')), lines.at(0).text);
        assert.ok(lines.some((l) => / depth 12 .* pv /.test(l.text)));
        await e.close();
      });
    } else {
      test('offers no Threads option', async () => {
        const e = await engine();
        await e.send('uci');
        await e.waitFor('^uciok$');
        await e.send('setoption name Threads value 2');
        await e.send('isready');
        const { lines } = await e.waitFor('^readyok$');
        assert.deepEqual(lines.map((l) => l.text),
          ['info string no such option: Threads', 'readyok']);
        await e.close();
      });
    }
  });
}
