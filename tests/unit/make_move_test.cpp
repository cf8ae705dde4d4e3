/*
 * Checks that making a move, taking it back and judging its legality keep the board cells, piece
 * lists, hash keys and position records of a Game in step. Tests load a FEN, play through
 * make_move, compare single fields or whole snapshots, and hand the same move to undo_move, last
 * made first undone. The legality tests put single moves to is_legal, then hold it against the
 * generated moves for a large set of coordinate texts. The closing test joins the two sides in a
 * long line that is played out and fully unwound.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "test_helpers.h"

namespace {

using qt::mv;
using qt::sq;

// Both kings and all four rooks stand at home with nothing between them and all four rights set,
// so each side can castle either way and the open a and h files allow rook takes rook.
const char* CASTLES_FEN = "r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1";

// Makes the move, checks the state, takes it back and expects the state of before.
void round_trip(Game& g, Move m, const std::string& what) {
  const qt::State before = qt::state_of(g);
  // The counter goes up by one on make_move and stays up after undo_move: it counts moves made,
  // not the current depth.
  const uint32_t nodes = g.nodes;
  g.make_move(m);
  EXPECT_EQ(g.nodes, nodes + 1) << what;
  EXPECT_EQ(g.positions.current, before.current + 1) << what;
  // The last record of the snapshot is the position before the move, so the side to move must now
  // be the opposite one.
  EXPECT_EQ(g.current_position().side, other(before.records.back().side)) << what;
  qt::expect_consistent(g, what + " made");
  g.undo_move(m);
  EXPECT_EQ(g.nodes, nodes + 1) << what;
  // Undoing a capture can leave a piece list in another order, as
  // TakenBackKnightStandsLastInItsList shows, so captures are compared through State. The stricter
  // exact_of comparisons below follow moves that capture nothing.
  qt::expect_same_state(qt::state_of(g), before, what + " undone");
  qt::expect_consistent(g, what + " undone");
}

TEST(MakeMove, EveryKindRoundTrips) {
  const struct {
    const char* fen;
    Move move;
  } cases[] = {
      {DEFAULT_FEN, mv("g1f3", QUIET_MOVE)},
      {DEFAULT_FEN, mv("e2e4", DOUBLE_PAWN_PUSH)},
      {DEFAULT_FEN, Move()},
      {"rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq e3 0 1", mv("d7d5", DOUBLE_PAWN_PUSH)},
      {"rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq e3 0 1", Move()},
      {"rnbqkbnr/ppp1pppp/8/3p4/4P3/8/PPPP1PPP/RNBQKBNR w KQkq d6 0 2", mv("e4d5", CAPTURE)},
      {"4k3/8/8/3pP3/8/8/8/4K3 w - d6 0 1", mv("e5d6", EN_PASSANT)},
      {"4k3/8/8/8/3Pp3/8/8/4K3 b - d3 0 1", mv("e4d3", EN_PASSANT)},
      {"k7/4P3/8/8/8/8/8/4K3 w - - 0 1", mv("e7e8", KNIGHT_PROMOTION)},
      {"k7/4P3/8/8/8/8/8/4K3 w - - 0 1", mv("e7e8", BISHOP_PROMOTION)},
      {"k7/4P3/8/8/8/8/8/4K3 w - - 0 1", mv("e7e8", ROOK_PROMOTION)},
      {"k7/4P3/8/8/8/8/8/4K3 w - - 0 1", mv("e7e8", QUEEN_PROMOTION)},
      {"k4r2/4P3/8/8/8/8/8/4K3 w - - 0 1", mv("e7f8", KNIGHT_PROMOTION_CAPTURE)},
      {"k4r2/4P3/8/8/8/8/8/4K3 w - - 0 1", mv("e7f8", QUEEN_PROMOTION_CAPTURE)},
      {"4k3/8/8/8/8/8/6p1/4K2R b - - 0 1", mv("g2h1", ROOK_PROMOTION_CAPTURE)},
      {"4k3/8/8/8/8/8/6p1/4K2R b - - 0 1", mv("g2g1", BISHOP_PROMOTION)},
      {CASTLES_FEN, mv("e1g1", KING_CASTLE)},
      {CASTLES_FEN, mv("e1c1", QUEEN_CASTLE)},
      {"r3k2r/8/8/8/8/8/8/R3K2R b KQkq - 0 1", mv("e8g8", KING_CASTLE)},
      {"r3k2r/8/8/8/8/8/8/R3K2R b KQkq - 0 1", mv("e8c8", QUEEN_CASTLE)},
      {CASTLES_FEN, mv("h1h8", CAPTURE)},
      {CASTLES_FEN, mv("e1e2", QUIET_MOVE)},
      {"r3k2r/8/8/8/8/8/8/R3K2R b KQkq - 0 1", mv("a8a1", CAPTURE)},
  };
  for (const auto& c : cases) {
    const auto g = qt::load(c.fen);
    round_trip(*g, c.move, std::string(c.fen) + " " + c.move.to_string());
  }
}

TEST(MakeMove, DoublePushAndReply) {
  const auto g = qt::load(DEFAULT_FEN);
  const Zobrist& z = g->zobrist;
  // This has to be a copy: a reference to the current record could not show whether the later undo
  // brought back the old values.
  const Position start = g->current_position();
  g->make_move(mv("e2e4", DOUBLE_PAWN_PUSH));
  const Position after_e4 = g->current_position();
  EXPECT_EQ(after_e4.en_passant, sq("e3"));
  EXPECT_EQ(after_e4.side, BLACK);
  EXPECT_EQ(after_e4.halfmove_clock, 0);
  // The expected hash takes out the key of the old en passant state, which for OUT is an entry of
  // its own, and puts in the key of e3. The side key toggles, and the pawn's key leaves e2 and
  // enters e4.
  EXPECT_EQ(after_e4.hash, start.hash ^ z.en_passant[OUT] ^ z.side ^ z.pieces[WHITE][PAWN][sq("e2")] ^
                               z.pieces[WHITE][PAWN][sq("e4")] ^ z.en_passant[sq("e3")]);
  EXPECT_EQ(after_e4.material_hash, start.material_hash);
  g->make_move(mv("g8f6", QUIET_MOVE));
  const Position& after_f6 = g->current_position();
  EXPECT_EQ(after_f6.en_passant, OUT);
  EXPECT_EQ(after_f6.halfmove_clock, 1);
  EXPECT_EQ(after_f6.side, WHITE);
  // The key of e3 goes out, but no key for OUT comes in when the square is cleared. The null move
  // test below expects the same, so a change to this rule must be made in each of these formulas.
  EXPECT_EQ(after_f6.hash, after_e4.hash ^ z.en_passant[sq("e3")] ^ z.side ^
                               z.pieces[BLACK][KNIGHT][sq("g8")] ^ z.pieces[BLACK][KNIGHT][sq("f6")]);
  qt::expect_consistent(*g, "after g8f6");
  g->undo_move(mv("g8f6", QUIET_MOVE));
  EXPECT_EQ(g->current_position(), after_e4);
  // Moves come back in reverse order, since each undo works on the newest record. Index 0 is the
  // loaded position, so reaching it shows that both records were dropped.
  g->undo_move(mv("e2e4", DOUBLE_PAWN_PUSH));
  EXPECT_EQ(g->current_position(), start);
  EXPECT_EQ(g->positions.current, 0);
  // Neither move captured anything, so even the order inside the piece lists must equal that of a
  // fresh load.
  qt::expect_exact(qt::exact_of(*g), qt::exact_of(*qt::load(DEFAULT_FEN)), "undone");
}

TEST(MakeMove, NullMove) {
  const auto g = qt::load("rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq e3 3 1");
  const qt::Exact before = qt::exact_of(*g);
  const Position start = g->current_position();
  // A default-built Move is the null move: it passes the turn, clears the en passant square and
  // counts as a node, but touches no piece.
  g->make_move(Move());
  EXPECT_EQ(g->nodes, 1u);
  const Position& r = g->current_position();
  EXPECT_EQ(r.side, WHITE);
  EXPECT_EQ(r.hash, start.hash ^ g->zobrist.side ^ g->zobrist.en_passant[sq("e3")]);
  EXPECT_EQ(r.en_passant, OUT);
  // Passing the turn advances the clock like a quiet move, here from 3 to 4.
  EXPECT_EQ(r.halfmove_clock, 4);
  EXPECT_EQ(r.material_hash, start.material_hash);
  EXPECT_EQ(r.castle_rights, start.castle_rights);
  EXPECT_EQ(0, std::memcmp(g->board.cells, before.cells, sizeof before.cells));
  qt::expect_consistent(*g, "null move");
  g->undo_move(Move());
  qt::expect_exact(qt::exact_of(*g), before, "null move undone");
}

TEST(MakeMove, HalfMoveClock) {
  const struct {
    const char* fen;
    Move move;
    // Expected clock after the move. Starting from 7, a knight move or castling gives 8, while a
    // pawn move or a capture gives 0. The last case starts from 255, where adding one wraps round
    // to 0.
    int clock;
  } cases[] = {
      {"r3k2r/8/8/8/8/8/4P3/R3K1NR w KQkq - 7 20", mv("g1f3", QUIET_MOVE), 8},
      {"r3k2r/8/8/8/8/8/4P3/R3K1NR w KQkq - 7 20", mv("e2e3", QUIET_MOVE), 0},
      {"r3k2r/8/8/8/8/8/4P3/R3K1NR w KQkq - 7 20", mv("e2e4", DOUBLE_PAWN_PUSH), 0},
      {"r3k2r/8/8/8/8/8/4P3/R3K1NR w KQkq - 7 20", mv("a1a8", CAPTURE), 0},
      {"r3k2r/8/8/8/8/8/4P3/R3K1NR w KQkq - 7 20", mv("e1c1", QUEEN_CASTLE), 8},
      {"r3k2r/8/8/8/8/8/4P3/R3K1NR w KQkq - 255 20", mv("g1f3", QUIET_MOVE), 0},  // 8 bits
  };
  for (const auto& c : cases) {
    const auto g = qt::load(c.fen);
    g->make_move(c.move);
    EXPECT_EQ(g->current_position().halfmove_clock, c.clock) << c.move.to_string();
  }
}

TEST(MakeMove, CastleRights) {
  const struct {
    const char* fen;
    Move move;
    // Expected rights as a bit mask: 1 is White's queen side, 2 White's king side, 4 Black's queen
    // side and 8 Black's king side. All four make 15. A move by the h1 rook leaves 15 - 2 = 13,
    // and h1 taking h8 costs 2 and 8, leaving 5. Where the right for h8 was already gone, the
    // start is 7 and the result is again 5, so a lost bit must be cleared and not toggled.
    uint32_t rights;
  } cases[] = {
      {CASTLES_FEN, mv("e1f1", QUIET_MOVE), 12},
      {CASTLES_FEN, mv("e1d2", QUIET_MOVE), 12},
      {CASTLES_FEN, mv("e1g1", KING_CASTLE), 12},
      {CASTLES_FEN, mv("h1h2", QUIET_MOVE), 13},
      {CASTLES_FEN, mv("h1f1", QUIET_MOVE), 13},
      {CASTLES_FEN, mv("a1a2", QUIET_MOVE), 14},
      {CASTLES_FEN, mv("h1h8", CAPTURE), 5},  // both king sides
      {CASTLES_FEN, mv("a1a8", CAPTURE), 10},
      {"r3k2r/8/8/8/8/8/8/R3K2R w KQq - 0 1", mv("h1h8", CAPTURE), 5},  // k already lost
      {"r3k2r/8/8/8/8/8/8/R3K2R b KQkq - 0 1", mv("e8e7", QUIET_MOVE), 3},
      {"r3k2r/8/8/8/8/8/8/R3K2R b KQkq - 0 1", mv("h8h7", QUIET_MOVE), 7},
      {"r3k2r/8/8/8/8/8/8/R3K2R b KQkq - 0 1", mv("a8a1", CAPTURE), 10},
      {"r3k2r/8/8/8/8/8/8/1R2K2R w KQkq - 0 1", mv("b1b2", QUIET_MOVE), 14},  // not a corner
      {"r3k2r/r7/1B6/8/8/8/8/R3K2R w KQkq - 0 1", mv("b6a7", CAPTURE), 15},   // rook off its corner
      {"r3k2r/8/8/8/8/8/8/R3K2R w - - 0 1", mv("e1f1", QUIET_MOVE), 0},
  };
  for (const auto& c : cases) {
    const auto g = qt::load(c.fen);
    const std::string what = std::string(c.fen) + " " + c.move.to_string();
    g->make_move(c.move);
    EXPECT_EQ(g->current_position().castle_rights, c.rights) << what;
    // The check recomputes the hash with one key for each right lost since the load.
    qt::expect_consistent(*g, what);
  }
  // And in full for one king move.
  const auto g = qt::load(CASTLES_FEN);
  const Zobrist& z = g->zobrist;
  const uint64_t before = g->current_position().hash;
  g->make_move(mv("e1f1", QUIET_MOVE));
  // The keys belong to single rights and not to the mask as a whole. The king's step loses bits 0
  // and 1, so castle[0] and castle[1] both enter the hash, besides the king's two square keys, the
  // side key and the key of the old en passant state.
  EXPECT_EQ(g->current_position().hash, before ^ z.side ^ z.en_passant[OUT] ^
                                            z.pieces[WHITE][KING][sq("e1")] ^
                                            z.pieces[WHITE][KING][sq("f1")] ^ z.castle[0] ^ z.castle[1]);
}

TEST(MakeMove, Castling) {
  const struct {
    const char* fen;
    Move move;
    const char *king, *rook_from, *rook_to;
    // castled is 1 after White castles and 2 after Black does. rights is what remains: 12 is
    // Black's pair (4 + 8), 3 is White's pair (1 + 2).
    uint32_t castled, rights;
  } cases[] = {
      {CASTLES_FEN, mv("e1g1", KING_CASTLE), "g1", "h1", "f1", 1, 12},
      {CASTLES_FEN, mv("e1c1", QUEEN_CASTLE), "c1", "a1", "d1", 1, 12},
      {"r3k2r/8/8/8/8/8/8/R3K2R b KQkq - 0 1", mv("e8g8", KING_CASTLE), "g8", "h8", "f8", 2, 3},
      {"r3k2r/8/8/8/8/8/8/R3K2R b KQkq - 0 1", mv("e8c8", QUEEN_CASTLE), "c8", "a8", "d8", 2, 3},
  };
  for (const auto& c : cases) {
    const auto g = qt::load(c.fen);
    // Read before the move is made, because make_move hands the turn to the other side.
    const Color s = g->current_position().side;
    const Square from = c.move.from();
    g->make_move(c.move);
    EXPECT_EQ(Piece(g->board.cells[sq(c.king)]).type(), KING);
    EXPECT_EQ(Piece(g->board.cells[sq(c.rook_to)]).type(), ROOK);
    EXPECT_EQ(Piece(g->board.cells[sq(c.rook_to)]).color(), s);
    EXPECT_EQ(g->board.cells[from], 0);
    EXPECT_EQ(g->board.cells[sq(c.rook_from)], 0);
    // The king's list has a single entry, so slot 0 must follow the king to its new square and
    // return with it on undo.
    EXPECT_EQ(g->pieces.squares[s][KING][0], sq(c.king));
    EXPECT_EQ(g->current_position().castled, c.castled);
    EXPECT_EQ(g->current_position().castle_rights, c.rights);
    qt::expect_consistent(*g, c.move.to_string());
    // The move code holds only the king's squares, so undo has to work out the rook's way back
    // itself, for example from f1 to h1 after e1g1.
    g->undo_move(c.move);
    EXPECT_EQ(Piece(g->board.cells[sq(c.rook_from)]).type(), ROOK);
    EXPECT_EQ(g->board.cells[sq(c.rook_to)], 0);
    EXPECT_EQ(g->pieces.squares[s][KING][0], from);
    qt::expect_consistent(*g, c.move.to_string() + " undone");
  }
}

TEST(MakeMove, EnPassantTakesThePawnBehind) {
  const struct {
    const char* fen;
    Move move;
    // The square of the pawn that disappears, which is not the target: e5d6 lands on d6 but
    // removes the pawn on d5.
    const char* taken;
  } cases[] = {{"4k3/8/8/3pP3/8/8/8/4K3 w - d6 0 1", mv("e5d6", EN_PASSANT), "d5"},
               {"4k3/8/8/8/3Pp3/8/8/4K3 b - d3 0 1", mv("e4d3", EN_PASSANT), "d4"}};
  for (const auto& c : cases) {
    const auto g = qt::load(c.fen);
    const Color s = g->current_position().side;
    g->make_move(c.move);
    EXPECT_EQ(g->board.cells[sq(c.taken)], 0);
    EXPECT_EQ(Piece(g->board.cells[c.move.to()]).type(), PAWN);
    // The enemy had this one pawn, so a count of 0 shows that it left the piece list as well as
    // the board.
    EXPECT_EQ(g->pieces.counts[other(s)][PAWN], 0);
    // The record must name the captured pawn although the target square was empty, since the move
    // itself gives only its squares and type.
    EXPECT_EQ(g->current_position().captured.type(), PAWN);
    EXPECT_EQ(g->current_position().captured.color(), other(s));
    EXPECT_EQ(g->current_position().halfmove_clock, 0);
    qt::expect_consistent(*g, c.fen);
    g->undo_move(c.move);
    // The pawn has to return to its own square, leaving the target empty. An undo that treated
    // this as an ordinary capture would put it back on d6 instead of d5.
    EXPECT_EQ(g->board.cells[c.move.to()], 0);
    EXPECT_EQ(Piece(g->board.cells[sq(c.taken)]).type(), PAWN);
    EXPECT_EQ(Piece(g->board.cells[sq(c.taken)]).color(), other(s));
    qt::expect_consistent(*g, std::string(c.fen) + " undone");
  }
}

TEST(MakeMove, Promotion) {
  const auto g = qt::load("k4r2/4P3/8/8/8/8/8/4K3 w - - 0 1");
  const uint64_t material = g->current_position().material_hash;
  g->make_move(mv("e7e8", QUEEN_PROMOTION));
  EXPECT_EQ(g->pieces.counts[WHITE][PAWN], 0);
  EXPECT_EQ(g->pieces.counts[WHITE][QUEEN], 1);
  EXPECT_EQ(g->pieces.squares[WHITE][QUEEN][0], sq("e8"));
  // The third argument of Piece is its slot in the piece list. The new queen is the only one, so
  // it takes slot 0, and the code in the cell must agree with the list.
  EXPECT_EQ(g->board.cells[sq("e8")], Piece(WHITE, QUEEN, 0).code);
  EXPECT_EQ(g->board.cells[sq("e7")], 0);
  // The pawn has become a queen, so the material hash changes even though nothing was captured.
  // Undo must restore the old value.
  EXPECT_NE(g->current_position().material_hash, material);
  EXPECT_EQ(g->current_position().en_passant, OUT);
  qt::expect_consistent(*g, "e7e8q");
  g->undo_move(mv("e7e8", QUEEN_PROMOTION));
  EXPECT_EQ(g->current_position().material_hash, material);

  // This starts from the position the undo has just restored, so anything left over from the first
  // promotion would show up here.
  g->make_move(mv("e7f8", KNIGHT_PROMOTION_CAPTURE));
  EXPECT_EQ(g->pieces.counts[BLACK][ROOK], 0);
  // Only the black king is left, so totals counts kings too.
  EXPECT_EQ(g->pieces.totals[BLACK], 1);
  EXPECT_EQ(g->board.cells[sq("f8")], Piece(WHITE, KNIGHT, 0).code);
  EXPECT_EQ(g->current_position().captured, Piece(BLACK, ROOK, 0));
  qt::expect_consistent(*g, "e7f8n");
  g->undo_move(mv("e7f8", KNIGHT_PROMOTION_CAPTURE));
  EXPECT_EQ(Piece(g->board.cells[sq("f8")]).type(), ROOK);
  EXPECT_EQ(Piece(g->board.cells[sq("e7")]).type(), PAWN);
  EXPECT_EQ(g->current_position().material_hash, material);
  qt::expect_consistent(*g, "e7f8n undone");
}

// A capture followed by its undo restores the position but not the order of the list. Taking b8
// moves g8 into slot 0, with d8 in slot 1, and the undo appends b8 as slot 2 instead of giving it
// slot 0 back. Code that walks a piece list across a make and an undo therefore can't rely on
// slots staying put.
TEST(MakeMove, TakenBackKnightStandsLastInItsList) {
  const auto g = qt::load("1n1nk1n1/8/8/8/8/8/8/1R2K3 w - - 0 1");
  ASSERT_EQ(g->pieces.squares[BLACK][KNIGHT][0], sq("b8"));
  g->make_move(mv("b1b8", CAPTURE));
  EXPECT_EQ(g->pieces.counts[BLACK][KNIGHT], 2);
  EXPECT_EQ(g->pieces.squares[BLACK][KNIGHT][0], sq("g8"));
  EXPECT_EQ(g->pieces.squares[BLACK][KNIGHT][1], sq("d8"));
  qt::expect_consistent(*g, "b1b8");
  g->undo_move(mv("b1b8", CAPTURE));
  EXPECT_EQ(g->pieces.counts[BLACK][KNIGHT], 3);
  EXPECT_EQ(g->pieces.squares[BLACK][KNIGHT][0], sq("g8"));
  EXPECT_EQ(g->pieces.squares[BLACK][KNIGHT][1], sq("d8"));
  EXPECT_EQ(g->pieces.squares[BLACK][KNIGHT][2], sq("b8"));
  EXPECT_EQ(g->board.cells[sq("b8")], Piece(BLACK, KNIGHT, 2).code);
  // The cell carries the slot number as well, so the code on g8 has to be rewritten when that
  // knight moves to slot 0, and it keeps the new slot after the undo.
  EXPECT_EQ(g->board.cells[sq("g8")], Piece(BLACK, KNIGHT, 0).code);
  EXPECT_EQ(g->board.cells[sq("b1")], Piece(WHITE, ROOK, 0).code);
  qt::expect_consistent(*g, "b1b8 undone");
}

struct LegalCase {
  const char* fen;
  Move move;
  // The answer expected from is_legal, which demands that the move's type fits the board: g1f3
  // from the start is accepted as quiet and refused as a capture. True does not promise that the
  // mover's king is out of check afterwards. Castling is stricter, as attacks on e1, f1 or g1
  // forbid it on the king side.
  bool legal;
  const char* why;
};

TEST(IsLegal, Cases) {
  const LegalCase cases[] = {
      {DEFAULT_FEN, Move(), false, "null move"},
      {DEFAULT_FEN, Move(0x14, 0x34, NULL_MOVE), false, "null type with squares"},
      {DEFAULT_FEN, mv("e3e4", QUIET_MOVE), false, "empty origin"},
      {DEFAULT_FEN, mv("e7e6", QUIET_MOVE), false, "side not to move"},
      {DEFAULT_FEN, mv("g1g3", QUIET_MOVE), false, "not a knight step"},
      {DEFAULT_FEN, mv("g1f3", QUIET_MOVE), true, "knight step"},
      {DEFAULT_FEN, mv("g1f3", CAPTURE), false, "capture onto an empty square"},
      {DEFAULT_FEN, mv("g1e2", CAPTURE), false, "capture onto an own piece"},
      {DEFAULT_FEN, mv("e2e3", QUEEN_PROMOTION), false, "promotion short of the last rank"},
      {DEFAULT_FEN, mv("e2e4", DOUBLE_PAWN_PUSH), true, "double push"},
      {DEFAULT_FEN, mv("f1c4", QUIET_MOVE), false, "bishop through a pawn"},
      {"rnbqkbnr/pppppppp/8/8/8/4n3/PPPPPPPP/RNBQKBNR w KQkq - 0 1", mv("e2e4", DOUBLE_PAWN_PUSH),
       false, "double push over a piece"},
      {"4k3/8/8/8/8/4P3/8/4K3 w - - 0 1", mv("e3e5", DOUBLE_PAWN_PUSH), false,
       "double push off the start rank"},
      {"4k3/8/8/8/8/8/R7/4K3 w - - 0 1", mv("a2a4", DOUBLE_PAWN_PUSH), false, "double push by a rook"},
      {"4k3/4p3/8/8/8/8/8/4K3 b - - 0 1", mv("e7e5", DOUBLE_PAWN_PUSH), true, "Black double push"},
      {"4k3/8/4p3/8/8/8/8/4K3 b - - 0 1", mv("e6e4", DOUBLE_PAWN_PUSH), false,
       "Black double push off the start rank"},
      {"4k3/8/8/8/8/5n2/8/4K1N1 w - - 0 1", mv("g1f3", QUIET_MOVE), false, "quiet onto an enemy"},
      {"4k3/8/8/8/8/5n2/8/4K1N1 w - - 0 1", mv("g1f3", CAPTURE), true, "capture"},
      {"k7/4P3/8/8/8/8/8/4K3 w - - 0 1", mv("e7e8", QUIET_MOVE), false, "last rank without promotion"},
      {"k7/4P3/8/8/8/8/8/4K3 w - - 0 1", mv("e7e8", QUEEN_PROMOTION), true, "promotion"},
      {"k7/4P3/8/8/8/8/8/4K3 w - - 0 1", mv("e7e8", KNIGHT_PROMOTION), true, "under-promotion"},
      {"7k/R7/8/8/8/8/8/4K3 w - - 0 1", mv("a7a8", QUEEN_PROMOTION), false, "promotion of a rook"},
      {"7k/R7/8/8/8/8/8/4K3 w - - 0 1", mv("a7a8", QUIET_MOVE), true, "rook to the last rank"},
      {"4k3/1P6/8/8/8/8/8/4K3 w - - 0 1", mv("b7a8", QUEEN_PROMOTION_CAPTURE), false,
       "capture-promotion onto an empty square"},
      {"4k3/1P6/8/8/8/8/8/4K3 w - - 0 1", mv("b7b8", QUEEN_PROMOTION_CAPTURE), false,
       "capture-promotion straight ahead"},
      {"n3k3/1P6/8/8/8/8/8/4K3 w - - 0 1", mv("b7a8", ROOK_PROMOTION_CAPTURE), true,
       "capture-promotion"},
      {"n3k3/1P6/8/8/8/8/8/4K3 w - - 0 1", mv("b7a8", ROOK_PROMOTION), false,
       "quiet promotion onto a piece"},
      {"4k3/8/8/8/8/8/p7/4K3 b - - 0 1", mv("a2a1", QUIET_MOVE), false, "Black last rank"},
      {"4k3/8/8/8/8/8/p7/4K3 b - - 0 1", mv("a2a1", KNIGHT_PROMOTION), true, "Black promotion"},
      // En passant.
      {"4k3/8/8/3pP3/8/8/8/4K3 w - d6 0 1", mv("e5d6", EN_PASSANT), true, "en passant"},
      {"4k3/8/8/3pP3/8/8/8/4K3 w - d6 0 1", mv("e5f6", EN_PASSANT), false, "not the square"},
      {"4k3/8/8/3pP3/8/8/8/4K3 w - - 0 1", mv("e5d6", EN_PASSANT), false, "no square"},
      {"4k3/8/8/3pP3/8/8/8/4K3 w - d6 0 1", mv("e5d6", CAPTURE), false, "capture onto the empty square"},
      {"4k3/8/8/4pP2/8/8/P7/4K3 w - e6 0 1", mv("f5e6", EN_PASSANT), true, "en passant onto e6"},
      {"4k3/8/8/4pP2/8/8/P7/4K3 w - e6 0 1", mv("a2e6", EN_PASSANT), false, "jump across the board"},
      {"4k3/8/8/4pP2/8/8/8/3K4 w - e6 0 1", mv("d1e6", EN_PASSANT), false, "jump by the king"},
      {"4k3/8/8/2Kp4/8/8/8/8 w - d6 0 1", mv("c5d6", EN_PASSANT), false, "king on a pawn's step"},
      {"4k3/8/8/8/3Pp3/8/8/4K3 b - d3 0 1", mv("e4d3", EN_PASSANT), true, "Black en passant"},
      {"4k3/8/8/8/3Pp3/8/8/4K3 b - d3 0 1", mv("e4f3", EN_PASSANT), false, "Black, not the square"},
      // Castling.
      {CASTLES_FEN, mv("e1g1", KING_CASTLE), true, "king side"},
      {CASTLES_FEN, mv("e1c1", QUEEN_CASTLE), true, "queen side"},
      {"4k3/8/8/8/8/8/8/R3K2R w - - 0 1", mv("e1g1", KING_CASTLE), false, "no right"},
      {"4k3/8/8/8/8/8/8/R3K2R w Q - 0 1", mv("e1g1", KING_CASTLE), false, "the other right only"},
      {"4k3/8/8/8/1b6/8/8/R3K2R w KQ - 0 1", mv("e1g1", KING_CASTLE), false, "e1 attacked"},
      {"4k3/8/8/8/8/3b4/8/R3K2R w KQ - 0 1", mv("e1g1", KING_CASTLE), false, "f1 attacked"},
      {"4k3/8/8/8/8/3b4/8/R3K2R w KQ - 0 1", mv("e1c1", QUEEN_CASTLE), true, "b1 attacked"},
      {"4k3/8/8/8/8/7n/8/R3K2R w KQ - 0 1", mv("e1g1", KING_CASTLE), false, "g1 attacked"},
      {"4k3/8/8/8/8/8/8/R3KB1R w KQ - 0 1", mv("e1g1", KING_CASTLE), false, "f1 occupied"},
      {"4k3/8/8/8/8/8/8/R3K2R w KQ - 0 1", mv("e1g1", QUIET_MOVE), false, "king's two steps as quiet"},
      // Codes no generation or parse makes, which would leave board and lists disagreeing.
      {"r3k2r/8/8/8/8/8/8/R3K2R b kq - 0 1", mv("e8f8", KING_CASTLE), false, "castle one step"},
      {"r3k2r/8/8/8/8/8/8/R3K2R w KQ - 0 1", mv("e1d1", QUEEN_CASTLE), false, "castle one step"},
      {"4k3/8/8/8/8/8/6P1/4K3 w - - 0 1", mv("g2g3", DOUBLE_PAWN_PUSH), false, "one-square double"},
      {"4k3/8/8/8/8/7n/6P1/4K3 w - - 0 1", mv("g2h3", DOUBLE_PAWN_PUSH), false, "diagonal double"},
      {"r3k2r/8/8/8/8/8/8/R3K2R b KQkq - 0 1", mv("e8g8", KING_CASTLE), true, "Black king side"},
      {CASTLES_FEN, mv("e8g8", KING_CASTLE), false, "Black castling on White's move"},
      {"4k3/8/8/8/8/8/8/R2K3R w - - 0 1", mv("d1f1", KING_CASTLE), false, "not from e1"},
      // The mover's own king is not looked at.
      {"4k3/4r3/8/8/8/8/4B3/4K3 w - - 0 1", mv("e2d3", QUIET_MOVE), true, "pinned bishop"},
      {"4k3/3r4/8/8/8/8/8/4K3 w - - 0 1", mv("e1d1", QUIET_MOVE), true, "king into check"},
  };
  for (const auto& c : cases) {
    const auto g = qt::load(c.fen);
    EXPECT_EQ(g->is_legal(c.move), c.legal) << c.why << ": " << c.fen << " " << c.move.to_string();
  }
}

TEST(IsLegal, RightsLostByAKingThatCameBack) {
  const auto g = qt::load(CASTLES_FEN);
  // After these four moves each piece is back where it began and only the rights differ. The
  // king's step takes 3 from 15, leaving 12, and the a8 rook's move takes 4, leaving 8. White can
  // no longer castle at all, and Black only on the king side.
  const Move moves[] = {mv("e1f1", QUIET_MOVE), mv("a8b8", QUIET_MOVE), mv("f1e1", QUIET_MOVE),
                        mv("b8a8", QUIET_MOVE)};
  for (Move m : moves) {
    ASSERT_TRUE(g->is_legal(m)) << m.to_string();
    g->make_move(m);
  }
  EXPECT_FALSE(g->is_legal(mv("e1g1", KING_CASTLE)));
  EXPECT_FALSE(g->is_legal(mv("e1c1", QUEEN_CASTLE)));
  // Hands the turn to Black, since is_legal refuses castling by the side that is not to move.
  g->make_move(mv("e1e2", QUIET_MOVE));
  EXPECT_TRUE(g->is_legal(mv("e8g8", KING_CASTLE)));
  EXPECT_FALSE(g->is_legal(mv("e8c8", QUEEN_CASTLE)));  // the a8 rook moved and came back
}

// The move a GUI text stands for, by the front end's reading of coordinate notation: the piece
// on the origin and the target's occupancy choose the type.
Move gui_move(const Game& g, Square from, Square to, char promotion) {
  // The promotion letter picks a pair of types, and the target's occupancy later picks one of the
  // two. Without a letter the pair is plain quiet and capture.
  MoveType quiet = QUIET_MOVE, capture = CAPTURE;
  switch (promotion) {
    case 'n': quiet = KNIGHT_PROMOTION, capture = KNIGHT_PROMOTION_CAPTURE; break;
    case 'b': quiet = BISHOP_PROMOTION, capture = BISHOP_PROMOTION_CAPTURE; break;
    case 'r': quiet = ROOK_PROMOTION, capture = ROOK_PROMOTION_CAPTURE; break;
    case 'q': quiet = QUEEN_PROMOTION, capture = QUEEN_PROMOTION_CAPTURE; break;
    default: break;
  }
  const Piece p(g.board.cells[from]);
  const bool occupied = !Piece(g.board.cells[to]).is_empty();
  const Color s = g.current_position().side;
  if (p.type() == PAWN) {
    const int step = PAWN_PUSH_DIRS[s];
    // Ranks count from 0, so 1 and 6 are the pawns' start ranks. Neither the squares in front nor
    // the letter is looked at here; a blocked double push is left for is_legal to refuse.
    if (rank_of(from) == (s == WHITE ? 1 : 6) && to == from + 2 * step)
      return Move(from, to, DOUBLE_PAWN_PUSH);
    // Occupancy is tested before the straight step, so a push into a blocked square becomes a
    // capture straight ahead, which is_legal must turn down.
    if (occupied) return Move(from, to, capture);
    if (to == from + step) return Move(from, to, quiet);
    // Any other pawn text ends up here, even a jump across the board. is_legal therefore has to
    // check the pawn's step and not only the target square.
    return Move(from, to, EN_PASSANT);
  }
  // Two squares sideways means castling wherever the king stands, so is_legal must also refuse it
  // away from the home square.
  if (p.type() == KING && to == from + 2) return Move(from, to, KING_CASTLE);
  if (p.type() == KING && to == from - 2) return Move(from, to, QUEEN_CASTLE);
  return Move(from, to, occupied ? capture : quiet);
}

// Every text a GUI may send is accepted exactly when it names a generated move.
TEST(IsLegal, AcceptsExactlyTheGeneratedMovesAmongGuiTexts) {
  const char* fens[] = {
      DEFAULT_FEN,
      "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1",
      "r3k2r/p1ppqpb1/bn2pnp1/3PN3/Pp2P3/2N2Q1p/1PPBBPPP/R3K2R b KQkq a3 0 1",
      "r3k2r/Pppp1ppp/1b3nbN/nP6/BBP1P3/q4N2/Pp1P2PP/R2Q1RK1 w kq - 0 1",
      "r2q1rk1/pP1p2pp/Q4n2/bbp1p3/Np6/1B3NBn/pPPP1PPP/R3K2R b KQ - 0 1",
      "rnbqkbnr/ppp1p1pp/8/3pPp2/8/8/PPPP1PPP/RNBQKBNR w KQkq f6 0 3",
      "8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8 w - - 0 1",
      "4k3/8/8/8/2pP4/8/8/4K3 b - d3 0 1",
  };
  for (const char* fen : fens) {
    const auto g = qt::load(fen);
    const auto moves = qt::generated(*g, NULL_MOVE);
    int accepted = 0;
    // SQUARES maps 0 to 63 onto the board's own square numbers. Each position gets 64 * 64 * 5 =
    // 20480 texts, among them those with equal origin and target; the blank stands for no letter.
    for (int i = 0; i < 64; ++i)
      for (int j = 0; j < 64; ++j)
        for (char promotion : {' ', 'n', 'b', 'r', 'q'}) {
          const Move m = gui_move(*g, SQUARES[i], SQUARES[j], promotion);
          const bool legal = g->is_legal(m);
          // Works both ways: a generated move that is refused fails just like an accepted move
          // that was never generated.
          ASSERT_EQ(legal, qt::contains(moves, m))
              << fen << " " << m.to_string() << " type " << int(m.type());
          // Only texts without a letter are counted, because gui_move ignores the letter for
          // double pushes, en passant and castling. Otherwise e2e4 would be accepted, and counted,
          // five times.
          accepted += legal && promotion == ' ';
        }
    // Promotions need their letter; every other generated move is read from four characters.
    int promotions = 0;
    for (Move m : moves) promotions += m.is_promotion();
    // Shows that each generated move has a text leading to it, which the comparison inside the
    // loop can't tell. The start position gives 20 moves and no promotions, so 20 texts must be
    // accepted.
    EXPECT_EQ(accepted, static_cast<int>(moves.size()) - promotions) << fen;
    // Neither generating the moves nor the calls to is_legal may leave a move list open.
    EXPECT_EQ(g->move_list_level, 0);
  }
}

// A long game of legal moves chosen by a fixed rule, checked after every make and undo.
TEST(MakeMove, LongLineAndBack) {
  for (const char* fen : {DEFAULT_FEN, "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1"}) {
    const auto g = qt::load(fen);
    std::vector<Move> line;
    std::vector<qt::State> states;
    // A fixed seed makes the game the same on each run, so a failure at some ply can be repeated.
    uint32_t seed = 12345;
    while (line.size() < 300) {
      std::vector<Move> legal;
      const Color s = g->current_position().side;
      for (Move m : qt::generated(*g, NULL_MOVE)) {
        // Generated moves may leave the mover's own king in check, so each is tried on the board
        // and taken back. The test uses s, saved beforehand, because the side to move has changed
        // by then.
        g->make_move(m);
        if (!g->is_check(s)) legal.push_back(m);
        g->undo_move(m);
      }
      // No legal move is left, by mate or stalemate, so the line ends before 300 plies.
      if (legal.empty()) break;
      seed = seed * 1103515245u + 12345u;
      // The upper bits choose the move because the low bits of such a generator repeat quickly:
      // with an odd factor and an odd increment the lowest bit simply alternates. The unsigned
      // product wraps by definition.
      const Move m = legal[(seed >> 16) % legal.size()];
      // Saved before the move is made, so states and line stay equally long and each state is the
      // one its move must return to.
      states.push_back(qt::state_of(*g));
      g->make_move(m);
      line.push_back(m);
      std::string why;
      ASSERT_TRUE(check_invariants(*g, &why)) << fen << " ply " << line.size() << " " << m.to_string() << ": " << why;
    }
    // Guards against a line that ends so early that the way back would test next to nothing.
    EXPECT_GT(line.size(), 20u);
    while (!line.empty()) {
      g->undo_move(line.back());
      line.pop_back();
      // The newest saved state belongs to the move just undone, so it is compared first and
      // dropped afterwards.
      qt::expect_same_state(qt::state_of(*g), states.back(), "back to ply " + std::to_string(line.size()));
      states.pop_back();
      std::string why;
      ASSERT_TRUE(check_invariants(*g, &why)) << why;
    }
  }
}

}  // namespace
