// The page: a game against a level of the engine, and analysis of a position
// or a game with the engine's best lines, on one board.
import { Chessboard, COLOR, INPUT_EVENT_TYPE } from "cm-chessboard/src/Chessboard.js";
import { Markers } from "cm-chessboard/src/extensions/markers/Markers.js";
import { PromotionDialog, PROMOTION_DIALOG_RESULT_TYPE } from "cm-chessboard/src/extensions/promotion-dialog/PromotionDialog.js";
import { Engine, engineUrl } from "./engine.js";
import { Game, gameFromText } from "./game.js";
import { pvToSan, scoreText, whiteScore, whiteShare } from "./notation.js";
import { uciToMove } from "./uci.js";

// The calibrated levels (UCI_Elo) and full strength, which has no limit.
const LEVELS = [600, 800, 1000, 1200, 1400, 1600];
const FULL = "full";
const LEVEL_NAMES = { 600: "beginner", 1200: "casual", 1600: "club" };
// The think of a move at full strength; a level's own node budget decides
// its strength and time, under a node bound far above every level's.
const FULL_STRENGTH_GO = "go movetime 1000";
const LEVEL_GO = "go nodes 1000000";

const $ = (id) => document.getElementById(id);

const state = {
  mode: "play", // or "analyse"
  game: new Game(),
  level: 1200,
  humanColor: "w",
  orientation: "w",
  engine: null,
  thinking: false,
  analysing: false,
  lines: [],
  lineFen: "",
  firstMoveMarked: false,
  firstLineMarked: false,
};

const board = new Chessboard($("board"), {
  position: state.game.chessAt().fen(),
  assetsUrl: "assets/",
  style: { borderType: "none", animationDuration: 150, pieces: { file: "pieces/standard.svg" } },
  extensions: [{ class: Markers, props: { autoMarkers: null } }, { class: PromotionDialog, props: { language: "en" } }],
});

// ---- the board and the moves made on it ----

function canMove(chess) {
  if (state.mode === "analyse") return true;
  return !state.thinking && state.game.atEnd() && !state.game.outcome() && chess.turn() === state.humanColor;
}

function onMoveInput(event) {
  const chess = state.game.chessAt();
  switch (event.type) {
    case INPUT_EVENT_TYPE.moveInputStarted: {
      if (!canMove(chess)) return false;
      const moves = chess.moves({ square: event.squareFrom, verbose: true });
      board.removeLegalMovesMarkers();
      board.addLegalMovesMarkers(moves);
      return moves.length > 0;
    }
    case INPUT_EVENT_TYPE.validateMoveInput: {
      const moves = chess.moves({ square: event.squareFrom, verbose: true }).filter((m) => m.to === event.squareTo);
      if (moves.length === 0) return false;
      if (moves[0].promotion) {
        board.showPromotionDialog(event.squareTo, chess.turn() === "w" ? COLOR.white : COLOR.black, (result) => {
          if (result.type === PROMOTION_DIALOG_RESULT_TYPE.pieceSelected) {
            humanMove({ from: event.squareFrom, to: event.squareTo, promotion: result.piece.charAt(1) });
          } else {
            render(false);
          }
        });
        return true;
      }
      // The board moves the piece itself; castling, en passant and the
      // move's effects are drawn once its input is finished.
      state.pendingMove = { from: event.squareFrom, to: event.squareTo };
      return true;
    }
    case INPUT_EVENT_TYPE.moveInputCanceled:
      board.removeLegalMovesMarkers();
      return;
    case INPUT_EVENT_TYPE.moveInputFinished:
      board.removeLegalMovesMarkers();
      if (state.pendingMove) {
        const move = state.pendingMove;
        state.pendingMove = null;
        humanMove(move);
      }
      return;
  }
}
board.enableMoveInput(onMoveInput);

function humanMove(move) {
  if (!state.game.play(move)) {
    render(false);
    return;
  }
  render(true);
  afterMove();
}

// What follows a move on the board or a change of the ply shown.
function afterMove() {
  if (state.mode === "play") {
    if (!state.game.outcome() && state.game.chessAt().turn() !== state.humanColor) engineMove();
  } else if (state.analysing) {
    analyse();
  }
}

// ---- play ----

function levelOptions() {
  const engine = state.engine;
  if (state.level === FULL) {
    engine.setOption("UCI_LimitStrength", "false");
  } else {
    engine.setOption("UCI_LimitStrength", "true");
    engine.setOption("UCI_Elo", state.level);
  }
  engine.setOption("MultiPV", 1);
  // The levels are calibrated without a book.
  engine.setOption("OwnBook", "false");
}

