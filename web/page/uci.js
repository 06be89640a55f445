// Reading the engine's UCI output: the words of an "info" line, and a
// "bestmove" line.

const NUMBER_FIELDS = new Set(["depth", "seldepth", "multipv", "nodes", "nps", "time", "hashfull", "tbhits", "currmovenumber"]);

// The fields of an "info" line: numbers by name, score as {kind: "cp" |
// "mate", value, bound?} from the side to move's view, pv as a list of UCI
// moves, string as the rest of the line. Null for any other line.
export function parseInfo(line) {
  const words = line.trim().split(/\s+/);
  if (words[0] !== "info") return null;
  const info = {};
  for (let i = 1; i < words.length; i++) {
    const word = words[i];
    if (NUMBER_FIELDS.has(word)) {
      info[word] = Number(words[++i]);
    } else if (word === "score") {
      info.score = { kind: words[++i], value: Number(words[++i]) };
      if (words[i + 1] === "lowerbound" || words[i + 1] === "upperbound") info.score.bound = words[++i];
    } else if (word === "pv") {
      info.pv = words.slice(i + 1);
      break;
    } else if (word === "string") {
      info.string = words.slice(i + 1).join(" ");
      break;
    } else if (word === "currmove") {
      info.currmove = words[++i];
    }
  }
  return info;
}

// The move of a "bestmove" line (null for "(none)" or "0000"), or undefined
// for any other line.
export function parseBestMove(line) {
  const words = line.trim().split(/\s+/);
  if (words[0] !== "bestmove") return undefined;
  const move = words[1];
  return move && move !== "(none)" && move !== "0000" ? move : null;
}

// A UCI move ("e7e8q") as chess.js takes it.
export function uciToMove(uci) {
  const move = { from: uci.slice(0, 2), to: uci.slice(2, 4) };
  if (uci.length > 4) move.promotion = uci[4];
  return move;
}

// A move of chess.js ({from, to, promotion}) as UCI writes it.
export function moveToUci(move) {
  return move.from + move.to + (move.promotion ?? "");
}
