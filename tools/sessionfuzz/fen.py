"""The engine's reading of a FEN, as its documentation states it: the FEN it
plays from, or None when it must refuse it."""

from .positions import PIECES


def sscanf_fields(text, widths):
    """The fields %Ns %Ns ... of C's sscanf: a field ends at a blank or
    after N characters (the rest of a longer word starts the next field)."""
    out, i = [], 0
    for w in widths:
        while i < len(text) and text[i] in " \t\n\r\v\f":
            i += 1
        if i >= len(text):
            break
        j = i
        while j < len(text) and j - i < w and text[j] not in " \t\n\r\v\f":
            j += 1
        out.append(text[i:j])
        i = j
    return out


def chess960_rights(castling, board):
    """The Chess960 castling field as the engine reads it (Shredder-FEN or
    X-FEN), in Shredder-FEN, or None when it must refuse it."""
    if castling == "-":
        return "-"
    rooks = {}
    for c in castling:
        white = "A" <= c <= "Z"
        lower = c.lower()
        if not (lower in "kq" or "a" <= lower <= "h") or not c.isalpha():
            return None
        king_piece, rook_piece, rank = ("K", "R", 0) if white else ("k", "r", 7)
        kings = [sq for sq, p in board.items() if p == king_piece]
        if not kings or kings[0] // 8 != rank:
            return None
        king = kings[0]
        if lower in "kq":
            files = range(7, king % 8, -1) if lower == "k" else range(0, king % 8)
            found = [f for f in files if board.get(rank * 8 + f) == rook_piece]
            rook = rank * 8 + found[0] if found else None
        else:
            rook = rank * 8 + ord(lower) - ord("a")
            if board.get(rook) != rook_piece:
                rook = None
        if rook is None:
            return None
        wing = (white, rook > king)
        if wing in rooks:
            return None
        rooks[wing] = rook
    out = ""
    for white, h_side in ((True, True), (True, False), (False, True), (False, False)):
        if (white, h_side) in rooks:
            letter = chr(ord("a") + rooks[(white, h_side)] % 8)
            out += letter.upper() if white else letter
    return out or "-"


def normalise_fen(fen, oracle, chess960=False):
    """The FEN as the engine plays it, or None when it must refuse it."""
    f = sscanf_fields(fen, (127, 7, 15, 7))
    if len(f) < 2:
        return None
    placement, side = f[0], f[1]
    castling = f[2] if len(f) > 2 else "-"
    ep = f[3] if len(f) > 3 else "-"
    if len(placement) > 100 or side not in ("w", "b"):
        return None
    counts = {c: 0 for c in PIECES}
    board = {}
    rank, file = 7, 0
    for ch in placement:
        if ch == "/":
            if file != 8 or rank == 0:
                return None
            rank -= 1
            file = 0
            continue
        if "1" <= ch <= "8":
            file += int(ch)
        elif ch in PIECES:
            if ch in "Pp" and rank in (0, 7):
                return None
            if file < 8:
                board[rank * 8 + file] = ch
            counts[ch] += 1
            file += 1
        else:
            return None
        if file > 8:
            return None
    if rank != 0 or file != 8:
        return None
    for side_pieces in ("PNBRQK", "pnbrqk"):
        p, n, b, r, q, k = (counts[c] for c in side_pieces)
        if k != 1:
            return None
        promoted = max(n - 2, 0) + max(b - 2, 0) + max(r - 2, 0) + max(q - 1, 0)
        if p > 8 or promoted > 8 - p:
            return None
    if not chess960 and any(c not in "KQkq-" for c in castling):
        return None
    if oracle.in_check(placement, "b" if side == "w" else "w"):
        return None
    rights = ""
    if chess960:
        rights = chess960_rights(castling, board)
        if rights is None:
            return None
    for letter, king, rook, piece in (("K", 4, 7, "K"), ("Q", 4, 0, "K"),
                                      ("k", 60, 63, "k"), ("q", 60, 56, "k")):
        rook_piece = "R" if piece == "K" else "r"
        if not chess960 and letter in castling and board.get(king) == piece and board.get(rook) == rook_piece:
            rights += letter
    rights = rights or "-"
    passed = "-"
    if len(ep) == 2 and "a" <= ep[0] <= "h" and ep[1] == ("6" if side == "w" else "3"):
        fl = ord(ep[0]) - ord("a")
        sq = (5 if side == "w" else 2) * 8 + fl
        to = sq - 8 if side == "w" else sq + 8
        frm = sq + 8 if side == "w" else sq - 8
        if board.get(to) == ("p" if side == "w" else "P") and sq not in board and frm not in board:
            passed = ep
    return "%s %s %s %s 0 1" % (placement, side, rights, passed)