async function engineMove() {
  if (!state.engine) return;
  const game = state.game;
  const ply = game.ply;
  state.thinking = true;
  renderStatus();
  const best = await state.engine.search(
    () => {
      levelOptions();
      state.engine.send(game.positionCommand());
    },
    state.level === FULL ? FULL_STRENGTH_GO : LEVEL_GO,
  );
  if (best === undefined || game !== state.game || ply !== game.ply || state.mode !== "play") return; // overtaken
  state.thinking = false;
  if (best && game.play(uciToMove(best))) {
    if (!state.firstMoveMarked) {
      state.firstMoveMarked = true;
      performance.mark("orvast-first-engine-move");
    }
    render(true);
  } else {
    renderStatus();
  }
}

function newGame() {
  state.engine?.stop();
  state.engine?.send("ucinewgame");
  state.thinking = false;
  const colour = $("colour").value;
  state.humanColor = colour === "random" ? (Math.random() < 0.5 ? "w" : "b") : colour;
  const levelValue = $("level").value;
  state.level = levelValue === FULL ? FULL : Number(levelValue);
  state.game = new Game();
  const levelName = state.level === FULL ? "full strength" : `level ${state.level}`;
  const engineName = `Orvast (${levelName})`;
  state.game.headers = {
    Event: "Game in the browser",
    Date: new Date().toISOString().slice(0, 10).replaceAll("-", "."),
    White: state.humanColor === "w" ? "Player" : engineName,
    Black: state.humanColor === "b" ? "Player" : engineName,
  };
  state.orientation = state.humanColor;
  $("pgn-box").hidden = true;
  render(false);
  afterMove();
}

async function takeBack() {
  if (state.mode !== "play") return;
  await state.engine?.stop();
  state.thinking = false;
  const game = state.game;
  // Back to the last position before the player's last move, with the
  // player to move; none when the engine has made the only moves.
  let target = Math.max(0, game.moves.length - 1);
  while (target > 0 && game.chessAt(target).turn() !== state.humanColor) target--;
  if (game.chessAt(target).turn() === state.humanColor) game.takeBack(game.moves.length - target);
  render(false);
  afterMove();
}

// ---- analysis ----

function analyse() {
  if (!state.engine) return;
  const game = state.game;
  const chess = game.chessAt();
  const fen = chess.fen();
  const turn = chess.turn();
  const multiPv = Number($("multipv").value);
  state.lines = [];
  state.lineFen = fen;
  renderLines();
  if (chess.isGameOver()) {
    state.engine.stop();
    // A mate fills the bar for the side that gave it.
    renderEval(chess.isCheckmate() ? { kind: "mate", value: turn === "w" ? -1 : 1 } : null);
    $("eval-text").textContent = chess.isCheckmate() ? (turn === "w" ? "0-1" : "1-0") : "½-½";
    return;
  }
  state.engine
    .search(
      () => {
        state.engine.setOption("UCI_LimitStrength", "false");
        state.engine.setOption("OwnBook", "false");
        state.engine.setOption("MultiPV", multiPv);
        state.engine.send(game.positionCommand());
      },
      "go infinite",
      (info) => {
        if (!info.pv || !info.score || info.score.bound || state.lineFen !== fen) return;
        const index = (info.multipv ?? 1) - 1;
        if (index >= multiPv) return;
        const score = whiteScore(info.score, turn);
        state.lines[index] = { depth: info.depth, score, san: pvToSan(fen, info.pv) };
        if (!state.firstLineMarked) {
          state.firstLineMarked = true;
          performance.mark("orvast-first-analysis-line");
        }
        renderLines();
        if (index === 0) renderEval(score);
      },
    );
}

function setAnalysing(on) {
  state.analysing = on;
  if (on) analyse();
  else state.engine?.stop();
  renderControls();
}

function loadFromBox() {
  const message = $("load-message");
  let game;
  try {
    game = gameFromText($("position-input").value);
  } catch (error) {
    message.textContent = error.message;
    message.className = "message error";
    return;
  }
  message.textContent = game.moves.length
    ? `Loaded a game of ${game.moves.length} half-moves.`
    : "Position loaded.";
  message.className = "message";
  state.engine?.stop();
  state.thinking = false;
  state.game = game;
  render(false);
  afterMove();
}

