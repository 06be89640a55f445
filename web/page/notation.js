// What the page shows of a search: a line's moves in standard notation, its
// score from White's view, and the evaluation bar's share.
import { Chess } from "chess.js";
import { uciToMove } from "./uci.js";

// The moves of a UCI principal variation in SAN from the position `fen`,
// numbered ("12... Nc6 13. Nf3"); it stops at the first move that is not
// legal there.
export function pvToSan(fen, pv) {
  const chess = new Chess(fen);
  const parts = [];
  for (const uci of pv) {
    const number = chess.moveNumber();
    const white = chess.turn() === "w";
    let move;
    try {
      move = chess.move(uciToMove(uci));
    } catch {
      break;
    }
    if (white) parts.push(`${number}. ${move.san}`);
    else parts.push(parts.length === 0 ? `${number}... ${move.san}` : move.san);
  }
  return parts.join(" ");
}

// A score of the side to move ({kind, value}) turned to White's view.
export function whiteScore(score, turn) {
  return turn === "w" ? score : { ...score, value: -score.value };
}

// A score from White's view as text: "+0.35", "-1.20", "#3" (White mates in
// 3), "#-2" (Black mates in 2).
export function scoreText(score) {
  if (score.kind === "mate") return score.value >= 0 ? `#${score.value}` : `#-${-score.value}`;
  const pawns = score.value / 100;
  return (pawns > 0 ? "+" : pawns < 0 ? "-" : "") + Math.abs(pawns).toFixed(2);
}

// White's share of the evaluation bar, 0 to 1: even at 0, a mate for White
// fills it, a mate for Black empties it, a few pawns fill most of it.
export function whiteShare(score) {
  if (score.kind === "mate") return score.value > 0 ? 1 : 0;
  return 1 / (1 + Math.exp(-score.value / 250));
}
