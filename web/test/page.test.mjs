// The page in Debian's Chromium, headless: it loads cross-origin isolated
// without an error, plays a whole game through the board against the lowest
// level, shows live analysis and an evaluation bar, refuses a bad FEN, and
// keeps working offline. Screenshots go to build/web-test-output/.
//
//     node --test web/test/page.test.mjs     (after make web)
import assert from 'node:assert/strict';
import { mkdirSync } from 'node:fs';
import path from 'node:path';
import { after, before, describe, test } from 'node:test';
import { Chess } from 'chess.js';
import { launchBrowser, pageErrors, repoRoot, serveFolder } from './browser.mjs';

// ORVAST_WEB_DIR: another folder of the built site.
const SITE = process.env.ORVAST_WEB_DIR ?? 'build/web';
const OUTPUT = path.join(repoRoot, 'build/web-test-output');
// Guards against a hang only: every wait is for a condition.
const GUARD = { timeout: 120_000 };

let browser;
let server;
before(async () => {
  mkdirSync(OUTPUT, { recursive: true });
  browser = await launchBrowser();
  server = await serveFolder(SITE);
});
after(async () => {
  await browser?.close();
  await server?.close();
});

async function openPage(query = '', { site = server, viewport = { width: 1280, height: 800 } } = {}) {
  const context = await browser.createBrowserContext();
  const page = await context.newPage();
  const errors = pageErrors(page);
  await page.setViewport(viewport);
  await page.goto(`${site.url}index.html${query}`);
  await page.waitForFunction(() => document.body.dataset.engine !== '', GUARD);
  return { page, errors, close: () => context.close() };
}

async function screenshot(page, name, t) {
  const file = path.join(OUTPUT, name);
  await page.screenshot({ path: file, fullPage: true });
  t.diagnostic(`screenshot: ${file}`);
}

// The time of a mark the page set, in ms from the start of its load.
const markTime = (page, name) => page.evaluate((n) => performance.getEntriesByName(n)[0].startTime.toFixed(0), name);
const fenOf = (page) => page.$eval('#fen', (node) => node.textContent);
const sanMoves = (page) => page.$$eval('#moves .move', (nodes) => nodes.map((node) => node.textContent));

// Waits until the pieces drawn on the board are those of `fen`.
async function boardShows(page, fen) {
  const expected = {};
  for (const row of new Chess(fen).board()) {
    for (const piece of row) if (piece) expected[piece.square] = piece.color + piece.type;
  }
  await page.waitForFunction((want) => {
    const drawn = {};
    for (const node of document.querySelectorAll('#board g[data-piece][data-square]')) {
      if (node.getAttribute('visibility') !== 'hidden') drawn[node.dataset.square] = node.dataset.piece;
    }
    const keys = Object.keys(want);
    return Object.keys(drawn).length === keys.length && keys.every((square) => drawn[square] === want[square]);
  }, GUARD, expected);
}

async function squareCentre(page, square) {
  const box = await (await page.$(`#board rect[data-square="${square}"]`)).boundingBox();
  return { x: box.x + box.width / 2, y: box.y + box.height / 2 };
}

// A move made as a person makes it: a click on the piece and a click on its
// square, or a drag from one to the other; a promotion picks its piece in
// the board's dialog.
async function moveOnBoard(page, move, drag) {
  const from = await squareCentre(page, move.from);
  const to = await squareCentre(page, move.to);
  if (drag) {
    await page.mouse.move(from.x, from.y);
    await page.mouse.down();
    await page.mouse.move((from.x + to.x) / 2, (from.y + to.y) / 2, { steps: 3 });
    await page.mouse.move(to.x, to.y, { steps: 3 });
    await page.mouse.up();
  } else {
    await page.mouse.click(from.x, from.y);
    await page.mouse.click(to.x, to.y);
  }
  if (move.promotion) {
    const button = await page.waitForSelector(
      `.promotion-dialog-button-group[data-piece="${move.color}${move.promotion}"]`, GUARD);
    const box = await button.boundingBox();
    await page.mouse.click(box.x + box.width / 2, box.y + box.height / 2);
  }
}

// A random number generator of a fixed seed, so that a failing game can be
// played again.
function random(seed) {
  let state = seed >>> 0;
  return () => {
    state = (state * 1664525 + 1013904223) >>> 0;
    return state / 2 ** 32;
  };
}

