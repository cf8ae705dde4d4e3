#include <gtest/gtest.h>

#include <algorithm>
#include <iostream>
#include <memory>
#include <sstream>
#include <string>
#include <unordered_map>
#include <vector>

#include "game.h"
#include "test_helpers.h"

// Mate scores through the transposition table: a mate's distance must come out the same
// whichever ply, or whichever search, reads the entry that holds it.

namespace {

std::unique_ptr<Game> load(const std::string& fen) { return qt::load_for_search(fen); }

std::vector<Move> legal_moves(Game& g) {
  const Color side = g.current_position().side;
  std::vector<Move> out;
  Moves moves = g.open_moves(false);
  for (ExtendedMove em = moves.next(); !em.move.is_null(); em = moves.next()) {
    g.make_move(em.move);
    if (!g.is_check(side)) out.push_back(em.move);
    g.undo_move(em.move);
  }
  return out;
}

Move by_text(Game& g, const std::string& text) {
  for (Move m : legal_moves(g))
    if (m.to_string() == text) return m;
  ADD_FAILURE() << "no legal move " << text;
  return Move();
}

// Every line, every reply, nothing pruned: the shortest forced mate by brute force, with each
// (position, plies) answer remembered so that a mate in six stays cheap.
class Solver {
 public:
  explicit Solver(Game& g) : g_(g) {}

  // Plies to the mate with best play from both sides, up to max_plies, for the side to move
  // as the attacker or as the defender; 0 when there is none.
  int distance(bool attacker, int max_plies) {
    for (int plies = attacker ? 1 : 2; plies <= max_plies; plies += 2)
      if (attacker ? wins_within(plies) : lost_within(plies)) return plies;
    return 0;
  }

 private:
  bool wins_within(int plies) {
    if (plies < 1) return false;
    bool known;
    if (recall(plies, known)) return known;
    bool result = false;
    for (Move m : legal_moves(g_)) {
      g_.make_move(m);
      result = lost_within(plies - 1);
      g_.undo_move(m);
      if (result) break;
    }
    return remember(plies, result);
  }

  bool lost_within(int plies) {
    bool known;
    if (recall(plies, known)) return known;
    const std::vector<Move> moves = legal_moves(g_);
    bool result = moves.empty() ? g_.is_check(g_.current_position().side) : plies >= 2;
    for (size_t i = 0; result && i < moves.size(); ++i) {
      g_.make_move(moves[i]);
      result = wins_within(plies - 1);
      g_.undo_move(moves[i]);
    }
    return remember(plies, result);
  }

  uint64_t key(int plies) const { return g_.current_position().hash * 131 + plies; }
  bool recall(int plies, bool& result) const {
    const auto it = memo_.find(key(plies));
    if (it == memo_.end()) return false;
    result = it->second;
    return true;
  }
  bool remember(int plies, bool result) { return memo_[key(plies)] = result; }

