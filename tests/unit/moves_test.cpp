/*
 * Checks which moves are generated, in what order, and how lists hand them out. A FEN is loaded
 * into a game; moves then come either as a whole vector from qt::generated or one at a time from a
 * Moves list, whose next() returns the null move once it is exhausted. A staged list goes through
 * the best move, captures, killers and quiet moves, while an unstaged one keeps plain generation
 * order. Lists write into the game's storage and hold a level of it for as long as they live, so
 * the scopes here decide when a level is given back.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "test_helpers.h"

namespace {

using qt::mv;
using qt::sq;

std::vector<MoveType> types_of(const std::vector<Move>& moves) {
  std::vector<MoveType> out;
  for (Move m : moves) out.push_back(m.type());
  return out;
}

TEST(Generation, StartPosition) {
  const auto g = qt::load(DEFAULT_FEN);
  const std::string expected =
      "a2a3 a2a4 b2b3 b2b4 c2c3 c2c4 d2d3 d2d4 e2e3 e2e4 f2f3 f2f4 g2g3 g2g4 h2h3 h2h4 "
      "b1c3 b1a3 g1h3 g1f3";
  // NULL_MOVE as a filter asks for all moves. The start position has no captures, so the quiet
  // filter must give the same list.
  for (MoveType filter : {NULL_MOVE, QUIET_MOVE}) {
    const auto moves = qt::generated(*g, filter);
    EXPECT_EQ(qt::texts(moves), expected);
    ASSERT_EQ(moves.size(), 20u);
    // Each pawn gives its single push, then its double push: even slots 0 to 14 are quiet moves,
    // odd slots 1 to 15 double pushes. The four knight moves follow in slots 16 to 19.
    for (int i = 0; i < 16; ++i) EXPECT_EQ(moves[i].type(), i % 2 ? DOUBLE_PAWN_PUSH : QUIET_MOVE);
    for (int i = 16; i < 20; ++i) EXPECT_EQ(moves[i].type(), QUIET_MOVE);
  }
  EXPECT_TRUE(qt::generated(*g, CAPTURE).empty());
  EXPECT_EQ(g->move_list_level, 0);
}

struct OrderCase {
  const char* fen;
  // NULL_MOVE selects everything, CAPTURE the captures with their promotions, and QUIET_MOVE the
  // rest, which includes promotions by a push.
  MoveType filter;
  std::string moves;
  std::vector<MoveType> types;  // of the first moves, when given
};

TEST(Generation, Order) {
  const OrderCase cases[] = {
      // Capture-promotions before the push's promotions, knight to queen.
      {"n3k3/1P6/8/8/8/8/8/4K3 w - - 0 1", NULL_MOVE,
       "b7a8n b7a8b b7a8r b7a8q b7b8n b7b8b b7b8r b7b8q e1e2 e1f2 e1f1 e1d1 e1d2",
       {KNIGHT_PROMOTION_CAPTURE, BISHOP_PROMOTION_CAPTURE, ROOK_PROMOTION_CAPTURE,
        QUEEN_PROMOTION_CAPTURE, KNIGHT_PROMOTION, BISHOP_PROMOTION, ROOK_PROMOTION,
        QUEEN_PROMOTION, QUIET_MOVE}},
      {"n3k3/1P6/8/8/8/8/8/4K3 w - - 0 1", QUIET_MOVE,
       "b7b8n b7b8b b7b8r b7b8q e1e2 e1f2 e1f1 e1d1 e1d2",
       {KNIGHT_PROMOTION, BISHOP_PROMOTION, ROOK_PROMOTION, QUEEN_PROMOTION}},
      {"n3k3/1P6/8/8/8/8/8/4K3 w - - 0 1", CAPTURE, "b7a8n b7a8b b7a8r b7a8q",
       {KNIGHT_PROMOTION_CAPTURE, BISHOP_PROMOTION_CAPTURE, ROOK_PROMOTION_CAPTURE,
        QUEEN_PROMOTION_CAPTURE}},
      // Black promotes on the first rank.
      {"4k3/8/8/8/8/8/6p1/4K2R b - - 0 1", NULL_MOVE,
       "g2h1n g2h1b g2h1r g2h1q g2g1n g2g1b g2g1r g2g1q e8f8 e8f7 e8e7 e8d7 e8d8",
       {KNIGHT_PROMOTION_CAPTURE, BISHOP_PROMOTION_CAPTURE, ROOK_PROMOTION_CAPTURE,
        QUEEN_PROMOTION_CAPTURE, KNIGHT_PROMOTION}},
      // A slider walks nearest first and ends with the capture.
      {"4k3/8/8/p7/8/8/8/R3K3 w - - 0 1", NULL_MOVE,
       "a1a2 a1a3 a1a4 a1a5 a1b1 a1c1 a1d1 e1e2 e1f2 e1f1 e1d1 e1d2",
       {QUIET_MOVE, QUIET_MOVE, QUIET_MOVE, CAPTURE, QUIET_MOVE}},
      {"4k3/8/8/p7/8/8/8/R3K3 w - - 0 1", CAPTURE, "a1a5", {CAPTURE}},
      {"4k3/8/8/p7/8/8/8/R3K3 w - - 0 1", QUIET_MOVE,
       "a1a2 a1a3 a1a4 a1b1 a1c1 a1d1 e1e2 e1f2 e1f1 e1d1 e1d2", {}},
      // Black pawns: push then double push; captures on the lower step first.
      {"4k3/3p4/8/8/8/8/8/4K3 b - - 0 1", NULL_MOVE, "d7d6 d7d5 e8f8 e8f7 e8e7 e8d8",
       {QUIET_MOVE, DOUBLE_PAWN_PUSH}},
      {"4k3/8/3p4/2N1N3/8/8/8/4K3 b - - 0 1", CAPTURE, "d6c5 d6e5", {CAPTURE, CAPTURE}},
      {"4k3/8/8/8/8/8/P2PPP2/4K3 w - - 0 1", CAPTURE, "", {}},
      // Pieces in kind order: knights, bishops, rooks, queens, king.
      {"4k3/8/8/8/8/8/8/QRBNK3 w - - 0 1", CAPTURE, "", {}},
      {"3n3k/8/8/8/8/8/8/K2QRB1N w - - 0 1", NULL_MOVE,
       "h1f2 h1g3 f1g2 f1h3 f1e2 f1d3 f1c4 f1b5 f1a6 e1e2 e1e3 e1e4 e1e5 e1e6 e1e7 e1e8 d1d2 "
       "d1d3 d1d4 d1d5 d1d6 d1d7 d1d8 d1e2 d1f3 d1g4 d1h5 d1c1 d1b1 d1c2 d1b3 d1a4 a1a2 a1b2 "
       "a1b1",
       {}},
      // Blocked pushes and double pushes.
      {"4k3/8/8/8/8/4n3/4P3/4K3 w - - 0 1", QUIET_MOVE, "e1f2 e1f1 e1d1 e1d2", {}},
      {"4k3/8/8/8/4n3/8/4P3/4K3 w - - 0 1", QUIET_MOVE, "e2e3 e1f2 e1f1 e1d1 e1d2", {}},
  };
  for (const auto& c : cases) {
    const auto g = qt::load(c.fen);
    // Generated moves may leave the king attacked: with the knight on e4 in the last row, e1f2 and
    // e1d2 are still expected.
    const auto moves = qt::generated(*g, c.filter);
    EXPECT_EQ(qt::texts(moves), c.moves) << c.fen << " filter " << int(c.filter);
    const auto types = types_of(moves);
    // Types are compared as a prefix. The second bound keeps a list that came out too short from
    // being read past its end; the text comparison above already reports that case.
    for (size_t i = 0; i < c.types.size() && i < types.size(); ++i)
      EXPECT_EQ(types[i], c.types[i]) << c.fen << " move " << i;
  }
}

TEST(Generation, EnPassantOnlyOntoTheSquareAndOnlyAmongCaptures) {
  const struct {
    const char* fen;
    std::string captures;
  } cases[] = {
      {"4k3/8/8/3pP3/8/8/8/4K3 w - d6 0 1", "e5d6"},
      {"4k3/8/8/3pP3/8/8/8/4K3 w - - 0 1", ""},
      {"4k3/8/8/2PpP3/8/8/8/4K3 w - d6 0 1", "c5d6 e5d6"},
      {"4k3/8/8/8/3Pp3/8/8/4K3 b - d3 0 1", "e4d3"},
      {"4k3/8/8/8/2pP4/8/8/4K3 b - d3 0 1", "c4d3"},
  };
  // The victim stands beside the target square, not on it, so the capture exists just when the FEN
  // names that square. In the second row the same pawns without it give no capture.
  for (const auto& c : cases) {
    const auto g = qt::load(c.fen);
    const auto captures = qt::generated(*g, CAPTURE);
    EXPECT_EQ(qt::texts(captures), c.captures) << c.fen;
    for (Move m : captures) EXPECT_EQ(m.type(), EN_PASSANT) << c.fen;
    for (Move m : qt::generated(*g, QUIET_MOVE)) EXPECT_NE(m.type(), EN_PASSANT) << c.fen;
    // Every capture in these positions is en passant, so the unfiltered list must hold exactly as
    // many: neither dropped nor generated twice.
    int in_all = 0;
    for (Move m : qt::generated(*g, NULL_MOVE)) in_all += m.type() == EN_PASSANT;
    EXPECT_EQ(in_all, static_cast<int>(captures.size())) << c.fen;
  }
}

TEST(Generation, Castling) {
  const struct {
    const char* fen;
    bool king_side, queen_side;
  } cases[] = {
      {"r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1", true, true},
      {"1r2k3/8/8/8/8/8/8/R3K2R w KQ - 0 1", true, true},     // b1 attacked
      {"2r1k3/8/8/8/8/8/8/R3K2R w KQ - 0 1", true, false},    // c1 attacked
      {"3rk3/8/8/8/8/8/8/R3K2R w KQ - 0 1", true, false},     // d1 attacked
      {"4k3/8/8/8/1b6/8/8/R3K2R w KQ - 0 1", false, false},   // e1 attacked
      {"4k3/8/8/8/8/3b4/8/R3K2R w KQ - 0 1", false, true},    // f1 (and b1) attacked
      {"4k3/8/8/8/8/7n/8/R3K2R w KQ - 0 1", false, true},     // g1 attacked
      {"4k2r/8/8/8/8/8/8/R3K2R w KQ - 0 1", true, true},      // h1 attacked
      {"4k3/8/8/8/8/8/8/R3KB1R w KQ - 0 1", false, true},     // f1 occupied
      {"4k3/8/8/8/8/8/8/R3K1NR w KQ - 0 1", false, true},     // g1 occupied
      {"4k3/8/8/8/8/8/8/RN2K2R w KQ - 0 1", true, false},     // b1 occupied
      {"4k3/8/8/8/8/8/8/R1B1K2R w KQ - 0 1", true, false},    // c1 occupied
      {"4k3/8/8/8/8/8/8/R2QK2R w KQ - 0 1", true, false},     // d1 occupied
      {"4k3/8/8/8/8/8/8/R3K2R w K - 0 1", true, false},
      {"4k3/8/8/8/8/8/8/R3K2R w Q - 0 1", false, true},
      {"4k3/8/8/8/8/8/8/R3K2R w kq - 0 1", false, false},
  };
  for (const auto& c : cases) {
    const auto g = qt::load(c.fen);
    // Castling counts as a quiet move. The king's start, passing and target squares must not be
    // attacked, and all squares between king and rook must be empty; an attack on b1 or on the
    // rook's own square does not matter, because the king does not stand there.
    const auto quiet = qt::generated(*g, QUIET_MOVE);
    EXPECT_EQ(qt::contains(quiet, mv("e1g1", KING_CASTLE)), c.king_side) << c.fen;
    EXPECT_EQ(qt::contains(quiet, mv("e1c1", QUEEN_CASTLE)), c.queen_side) << c.fen;
    EXPECT_EQ(qt::contains(qt::generated(*g, NULL_MOVE), mv("e1g1", KING_CASTLE)), c.king_side);
    for (Move m : qt::generated(*g, CAPTURE)) EXPECT_FALSE(m.is_castle()) << c.fen;
    if (c.king_side && c.queen_side) {  // king side first, both last
      ASSERT_GE(quiet.size(), 2u);
      EXPECT_EQ(quiet[quiet.size() - 2], mv("e1g1", KING_CASTLE));
      EXPECT_EQ(quiet.back(), mv("e1c1", QUEEN_CASTLE));
    }
  }
  const auto black = qt::load("r3k2r/8/8/8/8/8/8/1R2K3 b kq - 0 1");  // b8 attacked
  const auto quiet = qt::generated(*black, QUIET_MOVE);
  EXPECT_TRUE(qt::contains(quiet, mv("e8g8", KING_CASTLE)));
  EXPECT_TRUE(qt::contains(quiet, mv("e8c8", QUEEN_CASTLE)));
}

TEST(Generation, CastlingTestsLookAtTheRook) {
  const struct {
    const char* fen;
    bool king_side, queen_side;
  } cases[] = {
      {"4k3/8/8/8/8/8/8/R3K2R w - - 0 1", true, true},  // the tests ignore the rights
      {"4k3/8/8/8/8/8/8/4K3 w - - 0 1", false, false},
      {"4k3/8/8/8/8/8/8/r3K2r w - - 0 1", false, false},
      {"4k3/8/8/8/8/8/8/B3K2B w - - 0 1", false, false},
  };
  // Both functions receive the board and pieces but no position record, so the caller has to check
  // the castling rights itself. The bishops in the last row are White's own on the rook squares,
  // so there the kind of piece alone decides.
  for (const auto& c : cases) {
    const auto g = qt::load(c.fen);
    EXPECT_EQ(can_castle_king_side(WHITE, sq("e1"), sq("g1"), g->board, g->pieces), c.king_side)
        << c.fen;
    EXPECT_EQ(can_castle_queen_side(WHITE, sq("e1"), sq("c1"), g->board, g->pieces), c.queen_side)
        << c.fen;
  }
}

// Captures by MVV/LVA: a4b5 and c4b5 take the queen with a pawn (39), c3b5 with the knight
// (38), c4d5 and e4d5 take the rook with a pawn (31), c3d5 with the knight (30).
const char* CAPTURES_FEN = "4k3/8/8/1q1r4/P1P1P3/2N5/8/4K3 w - - 0 1";
// In generation order. The king moves e1d1 and e1d2 are listed although the d5 rook attacks both
// squares, since legality is not tested here.
const char* QUIETS = "a4a5 c4c5 e4e5 c3e2 c3d1 c3b1 c3a2 e1e2 e1f2 e1f1 e1d1 e1d2";

struct Step {
  std::string move;
  int value;
  // The list's stage right after next() returned the move, so the stage it came from.
  MovesState state;
};

// Plays the list to its end and records each move. The further next() calls check that an
// exhausted list keeps returning the null move and does not start over.
std::vector<Step> drain(Moves& list, int extra_nulls = 3) {
  std::vector<Step> out;
  for (;;) {
    const ExtendedMove em = list.next();
    if (em.move.is_null()) break;
    out.push_back({em.move.to_string(), em.value, list.state});
  }
  for (int i = 0; i < extra_nulls; ++i) EXPECT_TRUE(list.next().move.is_null());
  return out;
}

std::string moves_of(const std::vector<Step>& steps, size_t from, size_t to) {
  std::string out;
  for (size_t i = from; i < to && i < steps.size(); ++i) out += (out.empty() ? "" : " ") + steps[i].move;
  return out;
}

TEST(StagedList, CapturesByValueThenQuietMoves) {
  const auto g = qt::load(CAPTURES_FEN);
  Moves list = g->open_moves(true);
  const auto steps = drain(list);
  ASSERT_EQ(steps.size(), 18u);
  // Ties stay in generation order as long as no earlier pick swapped one of them back:
  // picking c3b5 (the last slot) swaps it with c4d5, so e4d5 now comes first.
  EXPECT_EQ(moves_of(steps, 0, 6), "a4b5 c4b5 c3b5 e4d5 c4d5 c3d5");
  const int values[] = {39, 39, 38, 31, 31, 30};
  for (int i = 0; i < 6; ++i) {
    EXPECT_EQ(steps[i].value, values[i]) << i;
    EXPECT_EQ(steps[i].state, GOOD_CAPTURES) << i;
  }
  EXPECT_EQ(moves_of(steps, 6, 18), QUIETS);
  for (size_t i = 6; i < 18; ++i) {
    EXPECT_EQ(steps[i].value, -127);
    EXPECT_EQ(steps[i].state, QUIET_MOVES);
  }
  EXPECT_EQ(list.stage_sizes[GOOD_CAPTURES], 6);
  EXPECT_EQ(list.stage_sizes[QUIET_MOVES], 12);
  EXPECT_EQ(list.state, QUIET_MOVES);
}

TEST(StagedList, BestThenCapturesThenKillersThenQuietMoves) {
  const auto g = qt::load(CAPTURES_FEN);
  Moves list = g->open_moves(true);
  // The best move and the killers are handed over before the first next(). Both nulls and the
  // repeated c4d5 are dropped, so three of the six additions count.
  list.add(mv("c4d5", CAPTURE), BEST);
  list.add(Move(), BEST);                    // the null move is never added
  list.add(mv("e1f2", QUIET_MOVE), KILLERS);
  list.add(mv("c4d5", CAPTURE), KILLERS);    // already the best move
  list.add(Move(), KILLERS);
  list.add(mv("e1d1", QUIET_MOVE), KILLERS);
  EXPECT_EQ(list.stage_sizes[BEST], 1);
  EXPECT_EQ(list.stage_sizes[KILLERS], 2);
  EXPECT_EQ(list.count, 3);
  const auto steps = drain(list);
  // Still the 18 moves of the position: 1 best, 5 captures, 2 killers and 10 quiet moves, with
  // none handed out twice.
  ASSERT_EQ(steps.size(), 18u);
  EXPECT_EQ(steps[0].move, "c4d5");
  EXPECT_EQ(steps[0].value, 127);
  EXPECT_EQ(steps[0].state, BEST);
  EXPECT_EQ(moves_of(steps, 1, 6), "a4b5 c4b5 c3b5 e4d5 c3d5");
  for (int i = 1; i < 6; ++i) EXPECT_EQ(steps[i].state, GOOD_CAPTURES);
  EXPECT_EQ(moves_of(steps, 6, 8), "e1f2 e1d1");
  // Killers are valued 0, -1 in the order they were added, so the first one added comes out first.
  EXPECT_EQ(steps[6].value, 0);
  EXPECT_EQ(steps[7].value, -1);
  EXPECT_EQ(steps[6].state, KILLERS);
  EXPECT_EQ(steps[7].state, KILLERS);
  EXPECT_EQ(moves_of(steps, 8, 18), "a4a5 c4c5 e4e5 c3e2 c3d1 c3b1 c3a2 e1e2 e1f1 e1d2");
  EXPECT_EQ(list.stage_sizes[GOOD_CAPTURES], 5);
  EXPECT_EQ(list.stage_sizes[BAD_CAPTURES], 0);
  EXPECT_EQ(list.stage_sizes[QUIET_MOVES], 10);
}

TEST(StagedList, QuietBestIsNotRepeated) {
  const auto g = qt::load(DEFAULT_FEN);
  Moves list = g->open_moves(true);
  list.add(mv("g1f3", QUIET_MOVE), BEST);
  list.add(mv("e2e4", DOUBLE_PAWN_PUSH), KILLERS);
  const auto steps = drain(list);
  ASSERT_EQ(steps.size(), 20u);
  EXPECT_EQ(steps[0].move, "g1f3");
  EXPECT_EQ(steps[1].move, "e2e4");
  EXPECT_EQ(steps[1].state, KILLERS);  // no captures: straight on to the killers
  // The quiet stage leaves out g1f3 and e2e4, already returned, so 18 of the 20 moves remain.
  EXPECT_EQ(moves_of(steps, 2, 20),
            "a2a3 a2a4 b2b3 b2b4 c2c3 c2c4 d2d3 d2d4 e2e3 f2f3 f2f4 g2g3 g2g4 h2h3 h2h4 b1c3 "
            "b1a3 g1h3");
  EXPECT_EQ(list.stage_sizes[GOOD_CAPTURES], 0);
}

TEST(StagedList, NoMoveAtAll) {
  const auto g = qt::new_game();
  // The board, pieces and record are declared before the list, so they outlive it. With no piece
  // on either side each stage comes out empty, and next() must run through all of them and return
  // the null move at once.
  const Board empty_board;
  const Pieces no_pieces{};
  const Position record;
  Moves list(g->move_lists, g->move_list_level, record, empty_board, no_pieces, true);
  EXPECT_TRUE(list.next().move.is_null());
  EXPECT_TRUE(list.next().move.is_null());
  for (uint8_t size : list.stage_sizes) EXPECT_EQ(size, 0);
  EXPECT_EQ(list.count, 0);
}

TEST(StagedList, EnPassantScoresAsPawnTakesPawn) {
  const auto g = qt::load("4k3/8/8/3pP3/8/8/8/4K3 w - d6 0 1");
  Moves list = g->open_moves(true);
  const ExtendedMove em = list.next();
  EXPECT_EQ(em.move, mv("e5d6", EN_PASSANT));
  // The target square d6 is empty, so looking up the piece there would score 0 as for a missing
  // victim. The type has to supply the pawn: 8 * 1 - 1 = 7.
  EXPECT_EQ(em.value, 7);
  EXPECT_EQ(list.mvv_lva(mv("e5d6", EN_PASSANT)), 7);
}

TEST(UnstagedList, GenerationOrderWithValueZero) {
  for (const char* fen : {CAPTURES_FEN, DEFAULT_FEN, "r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1"}) {
    const auto g = qt::load(fen);
    // Both lists come from the same position, so this checks that stepping through next() neither
    // reorders nor drops moves; the third FEN brings castling in.
    const auto expected = qt::generated(*g, NULL_MOVE);
    Moves list = g->open_moves(false);
    std::vector<Move> got;
    for (ExtendedMove em = list.next(); !em.move.is_null(); em = list.next()) {
      got.push_back(em.move);
      EXPECT_EQ(em.value, 0);
    }
    EXPECT_EQ(got, expected) << fen;
    EXPECT_TRUE(list.next().move.is_null());
  }
}

TEST(Generation, NoPromotionIntoAFullList) {
  // Nine pieces of a kind fill its list: a tenth from a promotion would be written past it.
  // Such a promotion is never generated, staged or not, and is_legal refuses it too.
  const struct {
    const char* fen;
    std::vector<Move> refused;
    std::vector<Move> kept;
    uint64_t legal_moves;
  } cases[] = {
      // The h2 queen is pinned; 97 moves but for b7b8q.
      {"7k/1P4p1/8/7r/8/8/QQ5Q/QQQQQQ1K w - - 0 1",
       {mv("b7b8", QUEEN_PROMOTION)},
       {mv("b7b8", KNIGHT_PROMOTION), mv("b7b8", BISHOP_PROMOTION), mv("b7b8", ROOK_PROMOTION)},
       96},
      {"7k/1P6/8/8/8/8/NN5B/NNNNNNNK w - - 0 1",
       {mv("b7b8", KNIGHT_PROMOTION)},
       {mv("b7b8", BISHOP_PROMOTION), mv("b7b8", ROOK_PROMOTION), mv("b7b8", QUEEN_PROMOTION)},
       36},
      // Black, with and without a capture.
      {"rrrrk3/rrrrr3/8/8/8/7K/6p1/7R b - - 0 1",
       {mv("g2h1", ROOK_PROMOTION_CAPTURE), mv("g2g1", ROOK_PROMOTION)},
       {mv("g2h1", QUEEN_PROMOTION_CAPTURE), mv("g2g1", KNIGHT_PROMOTION)},
       41},
  };
  for (const auto& c : cases) {
    const auto g = qt::load(c.fen);
    const auto all = qt::generated(*g, NULL_MOVE);
    std::vector<Move> staged;
    {
      // The inner scope releases the list's level before legality, perft and make_move are tried
      // on the same game.
      Moves list = g->open_moves(true);
      for (ExtendedMove em = list.next(); !em.move.is_null(); em = list.next())
        staged.push_back(em.move);
    }
    for (Move m : c.refused) {
      EXPECT_FALSE(qt::contains(all, m)) << c.fen << " " << m.to_string();
      EXPECT_FALSE(qt::contains(staged, m)) << c.fen << " " << m.to_string();
      EXPECT_FALSE(g->is_legal(m)) << c.fen << " " << m.to_string();
    }
    for (Move m : c.kept) {
      EXPECT_TRUE(qt::contains(all, m)) << c.fen << " " << m.to_string();
      EXPECT_TRUE(qt::contains(staged, m)) << c.fen << " " << m.to_string();
      EXPECT_TRUE(g->is_legal(m)) << c.fen << " " << m.to_string();
    }
    EXPECT_EQ(staged.size(), all.size()) << c.fen;
    // perft(1) counts legal moves only, so it can be lower than all.size(): the pinned queen's
    // moves off the h-file are generated but not legal.
    EXPECT_EQ(g->perft(1), c.legal_moves) << c.fen;
    for (Move m : all) {
      // Each generated move is made, legal or not, and the game's state must agree with itself
      // after the move and after taking it back.
      g->make_move(m);
      qt::expect_consistent(*g, std::string(c.fen) + " after " + m.to_string());
      g->undo_move(m);
      qt::expect_consistent(*g, std::string(c.fen) + " after undoing " + m.to_string());
    }
  }
}

TEST(MoveLists, LevelsNest) {
  const auto g = qt::load(DEFAULT_FEN);
  EXPECT_EQ(g->move_list_level, 0);
  {
    Moves outer = g->open_moves(false);
    EXPECT_EQ(g->move_list_level, 1);
    outer.next();
    EXPECT_EQ(g->move_lists[1][0].move, mv("a2a3", QUIET_MOVE));
    {
      // The nested list takes row 2, so the outer list's moves survive and it goes on with its
      // second move afterwards. As the level is a counter, lists have to close in reverse order of
      // opening, which scopes ensure.
      Moves inner = g->open_moves(true);
      EXPECT_EQ(g->move_list_level, 2);
    }
    EXPECT_EQ(g->move_list_level, 1);
    EXPECT_EQ(outer.next().move, mv("a2a4", DOUBLE_PAWN_PUSH));
  }
  EXPECT_EQ(g->move_list_level, 0);
  EXPECT_EQ(g->move_lists[0][0].move, Move());  // level 0 is never used by a list
}

// The scores fit 8 * victim - attacker, counting pawn 1 to king 6: rook takes bishop is 8 * 3 - 4
// = 20. One step in victim outweighs any difference between attackers. EMPTY on either side gives
// 0. The table is flat, seven victims for each attacker.
TEST(MoveLists, MvvLvaScores) {
  const struct {
    PieceType attacker, victim;
    int score;
  } cases[] = {{QUEEN, PAWN, 3},    {KING, PAWN, 2},  {PAWN, PAWN, 7},   {PAWN, QUEEN, 39},
               {KNIGHT, QUEEN, 38}, {PAWN, KING, 47}, {ROOK, BISHOP, 20}, {EMPTY, QUEEN, 0},
               {ROOK, EMPTY, 0}};
  const auto g = qt::new_game();  // every constructor fills the table
  for (const auto& c : cases)
    EXPECT_EQ(MVV_LVA_SCORES[c.attacker * 7 + c.victim], c.score) << int(c.attacker) << int(c.victim);
}

}  // namespace
