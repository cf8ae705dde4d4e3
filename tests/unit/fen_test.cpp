/*
 * These tests load FEN text into a game through init and check the outcome from three sides: the
 * fields it parses, the texts it refuses, and the state it replaces or keeps. A load that succeeds
 * puts its position at stack index 0 and turns the move number into a ply offset, while a refused
 * load has to leave the running game as it was. Most tests finish with qt::expect_consistent or a
 * snapshot comparison, so board cells, piece lists and hashes are checked together rather than
 * field by field.
 */
#include <gtest/gtest.h>

#include <string>

#include "test_helpers.h"

namespace {

using qt::sq;

// Placement fields without the rest of the FEN, so that a test can append its own side, rights, en
// passant square and numbers.
const std::string START_PLACEMENT = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR";
const std::string AFTER_E4 = "rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR";

// Checks the standard position square by square and rebuilds its hash independently from the
// Zobrist piece keys.
TEST(Fen, StartPosition) {
  const auto g = qt::new_game();
  ASSERT_TRUE(g->init(DEFAULT_FEN));
  const char* white = "RNBQKBNR";
  // Collects the XOR of the piece keys alone. The later comparison with the record's hash shows
  // that loading mixes in no key for side, castling or en passant.
  uint64_t hash = 0;
  for (int f = 0; f < 8; ++f) {
    // Piece types are numbered one above their index in PIECE_CHARS, which leaves 0 free for the
    // empty cell checked further down.
    const PieceType back = static_cast<PieceType>((std::string(PIECE_CHARS).find(white[f])) + 1);
    // One file holds four pieces, with ranks counted from 0: for f = 4 these are e1, e2, e7 and
    // e8, and the same back-rank type serves both colors.
    const struct {
      Color c;
      PieceType t;
      int rank;
    } expected[] = {{WHITE, back, 0}, {WHITE, PAWN, 1}, {BLACK, PAWN, 6}, {BLACK, back, 7}};
    for (const auto& e : expected) {
      const Square s = make_square(f, e.rank);
      const Piece p(g->board.cells[s]);
      EXPECT_EQ(p.type(), e.t) << int(s);
      EXPECT_EQ(p.color(), e.c) << int(s);
      hash ^= g->zobrist.pieces[e.c][e.t][s];
    }
    for (int r = 2; r < 6; ++r) EXPECT_EQ(g->board.cells[make_square(f, r)], 0);
  }
  EXPECT_EQ(g->pieces.totals[WHITE], 16);
  EXPECT_EQ(g->pieces.totals[BLACK], 16);
  EXPECT_EQ(g->pieces.counts[WHITE][PAWN], 8);
  EXPECT_EQ(g->pieces.squares[WHITE][KING][0], sq("e1"));
  EXPECT_EQ(g->pieces.squares[BLACK][KING][0], sq("e8"));
  const Position& r = g->current_position();
  EXPECT_EQ(r.side, WHITE);
  // All four castling bits are set: White's queen side is 1, White's king side 2, Black's queen
  // side 4 and Black's king side 8.
  EXPECT_EQ(r.castle_rights, 15u);
  EXPECT_EQ(r.castled, 0u);
  // OUT stands for "no en passant square"; it also fills unused piece list slots.
  EXPECT_EQ(r.en_passant, OUT);
  EXPECT_EQ(r.halfmove_clock, 0);
  EXPECT_EQ(r.null_move_allowed, 1);
  EXPECT_EQ(r.hash, hash);
  EXPECT_EQ(g->positions.ply_offset, 0);
  EXPECT_EQ(g->positions.current, 0);
  qt::expect_consistent(*g, DEFAULT_FEN);
}

// One FEN and the values expected in the game after loading it. ply_offset counts half-moves from
// the start of the game, and ep is OUT when the given square is dropped.
struct FieldCase {
  std::string fen;
  Color side;
  uint32_t rights;
  Square ep;
  int clock;
  int ply_offset;
};

// Covers the fields after the placement: tolerated spellings, defaults for missing numbers, and
// clamping.
TEST(Fen, Fields) {
  // The offset is 2 * (move number - 1), plus 1 when Black is to move: move 10 gives 18 for White
  // and 19 for Black. Move numbers are held to 1..32767, so 40000 with Black to move gives 2 *
  // 32766 + 1 = 65533. The halfmove clock is held to 0..255. The two numbers are read
  // independently, so "abc 7" leaves the clock at 0 but still yields offset 12. A side other than
  // "b" counts as White, and castling letters may repeat, change order or be mixed with unknown
  // ones.
  const FieldCase cases[] = {
      {AFTER_E4 + " b KQkq e3 0 1", BLACK, 15, sq("e3"), 0, 1},
      {AFTER_E4 + " b KQkq e3 0 10", BLACK, 15, sq("e3"), 0, 19},
      {AFTER_E4 + " w KQkq e3 0 10", WHITE, 15, OUT, 0, 18},  // no Black push made e3
      {AFTER_E4 + " b KQkq e3x 0 1", BLACK, 15, sq("e3"), 0, 1},
      {START_PLACEMENT + " w Kq - 0 1", WHITE, 6, OUT, 0, 0},
      {START_PLACEMENT + " w qK - 0 1", WHITE, 6, OUT, 0, 0},
      {START_PLACEMENT + " w KKxq- - 0 1", WHITE, 6, OUT, 0, 0},
      {START_PLACEMENT + " w - - 0 1", WHITE, 0, OUT, 0, 0},
      {START_PLACEMENT + " w KQkq -", WHITE, 15, OUT, 0, 0},  // four fields, as in EPD
      {START_PLACEMENT + " b KQkq -", BLACK, 15, OUT, 0, 1},
      {START_PLACEMENT + " B KQkq - 0 1", WHITE, 15, OUT, 0, 0},
      {START_PLACEMENT + " x KQkq - 0 1", WHITE, 15, OUT, 0, 0},
      {START_PLACEMENT + " w KQkq - 37 12 extra words", WHITE, 15, OUT, 37, 22},
      {"  " + START_PLACEMENT + "\tb\n KQkq   -  3  4 ", BLACK, 15, OUT, 3, 7},
      // Malformed or missing numbers keep their defaults; a leading integer is read.
      {START_PLACEMENT + " w KQkq - 5abc 7", WHITE, 15, OUT, 5, 12},
      {START_PLACEMENT + " w KQkq - abc 7", WHITE, 15, OUT, 0, 12},
      {START_PLACEMENT + " w KQkq - 9 x", WHITE, 15, OUT, 9, 0},
      {START_PLACEMENT + " w KQkq - 9", WHITE, 15, OUT, 9, 0},
      {START_PLACEMENT + " w KQkq - +4 +2", WHITE, 15, OUT, 4, 2},
      // Out of range numbers are clamped.
      {START_PLACEMENT + " w KQkq - 300 1", WHITE, 15, OUT, 255, 0},
      {START_PLACEMENT + " w KQkq - -4 1", WHITE, 15, OUT, 0, 0},
      {START_PLACEMENT + " w KQkq - 99999999999999999999 1", WHITE, 15, OUT, 255, 0},
      {START_PLACEMENT + " w KQkq - 0 0", WHITE, 15, OUT, 0, 0},
      {START_PLACEMENT + " b KQkq - 0 -3", BLACK, 15, OUT, 0, 1},
      {START_PLACEMENT + " w KQkq - 0 32767", WHITE, 15, OUT, 0, 65532},
      {START_PLACEMENT + " b KQkq - 0 32767", BLACK, 15, OUT, 0, 65533},
      {START_PLACEMENT + " b KQkq - 0 40000", BLACK, 15, OUT, 0, 65533},
      {START_PLACEMENT + " w KQkq - 0 99999999999999999999", WHITE, 15, OUT, 0, 65532},
      {START_PLACEMENT + " w KQkq - 0 -99999999999999999999", WHITE, 15, OUT, 0, 0},
  };
  for (const auto& c : cases) {
    // A fresh game for each row keeps values from an earlier load from hiding a field that was not
    // written.
    const auto g = qt::new_game();
    ASSERT_TRUE(g->init(c.fen)) << c.fen;
    const Position& r = g->current_position();
    EXPECT_EQ(r.side, c.side) << c.fen;
    EXPECT_EQ(r.castle_rights, c.rights) << c.fen;
    EXPECT_EQ(int(r.en_passant), int(c.ep)) << c.fen;
    EXPECT_EQ(r.halfmove_clock, c.clock) << c.fen;
    EXPECT_EQ(g->positions.ply_offset, c.ply_offset) << c.fen;
    // The move number goes into ply_offset and not into the stack index, so even a late position
    // begins at index 0.
    EXPECT_EQ(g->positions.current, 0) << c.fen;
    qt::expect_consistent(*g, c.fen);
  }
}

// A right named in the text is kept only if its king and its own rook stand on their home squares.
TEST(Fen, CastleRightsNeedKingAndRookAtHome) {
  // Every text asks for all four rights, so the expected number shows which bits were removed.
  // Without a rook on h1, 15 loses 2 and becomes 13; with the White king off e1 it loses 2 and 1
  // and becomes 12. A rook of the wrong color on h8 does not count, which leaves 1 + 4 = 5 when h1
  // is empty too.
  const struct {
    const char* fen;
    uint32_t rights;
  } cases[] = {
      {"r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1", 15},
      {"r3k2r/8/8/8/8/8/8/R4K1R w KQkq - 0 1", 12},  // White king off e1
      {"r3k2r/8/8/8/8/8/8/R3K1R1 w KQkq - 0 1", 13},  // no rook on h1
      {"r3k2r/8/8/8/8/8/8/1R2K2R w KQkq - 0 1", 14},  // no rook on a1
      {"1r2k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1", 11},  // no rook on a8
      {"r3kb1R/8/8/8/8/8/8/R3K3 w KQkq - 0 1", 5},    // a White rook on h8, none on h1
      {"r3k2b/8/8/8/8/8/8/R3K2R w KQkq - 0 1", 7},    // a bishop on h8
      {"r2k3r/8/8/8/8/8/8/R3K2R w KQkq - 0 1", 3},    // Black king off e8
  };
  for (const auto& c : cases) {
    const auto g = qt::load(c.fen);
    EXPECT_EQ(g->current_position().castle_rights, c.rights) << c.fen;
  }
}

// An en passant square that does not fit the board is replaced by OUT, and the load itself still
// succeeds.
TEST(Fen, EnPassantSquareMustFollowADoublePush) {
  // The square must be empty and lie on rank 6 with White to move or rank 3 with Black to move,
  // with an enemy pawn just beyond it. For "w - d6" that means a Black pawn on d5. Text that is
  // not a lowercase file followed by a rank, such as "3d" or "D3", is dropped the same way.
  const struct {
    const char* fen;
    Square ep;
  } cases[] = {
      {"4k3/8/8/3pP3/8/8/8/4K3 w - d6 0 1", sq("d6")},
      {"4k3/8/8/3pP3/8/8/8/4K3 w - d3 0 1", OUT},    // wrong rank for White to move
      {"4k3/8/8/3pP3/8/8/8/4K3 b - d6 0 1", OUT},    // Black just moved? then White pushed
      {"4k3/8/8/4P3/8/8/8/4K3 w - d6 0 1", OUT},     // no Black pawn on d5
      {"4k3/8/8/3PP3/8/8/8/4K3 w - d6 0 1", OUT},    // the pawn there is White
      {"4k3/8/3n4/3pP3/8/8/8/4K3 w - d6 0 1", OUT},  // d6 occupied
      {"4k3/8/8/8/3Pp3/8/8/4K3 b - d3 0 1", sq("d3")},
      {"4k3/8/8/8/3Pp3/8/8/4K3 b - d6 0 1", OUT},
      {"4k3/8/8/8/3Pp3/8/8/4K3 b - e3 0 1", OUT},    // e4 holds a Black pawn
      {"4k3/8/8/8/3Pp3/8/8/4K3 b - d 0 1", OUT},     // one character
      {"4k3/8/8/8/3Pp3/8/8/4K3 b - i3 0 1", OUT},
      {"4k3/8/8/8/3Pp3/8/8/4K3 b - d9 0 1", OUT},
      {"4k3/8/8/8/3Pp3/8/8/4K3 b - 3d 0 1", OUT},
      {"4k3/8/8/8/3Pp3/8/8/4K3 b - D3 0 1", OUT},
  };
  for (const auto& c : cases) {
    const auto g = qt::load(c.fen);
    EXPECT_EQ(int(g->current_position().en_passant), int(c.ep)) << c.fen;
  }
}

// A failed init must change nothing, neither the current position nor the records below it on the
// stack.
TEST(Fen, RefusedTextLeavesThePositionAlone) {
  // Digits in a rank are added up together with the pieces, so "44p" and "54" both come to 9 files
  // and are refused. The four leading fields are required, while the two numbers are not. The
  // check rule depends on the side to move: a Black pawn on d2 attacks e1, which is refused with
  // Black to move but accepted with White to move.
  const std::string refused[] = {
      // Characters outside the placement alphabet.
      "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNX w KQkq - 0 1",
      "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBN1. w KQkq - 0 1",
      "rnbqkbnr/pppppppp/9/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1",
      "rnbqkbnr/pppppppp/08/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1",
      "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP\\RNBQKBNR w KQkq - 0 1",
      // Ranks of the wrong width or count.
      "rnbqkbnrp/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1",
      "rnbqkbn/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1",
      "rnbqkbnr/pppppppp/44p/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1",
      "rnbqkbnr/pppppppp/54/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1",
      "rnbqkbnr/pppppppp/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1",
      "rnbqkbnr/pppppppp/8/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1",
      "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR/ w KQkq - 0 1",
      "/rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1",
      "rnbqkbnr/pppppppp//8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1",
      "8/8/8/8/8/8/8/8/8 w - - 0 1",
      // Ten of one kind.
      "QQQQQQQQ/QQ6/8/8/8/8/8/K6k w - - 0 1",
      "nnnnnnnn/nn6/8/8/8/8/8/K6k w - - 0 1",
      // Kings.
      "8/8/8/8/8/8/8/4K3 w - - 0 1",
      "4k3/8/8/8/8/8/8/8 w - - 0 1",
      "4k3/8/8/8/8/8/8/3KK3 w - - 0 1",
      "3kk3/8/8/8/8/8/8/4K3 w - - 0 1",
      "8/8/8/8/8/8/8/8 w - - 0 1",
      // Pawns.
      "4k3/8/8/8/8/P7/PPPPPPPP/4K3 w - - 0 1",
      "4k3/pppppppp/p7/8/8/8/8/4K3 w - - 0 1",
      "P3k3/8/8/8/8/8/8/4K3 w - - 0 1",
      "4k3/8/8/8/8/8/8/p3K3 w - - 0 1",
      "p3k3/8/8/8/8/8/8/4K3 w - - 0 1",
      "4k3/8/8/8/8/8/8/P3K3 w - - 0 1",
      // Missing fields.
      "",
      "   ",
      "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR",
      "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w",
      "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq",
      "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq  ",
      // The side not to move stands in check.
      "4k3/8/8/8/8/8/8/4RK2 w - - 0 1",
      "4k3/8/8/8/8/8/3p4/4K3 b - - 0 1",
      "rnbqkbnr/ppppp1pp/8/5p1Q/4P3/8/PPPP1PPP/RNB1KBNR w KQkq - 0 1",
  };
  // The previous game has moves on its stack: those records must survive too.
  const auto g = qt::load("r3k2r/pppq1ppp/2n2n2/3pp3/3PP3/2N2N2/PPPQ1PPP/R3K2R w KQkq - 4 9");
  // Two moves put records above index 0, and they include castling and a capture, whose undo
  // relies on more than the moved piece.
  g->make_move(qt::mv("e1g1", KING_CASTLE));
  g->make_move(qt::mv("d5e4", CAPTURE));
  // Taken once before the loop, so every refusal is measured against the same state and a small
  // change cannot build up unseen from one text to the next.
  const qt::Exact before = qt::exact_of(*g);
  for (const auto& fen : refused) {
    EXPECT_FALSE(g->init(fen)) << '"' << fen << '"';
    qt::expect_exact(qt::exact_of(*g), before, fen);
  }
  // Undo runs in the reverse order of the moves. It works from the saved records, so it also shows
  // that the refusals left them usable.
  g->undo_move(qt::mv("d5e4", CAPTURE));
  g->undo_move(qt::mv("e1g1", KING_CASTLE));
  qt::expect_consistent(*g, "undone after refusals");
}

// The near side of the limits: these texts sit right at a bound and must load.
TEST(Fen, LimitsThatAreAccepted) {
  // Nine queens fill the nine slots that a piece list has for one type, where a tenth is refused.
  // "71" is accepted because its adjacent digits add up to 8.
  const char* accepted[] = {
      "QQQQQQQQ/Q7/8/8/8/8/8/K6k b - - 0 1",        // nine of a kind
      "4k3/pppppppp/8/8/8/8/PPPPPPPP/4K3 w - - 0 1",  // eight pawns each
      "4k3/8/8/8/8/8/3p4/4K3 w - - 0 1",              // the side to move may be in check
      "71/8/8/8/8/8/8/k6K w - - 0 1",
  };
  for (const char* fen : accepted) {
    const auto g = qt::new_game();
    EXPECT_TRUE(g->init(fen)) << fen;
    qt::expect_consistent(*g, fen);
  }
}

// Reaching a position by a move or by text gives the same game state, but not the same hash.
TEST(Fen, TextAndPlayedMovesAgreeButTheHash) {
  const auto played = qt::load(DEFAULT_FEN);
  played->make_move(qt::mv("e2e4", DOUBLE_PAWN_PUSH));
  const auto loaded = qt::load(AFTER_E4 + " b KQkq e3 0 1");
  const Position& a = played->current_position();
  const Position& b = loaded->current_position();
  EXPECT_NE(a.hash, b.hash);
  // Playing the move XORs out the key for OUT, XORs in the key for e3 and flips the side key.
  // Loading uses piece keys alone, so exactly these three keys separate the hashes. Hashes from a
  // loaded root and from a played game therefore must not be compared directly.
  EXPECT_EQ(a.hash ^ b.hash, played->zobrist.side ^ played->zobrist.en_passant[OUT] ^
                                 played->zobrist.en_passant[sq("e3")]);
  EXPECT_EQ(a.material_hash, b.material_hash);
  // A raw cell code also carries the piece's list slot, which may differ with the order in which
  // pieces were added, so the boards are compared through state_of.
  EXPECT_EQ(0, std::memcmp(qt::state_of(*played).kinds, qt::state_of(*loaded).kinds, 128));
  EXPECT_EQ(qt::state_of(*played).squares[WHITE][PAWN], qt::state_of(*loaded).squares[WHITE][PAWN]);
  EXPECT_EQ(a.side, b.side);
  EXPECT_EQ(a.castle_rights, b.castle_rights);
  EXPECT_EQ(a.en_passant, b.en_passant);
  EXPECT_EQ(a.halfmove_clock, b.halfmove_clock);
  // The sum is the real game ply: 0 + 1 after the played move, 1 + 0 after the load. Neither part
  // can be compared alone.
  EXPECT_EQ(played->positions.ply_offset + played->positions.current,
            loaded->positions.ply_offset + loaded->positions.current);
}

// Loading into a used game resets the position stack and piece lists but leaves killers, both
// tables, the clock settings, the output flag and the node count in place.
TEST(Fen, SecondLoadEmptiesTheStackAndKeepsTheRest) {
  const auto g = qt::load(DEFAULT_FEN);
  g->make_move(qt::mv("e2e4", DOUBLE_PAWN_PUSH));
  g->make_move(qt::mv("e7e5", DOUBLE_PAWN_PUSH));
  g->set_killer(qt::mv("g1f3", QUIET_MOVE), 3);
  Transposition t;
  t.value = 12;
  g->transposition_table.save(0x1234, t);
  g->material_table.save(0x99, 40);
  g->time_control.remaining_time = 1234;
  g->output_thinking = true;
  // Read after the two moves, so the later comparison concerns the load alone.
  const uint32_t nodes = g->nodes;
  ASSERT_TRUE(g->init("4k3/8/8/8/8/8/8/4K3 b - - 7 30"));
  EXPECT_EQ(g->positions.current, 0);
  // Move 30 with Black to move gives 2 * 29 + 1 = 59.
  EXPECT_EQ(g->positions.ply_offset, 59);
  // The two moves filled records 1 and 2, so this fails if init resets just the current index and
  // leaves old records above it.
  for (int i = 1; i < MAX_POSITIONS; ++i) ASSERT_EQ(g->positions.stack[i], Position()) << i;
  EXPECT_EQ(g->pieces.totals[WHITE], 1);
  EXPECT_EQ(g->pieces.counts[WHITE][PAWN], 0);
  // Eight of these slots held pawns before. Resetting the counts alone would leave their old
  // squares behind.
  for (int i = 0; i < 9; ++i) EXPECT_EQ(g->pieces.squares[WHITE][PAWN][i], OUT);
  EXPECT_EQ(g->killers[3][0], qt::mv("g1f3", QUIET_MOVE));
  // Starts as true, so the check below passes only if get really writes false for a hit.
  bool miss = true;
  EXPECT_EQ(g->transposition_table.get(0x1234, miss).value, 12);
  EXPECT_FALSE(miss);
  EXPECT_EQ(g->material_table.get(0x99, miss), 40);
  EXPECT_EQ(g->time_control.remaining_time, 1234);
  EXPECT_TRUE(g->output_thinking);
  EXPECT_EQ(g->nodes, nodes);
  EXPECT_EQ(g->move_list_level, 0);
  qt::expect_consistent(*g, "second load");
}

}  // namespace