function goTo(ply) {
  const game = state.game;
  const target = Math.max(0, Math.min(game.moves.length, ply));
  if (target === game.ply) return;
  game.ply = target;
  render(true);
  afterMove();
}

// ---- drawing ----

function render(animated) {
  const chess = state.game.chessAt();
  board.setPosition(chess.fen(), animated);
  if (board.getOrientation() !== state.orientation) board.setOrientation(state.orientation);
  board.removeMarkers();
  const last = state.game.moves[state.game.ply - 1];
  if (last) {
    board.addMarker(LAST_MOVE, last.from);
    board.addMarker(LAST_MOVE, last.to);
  }
  $("fen").textContent = chess.fen();
  renderMoves();
  renderStatus();
  renderControls();
}

const LAST_MOVE = { class: "marker-last-move", slice: "markerSquare" };

function renderStatus() {
  const status = $("status");
  const game = state.game;
  const end = game.outcome();
  const result = $("result");
  if (end) {
    result.textContent = `${end.text} (${end.result})`;
    result.dataset.result = end.result;
    result.hidden = false;
  } else {
    result.hidden = true;
    result.dataset.result = "";
  }
  const chess = game.chessAt();
  const side = chess.turn() === "w" ? "White" : "Black";
  if (!state.engine) status.textContent = "Starting the engine…";
  else if (end) status.textContent = "Game over.";
  else if (state.mode === "play" && state.thinking) status.textContent = "The engine is thinking…";
  else if (state.mode === "play" && chess.turn() === state.humanColor) status.textContent = `Your move (${side}${chess.inCheck() ? ", in check" : ""}).`;
  else status.textContent = `${side} to move${chess.inCheck() ? " (check)" : ""}.`;
  status.dataset.thinking = state.thinking ? "yes" : "no";
}

function renderMoves() {
  const list = $("moves");
  list.replaceChildren();
  const game = state.game;
  const first = new Game(game.startFen).chessAt();
  let number = first.moveNumber();
  let white = first.turn() === "w";
  game.moves.forEach((move, index) => {
    if (white || index === 0) {
      const num = document.createElement("span");
      num.className = "move-number";
      num.textContent = white ? `${number}.` : `${number}…`;
      list.append(num);
    }
    const item = document.createElement("button");
    item.className = "move" + (index + 1 === game.ply ? " current" : "");
    item.textContent = move.san;
    item.dataset.ply = index + 1;
    item.disabled = state.mode !== "analyse";
    item.addEventListener("click", () => goTo(index + 1));
    list.append(item);
    if (!white) number++;
    white = !white;
  });
  list.querySelector(".current")?.scrollIntoView({ block: "nearest" });
}

// A row for each line asked for, filled as the search reports it, so that
// nothing below the lines moves while they come in.
function renderLines() {
  const list = $("lines");
  list.replaceChildren();
  const rows = state.mode === "analyse" ? Number($("multipv").value) : 0;
  for (let index = 0; index < rows; index++) {
    const line = state.lines[index];
    const item = document.createElement("li");
    list.append(item);
    if (!line) continue;
    item.dataset.multipv = index + 1;
    item.dataset.depth = line.depth;
    item.dataset.score = line.score.kind === "mate" ? (line.score.value > 0 ? 100000 : -100000) : line.score.value;
    const score = document.createElement("span");
    score.className = "score";
    score.textContent = scoreText(line.score);
    const depth = document.createElement("span");
    depth.className = "depth";
    depth.textContent = `d${line.depth}`;
    const moves = document.createElement("span");
    moves.className = "pv";
    moves.textContent = line.san;
    item.append(score, depth, moves);
  }
}

function renderEval(score) {
  const fill = $("eval-fill");
  const text = $("eval-text");
  const share = score ? whiteShare(score) : 0.5;
  fill.style.height = `${(share * 100).toFixed(1)}%`;
  $("eval-bar").dataset.white = share.toFixed(3);
  text.textContent = score ? scoreText(score) : "";
}

function renderControls() {
  const analyse = state.mode === "analyse";
  document.body.dataset.mode = state.mode;
  $("play-panel").hidden = analyse;
  $("analyse-panel").hidden = !analyse;
  $("eval-bar").hidden = !analyse;
  $("tab-play").setAttribute("aria-selected", String(!analyse));
  $("tab-analyse").setAttribute("aria-selected", String(analyse));
  $("go").disabled = !state.engine || state.analysing;
  $("stop").disabled = !state.analysing;
  $("takeback").disabled = state.game.moves.length === 0;
  const game = state.game;
  $("first").disabled = $("back").disabled = game.ply === 0;
  $("forward").disabled = $("last").disabled = game.atEnd();
}

