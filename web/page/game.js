// The game on the page: a start position, the moves played from it and the
// ply shown; loading one from FEN or PGN; its result and its PGN.
import { Chess, DEFAULT_POSITION, validateFen } from "chess.js";
import { moveToUci } from "./uci.js";

export class Game {
  constructor(fen = DEFAULT_POSITION) {
    this.startFen = fen;
    this.moves = []; // chess.js's verbose moves
    this.ply = 0; // moves shown on the board: 0 .. moves.length
    this.headers = {};
  }

  // The position after the first `ply` moves, with its history (for
  // repetitions).
  chessAt(ply = this.ply) {
    const chess = new Chess(this.startFen);
    for (const move of this.moves.slice(0, ply)) chess.move(move);
    return chess;
  }

  atEnd() {
    return this.ply === this.moves.length;
  }

  // Plays `move` ({from, to, promotion} or SAN) at the ply shown, dropping
  // the moves after it; returns the move played, or null if it is illegal.
  play(move) {
    const chess = this.chessAt();
    let played;
    try {
      played = chess.move(move);
    } catch {
      return null;
    }
    this.moves.length = this.ply;
    this.moves.push(played);
    this.ply++;
    return played;
  }

  takeBack(plies) {
    this.moves.length = Math.max(0, this.moves.length - plies);
    this.ply = Math.min(this.ply, this.moves.length);
  }

  // The UCI command that sets the position shown.
  positionCommand() {
    const moves = this.moves.slice(0, this.ply).map(moveToUci);
    const start = this.startFen === DEFAULT_POSITION ? "startpos" : `fen ${this.startFen}`;
    return `position ${start}${moves.length ? " moves " + moves.join(" ") : ""}`;
  }

  // How the game at the ply shown has ended: {result: "1-0" | "0-1" |
  // "1/2-1/2", text}, or null while it goes on.
  outcome() {
    return outcomeOf(this.chessAt());
  }

  pgn() {
    const chess = new Chess(this.startFen);
    for (const [key, value] of Object.entries(this.headers)) chess.setHeader(key, value);
    if (this.startFen !== DEFAULT_POSITION) {
      chess.setHeader("SetUp", "1");
      chess.setHeader("FEN", this.startFen);
    }
    for (const move of this.moves) chess.move(move);
    chess.setHeader("Result", outcomeOf(chess)?.result ?? this.headers.Result ?? "*");
    return chess.pgn();
  }
}

function outcomeOf(chess) {
  if (chess.isCheckmate()) {
    const whiteWins = chess.turn() === "b";
    return { result: whiteWins ? "1-0" : "0-1", text: `Checkmate: ${whiteWins ? "White" : "Black"} wins` };
  }
  if (chess.isStalemate()) return { result: "1/2-1/2", text: "Stalemate: draw" };
  if (chess.isInsufficientMaterial()) return { result: "1/2-1/2", text: "Draw: insufficient material" };
  if (chess.isThreefoldRepetition()) return { result: "1/2-1/2", text: "Draw by threefold repetition" };
  if (chess.isDrawByFiftyMoves()) return { result: "1/2-1/2", text: "Draw by the fifty-move rule" };
  return null;
}

// A game from the text of the page's box: a FEN, or else a PGN (shown at its
// last move). Throws an Error that says what is wrong with it.
export function gameFromText(text) {
  const trimmed = text.trim();
  if (trimmed === "") throw new Error("The box is empty: paste a FEN or a PGN.");
  const looksLikeFen = /^[1-8pnbrqkPNBRQK]+\//.test(trimmed) && !trimmed.includes("\n");
  if (looksLikeFen) {
    const check = validateFen(trimmed);
    if (!check.ok) throw new Error(`Not a valid FEN: ${check.error}`);
    return new Game(new Chess(trimmed).fen());
  }
  const chess = new Chess();
  try {
    chess.loadPgn(trimmed);
  } catch (error) {
    throw new Error(`Neither a FEN nor a PGN that can be read (${error.message}).`);
  }
  const headers = chess.getHeaders();
  const game = new Game(headers.FEN && validateFen(headers.FEN).ok ? headers.FEN : DEFAULT_POSITION);
  for (const move of chess.history({ verbose: true })) game.play(move);
  return game;
}