  Game& g_;
  std::unordered_map<uint64_t, bool> memo_;
};

int root_score(const Game& g) { return qt::root_entry(g).value; }

TEST(Mate, ReportedDistanceIsTheShortestMate) {
  // K+Q, K+R and K+Q+B against a lone king, searched deep enough to see the shortest mate.
  // The first four came out nearer than they are while the table kept mates counted from the
  // root of the search that stored them. The last shows a mate in five at iterations 6 to 8,
  // further than they reach, and the mate in four only at 9: three mate iterations alone
  // stopped the root on the longer one.
  const char* fens[] = {
      "1Q6/8/8/3K4/8/8/3k4/8 w - - 0 1",
      "8/8/4R3/8/2K5/8/1k6/8 w - - 0 1",
      "4k3/8/8/5K2/8/8/3q4/8 b - - 3 31",
      "5K2/8/6k1/8/8/8/8/2Q5 w - - 0 1",
      "6k1/4K3/5Q2/8/8/8/8/8 b - - 0 1",
      "4Q3/1k6/8/B7/8/K7/8/8 w - - 0 1",
  };
  for (const char* fen : fens) {
    auto g = load(fen);
    const Color side = g->current_position().side;
    const bool attacker = g->pieces.totals[side] > 1;
    const int plies = Solver(*g).distance(attacker, 11);
    ASSERT_GT(plies, 0) << fen;
    ASSERT_FALSE(g->root(13).is_null()) << fen;
    EXPECT_EQ(root_score(*g), attacker ? INF - plies : plies - INF) << fen;
  }
}

TEST(Mate, EntryReadAtAnotherPlyCountsFromThere) {
  // A mate in two found by a node at ply 1 and met again at ply 5: three plies from either
  // node, so 29991 there, not the 29995 of the node that stored it.
  auto g = load("8/2KR4/k7/8/8/8/8/8 w - - 0 1");
  ASSERT_EQ(Solver(*g).distance(true, 5), 3);
  g->time_control.start(0);
  ASSERT_EQ(g->search<true>(-INF, INF, 4, 1), INF - 1 - 3);
  EXPECT_EQ(g->search<true>(-INF, INF, 4, 5), INF - 5 - 3);

  // The mated side's view, stored as a bound by a null window that fails low, and read as
  // one four plies further on.
  g->make_move(by_text(*g, "d7d5"));
  g->time_control.start(0);
  const int bound = g->search<false>(-INF + 30, -INF + 31, 4, 2);
  ASSERT_LT(bound, -MATE_THRESHOLD);
  bool miss = true;
  ASSERT_EQ(g->transposition_table.get(g->current_position().hash, miss).bound, UPPER);
  EXPECT_EQ(g->search<false>(-INF + 40, -INF + 41, 4, 6), bound + 4);
}

TEST(Mate, NextSearchReadsTheMateFromItsOwnRoot) {
  // The table outlives the move. After a mate in three and the reply the search expects, a
  // search too shallow to see a mate in two finds it only through the entries the first one
  // left, and must count it from its own root, with the mate mark at the end of the line.
  auto g = load("8/6Q1/8/k7/8/3K4/8/8 w - - 0 1");
  ASSERT_EQ(Solver(*g).distance(true, 7), 5);
  const Move first = g->root(10);
  ASSERT_EQ(root_score(*g), INF - 5);
  g->make_move(first);
  bool miss = true;
  const Move reply = g->transposition_table.get(g->current_position().hash, miss).best_move;
  ASSERT_FALSE(miss);
  g->make_move(reply);
  ASSERT_EQ(Solver(*g).distance(true, 5), 3);

  std::ostringstream text;
  std::streambuf* const old = std::cout.rdbuf(text.rdbuf());
  g->output_thinking = true;
  g->root(3);
  std::cout.rdbuf(old);
  g->output_thinking = false;

  std::istringstream lines(text.str());
  std::string line, last;
  while (std::getline(lines, line))
    if (!line.empty()) last = line;
  std::istringstream fields(last);
  int depth = 0, score = 0;
  fields >> depth >> score;
  EXPECT_EQ(depth, 3) << last;
  EXPECT_EQ(score, INF - 3) << last;
  ASSERT_FALSE(last.empty());
  EXPECT_EQ(last.back(), '#') << last;
}

TEST(Mate, DecisiveMaterialIsNoMate) {
  // Nine queens, two rooks and two bishops against a bare king: far more than a king's worth.
  // Each move of the king still loses to a mate in one, which the defence must see as such;
  // the material alone is no mate.
  const struct {
    int limit;
    int score;
  } depths[] = {{2, -MATE_THRESHOLD}, {5, 2 - INF}};
  for (const auto& c : depths) {
    auto behind = load("4k3/8/8/8/2R5/QQ1Q4/QRQQB3/KQQQB3 b - - 1 1");
    ASSERT_EQ(Solver(*behind).distance(false, 2), 2);
    const Move m = behind->root(c.limit);
    EXPECT_TRUE(qt::contains(legal_moves(*behind), m)) << "limit " << c.limit << ": " << m;
    EXPECT_EQ(root_score(*behind), c.score) << "limit " << c.limit;
  }

  // Nine queens boxed in behind their pawns, still decisive, and two rooks with a mate in two.
  // The mate must outscore every move that merely keeps the material.
  auto ahead = load("7k/8/8/2RR4/PPPP4/QQQP4/QQQP4/QQQK4 w - - 0 1");
  ASSERT_EQ(Solver(*ahead).distance(true, 3), 3);
  const Move m = ahead->root(7);
  EXPECT_EQ(root_score(*ahead), INF - 3);
  ahead->make_move(m);
  EXPECT_EQ(Solver(*ahead).distance(false, 2), 2) << m;
}

TEST(Mate, FixedDepthPlayOutMates) {
  // One game and one table, as in play: a mate once announced comes no later than announced,
  // and the piece mates within a few moves of best play. The defence is a shallow search with
  // a table of its own.
  const struct {
    const char* fen;
    int bound;
  } games[] = {
      {"6K1/8/8/8/5k2/7Q/8/8 w - - 0 1", 12},  // best play mates in 10
      {"8/8/8/3k4/8/8/8/R3K3 w - - 0 1", 20},  // and in 16
  };
  for (const auto& game : games) {
    auto g = load(game.fen);
    auto defender = load(game.fen);
    int moves = 0;
    int deadline = 1000;
    bool mated = false;
    while (!mated && moves < 60) {
      const Move m = g->root(12);
      ASSERT_FALSE(m.is_null()) << game.fen << " move " << moves;
      const int score = root_score(*g);
      if (score > MATE_THRESHOLD) deadline = std::min(deadline, moves + (INF - score + 1) / 2);
      g->make_move(m);
      defender->make_move(m);
      ++moves;
      const Move reply = defender->root(6);
      if (reply.is_null()) {
        mated = g->is_check(BLACK);
        ASSERT_TRUE(mated) << game.fen << ": stalemate after " << moves << " moves";
      } else {
        ASSERT_FALSE(reply.has_capture_bit()) << game.fen << ": the piece was lost";
        g->make_move(reply);
        defender->make_move(reply);
      }
    }
    EXPECT_TRUE(mated) << game.fen;
    EXPECT_LE(moves, deadline) << game.fen;
    EXPECT_LE(moves, game.bound) << game.fen;
  }
}

}  // namespace