function setMode(mode) {
  if (mode === state.mode) return;
  state.engine?.stop();
  state.thinking = false;
  state.mode = mode;
  if (mode === "analyse") {
    render(false);
    setAnalysing(true);
  } else {
    state.analysing = false;
    state.lines = [];
    renderLines();
    // Play goes on from the position shown, the player with the side to move.
    state.game.moves.length = state.game.ply;
    state.humanColor = state.game.chessAt().turn();
    render(false);
  }
}

function showPgn() {
  const text = state.game.pgn();
  const box = $("pgn-box");
  box.hidden = false;
  $("pgn").value = text;
  const link = $("pgn-download");
  URL.revokeObjectURL(link.href);
  link.href = URL.createObjectURL(new Blob([text + "\n"], { type: "application/x-chess-pgn" }));
}

// ---- start ----

function fillLevels() {
  const select = $("level");
  for (const level of LEVELS) select.add(new Option(`${level}${LEVEL_NAMES[level] ? ` (${LEVEL_NAMES[level]})` : ""}`, level));
  select.add(new Option("1850 (full strength)", FULL));
  select.value = String(state.level);
}

function wire() {
  $("tab-play").addEventListener("click", () => setMode("play"));
  $("tab-analyse").addEventListener("click", () => setMode("analyse"));
  $("new-game").addEventListener("click", newGame);
  $("takeback").addEventListener("click", takeBack);
  $("flip").addEventListener("click", () => {
    state.orientation = state.orientation === "w" ? "b" : "w";
    board.setOrientation(state.orientation);
  });
  $("go").addEventListener("click", () => setAnalysing(true));
  $("stop").addEventListener("click", () => setAnalysing(false));
  $("multipv").addEventListener("change", () => (state.analysing ? analyse() : renderLines()));
  $("first").addEventListener("click", () => goTo(0));
  $("back").addEventListener("click", () => goTo(state.game.ply - 1));
  $("forward").addEventListener("click", () => goTo(state.game.ply + 1));
  $("last").addEventListener("click", () => goTo(state.game.moves.length));
  $("load").addEventListener("click", loadFromBox);
  $("pgn-show").addEventListener("click", showPgn);
  document.addEventListener("keydown", (event) => {
    if (state.mode !== "analyse" || event.target.closest("textarea, input, select")) return;
    if (event.key === "ArrowLeft") goTo(state.game.ply - 1);
    else if (event.key === "ArrowRight") goTo(state.game.ply + 1);
  });
}

async function startEngine() {
  const isolated = self.crossOriginIsolated === true;
  let engine;
  try {
    engine = await Engine.start(engineUrl(isolated));
  } catch (error) {
    if (!isolated) throw error;
    console.warn(`${error.message}; the single-threaded engine instead`);
    engine = await Engine.start(engineUrl(false));
  }
  const cores = navigator.hardwareConcurrency || 1;
  const threads = engine.options.has("Threads") ? Math.max(1, Math.min(cores - 1, 8)) : 1;
  engine.setOption("Threads", threads);
  await engine.ready();
  state.engine = engine;
  $("engine-name").textContent = `${engine.name || "engine"} · ${threads > 1 ? `${threads} threads` : "1 thread"}`;
  document.body.dataset.engine = engine.options.has("Threads") ? "threaded" : "single";
  performance.mark("orvast-engine-ready");
}

// A link may choose the mode, and play's level and colour:
// index.html?level=600&colour=b, index.html?mode=analyse.
function readLink() {
  const params = new URLSearchParams(location.search);
  const level = params.get("level");
  if (level && [...$("level").options].some((o) => o.value === level)) $("level").value = level;
  const colour = params.get("colour");
  if (["w", "b", "random"].includes(colour)) $("colour").value = colour;
  return params.get("mode") === "analyse" ? "analyse" : "play";
}

fillLevels();
wire();
const startMode = readLink();
newGame();
renderEval(null);
startEngine().then(
  () => {
    renderStatus();
    renderControls();
    if (startMode === "analyse") setMode("analyse");
    else afterMove();
  },
  (error) => {
    $("status").textContent = `The engine could not start: ${error.message}`;
    console.error(error);
  },
);

if ("serviceWorker" in navigator) {
  navigator.serviceWorker.register("sw.js").catch((error) => console.warn("no offline copy:", error.message));
}
