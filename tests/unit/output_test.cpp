/*
 * Checks the text a game writes: the thinking header and lines, the principal variation, moves in
 * algebraic notation and square names. Variation tests first put entries into the transposition
 * table under the positions the line will reach, then let the game follow the stored moves from
 * the first one given. Console text is caught by swapping std::cout's buffer, and since the
 * columns follow the stream's left or right adjustment, both are tried. Printing must leave the
 * game as it was, so node count and position are compared afterwards.
 */
#include <gtest/gtest.h>

#include <ctime>
#include <iostream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "game.h"
#include "test_helpers.h"

namespace {

using qt::load;

Move move(const char* text, MoveType type = QUIET_MOVE) { return qt::mv(text, type); }

// Swaps std::cout's buffer for a string and restores buffer and format flags afterwards.
class CoutCapture {
 public:
  explicit CoutCapture(std::ios::fmtflags adjust)
      : old_buf_(std::cout.rdbuf(text_.rdbuf())), old_flags_(std::cout.flags()) {
    // The mask clears the other adjustment bits first. The old flags were saved in the initialiser
    // list, before this change.
    std::cout.setf(adjust, std::ios::adjustfield);
  }
  // Runs before text_ is destroyed, so std::cout does not keep a pointer to a dead buffer, even
  // when an assertion returns early.
  ~CoutCapture() {
    std::cout.rdbuf(old_buf_);
    std::cout.flags(old_flags_);
  }
  std::string str() const { return text_.str(); }

