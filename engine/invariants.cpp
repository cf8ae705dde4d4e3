/*
 * Rebuilds from the piece lists what the moves maintain step by step, and stops at the first
 * disagreement. The lists are checked against the board first, because the hash checks then use
 * them as the source. The position stack supplies what the board cannot show: the number of plies,
 * past en-passant squares and lost castling rights.
 */
#include "invariants.h"

#include <sstream>

#include "game.h"

namespace {

bool fail(std::string* why, const std::string& text) {
  if (why) *why = text;
  return false;
}

}  // namespace

bool check_invariants(const Game& game, std::string* why) {
  const Pieces& pieces = game.pieces;
  const Board& board = game.board;
  int seen = 0;
  for (int c = 0; c < 2; ++c) {
    int total = 0;
    if (pieces.counts[c][EMPTY] != 0) return fail(why, "count of empty kind");
    for (int t = PAWN; t <= KING; ++t) {
      const int n = pieces.counts[c][t];
      // Must come before the loop below, which would otherwise read past the end of the kind's
      // list.
      if (n > MAX_OF_KIND) return fail(why, "more than nine of a kind");
      total += n;
      for (int i = 0; i < n; ++i) {
        const Square sq = pieces.squares[c][t][i];
        if (!on_board(sq)) return fail(why, "listed piece off the board");
        // The code includes the list index, so one square listed twice fails: its cell can match
        // only one of the two codes.
        const Piece expected(static_cast<Color>(c), static_cast<PieceType>(t), static_cast<uint8_t>(i));
        if (board.cells[sq] != expected.code) {
          std::ostringstream s;
          s << "cell " << int(sq) << " holds " << int(board.cells[sq]) << ", list says "
            << int(expected.code);
          return fail(why, s.str());
        }
      }
    }
    if (total != pieces.totals[c]) return fail(why, "totals disagree with counts");
    if (pieces.counts[c][KING] != 1) return fail(why, "not one king");
    seen += total;
  }
  int occupied = 0;
  for (int sq = 0; sq < 128; ++sq) {
    if (!on_board(sq)) {
      if (board.cells[sq] != 0) return fail(why, "off-board cell written");
      continue;
    }
    if (board.cells[sq] != 0) ++occupied;
  }
  // Each listed piece has matched its own cell by now, so equal totals leave no room for an
  // unlisted piece.
  if (occupied != seen) return fail(why, "board holds pieces the lists do not");

  const Positions& ps = game.positions;
  const int k = ps.current;
  const Position& pos = ps.stack[k];
  const Zobrist& z = game.zobrist;

  uint64_t material = 0;
  uint64_t hash = 0;
  for (int c = 0; c < 2; ++c)
    for (int t = PAWN; t <= KING; ++t) {
      const int n = pieces.counts[c][t];
      // Adding pieces one at a time XORs keys[0]^keys[1], keys[1]^keys[2] and so on; the middle
      // keys cancel, leaving the first and the nth.
      if (n) material ^= z.pieces[c][t][0] ^ z.pieces[c][t][n];
      for (int i = 0; i < n; ++i) hash ^= z.pieces[c][t][pieces.squares[c][t][i]];
    }
  if (material != pos.material_hash) return fail(why, "material hash differs from scratch");

  // The loader hashes pieces alone; every ply since adds the side key, takes out the previous
  // en-passant key and adds a new one, and every right lost adds its key once.
  if (k & 1) hash ^= z.side;
  for (int j = 1; j <= k; ++j) {
    hash ^= z.en_passant[ps.stack[j - 1].en_passant];
    if (ps.stack[j].en_passant != OUT) hash ^= z.en_passant[ps.stack[j].en_passant];
  }
  // Rights present at the start and gone now; bit b pairs with castle[b], as in clear_rights().
  const uint32_t lost = ps.stack[0].castle_rights & ~pos.castle_rights;
  for (int b = 0; b < 4; ++b)
    if (lost & (1u << b)) hash ^= z.castle[b];
  if (hash != pos.hash) return fail(why, "hash differs from scratch");

  if (pos.side != (ps.stack[0].side ^ (k & 1))) return fail(why, "side does not alternate");
  return true;
}