describe('the page', () => {
  test('loads cross-origin isolated with the threaded engine and no error, on a desktop and a phone', async (t) => {
    const { page, errors, close } = await openPage();
    assert.equal(await page.evaluate(() => self.crossOriginIsolated), true);
    assert.equal(await page.evaluate(() => document.body.dataset.engine), 'threaded');
    await boardShows(page, new Chess().fen());
    await screenshot(page, 'start-desktop.png', t);
    // A phone's viewport (puppeteer loads the page again for it).
    await page.setViewport({ width: 390, height: 844, isMobile: true, hasTouch: true });
    await page.waitForFunction(() => document.getElementById('status').textContent.startsWith('Your move'), GUARD);
    await page.waitForFunction(() => {
      const board = document.querySelector('#board svg').getBoundingClientRect();
      return board.width > 300 && board.right <= 390 && document.documentElement.scrollWidth <= 390;
    }, GUARD);
    await screenshot(page, 'start-phone.png', t);
    assert.deepEqual(errors, []);
    await close();
  });

  test('falls back to the single-threaded engine without cross-origin isolation', async (t) => {
    const plain = await serveFolder(SITE, { isolation: false });
    try {
      const { page, errors, close } = await openPage('?level=600&colour=b', { site: plain });
      assert.equal(await page.evaluate(() => self.crossOriginIsolated), false);
      assert.equal(await page.evaluate(() => document.body.dataset.engine), 'single');
      // The engine plays White's first move.
      await page.waitForFunction(() => document.querySelectorAll('#moves .move').length === 1, GUARD);
      t.diagnostic(`the engine's first move ${await markTime(page, 'orvast-first-engine-move')} ms after the page was opened`);
      assert.deepEqual(errors, []);
      await close();
    } finally {
      await plain.close();
    }
  });

  test('plays a whole game through the board against the lowest level', async (t) => {
    const { page, errors, close } = await openPage();
    await page.select('#level', '600');
    await page.select('#colour', 'w');
    await page.click('#new-game');
    const next = random(20270104);
    const chess = new Chess();
    for (let turn = 0; !chess.isGameOver(); turn++) {
      await boardShows(page, chess.fen());
      const moves = chess.moves({ verbose: true });
      // Mostly random, but a capture when there is one, so that games end.
      const captures = moves.filter((m) => m.captured);
      const pool = captures.length && next() < 0.5 ? captures : moves;
      const move = pool[Math.floor(next() * pool.length)];
      await moveOnBoard(page, move, turn % 2 === 1);
      chess.move(move);
      // The engine's reply, unless the game is over.
      await page.waitForFunction((count, over) => {
        const played = document.querySelectorAll('#moves .move').length;
        const thinking = document.getElementById('status').dataset.thinking === 'yes';
        return over ? played === count : played === count + 1 && !thinking;
      }, GUARD, chess.history().length, chess.isGameOver());
      const shown = await sanMoves(page);
      assert.equal(shown[chess.history().length - 1], move.san, 'the page played the move made on the board');
      if (!chess.isGameOver()) chess.move(shown.at(-1)); // throws if the engine's move is illegal
      assert.equal(await fenOf(page), chess.fen());
    }
    await boardShows(page, chess.fen());
    const result = await page.$eval('#result', (node) => ({ shown: !node.hidden, result: node.dataset.result, text: node.textContent }));
    const expected = chess.isCheckmate() ? (chess.turn() === 'w' ? '0-1' : '1-0') : '1/2-1/2';
    assert.equal(result.shown, true);
    assert.equal(result.result, expected, result.text);
    const kind = chess.isCheckmate() ? /Checkmate/ : chess.isStalemate() ? /Stalemate/
      : chess.isInsufficientMaterial() ? /insufficient/ : chess.isThreefoldRepetition() ? /repetition/ : /fifty/;
    assert.match(result.text, kind);
    t.diagnostic(`${chess.history().length} plies: ${result.text}`);
    await screenshot(page, 'game-end.png', t);
    // The PGN export gives the same game and its result.
    await page.click('#pgn-show');
    const pgn = await page.$eval('#pgn', (node) => node.value);
    const replay = new Chess();
    replay.loadPgn(pgn);
    assert.deepEqual(replay.history(), chess.history());
    assert.equal(replay.getHeaders().Result, expected);
    assert.deepEqual(errors, []);
    await close();
  });

  test('takes a move back, starts a new game and flips the board', async () => {
    const { page, errors, close } = await openPage('?level=600&colour=w');
    await moveOnBoard(page, { from: 'e2', to: 'e4' }, false);
    await page.waitForFunction(() => document.querySelectorAll('#moves .move').length === 2, GUARD);
    await page.click('#takeback');
    await page.waitForFunction(() => document.querySelectorAll('#moves .move').length === 0, GUARD);
    assert.equal(await fenOf(page), new Chess().fen());
    const top = async (square) => (await squareCentre(page, square)).y;
    assert.ok(await top('e8') < await top('e1'), 'White at the bottom');
    await page.click('#flip');
    await page.waitForFunction(() => {
      const rank = (s) => document.querySelector(`#board rect[data-square="${s}"]`).getBoundingClientRect().y;
      return rank('e1') < rank('e8');
    }, GUARD);
    // A new game as Black: the engine moves first, the board turns.
    await page.select('#colour', 'b');
    await page.click('#new-game');
    await page.waitForFunction(() => document.querySelectorAll('#moves .move').length === 1, GUARD);
    assert.ok(await top('e1') < await top('e8'), 'Black at the bottom');
    assert.deepEqual(errors, []);
    await close();
  });

  test('promotes to the piece chosen in the dialog', async () => {
    const { page, errors, close } = await openPage('?mode=analyse');
    await page.click('#stop');
    await page.$eval('#position-input', (node) => { node.value = '8/P6k/8/8/8/8/8/K7 w - - 0 1'; });
    await page.click('#load');
    await boardShows(page, '8/P6k/8/8/8/8/8/K7 w - - 0 1');
    await moveOnBoard(page, { from: 'a7', to: 'a8', color: 'w', promotion: 'n' }, true);
    await page.waitForFunction(() => document.querySelectorAll('#moves .move').length === 1, GUARD);
    assert.deepEqual(await sanMoves(page), ['a8=N']);
    assert.equal(await fenOf(page), 'N7/7k/8/8/8/8/8/K7 b - - 0 1');
    assert.deepEqual(errors, []);
    await close();
  });

  test('analysis shows three lines that deepen and an evaluation bar on the winning side', async (t) => {
    const { page, errors, close } = await openPage('?mode=analyse');
    await page.waitForFunction(() => document.querySelectorAll('#lines li[data-depth]').length > 0, GUARD);
    t.diagnostic(`the first analysis line ${await markTime(page, 'orvast-first-analysis-line')} ms after the page was opened`);
    await page.select('#multipv', '3');
    const lines = () => page.$$eval('#lines li[data-depth]', (items) => items.map((li) => ({
      depth: Number(li.dataset.depth), score: Number(li.dataset.score), pv: li.querySelector('.pv').textContent })));
    // White a queen up, then Black: the bar leans to the side that wins.
    for (const [fen, sign] of [['4k3/8/8/8/8/8/8/3QK3 b - - 0 1', 1], ['3qk3/8/8/8/8/8/8/4K3 w - - 0 1', -1]]) {
      await page.$eval('#position-input', (node, text) => { node.value = text; }, fen);
      await page.click('#load');
      await page.waitForFunction((f) => document.getElementById('fen').textContent === f, GUARD, fen);
      await page.waitForFunction(() => document.querySelectorAll('#lines li[data-depth]').length === 3, GUARD);
      const first = await lines();
      await page.waitForFunction((depth) => [...document.querySelectorAll('#lines li[data-depth]')]
        .every((li) => Number(li.dataset.depth) > depth), GUARD, first[0].depth);
      const later = await lines();
      assert.equal(later.length, 3);
      for (const line of later) {
        assert.equal(Math.sign(line.score), sign, `score ${line.score} in ${fen}`);
        // The moves are shown in SAN, and legal from the position.
        const chess = new Chess(fen);
        const words = line.pv.split(' ').filter((word) => !/^\d+\.+$/.test(word)).map((w) => w.replace(/^\d+\.+/, ''));
        assert.ok(words.length > 0);
        for (const san of words) chess.move(san);
      }
      await page.waitForFunction((s) => {
        const share = Number(document.getElementById('eval-bar').dataset.white);
        return s > 0 ? share > 0.5 : share < 0.5;
      }, GUARD, sign);
    }
    await page.click('#stop');
    await page.waitForFunction(() => !document.getElementById('go').disabled, GUARD);
    assert.deepEqual(errors, []);
    await close();
  });

  test('a bad FEN or PGN in the box gets a message and the game stays', async () => {
    const { page, errors, close } = await openPage('?mode=analyse');
    const game = '1. e4 e5 2. Nf3 Nc6';
    await page.$eval('#position-input', (node, text) => { node.value = text; }, game);
    await page.click('#load');
    await page.waitForFunction(() => document.querySelectorAll('#moves .move').length === 4, GUARD);
    const fen = await fenOf(page);
    for (const garbage of ['rnbqkbnr/pppppppp/8 w KQkq - 0 1', 'rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR x KQkq - 0 1',
      'xyzzy', '1. e4 e5 2. Ke3 Kd7', '']) {
      await page.$eval('#position-input', (node, text) => { node.value = text; }, garbage);
      await page.click('#load');
      const message = await page.$eval('#load-message', (node) => ({ text: node.textContent, error: node.classList.contains('error') }));
      assert.equal(message.error, true, `no error shown for ${JSON.stringify(garbage)}`);
      assert.ok(message.text.length > 10, message.text);
      assert.equal(await fenOf(page), fen);
      assert.deepEqual(await sanMoves(page), ['e4', 'e5', 'Nf3', 'Nc6']);
    }
    assert.deepEqual(errors, []);
    await close();
  });

  test('works offline once loaded', async () => {
    const { page, errors, close } = await openPage();
    await page.waitForFunction(async () => (await navigator.serviceWorker.ready).active?.state === 'activated', GUARD);
    // The engine's files are in the offline copy once the worker controls a load.
    await page.reload();
    await page.waitForFunction(() => document.body.dataset.engine !== '', GUARD);
    await page.setOfflineMode(true);
    await page.goto(`${server.url}index.html?level=600&colour=b`);
    await page.waitForFunction(() => document.querySelectorAll('#moves .move').length === 1, GUARD);
    assert.deepEqual(errors, []);
    await close();
  });
});