 private:
  // Declared first because members are initialised in this order: old_buf_'s initialiser already
  // passes text_'s buffer to std::cout.
  std::ostringstream text_;
  std::streambuf* old_buf_;
  std::ios::fmtflags old_flags_;
};

// Stores an entry for the position reached by playing the moves from the current one.
void store(Game& game, const std::vector<Move>& path, Transposition entry) {
  for (Move m : path) game.make_move(m);
  // The key is the hash of the position after the last move. Undoing in reverse then brings the
  // game back to where it started.
  game.transposition_table.save(game.current_position().hash, entry);
  for (auto it = path.rbegin(); it != path.rend(); ++it) game.undo_move(*it);
}

Transposition exact(Move best, int value = 0) {
  Transposition t;
  t.value = static_cast<int16_t>(value);
  t.best_move = best;
  t.depth = 1;
  t.bound = EXACT;
  return t;
}

// Columns are 4, 9, 10, 13 and 10 characters wide either way, so the time field starts at 4 + 9 =
// 13.
TEST(Output, HeaderFollowsTheStreamsAdjustment) {
  auto game = load(DEFAULT_FEN);
  game->output_thinking = true;
  {
    CoutCapture cout(std::ios::right);
    game->print_thinking_header();
    EXPECT_EQ(cout.str(), " ply    score      time        nodes        pv\n");
  }
  {
    CoutCapture cout(std::ios::left);
    game->print_thinking_header();
    EXPECT_EQ(cout.str(), "ply score    time      nodes        pv        \n");
  }
}

// load() leaves output_thinking off, which this test relies on.
TEST(Output, NothingWrittenWithThinkingOff) {
  auto game = load(DEFAULT_FEN);
  CoutCapture cout(std::ios::right);
  game->print_thinking_header();
  game->print_thinking(3, 25, move("e2e4", DOUBLE_PAWN_PUSH));
  EXPECT_EQ(cout.str(), "");
}

// The time column depends on the clock: check its shape (digits padded on one side with
// blanks), then blank it out.
std::string without_time(const std::string& line, bool left) {
  const std::string field = line.substr(13, 10);
  const size_t first = field.find_first_not_of(' ');
  const size_t last = field.find_last_not_of(' ');
  // The first non-digit after the digits must lie behind the last non-blank. For left-aligned 12
  // followed by blanks that is index 2 against last = 1; right-aligned there is none, and npos
  // exceeds 9. An all-blank field fails at the first condition.
  const bool shaped = first != std::string::npos && (left ? first == 0 : last == 9) &&
                      field.find_first_not_of("0123456789", first) > last;
  EXPECT_TRUE(shaped) << "[" << field << "]";
  return line.substr(0, 13) + "<time>" + line.substr(23);
}

TEST(Output, ThinkingLineBlackToMoveAtMoveOne) {
  auto game = load("rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq e3 0 1");
  const Move e5 = move("e7e5", DOUBLE_PAWN_PUSH);
  // The stored reply lies behind e7e5, so the printed line gets a second move. Its value 10 is not
  // what shows: the score column holds the -15 passed in.
  store(*game, {e5}, exact(move("g1f3"), 10));
  game->output_thinking = true;
  game->nodes = 12345;
  game->time_control.start_clock = Clock::now();
  const uint16_t current = game->positions.current;
  const uint64_t hash = game->current_position().hash;
  {
    CoutCapture cout(std::ios::right);
    game->print_thinking(3, -15, e5);
    EXPECT_EQ(without_time(cout.str(), false),
              "   3      -15<time>        12345        1. ... e5 2. Nf3\n");
  }
  {
    CoutCapture cout(std::ios::left);
    game->print_thinking(3, -15, e5);
    EXPECT_EQ(without_time(cout.str(), true),
              "3   -15      <time>12345                1. ... e5 2. Nf3\n");
  }
  // Following the line must not leak into the node count or leave moves on the board.
  EXPECT_EQ(game->nodes, 12345u);
  EXPECT_EQ(game->positions.current, current);
  EXPECT_EQ(game->current_position().hash, hash);
}

TEST(Output, ThinkingLineWhiteToMoveAtMoveTwelve) {
  auto game = load("r1bqkbnr/pppp1ppp/2n5/4p3/4P3/5N2/PPPP1PPP/RNBQKB1R w KQkq - 2 12");
  const Move bb5 = move("f1b5");
  store(*game, {bb5}, exact(move("a7a6")));
  game->output_thinking = true;
  game->nodes = 7;
  game->time_control.start_clock = Clock::now();
  CoutCapture cout(std::ios::right);
  game->print_thinking(1, 30, bb5);
  EXPECT_EQ(without_time(cout.str(), false), "   1       30<time>            7        12. Bb5 a6\n");
}

struct PvCase {
  const char* name;
  const char* fen;
  // Upper limit on the stored moves after the first: 0 prints the first move alone, 1 allows one
  // reply.
  int depth;
  // A checking last move is marked # when this is at least 29872 in absolute value, otherwise +.
  int score;
  Move first;
  // Entries stored before the walk, each under the position its path reaches.
  std::vector<std::pair<std::vector<Move>, Transposition>> entries;
  const char* text;
};

// Ra8 is mate on the back_rank board each time, yet the mark comes from the score: 0 gives + and
// -29872 gives #. A stored move that cannot be played, like e5e4 with nothing on e5, ends the
// line.
TEST(Output, PrincipalVariationWalk) {
  const char* back_rank = "6k1/5ppp/8/8/8/8/8/R5K1 w - - 0 1";
  const char* open_king = "6k1/6pp/8/8/8/8/8/R5K1 w - - 0 1";
  const Move ra8 = move("a1a8");
  Transposition upper_only = exact(move("g8f7"));
  upper_only.bound = UPPER;
  Transposition empty_bound = exact(move("g8f7"));
  empty_bound.bound = EMPTY_BOUND;
  const PvCase cases[] = {
      {"empty table", DEFAULT_FEN, 5, 20, move("e2e4", DOUBLE_PAWN_PUSH), {}, " 1. e4"},
      {"depth 0 stops at once",
       DEFAULT_FEN,
       0,
       20,
       move("e2e4", DOUBLE_PAWN_PUSH),
       {{{move("e2e4", DOUBLE_PAWN_PUSH)}, exact(move("e7e5", DOUBLE_PAWN_PUSH))}},
       " 1. e4"},
      {"depth bounds the line",
       DEFAULT_FEN,
       1,
       20,
       move("e2e4", DOUBLE_PAWN_PUSH),
       {{{move("e2e4", DOUBLE_PAWN_PUSH)}, exact(move("e7e5", DOUBLE_PAWN_PUSH))},
        {{move("e2e4", DOUBLE_PAWN_PUSH), move("e7e5", DOUBLE_PAWN_PUSH)}, exact(move("g1f3"))}},
       " 1. e4 e5"},
      {"stale move ends the walk",
       DEFAULT_FEN,
       3,
       20,
       move("e2e4", DOUBLE_PAWN_PUSH),
       {{{move("e2e4", DOUBLE_PAWN_PUSH)}, exact(move("e5e4"))}},
       " 1. e4"},
      {"upper bound goes on", open_king, 2, 29990, ra8, {{{ra8}, upper_only}}, " 1. Ra8+ Kf7"},
      {"empty bound stops", open_king, 2, 0, ra8, {{{ra8}, empty_bound}}, " 1. Ra8+"},
      {"mate above 29871", back_rank, 3, 29998, ra8, {}, " 1. Ra8#"},
      {"mate at 29872", back_rank, 3, 29872, ra8, {}, " 1. Ra8#"},
      {"29871 is no mate mark", back_rank, 3, 29871, ra8, {}, " 1. Ra8+"},
      {"small score", back_rank, 3, 0, ra8, {}, " 1. Ra8+"},
      {"-29871 is no mate mark", back_rank, 3, -29871, ra8, {}, " 1. Ra8+"},
      {"mated side's score", back_rank, 3, -29872, ra8, {}, " 1. Ra8#"},
      {"check before a stored move gets +",
       open_king,
       3,
       29998,
       ra8,
       {{{ra8}, exact(move("g8f7"), -29990)}},
       " 1. Ra8+ Kf7"},
      {"castling with check",
       "5k2/8/8/8/8/8/8/4K2R w K - 0 1",
       0,
       0,
       move("e1g1", KING_CASTLE),
       {},
       " 1. O-O+"},
  };
  for (const PvCase& c : cases) {
    auto game = load(c.fen);
    for (const auto& [path, entry] : c.entries) store(*game, path, entry);
    game->nodes = 99;
    const uint64_t hash = game->current_position().hash;
    EXPECT_EQ(game->output_pv(c.depth, c.score, c.first), c.text) << c.name;
    EXPECT_EQ(game->nodes, 99u) << c.name;
    EXPECT_EQ(game->positions.current, 0) << c.name;
    EXPECT_EQ(game->current_position().hash, hash) << c.name;
  }
}

struct SanCase {
  const char* fen;
  Move move;
  const char* san;
};

TEST(Output, AlgebraicNotation) {
  const char* two_rooks_rank = "4k3/8/8/8/8/8/4K3/R6R w - - 0 1";
  const char* two_rooks_file = "4k3/8/8/R7/8/8/4K3/R7 w - - 0 1";
  // The e8 rook pins the e2 knight to its king, but the knight still counts as a rival for f4, so
  // h3f4 gets its file letter.
  const char* pinned_knight = "4r2k/8/8/8/8/7N/4N3/4K3 w - - 0 1";
  const char* castles = "r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1";
  const char* castles_black = "r3k2r/8/8/8/8/8/8/R3K2R b KQkq - 0 1";
  const SanCase cases[] = {
      {DEFAULT_FEN, move("e2e4", DOUBLE_PAWN_PUSH), "e4"},
      {DEFAULT_FEN, move("g1f3"), "Nf3"},
      {two_rooks_rank, move("a1d1"), "Rad1"},
      {two_rooks_rank, move("h1d1"), "Rhd1"},
      {two_rooks_rank, move("a1a5"), "Ra5"},
      {two_rooks_file, move("a1a3"), "Raa3"},
      {two_rooks_file, move("a5a3"), "Raa3"},
      {two_rooks_file, move("a5h5"), "Rh5"},
      // The king on e8 blocks the other rook's way to d8.
      {castles_black, move("a8d8"), "Rd8"},
      {pinned_knight, move("h3f4"), "Nhf4"},
      {pinned_knight, move("e2f4"), "Nef4"},
      {pinned_knight, move("h3g5"), "Ng5"},
      // Two rivals could go: still one file letter.
      {"k7/8/3N4/8/8/2N3N1/8/4K3 w - - 0 1", move("c3e4"), "Nce4"},
      {"4k3/8/8/4p3/8/5N2/8/4K3 w - - 0 1", move("f3e5", CAPTURE), "Nxe5"},
      {"4k3/8/8/3p4/4P3/8/8/4K3 w - - 0 1", move("e4d5", CAPTURE), "exd5"},
      {"4k3/8/8/3pP3/8/8/8/4K3 w - d6 0 1", move("e5d6", EN_PASSANT), "exd6"},
      {"4r2k/3P4/8/8/8/8/8/4K3 w - - 0 1", move("d7e8", KNIGHT_PROMOTION_CAPTURE), "dxe8=N"},
      {"4r2k/3P4/8/8/8/8/8/4K3 w - - 0 1", move("d7d8", QUEEN_PROMOTION), "d8=Q"},
      {"4k3/8/8/8/8/8/8/4K3 w - - 0 1", move("e1f1"), "Kf1"},
      {castles, move("e1g1", KING_CASTLE), "O-O"},
      {castles, move("e1c1", QUEEN_CASTLE), "O-O-O"},
      {castles_black, move("e8g8", KING_CASTLE), "O-O"},
      {castles_black, move("e8c8", QUEEN_CASTLE), "O-O-O"},
  };
  // Each row loads a fresh game, and the move is written from the position before it is played.
  for (const SanCase& c : cases)
    EXPECT_EQ(load(c.fen)->output_move(c.move), c.san) << c.fen << " " << c.move;
}

// Arguments are file, then rank, both from 0: (4, 3) is e4.
TEST(Output, SquareText) {
  EXPECT_EQ(Game::output_square(0, 0), "a1");
  EXPECT_EQ(Game::output_square(4, 3), "e4");
  EXPECT_EQ(Game::output_square(7, 7), "h8");
}

}  // namespace
