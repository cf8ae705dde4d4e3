/*
 * These tests drive a game object directly, below the level of FEN parsing and full moves. They
 * pin down its initial values, the bookkeeping that ties board cells to piece list slots and
 * hashes, and the push and pop of position records. Killer moves and check detection are covered
 * as well. Positions are loaded from FEN, changed through one or two calls, and compared with a
 * saved state or with keys taken from the game's own Zobrist tables.
 */
#include <gtest/gtest.h>

#include "test_helpers.h"

namespace {

using qt::sq;

// Describes a game before any init: no pieces, no kings, and one default record at index 0 with
// White to move.
TEST(Game, NewGameValues) {
  const auto g = qt::new_game();
  for (const auto& pair : g->killers) {
    EXPECT_EQ(pair[0], Move());
    EXPECT_EQ(pair[1], Move());
  }
  for (const auto& level : g->move_lists)
    for (const auto& slot : level) {
      ASSERT_EQ(slot.move, Move());
      ASSERT_EQ(slot.value, 0);
    }
  EXPECT_EQ(g->move_list_level, 0);
  EXPECT_EQ(g->nodes, 0u);
  EXPECT_FALSE(g->output_thinking);
  for (int c = 0; c < 2; ++c) {
    EXPECT_EQ(g->pieces.totals[c], 0);
    for (int t = 0; t < 7; ++t) {
      EXPECT_EQ(g->pieces.counts[c][t], 0);
      // Unused slots hold OUT rather than 0, so they cannot be mistaken for a square on the board.
      for (int i = 0; i < 9; ++i) EXPECT_EQ(g->pieces.squares[c][t][i], OUT);
    }
  }
  for (uint8_t cell : g->board.cells) EXPECT_EQ(cell, 0);
  EXPECT_EQ(g->positions.current, 0);
  EXPECT_EQ(g->positions.ply_offset, 0);
  const Position& record = g->positions.stack[0];
  EXPECT_EQ(record, Position());
  EXPECT_EQ(record.en_passant, OUT);
  EXPECT_EQ(record.null_move_allowed, 1);
  EXPECT_EQ(record.side, WHITE);
  EXPECT_EQ(record.hash, 0u);
  EXPECT_EQ(g->time_control.moves_per_control, 40);
  EXPECT_EQ(g->time_control.remaining_time, 30000);
  EXPECT_EQ(g->time_control.allotted_time, 30000);
  EXPECT_EQ(g->time_control.poll_interval, 50000u);
  EXPECT_EQ(g->transposition_table.size(), 65536);
  EXPECT_EQ(g->material_table.size(), 65536);
}

// The constructor takes two sizes in bytes, for the transposition and the material table. An entry
// takes 16 bytes and the remainder is dropped: 1000 / 16 gives 62 and 40 / 16 gives 2.
TEST(Game, TableSizesAreWholeEntries) {
  const auto g = std::make_unique<Game>(1000, 40);
  EXPECT_EQ(g->transposition_table.size(), 62);
  EXPECT_EQ(g->material_table.size(), 2);
}

// remove_piece must undo add_piece exactly, both hashes included. All cases share one game, so
// each starts from the state the previous one restored.
TEST(Game, AddThenRemoveRestoresBothHashes) {
  const struct {
    Color c;
    PieceType t;
    const char* square;
  } cases[] = {{WHITE, QUEEN, "d4"}, {BLACK, PAWN, "a3"}, {WHITE, KNIGHT, "c5"},
               {BLACK, ROOK, "e5"},  {WHITE, PAWN, "b6"}};
  const auto g = qt::load("r3k2r/pp4pp/8/8/8/8/PP4PP/RN2K2R w KQkq - 0 1");
  const qt::State before = qt::state_of(*g);
  for (const auto& c : cases) {
    // A new piece goes to the end of its list, so the count before the add is its slot. A White
    // queen on d4 gets slot 0 here, since the position has no queens.
    const int slot = g->pieces.counts[c.c][c.t];
    g->add_piece(c.c, c.t, sq(c.square));
    EXPECT_NE(g->current_position().hash, before.records[0].hash);
    EXPECT_NE(g->current_position().material_hash, before.records[0].material_hash);
    // The cell stores color, type and slot together, which leads from a square to the piece's list
    // entry without a search.
    EXPECT_EQ(g->board.cells[sq(c.square)], Piece(c.c, c.t, static_cast<uint8_t>(slot)).code);
    qt::expect_consistent(*g, c.square);
    // Removal is by slot, not by square. This is the last slot of its list, so no other piece has
    // to move.
    g->remove_piece(c.c, c.t, slot);
    qt::expect_same_state(qt::state_of(*g), before, c.square);
  }
}

// Lists stay dense: removing a slot in the middle fills the gap with the last piece instead of
// shifting the others.
TEST(Game, RemovingTheFirstOfThreeKnightsMovesTheLastIntoItsSlot) {
  const auto g = qt::load("1n1nk1n1/8/8/8/8/8/8/4K3 w - - 0 1");
  ASSERT_EQ(g->pieces.counts[BLACK][KNIGHT], 3);
  // Slots follow the order of the files on this rank: b8 is 0, d8 is 1 and g8 is 2.
  EXPECT_EQ(g->pieces.squares[BLACK][KNIGHT][0], sq("b8"));
  EXPECT_EQ(g->pieces.squares[BLACK][KNIGHT][2], sq("g8"));
  g->remove_piece(BLACK, KNIGHT, 0);
  EXPECT_EQ(g->pieces.counts[BLACK][KNIGHT], 2);
  // Three knights and the king make 4, less the removed knight.
  EXPECT_EQ(g->pieces.totals[BLACK], 3);
  EXPECT_EQ(g->pieces.squares[BLACK][KNIGHT][0], sq("g8"));
  EXPECT_EQ(g->pieces.squares[BLACK][KNIGHT][1], sq("d8"));
  EXPECT_EQ(g->pieces.squares[BLACK][KNIGHT][2], sq("g8"));  // freed slot keeps its square
  // The moved knight's cell has to be rewritten with slot 0. With the old slot 2 it would point
  // past the two knights that are left.
  EXPECT_EQ(g->board.cells[sq("g8")], Piece(BLACK, KNIGHT, 0).code);
  EXPECT_EQ(g->board.cells[sq("b8")], 0);
  qt::expect_consistent(*g, "after removal");
}

// Positions with equal piece counts share a material hash wherever the pieces stand and whoever is
// to move.
TEST(Game, MaterialHashDependsOnTheCountsAlone) {
  const char* same_counts[] = {
      "r3k2r/pp4pp/8/8/8/8/PP4PP/RN2K2R w KQkq - 0 1",
      "4k3/1r4p1/p5r1/1p4p1/3N3P/P1R3P1/1R4P1/4K3 b - - 0 1",
      "k7/8/8/rrpppp2/8/8/NRRPPPP1/7K w - - 0 1",
  };
  const auto first = qt::load(same_counts[0]);
  const Zobrist& z = first->zobrist;
  uint64_t expected = 0;
  const struct {
    Color c;
    PieceType t;
    int n;
  } counts[] = {{WHITE, PAWN, 4}, {WHITE, KNIGHT, 1}, {WHITE, ROOK, 2}, {WHITE, KING, 1},
                {BLACK, PAWN, 4}, {BLACK, ROOK, 2},   {BLACK, KING, 1}};
  // The key index here is a count, not a square. A type with n pieces contributes key[0] ^ key[n],
  // so the counts in between leave no trace, and a type with none contributes nothing and is left
  // out of the list.
  for (const auto& c : counts) expected ^= z.pieces[c.c][c.t][0] ^ z.pieces[c.c][c.t][c.n];
  for (const char* fen : same_counts) {
    const auto g = qt::load(fen);
    EXPECT_EQ(g->current_position().material_hash, expected) << fen;
  }
  // A bishop replaces the knight on b1. The total stays the same, but the counts by type do not.
  const auto other = qt::load("r3k2r/pp4pp/8/8/8/8/PP4PP/RB2K2R w KQkq - 0 1");
  EXPECT_NE(other->current_position().material_hash, expected);
}

// new_position pushes a record derived from the current one for the other side, and del_position
// drops it again.
TEST(Game, NewAndDelPosition) {
  const struct {
    const char* fen;
    Square ep;
  } cases[] = {{DEFAULT_FEN, OUT},
               {"rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq e3 0 1", sq("e3")}};
  for (const auto& c : cases) {
    const auto g = qt::load(c.fen);
    // A copy, so the values from before the push stay fixed for the comparisons.
    const Position before = g->current_position();
    ASSERT_EQ(before.en_passant, c.ep);
    g->new_position();
    EXPECT_EQ(g->positions.current, 1);
    const Position& next = g->current_position();
    // The old en passant key is XORed out even when the square is OUT, which has a key of its own.
    // The key for the new square is not in the hash yet at this point.
    EXPECT_EQ(next.hash, before.hash ^ g->zobrist.en_passant[c.ep] ^ g->zobrist.side) << c.fen;
    EXPECT_EQ(next.side, other(before.side));
    EXPECT_EQ(next.en_passant, before.en_passant);  // make_move sets it afterwards
    EXPECT_EQ(next.material_hash, before.material_hash);
    EXPECT_EQ(next.castle_rights, before.castle_rights);
    g->del_position();
    EXPECT_EQ(g->positions.current, 0);
    EXPECT_EQ(g->current_position(), before);
  }
}

// Each ply keeps two killers, the newest first.
TEST(Game, SetKiller) {
  const Move a = qt::mv("g1f3", QUIET_MOVE), b = qt::mv("b1c3", QUIET_MOVE),
             c = qt::mv("e2e4", DOUBLE_PAWN_PUSH);
  // A new move pushes the first one down, and the second falls out: a, b, c leaves c and b.
  // Repeating the first move changes nothing; otherwise {a, a} would fill both slots with the same
  // move. Storing the second move again swaps the two.
  const struct {
    std::vector<Move> added;
    Move slot0, slot1;
  } cases[] = {
      {{a}, a, Move()},
      {{a, a}, a, Move()},
      {{a, b}, b, a},
      {{a, b, b}, b, a},
      {{a, b, a}, a, b},
      {{a, b, c}, c, b},
  };
  for (const auto& k : cases) {
    const auto g = qt::new_game();
    for (Move m : k.added) g->set_killer(m, 5);
    EXPECT_EQ(g->killers[5][0], k.slot0);
    EXPECT_EQ(g->killers[5][1], k.slot1);
    // The neighboring plies must stay empty.
    EXPECT_EQ(g->killers[4][0], Move());
    EXPECT_EQ(g->killers[6][0], Move());
  }
  // Uses the plies at both ends, 0 and 127, to show that clearing reaches across the whole range.
  const auto g = qt::new_game();
  g->set_killer(a, 0);
  g->set_killer(b, 127);
  EXPECT_EQ(g->killers[127][0], b);
  g->clear_killers();
  EXPECT_EQ(g->killers[0][0], Move());
  EXPECT_EQ(g->killers[127][0], Move());
}

// is_check takes the color whose king is examined and does not depend on whose turn it is, so both
// colors are asked in each position.
TEST(Game, IsCheck) {
  const struct {
    const char* fen;
    bool white, black;
  } cases[] = {
      {DEFAULT_FEN, false, false},
      {"rnb1kbnr/pppp1ppp/8/4p3/6Pq/5P2/PPPPP2P/RNBQKBNR w KQkq - 1 3", true, false},
      {"4k3/8/8/8/8/8/3p4/4K3 w - - 0 1", true, false},
      {"4k3/3P4/8/8/8/8/8/4K3 b - - 0 1", false, true},
      {"4k3/8/8/8/8/8/8/3K4 b - - 0 1", false, false},
  };
  for (const auto& c : cases) {
    const auto g = qt::load(c.fen);
    EXPECT_EQ(g->is_check(WHITE), c.white) << c.fen;
    EXPECT_EQ(g->is_check(BLACK), c.black) << c.fen;
  }
}

}  // namespace
