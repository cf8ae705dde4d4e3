#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <memory>
#include <string>
#include <thread>

#include "game.h"
#include "invariants.h"
#include "test_helpers.h"

namespace {

using qt::root_entry;

std::unique_ptr<Game> load(const std::string& fen) { return qt::load_for_search(fen); }

Move move_from_text(Game& g, const std::string& text) {
  Moves moves = g.open_moves(false);
  for (ExtendedMove em = moves.next(); !em.move.is_null(); em = moves.next())
    if (em.move.to_string() == text) return em.move;
  return Move();
}

struct MateCase {
  const char* fen;
  int limit;
  const char* move;
  int score;
};

TEST(Search, FindsMatesWithTheirDistance) {
  const MateCase cases[] = {
      {"6k1/5ppp/8/8/8/8/8/R5K1 w - - 0 1", 4, "a1a8", 29998},
      {"r2qkb1r/pp2nppp/3p4/2pNN1B1/2BnP3/3P4/PPP2PPP/R2bK2R w KQkq - 1 1", 5, "d5f6", 29996},
      {"r1b1kb1r/pppp1ppp/5q2/4n3/3KP3/2N3PN/PPP4P/R1BQ1B1R b kq - 0 1", 7, "f8c5", 29994},
  };
  for (const MateCase& c : cases) {
    auto g = load(c.fen);
    const Move m = g->root(c.limit);
    EXPECT_EQ(m.to_string(), c.move) << c.fen;
    EXPECT_EQ(root_entry(*g).value, c.score) << c.fen;
  }
}

TEST(Search, MatedAndStalematedNodes) {
  // Mated at ply 3 scores from the mated side's view; stalemate scores 0; neither is stored.
  auto mated = load("R5k1/5ppp/8/8/8/8/8/6K1 b - - 0 1");
  EXPECT_EQ(mated->search<true>(-INF, INF, 2, 3), 3 - INF);
  EXPECT_EQ(mated->transposition_table.usage(), 0);
  EXPECT_TRUE(mated->root(5).is_null());

  auto stalemate = load("7k/5K2/6Q1/8/8/8/8/8 b - - 0 1");
  EXPECT_EQ(stalemate->search<false>(-INF, INF, 3, 1), 0);
  EXPECT_EQ(stalemate->transposition_table.usage(), 0);
  EXPECT_TRUE(stalemate->root(5).is_null());
}

TEST(Search, RootWithoutALegalMoveTriesEachMoveOnce) {
  // A search that ran to the end found nothing to play: every pseudo-legal move was made
  // once, and none again by the fallback meant for a stopped search.
  const struct {
    const char* fen;
    uint32_t nodes;
  } cases[] = {
      {"6k1/5p1p/6p1/8/8/8/5PPP/1r4K1 w - - 0 1", 8},  // mated
      {"7k/5Q2/6K1/8/8/8/8/8 b - - 0 1", 3},           // stalemate
  };
  for (const auto& c : cases)
    for (int limit : {2, 6}) {
      auto g = load(c.fen);
      EXPECT_TRUE(g->root(limit).is_null()) << c.fen;
      EXPECT_EQ(g->nodes, c.nodes) << c.fen << " limit " << limit;
      EXPECT_EQ(g->move_list_level, 0);
    }
}

TEST(Search, StoreJudgesAgainstTheAlphaBeforeTheProbe) {
  // A lower bound from the table raises alpha above the score the node then finds; the
  // score is still inside the window the node was called with, so it is stored exact, with
  // its move, not as an upper bound without one.
  const char* fen = "r1bqkbnr/pppp1ppp/2n5/4p3/4P3/5N2/PPPP1PPP/RNBQKB1R w KQkq - 2 3";
  const int depth = 3;
  auto plain = load(fen);
  plain->time_control.start(0);
  const int score = plain->search<true>(-INF, INF, depth, 1);

  auto g = load(fen);
  Transposition seeded;
  seeded.value = static_cast<int16_t>(score + 300);
  seeded.bound = LOWER;
  seeded.depth = depth;
  g->transposition_table.save(g->current_position().hash, seeded);
  g->time_control.start(0);
  const int found = g->search<true>(-INF, INF, depth, 1);
  ASSERT_LE(found, score + 300);
  ASSERT_GT(found, -INF);
  const Transposition t = root_entry(*g);
  EXPECT_EQ(t.bound, EXACT);
  EXPECT_EQ(t.value, found);
  EXPECT_EQ(t.depth, depth);
  EXPECT_FALSE(t.best_move.is_null());
  EXPECT_TRUE(g->is_legal(t.best_move));

  // Below the alpha it was called with, the result is an upper bound without a move.
  auto low = load(fen);
  low->time_control.start(0);
  const int below = low->search<true>(score + 300, score + 301, depth, 1);
  ASSERT_LE(below, score + 300);
  const Transposition u = root_entry(*low);
  EXPECT_EQ(u.bound, UPPER);
  EXPECT_TRUE(u.best_move.is_null());
}

TEST(Search, RepetitionScoresZero) {
  auto g = load(DEFAULT_FEN);
  for (const char* text : {"g1f3", "g8f6", "f3g1", "f6g8"}) g->make_move(move_from_text(*g, text));
  EXPECT_TRUE(g->positions.is_repetition());
  EXPECT_EQ(g->search<true>(-INF, INF, 3, 1), 0);

  // Three moves or fewer since loading: nothing is looked for.
  auto short_line = load(DEFAULT_FEN);
  for (const char* text : {"g1f3", "g8f6", "f3g1"}) short_line->make_move(move_from_text(*short_line, text));
  EXPECT_FALSE(short_line->positions.is_repetition());

  // A half-move clock past 98 turns the test off.
  auto late = load("4k3/8/8/8/8/8/8/4K2R w - - 97 80");
  for (const char* text : {"h1h2", "e8d8", "h2h1", "d8e8"}) late->make_move(move_from_text(*late, text));
  EXPECT_EQ(late->current_position().halfmove_clock, 101);
  EXPECT_FALSE(late->positions.is_repetition());
}

TEST(Search, TableMoveIsSearchedFirst) {
  // A stored quiet move that fails high at once becomes this depth's killer: it was the
  // first move searched, ahead of every capture.
  auto g = load("r1bqkbnr/pppp1ppp/2n5/4p3/4P3/5N2/PPPP1PPP/RNBQKB1R w KQkq - 2 3");
  const Move quiet = move_from_text(*g, "a2a3");
  Transposition t;
  t.best_move = quiet;
  t.bound = UPPER;
  t.depth = 0;
  g->transposition_table.save(g->current_position().hash, t);
  g->time_control.start(0);
  g->search<true>(-INF, -20000, 1, 1);
  EXPECT_EQ(g->killers[1][0], quiet);
}

TEST(Search, RootStoresEachIterationAndSearchesTheBestMoveFirst) {
  auto g = load("r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1");
  const Move m = g->root(5);
  const Transposition t = root_entry(*g);
  EXPECT_EQ(t.best_move, m);
  EXPECT_EQ(t.depth, 4);
  EXPECT_EQ(t.bound, EXACT);
}

TEST(Search, FixedDepthSearchLeavesTheGameAsFound) {
  auto g = load("r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1");
  g->make_move(move_from_text(*g, "e2a6"));
  const Board board = g->board;
  const Pieces pieces = g->pieces;
  const Position record = g->current_position();
  const uint16_t current = g->positions.current;
  g->time_control.start(0);
  g->search<true>(-INF, INF, 5, 1);
  // Captures made and taken back may reorder a piece list, so compare kinds, not slots.
  for (int sq = 0; sq < 128; ++sq) EXPECT_EQ(board.cells[sq] & 0x0F, g->board.cells[sq] & 0x0F);
  EXPECT_EQ(std::memcmp(pieces.counts, g->pieces.counts, sizeof pieces.counts), 0);
  EXPECT_EQ(std::memcmp(&record, &g->current_position(), sizeof record), 0);
  EXPECT_EQ(g->positions.current, current);
  EXPECT_EQ(g->move_list_level, 0);
  std::string why;
  EXPECT_TRUE(check_invariants(*g, &why)) << why;
}

TEST(Search, StoppedSearchStoresNothing) {
  auto g = load("r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1");
  g->time_control.start(0);
  g->time_control.aborted = true;
  EXPECT_EQ(g->search<true>(-INF, INF, 6, 1), 0);
  EXPECT_EQ(g->transposition_table.usage(), 0);
  for (const auto& pair : g->killers) EXPECT_TRUE(pair[0].is_null() && pair[1].is_null());

  // Stopped from another thread in the middle: the node that was running stores nothing.
  auto deep = load("r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1");
  deep->time_control.start(0);
  std::thread stopper([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    deep->time_control.aborted = true;
  });
  EXPECT_EQ(deep->search<true>(-INF, INF, 40, 1), 0);
  stopper.join();
  bool miss = false;
  deep->transposition_table.get(deep->current_position().hash, miss);
  EXPECT_TRUE(miss);
  EXPECT_EQ(deep->move_list_level, 0);
}

TEST(Search, LinesStopAtTheDeepestPly) {
  // At the bound the node answers with the static score instead of opening a list that
  // the game does not hold.
  auto g = load("6k1/5ppp/8/8/8/8/5PPP/3Q2K1 w - - 0 1");
  g->time_control.start(0);
  g->move_list_level = MAX_PLY;
  EXPECT_EQ(g->search<true>(-100, 100, 20, MAX_PLY), g->eval(-100, 100));
  EXPECT_EQ(g->move_list_level, MAX_PLY);

  // A node just below the bound still searches and gives every level back.
  g->move_list_level = MAX_PLY - 1;
  g->search<true>(-INF, INF, 6, MAX_PLY - 1);
  EXPECT_EQ(g->move_list_level, MAX_PLY - 1);

  // A queen checking a lone king forever, searched very deep: the checks extend the line
  // to the bound, and the search comes back intact.
  auto checks = load("7k/8/8/8/8/8/8/K5Q1 w - - 0 1");
  checks->time_control = Time(1, 3);
  const Move m = checks->root(128);
  EXPECT_FALSE(m.is_null());
  EXPECT_EQ(checks->move_list_level, 0);
  EXPECT_EQ(checks->positions.current, 0);
}

TEST(Search, StoppedRootStillAnswersWithALegalMove) {
  auto g = load("r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1");
  // A clock with nothing left, and the stop raised over and over from outside.
  g->time_control = Time(1, 0);
  std::atomic<bool> done{false};
  std::thread stopper([&] {
    while (!done) g->time_control.aborted = true;
  });
  const Move m = g->root(20);
  done = true;
  stopper.join();
  ASSERT_FALSE(m.is_null());
  EXPECT_TRUE(g->is_legal(m));
  g->make_move(m);
  EXPECT_FALSE(g->is_check(WHITE));

  auto budget_zero = load(DEFAULT_FEN);
  budget_zero->time_control = Time(40, 0);
  EXPECT_FALSE(budget_zero->root(128).is_null());

  auto limit_one = load(DEFAULT_FEN);
  EXPECT_TRUE(limit_one->root(1).is_null());
}

}  // namespace
