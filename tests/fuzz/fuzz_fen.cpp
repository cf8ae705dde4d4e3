// Arbitrary bytes as FEN text. A refused text must leave the game exactly as it was; an accepted
// one must give a consistent state on which move generation, make/undo and perft stay sound.

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "game.h"
#include "invariants.h"

namespace {

// A position with castling, en passant, promotions and pins to come back to before each input.
constexpr const char* KNOWN_FEN =
    "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1";

[[noreturn]] void die(const char* what, const std::string& fen, const std::string& why = "") {
  std::fprintf(stderr, "fuzz_fen: %s%s%s\nFEN: '%s'\n", what, why.empty() ? "" : ": ", why.c_str(),
               fen.c_str());
  std::abort();
}

// What a FEN load may change: the board, the piece lists and the record stack in use, and the
// move-list level that every walk over the moves must give back.
struct Snapshot {
  uint8_t cells[128];
  Pieces pieces;
  uint16_t ply_offset, current;
  Position records[4];
  int level;

  explicit Snapshot(const Game& g) {
    std::memcpy(cells, g.board.cells, sizeof cells);
    pieces = g.pieces;
    ply_offset = g.positions.ply_offset;
    current = g.positions.current;
    for (int i = 0; i <= current && i < 4; ++i) records[i] = g.positions.stack[i];
    level = g.move_list_level;
  }
};

bool same_record(const Position& a, const Position& b) {
  return a.hash == b.hash && a.material_hash == b.material_hash && a.captured == b.captured &&
         a.castle_rights == b.castle_rights && a.castled == b.castled &&
         a.en_passant == b.en_passant && a.halfmove_clock == b.halfmove_clock &&
         a.null_move_allowed == b.null_move_allowed && a.side == b.side;
}

bool same_records(const Snapshot& a, const Snapshot& b) {
  if (a.ply_offset != b.ply_offset || a.current != b.current) return false;
  for (int i = 0; i <= a.current && i < 4; ++i)
    if (!same_record(a.records[i], b.records[i])) return false;
  return true;
}

// Exactly as it was: what a refused load must leave.
bool same(const Snapshot& a, const Snapshot& b) {
  return std::memcmp(a.cells, b.cells, sizeof a.cells) == 0 &&
         std::memcmp(&a.pieces, &b.pieces, sizeof a.pieces) == 0 && same_records(a, b);
}

// The same position: what make and undo restore. A piece that comes back is appended to its
// list, so list order (the slot bits of a cell) may differ; the invariants check ties the lists
// to the cells.
bool same_position(const Snapshot& a, const Snapshot& b) {
  for (int sq = 0; sq < 128; ++sq)
    if ((a.cells[sq] & 0x0F) != (b.cells[sq] & 0x0F)) return false;
  return std::memcmp(a.pieces.counts, b.pieces.counts, sizeof a.pieces.counts) == 0 &&
         std::memcmp(a.pieces.totals, b.pieces.totals, sizeof a.pieces.totals) == 0 &&
         same_records(a, b);
}

void check(const Game& game, const char* when, const std::string& fen, Move move = Move()) {
  std::string why;
  if (!check_invariants(game, &why))
    die(when, fen,
        move.is_null()
            ? why
            : why + " (move " + move.to_string() + ", type " + std::to_string(move.type()) + ")");
}

// A type for a move from outside the generator, as such moves come: one that fits the move's
// shape (as every generated code does, whatever position it was generated in), or the type the
// GUI's move text gives it (a pawn move of any other shape reads as en passant). A type that
// contradicts the shape (a castle to the f-file, a double push that steps diagonally) reaches
// is_legal from nowhere, and is_legal does not look for it.
MoveType outside_type(const Game& g, Square from, Square to, uint32_t r) {
  const Piece p(g.board.cells[from]);
  const int d = to - from;
  const MoveType promotion = static_cast<MoveType>(KNIGHT_PROMOTION + (r & 3));
  if (p.type() == PAWN) {
    const int step = PAWN_PUSH_DIRS[p.color()];
    const bool last = rank_of(to) == (p.color() == WHITE ? 7 : 0);
    if (d == 2 * step) return DOUBLE_PAWN_PUSH;
    if (d == step) return last ? promotion : QUIET_MOVE;
    if (d == PAWN_CAPTURE_DIRS[p.color()][0] || d == PAWN_CAPTURE_DIRS[p.color()][1])
      return last ? static_cast<MoveType>(promotion | CAPTURE) : (r & 4) ? EN_PASSANT : CAPTURE;
    return EN_PASSANT;
  }
  if (p.type() == KING && d == 2) return KING_CASTLE;
  if (p.type() == KING && d == -2) return QUEEN_CASTLE;
  return (r & 4) ? CAPTURE : QUIET_MOVE;
}

Game& game() {
  static Game* g = new Game(1 << 20, 1 << 20);  // never freed: it outlives every input
  return *g;
}

// The known position with one move played, so that a refusal has a record stack to keep.
void reset(Game& g) {
  if (!g.init(KNOWN_FEN)) die("the known position was refused", KNOWN_FEN);
  Moves moves = g.open_moves(false);
  const ExtendedMove first = moves.next();
  g.make_move(first.move);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Game& g = game();
  reset(g);
  const std::string fen(reinterpret_cast<const char*>(data), size);
  const Snapshot before(g);

  if (!g.init(fen)) {
    if (!same(before, Snapshot(g)) || g.move_list_level != before.level)
      die("a refused text changed the game", fen);
    return 0;
  }
  check(g, "inconsistent after loading", fen);
  if (g.positions.current != 0) die("loading left records on the stack", fen);

  const Snapshot loaded(g);
  const Color mover = g.current_position().side;
  // Promotions included: a position with a full list of a kind must not get a tenth piece of
  // it, whichever list generated the move.
  uint16_t unstaged[MAX_MOVES], staged[MAX_MOVES];
  int n_unstaged = 0, n_staged = 0;
  {
    Moves moves = g.open_moves(true);
    for (ExtendedMove em = moves.next(); !em.move.is_null(); em = moves.next()) {
      if (n_staged == MAX_MOVES) die("more moves than a move list holds", fen);
      staged[n_staged++] = em.move.code;
      g.make_move(em.move);
      if (!g.is_check(mover)) check(g, "inconsistent after a staged move", fen, em.move);
      g.undo_move(em.move);
      check(g, "inconsistent after undoing a staged move", fen, em.move);
    }
  }
  {
    Moves moves = g.open_moves(false);
    for (ExtendedMove em = moves.next(); !em.move.is_null(); em = moves.next()) {
      if (moves.count > MAX_MOVES) die("more moves than a move list holds", fen);
      unstaged[n_unstaged++] = em.move.code;
      if (!g.is_legal(em.move))
        die("a generated move is refused by is_legal", fen, em.move.to_string());
      g.make_move(em.move);
      if (!g.is_check(mover)) check(g, "inconsistent after a move", fen, em.move);
      g.undo_move(em.move);
      if (!same_position(loaded, Snapshot(g))) die("undo did not restore the position", fen);
      check(g, "inconsistent after an undo", fen, em.move);
    }
  }
  if (g.move_list_level != loaded.level) die("a move list was not given back", fen);
  std::sort(staged, staged + n_staged);
  std::sort(unstaged, unstaged + n_unstaged);
  if (n_staged != n_unstaged || !std::equal(staged, staged + n_staged, unstaged))
    die("the staged and the unstaged list hold different moves", fen);
  // Moves from outside the generator (the GUI's move text, the hash table, killers) pass
  // is_legal before they are played: whatever it lets through must play and take back soundly.
  // A sample from the text, so that each input tries others.
  Square own[45];
  int owned = 0;
  for (int t = PAWN; t <= KING; ++t)
    for (int i = 0; i < g.pieces.counts[mover][t]; ++i)
      own[owned++] = g.pieces.squares[mover][t][i];
  uint32_t seed = 2166136261u;
  for (char ch : fen) seed = (seed ^ static_cast<uint8_t>(ch)) * 16777619u;
  for (int i = 0; i < 256; ++i) {
    seed = seed * 1664525u + 1013904223u;
    const Square from = own[(seed >> 4) % owned], to = SQUARES[(seed >> 12) & 63];
    const Move m(from, to, outside_type(g, from, to, seed >> 20));
    if (!g.is_legal(m)) continue;
    g.make_move(m);
    if (!g.is_check(mover)) check(g, "inconsistent after a move that is_legal let through", fen, m);
    g.undo_move(m);
    if (!same_position(loaded, Snapshot(g))) die("undo did not restore the position", fen);
  }

  g.perft(2);
  if (!same_position(loaded, Snapshot(g)) || g.move_list_level != loaded.level)
    die("perft did not restore the position", fen);
  check(g, "inconsistent after perft", fen);
  return 0;
}
