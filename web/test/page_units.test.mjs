// The page's own logic without a browser: reading the engine's lines,
// showing them from White's view in standard notation, and reading the box's
// FEN or PGN.
//
//     node --test web/test/page_units.test.mjs
import assert from 'node:assert/strict';
import { test } from 'node:test';
import { Chess } from 'chess.js';
import { gameFromText } from '../page/game.js';
import { pvToSan, scoreText, whiteScore, whiteShare } from '../page/notation.js';
import { Engine } from '../page/engine.js';
import { parseBestMove, parseInfo } from '../page/uci.js';

test('an info line of a MultiPV search is read field by field', () => {
  const info = parseInfo('info depth 12 seldepth 18 multipv 2 score cp -35 upperbound nodes 81234 nps 900000 time 90 pv e7e5 g1f3 b8c6');
  assert.deepEqual(info, {
    depth: 12, seldepth: 18, multipv: 2, score: { kind: 'cp', value: -35, bound: 'upperbound' },
    nodes: 81234, nps: 900000, time: 90, pv: ['e7e5', 'g1f3', 'b8c6'],
  });
  assert.deepEqual(parseInfo('info depth 5 score mate -3 nodes 10 pv h7h8').score, { kind: 'mate', value: -3 });
  assert.equal(parseInfo('info string Hash 16').string, 'Hash 16');
  assert.equal(parseInfo('readyok'), null);
  assert.equal(parseBestMove('bestmove e7e8q ponder a1a2'), 'e7e8q');
  assert.equal(parseBestMove('bestmove (none)'), null);
  assert.equal(parseBestMove('info depth 1'), undefined);
});

test('a principal variation is shown in SAN, numbered from the side to move, up to an illegal move', () => {
  const fen = 'r1bqkbnr/pppp1ppp/2n5/4p3/4P3/5N2/PPPP1PPP/RNBQKB1R w KQkq - 2 3';
  assert.equal(pvToSan(fen, ['f1b5', 'a7a6', 'b5c6', 'd7c6', 'e1g1']), '3. Bb5 a6 4. Bxc6 dxc6 5. O-O');
  assert.equal(pvToSan('4k3/P7/8/8/8/8/8/4K3 b - - 0 40', ['e8d7', 'a7a8q', 'd7d7']), '40... Kd7 41. a8=Q');
});

test('scores are shown from White\'s view, and the bar leans to the side ahead', () => {
  const cases = [
    // side to move's score, side to move, White's score as text, bar
    [{ kind: 'cp', value: 150 }, 'w', '+1.50', (s) => s > 0.5],
    [{ kind: 'cp', value: 150 }, 'b', '-1.50', (s) => s < 0.5],
    [{ kind: 'cp', value: 0 }, 'b', '0.00', (s) => s === 0.5],
    [{ kind: 'mate', value: 2 }, 'b', '#-2', (s) => s === 0],
    [{ kind: 'mate', value: -4 }, 'b', '#4', (s) => s === 1],
  ];
  for (const [score, turn, text, bar] of cases) {
    const white = whiteScore(score, turn);
    assert.equal(scoreText(white), text);
    assert.ok(bar(whiteShare(white)), `${text}: ${whiteShare(white)}`);
  }
  assert.ok(whiteShare({ kind: 'cp', value: 300 }) > whiteShare({ kind: 'cp', value: 100 }));
});

test('the box takes a FEN or a PGN and says what is wrong with anything else', () => {
  const fen = 'r3k2r/8/8/8/8/8/8/R3K2R b KQkq - 3 20';
  const position = gameFromText(`  ${fen}\n`);
  assert.equal(position.startFen, fen);
  assert.equal(position.moves.length, 0);

  const game = gameFromText('[Event "x"]\n[SetUp "1"]\n[FEN "' + fen + '"]\n\n20... O-O 21. O-O-O *');
  assert.equal(game.startFen, fen);
  assert.deepEqual(game.moves.map((m) => m.san), ['O-O', 'O-O-O']);
  assert.equal(game.ply, 2);
  assert.equal(game.positionCommand(), `position fen ${fen} moves e8g8 e1c1`);
  const chess = new Chess();
  chess.loadPgn(game.pgn());
  assert.deepEqual(chess.history(), ['O-O', 'O-O-O']);

  for (const [text, message] of [
    ['', /empty/],
    ['rnbqkbnr/pppppppp/8 w KQkq - 0 1', /Not a valid FEN/],
    ['8/8/8/8/8/8/8/8 w - - 0 1', /Not a valid FEN.*king/],
    ['hello world', /Neither a FEN nor a PGN/],
    ['1. e4 e5 2. Ke3', /Neither a FEN nor a PGN.*Ke3/],
  ]) {
    assert.throws(() => gameFromText(text), message, JSON.stringify(text));
  }
});

// A worker that answers as the engine does: "readyok" to "isready", and a
// search that ends on "stop" (or at once for a "go nodes").
class FakeWorker {
  constructor() {
    this.received = [];
    this.searching = false;
  }
  postMessage(command) {
    this.received.push(command);
    const answer = (line) => queueMicrotask(() => this.onmessage({ data: line }));
    if (command === 'isready') answer('readyok');
    else if (command.startsWith('go')) {
      this.searching = true;
      answer(`info depth 1 multipv 1 score cp 10 nodes 20 pv ${this.received.length % 2 ? 'e2e4' : 'd2d4'}`);
      if (!command.includes('infinite')) this.end();
    } else if (command === 'stop' && this.searching) this.end();
  }
  end() {
    this.searching = false;
    queueMicrotask(() => this.onmessage({ data: 'bestmove e2e4' }));
  }
}

test('the engine runs one search at a time: a new one stops the old, stop() drops the waiting ones', async () => {
  const worker = new FakeWorker();
  const engine = new Engine(worker);
  const first = engine.search(() => engine.send('position startpos'), 'go infinite');
  await new Promise((resolve) => setTimeout(resolve, 0));
  // Two more requests while the first runs: the first is stopped, the second
  // is overtaken before it starts, the third runs.
  const second = engine.search(() => engine.send('position second'), 'go infinite');
  const third = engine.search(() => engine.send('position third'), 'go nodes 100');
  assert.equal(await first, undefined);
  assert.equal(await second, undefined);
  assert.equal(await third, 'e2e4');
  assert.deepEqual(worker.received, ['position startpos', 'isready', 'go infinite', 'stop', 'position third', 'isready', 'go nodes 100']);

  // stop() ends a running search and one that waits never starts.
  worker.received = [];
  const running = engine.search(() => engine.send('position a'), 'go infinite');
  await new Promise((resolve) => setTimeout(resolve, 0));
  const waiting = engine.search(() => engine.send('position b'), 'go infinite');
  await engine.stop();
  assert.equal(await running, undefined);
  assert.equal(await waiting, undefined);
  assert.deepEqual(worker.received, ['position a', 'isready', 'go infinite', 'stop']);
  assert.equal(worker.searching, false);
});
