// Not a test: the WebAssembly engines' figures (make web-measure). Prints
// - each build's files, raw and gzipped (level 9);
// - bench against the native build/x64/orvast-uci, in alternating rounds
//   (ROUNDS, default 5), medians and ratios: the native program's and Node's
//   CPU time (user + system of the process, start-up included), and in
//   Chromium the time from posting "bench" to its total, measured in the page
//   (a worker's CPU time is not to be had from the page; the worker has a
//   core to itself when the machine has cores to spare);
// - what reading "stop" costs the single-threaded build: bench without
//   Asyncify at all (build/web/measure/orvast-no-asyncify.js, under Node)
//   and a search of a fixed node count that never gives the browser a turn
//   (build/web/measure/orvast-no-yield.js) against the build's own, in
//   Chromium;
// - the threaded build's nodes per second with 4 threads against 1, in
//   Chromium, over a fixed time (movetime), alternating, beside the native
//   engine's.
import { execFileSync } from 'node:child_process';
import { readFileSync, readdirSync } from 'node:fs';
import path from 'node:path';
import { gzipSync } from 'node:zlib';
import { launchBrowser, repoRoot, serveFolder } from './browser.mjs';
import { startEngineWorker } from './engine_page.mjs';
import { nativeUci, startNative } from './native_uci.mjs';

const ROUNDS = Number(process.env.ROUNDS ?? 5);
const web = path.join(repoRoot, 'build/web');
const median = (v) => {
  const s = [...v].sort((a, b) => a - b);
  return s.length % 2 ? s[(s.length - 1) / 2] : (s[s.length / 2 - 1] + s[s.length / 2]) / 2;
};
const f2 = (x) => x.toFixed(2);

console.log('## Sizes (bytes, raw / gzip -9)');
for (const file of readdirSync(path.join(web, 'engine')).sort()) {
  const bytes = readFileSync(path.join(web, 'engine', file));
  console.log(`${file}: ${bytes.length} / ${gzipSync(bytes, { level: 9 }).length}`);
}

// CPU seconds (user + system) of a program's bench.
function timed(program, args) {
  const result = execFileSync('bash', ['-c', '/usr/bin/time -f "cpu %U %S" "$@" 2>&1', 'bash',
    program, ...args], { encoding: 'utf8', cwd: repoRoot });
  if (!result.includes('Nodes searched: 22188791')) throw new Error(`${program}: no signature`);
  const [, user, sys] = /cpu ([\d.]+) ([\d.]+)/.exec(result);
  return Number(user) + Number(sys);
}

const browser = await launchBrowser();
const server = await serveFolder('build/web');
// A worker of its own page, past its handshake.
async function worker(script) {
  const page = await browser.newPage();
  await page.goto(server.url + 'engine/');
  const engine = await startEngineWorker(page, script);
  await engine.send('uci');
  await engine.waitFor('^uciok$');
  return engine;
}
async function benchMs(engine) {
  const sent = await engine.send('bench');
  const { last, lines } = await engine.waitFor('^Nodes searched');
  if (last.text !== 'Nodes searched: 22188791') throw new Error(lines.map((l) => l.text).join('\n'));
  await engine.waitFor('^Nodes/second');
  return last.at - sent;
}
async function searchMs(engine, command) {
  await engine.send('ucinewgame');
  await engine.send('position startpos moves e2e4 e7e5 g1f3 b8c6');
  const sent = await engine.send(command);
  const { last } = await engine.waitFor('^bestmove');
  return last.at - sent;
}
// The native engine with the worker's calls (lines as { text }).
function nativeAsWorker(native) {
  return {
    send: async (line) => native.send(line),
    waitFor: async (pattern) => ({ lines: (await native.waitFor(pattern)).map((text) => ({ text })) }),
  };
}
async function npsOf(engine, threads) {
  await engine.send(`setoption name Threads value ${threads}`);
  await engine.send('ucinewgame');
  await engine.send('position fen r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1');
  await engine.send('go movetime 3000');
  const { lines } = await engine.waitFor('^bestmove');
  const info = lines.map((l) => l.text).filter((t) => / nps \d+/.test(t)).at(-1);
  return Number(/ nps (\d+)/.exec(info)[1]);
}

try {
  const st = await worker('/engine/orvast.js');
  const mt = await worker('/engine/orvast-mt.js');
  const noyield = await worker('/measure/orvast-no-yield.js');
  const t = { native: [], node: [], nodeNoAsyncify: [], chromiumSt: [], chromiumMt: [],
    searchSt: [], searchNoYield: [] };
  for (let round = 0; round < ROUNDS; ++round) {
    t.native.push(timed(nativeUci, ['bench']));
    t.node.push(timed('node', [path.join(web, 'engine/orvast.js'), 'bench']));
    t.nodeNoAsyncify.push(timed('node', [path.join(web, 'measure/orvast-no-asyncify.js'), 'bench']));
    t.chromiumSt.push((await benchMs(st)) / 1000);
    t.chromiumMt.push((await benchMs(mt)) / 1000);
    t.searchSt.push((await searchMs(st, 'go nodes 20000000')) / 1000);
    t.searchNoYield.push((await searchMs(noyield, 'go nodes 20000000')) / 1000);
  }
  const m = Object.fromEntries(Object.entries(t).map(([k, v]) => [k, median(v)]));
  console.log(`\n## bench, ${ROUNDS} alternating rounds (seconds: median; each run)`);
  for (const [k, v] of Object.entries(t)) {
    console.log(`${k}: ${f2(m[k])}; ${v.map(f2).join(' ')}`);
  }
  console.log(`ratios to native: Node ${f2(m.node / m.native)}, Chromium single-threaded ` +
    `${f2(m.chromiumSt / m.native)}, Chromium threaded (1 thread) ${f2(m.chromiumMt / m.native)}`);
  console.log(`reading stop: Asyncify's instrumentation ${f2((m.node / m.nodeNoAsyncify - 1) * 100)}% ` +
    `of bench's CPU time under Node; the turns given to the browser every 10 ms in a search of ` +
    `20,000,000 nodes ${f2((m.searchSt / m.searchNoYield - 1) * 100)}%`);

  const native = startNative();
  const nps = { 1: [], 4: [], native1: [], native4: [] };
  for (let round = 0; round < 3; ++round) {
    for (const threads of [1, 4]) {
      nps[threads].push(await npsOf(mt, threads));
      nps[`native${threads}`].push(await npsOf(nativeAsWorker(native), threads));
    }
  }
  native.send('quit');
  await native.close();
  console.log(`\n## nodes per second over 3 s, 1 and 4 threads (median; each run)`);
  for (const [k, v] of Object.entries(nps)) console.log(`${k}: ${median(v)}; ${v.join(' ')}`);
  console.log(`4 threads / 1 thread: threaded build in Chromium ${f2(median(nps[4]) / median(nps[1]))}, ` +
    `native ${f2(median(nps.native4) / median(nps.native1))}`);
} finally {
  await browser.close();
  await server.close();
}
