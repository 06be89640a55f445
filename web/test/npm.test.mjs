// The npm package (build/web/orvast-VERSION.tgz) installed into a scratch
// project without a registry: orvast-uci speaks UCI on standard input and
// output under Node and gives the bench signature, and the module starts
// either build and hands its lines to a callback.
import assert from 'node:assert/strict';
import { execFileSync, spawnSync } from 'node:child_process';
import { mkdtempSync, readdirSync, readFileSync, rmSync, writeFileSync, existsSync } from 'node:fs';
import { tmpdir } from 'node:os';
import path from 'node:path';
import { after, before, test } from 'node:test';
import { launchBrowser, pageErrors, repoRoot, serveFolder } from './browser.mjs';

const SIGNATURE = 'Nodes searched: 22188791';
const tarballs = readdirSync(path.join(repoRoot, 'build/web')).filter((f) => /^orvast-.*\.tgz$/.test(f));

let project;
// npm with no registry to reach: an install that needed one would fail.
const npmEnv = { ...process.env, npm_config_registry: 'http://127.0.0.1:9/',
  npm_config_audit: 'false', npm_config_fund: 'false', npm_config_update_notifier: 'false' };

before(() => {
  assert.equal(tarballs.length, 1, `one tarball in build/web: ${tarballs}`);
  project = mkdtempSync(path.join(tmpdir(), 'orvast-npm-'));
  writeFileSync(path.join(project, 'package.json'), '{ "name": "scratch", "private": true }\n');
  execFileSync('npm', ['install', '--offline', '--cache', path.join(project, '.npm'),
    path.join(repoRoot, 'build/web', tarballs[0])], { cwd: project, env: npmEnv, stdio: 'pipe' });
});

after(() => {
  if (project) rmSync(project, { recursive: true, force: true });
});

function npx(args, input) {
  return spawnSync('npx', ['--offline', '--cache', path.join(project, '.npm'), 'orvast-uci', ...args],
    { cwd: project, env: npmEnv, input, encoding: 'utf8', timeout: 120_000 });
}

test('the package: version from the engine, no licence chosen, its files', () => {
  const identity = readFileSync(path.join(repoRoot, 'engine/identity.h'), 'utf8');
  const version = /ENGINE_VERSION\[\] = "0*(\d+)"/.exec(identity)[1];
  const installed = path.join(project, 'node_modules/orvast');
  const pkg = JSON.parse(readFileSync(path.join(installed, 'package.json'), 'utf8'));
  assert.equal(pkg.version, `0.${version}.0`);
  assert.equal(tarballs[0], `orvast-0.${version}.0.tgz`);
  assert.equal(pkg.license, 'UNLICENSED');
  for (const file of ['index.mjs', 'index.d.ts', 'README.md', pkg.bin['orvast-uci'],
    'engine/orvast.js', 'engine/orvast.wasm', 'engine/orvast-mt.js', 'engine/orvast-mt.wasm',
    'engine/orvast-mt.worker.js']) {
    assert.ok(existsSync(path.join(installed, file)), file);
  }
});

test('npx orvast-uci: UCI on standard input, the bench signature, the end of input ends it', () => {
  const session = npx([], 'uci\nbench\nisready\n');
  assert.equal(session.status, 0, session.stderr);
  const lines = session.stdout.split('\n');
  assert.ok(lines.includes('uciok'));
  assert.ok(lines.includes(SIGNATURE), session.stdout);
  assert.equal(lines.at(-2), 'readyok');
  const bench = npx(['bench'], '');
  assert.equal(bench.status, 0, bench.stderr);
  assert.ok(bench.stdout.split('\n').includes(SIGNATURE), bench.stdout);
  // A depth it cannot read is refused, as by the native engine.
  assert.equal(npx(['bench', 'deep'], '').status, 2);
});

test('the module starts either build under Node and hands over its lines', () => {
  const script = `
    import { startEngine } from 'orvast';
    for (const threads of [false, true]) {
      const lines = [];
      let done;
      const finished = new Promise((resolve) => { done = resolve; });
      const engine = await startEngine((line) => {
        lines.push(line);
        if (line.startsWith('bestmove')) done();
      }, { threads });
      engine.send('uci');
      engine.send('position startpos moves e2e4');
      engine.send('go depth 6');
      await finished;
      await engine.terminate();
      console.log(JSON.stringify({ threaded: engine.threaded, lines }));
    }`;
  const out = execFileSync('node', ['--input-type=module', '-e', script],
    { cwd: project, encoding: 'utf8', timeout: 120_000 });
  const runs = out.trim().split('\n').map((l) => JSON.parse(l));
  assert.deepEqual(runs.map((r) => r.threaded), [false, true]);
  for (const { threaded, lines } of runs) {
    assert.ok(lines.includes('uciok'));
    assert.equal(lines.some((l) => l.startsWith('option name Threads ')), threaded);
    assert.match(lines.find((l) => l.startsWith('bestmove')) ?? '', /^bestmove [a-h][1-8]/);
  }
});

test('in a page the module starts the threaded build only when the page is isolated', async () => {
  const browser = await launchBrowser();
  try {
    for (const isolation of [true, false]) {
      const server = await serveFolder(path.join(project, 'node_modules/orvast'), { isolation });
      try {
        const page = await browser.newPage();
        const errors = pageErrors(page);
        await page.goto(server.url + 'README.md');
        const run = await page.evaluate(async (url) => {
          const { startEngine } = await import(url);
          const lines = [];
          let done;
          const finished = new Promise((resolve) => { done = resolve; });
          const engine = await startEngine((line) => {
            lines.push(line);
            if (line === 'uciok') done();
          });
          engine.send('uci');
          await finished;
          await engine.terminate();
          return { threaded: engine.threaded, lines };
        }, server.url + 'index.mjs');
        assert.equal(run.threaded, isolation);
        assert.equal(run.lines.some((l) => l.startsWith('option name Threads ')), isolation);
        await page.close();
        assert.deepEqual(errors.filter((e) => !/favicon\.ico/.test(e)), []);
      } finally {
        await server.close();
      }
    }
  } finally {
    await browser.close();
  }
});
