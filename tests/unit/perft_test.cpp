/*
 * Counts the leaves of the move tree below fixed positions and compares them with expected
 * numbers. Two walkers do the counting: Game::perft, and checked_perft, which repeats the walk
 * through open_moves, make_move and undo_move and verifies the state at each step. The KNOWN table
 * feeds both, while run_suite reads further positions from data files. A walk has to hand back the
 * position and the move-list level it started with.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "test_helpers.h"

namespace {

using qt::mv;

// White is in check from the queen on h4 and has no legal reply.
const char* MATED = "rnb1kbnr/pppp1ppp/8/4p3/6Pq/5P2/PPPPP2P/RNBQKBNR w KQkq - 1 3";
// Black is not in check, but g8, g7 and h7 are all attacked.
const char* STALEMATE = "7k/5Q2/6K1/8/8/8/8/8 b - - 0 1";

struct Known {
  const char* fen;
  // counts[i] belongs to depth i + 1, so 20 for the starting position sits at index 0.
  std::vector<uint64_t> counts;  // depth 1 up
};

// Published counts; each line stresses something: castling through attacks, en passant with
// pins, promotions of every kind, checks by discovery.
const Known KNOWN[] = {
    {DEFAULT_FEN, {20, 400, 8902, 197281}},
    {"r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1", {48, 2039, 97862}},
    {"8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8 w - - 0 1", {14, 191, 2812, 43238}},
    {"r3k2r/Pppp1ppp/1b3nbN/nP6/BBP1P3/q4N2/Pp1P2PP/R2Q1RK1 w kq - 0 1", {6, 264, 9467}},
    {"r2q1rk1/pP1p2pp/Q4n2/bbp1p3/Np6/1B3NBn/pPPP1PPP/R3K2R b KQ - 0 1", {6, 264, 9467}},
    {"rnbq1k1r/pp1Pbppp/2p5/8/2B5/8/PPP1NnPP/RNBQK2R w KQ - 1 8", {44, 1486, 62379}},
    {"r4rk1/1pp1qppp/p1np1n2/2b1p1B1/2B1P1b1/P1NP1N2/1PP1QPPP/R4RK1 w - - 0 10", {46, 2079, 89890}},
    {"n1n5/PPPk4/8/8/8/8/4Kppp/5N1N b - - 0 1", {24, 496, 9483, 182838}},
};

TEST(Perft, DepthZeroIsOneLeaf) {
  for (const char* fen : {DEFAULT_FEN, MATED, STALEMATE}) {
    const auto g = qt::load(fen);
    EXPECT_EQ(g->perft(0), 1u) << fen;
    EXPECT_EQ(g->perft(-1), 1u) << fen;  // a negative depth counts as a leaf too
    EXPECT_EQ(g->perft(-1000), 1u) << fen;
    // Depth zero or less returns before any move is made, so the node counter stays at zero.
    EXPECT_EQ(g->nodes, 0u) << fen;
  }
}

TEST(Perft, NoLegalMoveCountsNothing) {
  for (const char* fen : {MATED, STALEMATE}) {
    const auto g = qt::load(fen);
    EXPECT_EQ(g->perft(1), 0u) << fen;
    EXPECT_EQ(g->perft(3), 0u) << fen;
    EXPECT_GT(g->nodes, 0u) << fen;  // the illegal moves were still made and taken back
  }
}

TEST(Perft, KnownCounts) {
  for (const auto& k : KNOWN) {
    const auto g = qt::load(k.fen);
    for (size_t d = 0; d < k.counts.size(); ++d)
      EXPECT_EQ(g->perft(static_cast<int>(d + 1)), k.counts[d]) << k.fen << " depth " << d + 1;
  }
}

TEST(Perft, LeavesTheGameAsItFoundIt) {
  const auto g = qt::load(DEFAULT_FEN);
  const qt::State before = qt::state_of(*g);
  EXPECT_EQ(g->perft(2), 400u);
  // 20 first moves plus 400 replies. Counting the last ply without making its moves would leave
  // 20.
  EXPECT_EQ(g->nodes, 420u);  // every move made, none cached
  qt::expect_same_state(qt::state_of(*g), before, "start");

  // Also on top of moves already made and inside an open list.
  const auto k = qt::load(KNOWN[1].fen);
  k->make_move(mv("e1g1", KING_CASTLE));
  k->make_move(mv("h3g2", CAPTURE));
  // Holding this list open keeps the level at 1, so perft has to stack its own lists above it and
  // come back to 1.
  Moves outer = k->open_moves(false);
  const qt::State on_top = qt::state_of(*k);
  EXPECT_EQ(k->move_list_level, 1);
  k->perft(3);
  qt::expect_same_state(qt::state_of(*k), on_top, "after moves");
  qt::expect_consistent(*k, "after moves");
}

// A perft that checks the whole state after every make and undo.
uint64_t checked_perft(Game& g, int depth, const std::string& fen) {
  if (depth == 0) return 1;
  // Read before the move is made, because legality is judged for the side that moved, not the side
  // then to move.
  const Color s = g.current_position().side;
  // A copy, since current_position() refers to a different record once a move is made.
  const Position record = g.current_position();
  const uint16_t current = g.positions.current;
  const int level = g.move_list_level;
  uint64_t total = 0;
  Moves moves = g.open_moves(false);
  for (ExtendedMove em = moves.next(); !em.move.is_null(); em = moves.next()) {
    g.make_move(em.move);
    std::string why;
    if (!check_invariants(g, &why)) {
      ADD_FAILURE() << fen << ": after " << em.move.to_string() << ": " << why;
      return 0;
    }
    // An illegal move adds nothing to the total but still has to be undone below.
    if (!g.is_check(s)) total += checked_perft(g, depth - 1, fen);
    g.undo_move(em.move);
    // This call's own list is still open here, hence level + 1.
    if (!check_invariants(g, &why) || !(g.current_position() == record) ||
        g.positions.current != current || g.move_list_level != level + 1) {
      ADD_FAILURE() << fen << ": after undoing " << em.move.to_string() << ": " << why;
      return 0;
    }
  }
  return total;
}

TEST(Perft, CheckedWalk) {
  for (const auto& k : KNOWN) {
    const auto g = qt::load(k.fen);
    // Capped at depth 3 to limit the cost of checking at each step: the starting position is
    // compared with 8902, not 197281.
    const int depth = k.counts.size() >= 3 ? 3 : static_cast<int>(k.counts.size());
    EXPECT_EQ(checked_perft(*g, depth, k.fen), k.counts[depth - 1]) << k.fen;
    EXPECT_EQ(g->move_list_level, 0);
  }
}

// Perft suites in tests/data: "FEN ;D1 20 ;D2 400 ...". Depths are run while the expected
// count stays small enough for a unit test.
void run_suite(const std::string& name) {
  std::ifstream in(std::string(QM_TEST_DATA) + "/" + name);
  // The skip returns from this function only, so callers should do nothing after it.
  if (!in) GTEST_SKIP() << name << " not in tests/data";
  int lines = 0;
  for (std::string line; std::getline(in, line);) {
    if (line.empty()) continue;
    std::istringstream fields(line);
    std::string fen;
    std::getline(fields, fen, ';');
    while (!fen.empty() && fen.back() == ' ') fen.pop_back();
    const auto g = qt::load(fen);
    for (std::string field; std::getline(fields, field, ';');) {
      std::istringstream f(field);
      std::string tag;
      uint64_t expected = 0;
      // A field such as "D1 20" gives tag D1 and count 20, hence depth 1. Fields of another shape
      // are passed over.
      if (!(f >> tag >> expected) || tag.size() < 2 || tag[0] != 'D') continue;
      const int depth = std::stoi(tag.substr(1));
      // Leaves the rest of the line unread, so fields are expected by rising depth. A count of
      // 197281 still runs.
      if (expected > 200000) break;
      EXPECT_EQ(g->perft(depth), expected) << name << ": " << fen << " depth " << depth;
    }
    ++lines;
  }
  // Keeps a data file that opens but holds no positions from passing.
  EXPECT_GT(lines, 0) << name;
}

TEST(Perft, StandardSuite) { run_suite("standard.epd"); }
TEST(Perft, RandomSuite) { run_suite("random.epd"); }

}  // namespace
