#include <gtest/gtest.h>

#include <cctype>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "eval.h"
#include "game.h"

namespace {

std::unique_ptr<Game> load(const std::string& fen) {
  auto game = std::make_unique<Game>(1u << 20, 1u << 20);
  EXPECT_TRUE(game->init(fen)) << fen;
  return game;
}

Square square(const char* name) { return make_square(name[0] - 'a', name[1] - '1'); }

// The same position with the colours swapped: ranks reversed, cases swapped, the other side
// to move, castle rights and the en-passant square mirrored.
std::string flip(const std::string& fen) {
  std::istringstream in(fen);
  std::string board, side, castle, ep, halfmove, fullmove;
  in >> board >> side >> castle >> ep >> halfmove >> fullmove;
  std::vector<std::string> ranks;
  std::string rank;
  for (char ch : board) {
    if (ch == '/') {
      ranks.push_back(rank);
      rank.clear();
    } else {
      rank += std::isupper(static_cast<unsigned char>(ch)) ? static_cast<char>(std::tolower(ch))
                                                           : static_cast<char>(std::toupper(ch));
    }
  }
  ranks.push_back(rank);
  std::string flipped;
  for (auto it = ranks.rbegin(); it != ranks.rend(); ++it)
    flipped += (flipped.empty() ? "" : "/") + *it;
  std::string rights;
  for (char ch : std::string("KQkq")) {
    const char swapped = std::isupper(static_cast<unsigned char>(ch))
                             ? static_cast<char>(std::tolower(ch))
                             : static_cast<char>(std::toupper(ch));
    if (castle.find(swapped) != std::string::npos) rights += ch;
  }
  if (rights.empty()) rights = "-";
  if (ep != "-") ep[1] = static_cast<char>('1' + ('8' - ep[1]));
  return flipped + " " + (side == "w" ? "b" : "w") + " " + rights + " " + ep + " " + halfmove +
         " " + fullmove;
}

TEST(Eval, FlipHelperSwapsColours) {
  EXPECT_EQ(flip("4k3/8/8/3pP3/8/8/8/R3K3 w Qk d6 0 1"), "r3k3/8/8/8/3Pp3/8/8/4K3 b Kq d3 0 1");
}

struct PstCase {
  int phase;
  Color colour;
  PieceType kind;
  const char* square;
  int value;
};

TEST(Eval, PieceSquareValues) {
  Game game(1u << 20, 1u << 20);
  const PstCase cases[] = {
      {0, WHITE, PAWN, "a2", 60},     {0, WHITE, PAWN, "e2", -20},    {0, WHITE, PAWN, "a3", 25},
      {0, WHITE, PAWN, "h3", 25},     {0, WHITE, PAWN, "a4", -52},    {0, WHITE, PAWN, "d5", 15},
      {0, WHITE, PAWN, "a6", -37},    {0, BLACK, PAWN, "a7", 60},     {0, BLACK, PAWN, "e7", -20},
      {0, BLACK, PAWN, "h6", 25},     {1, WHITE, PAWN, "e7", 60},     {1, BLACK, PAWN, "e2", 60},
      {0, WHITE, KNIGHT, "b1", -20},  {0, WHITE, KNIGHT, "d1", -10},  {0, WHITE, KNIGHT, "d4", 6},
      {0, WHITE, KNIGHT, "a5", -30},  {0, WHITE, KNIGHT, "h8", -10},  {0, BLACK, KNIGHT, "g8", -20},
      {0, WHITE, BISHOP, "b2", 3},    {0, WHITE, BISHOP, "c1", -15},  {0, WHITE, BISHOP, "d5", 5},
      {0, WHITE, BISHOP, "a4", -25},  {0, BLACK, BISHOP, "g7", 3},    {0, WHITE, ROOK, "a1", 5},
      {0, WHITE, ROOK, "h1", 5},      {0, WHITE, ROOK, "d1", 0},      {0, BLACK, ROOK, "h8", 5},
      {0, WHITE, QUEEN, "d1", 0},     {0, WHITE, KING, "e1", 5},      {0, BLACK, KING, "e8", 5},
      {0, WHITE, KING, "g1", 0},      {1, WHITE, KING, "d4", 4},      {1, WHITE, KING, "a1", 0},
      {1, WHITE, KNIGHT, "e5", 4},    {1, BLACK, QUEEN, "c6", 2},     {0, WHITE, EMPTY, "d4", 0},
  };
  for (const PstCase& c : cases)
    EXPECT_EQ(PST[c.phase][c.colour][c.kind][square(c.square)], c.value)
        << c.phase << " " << int(c.colour) << " " << int(c.kind) << " " << c.square;
}

struct ScoreCase {
  const char* fen;
  int score;
};

TEST(Eval, MaterialScores) {
  const ScoreCase cases[] = {
      {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1", 0},
      {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR b KQkq - 0 1", 0},
      // Bare kings, and a bare king against one or two minor pieces of any kinds: drawn.
      {"4k3/8/8/8/8/8/8/4K3 w - - 0 1", 0},
      {"4k3/8/8/8/8/8/8/2B1K3 w - - 0 1", 0},
      {"4k3/8/8/8/8/8/8/2B1K3 b - - 0 1", 0},
      {"4k1n1/8/8/8/8/8/8/4K3 w - - 0 1", 0},
      {"4k3/8/8/8/8/8/8/1NB1K3 w - - 0 1", 0},
      {"4k3/8/8/8/8/8/8/1N2K1N1 b - - 0 1", 0},
      {"4k3/8/8/8/8/8/8/2B1KB2 w - - 0 1", 0},
      // A rook, a pawn or three minors win; so does a rook against a minor.
      {"4k3/8/8/8/8/8/8/R3K3 w - - 0 1", 560},
      {"4k3/8/8/8/8/8/8/R3K3 b - - 0 1", -560},
      {"4k3/8/8/8/8/8/4P3/4K3 w - - 0 1", 150},
      {"4k3/8/8/8/8/8/4P3/4K3 b - - 0 1", -150},
      {"4k3/8/8/8/8/8/8/1NB1KB2 w - - 0 1", 1014},
      {"4k1n1/8/8/8/8/8/8/R3K3 w - - 0 1", 265},
      // Bishop pair: 64 less the own pawns, only for bishops on both square colours.
      {"4k3/pppppppp/8/8/8/8/PPPPPPPP/2B1KB2 w - - 0 1", 759},
      {"4k3/pppppppp/8/8/8/4B3/PPPPPPPP/2B1K3 w - - 0 1", 703},
      {"4k2r/8/8/8/8/8/8/2B1KB2 w - - 0 1", 159},
      {"4k2r/8/8/8/8/4B3/8/2B1K3 w - - 0 1", 95},
      // Two knights: -10 for the pair, +35 for two minor pieces.
      {"4k3/pppppppp/8/8/8/8/PPPPPPPP/1N2K1N1 w - - 0 1", 711},
      {"r1bqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1", 333},
  };
  for (const ScoreCase& c : cases) EXPECT_EQ(load(c.fen)->material_eval(), c.score) << c.fen;
}

TEST(Eval, MaterialTableServesEqualCountsFromWhitesView) {
  const char* pair = "4k3/pppppppp/8/8/8/8/PPPPPPPP/2B1KB2 w - - 0 1";
  const char* same_colours_black = "4k3/pppppppp/8/8/8/4B3/PPPPPPPP/2B1K3 b - - 0 1";
  auto game = load(pair);
  EXPECT_EQ(game->material_eval(), 759);
  bool miss = true;
  EXPECT_EQ(game->material_table.get(game->current_position().material_hash, miss), 759);
  EXPECT_FALSE(miss);

  // Same counts, other bishop squares, Black to move: the stored score, turned round.
  ASSERT_TRUE(game->init(same_colours_black));
  EXPECT_EQ(game->material_eval(), -759);
  EXPECT_EQ(load(same_colours_black)->material_eval(), -703);

  // A score computed with Black to move is stored from White's view too.
  auto black = load("4k3/8/8/8/8/8/8/R3K3 b - - 0 1");
  EXPECT_EQ(black->material_eval(), -560);
  EXPECT_EQ(black->material_table.get(black->current_position().material_hash, miss), 560);
}

TEST(Eval, PositionalScores) {
  const ScoreCase cases[] = {
      {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1", 0},
      {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR b KQkq - 0 1", 0},
      // Tapered with truncation: -20 x 62 / 64 is -19.
      {"r1bqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1", -19},
      {"r1bqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR b KQkq - 0 1", 19},
      // Extra queens put the phase at 96: the endgame sums (6 apart) must not count.
      {"rnbqkbnr/pppppppp/q6q/8/3QQ3/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1", 0},
      {"rnbqkbnr/pppppppp/q6q/8/3QQ3/8/PPPPPPPP/RNBQKBNR b KQkq - 0 1", 0},
      // Eight queens keep the rest a pure opening. Rook on e4: no pawn on its file +30,
      // only its own +15 (with that pawn's -20 and the lone pawn's -5), an enemy pawn 0,
      // doubled own pawns -50.
      {"qqqq3k/pppp4/8/8/4R3/8/PPPP4/QQQQ3K w - - 0 1", 30},
      {"qqqq3k/pppp4/8/8/4R3/8/PPPPP3/QQQQ3K w - - 0 1", -10},
      {"qqqq3k/ppppp3/8/8/4R3/8/PPPP4/QQQQ3K w - - 0 1", 25},
      {"qqqq3k/ppppp3/8/8/4R3/8/PPPPP3/QQQQ3K w - - 0 1", 0},
      {"qqqq3k/pppp4/8/8/4R3/4P3/PPPPP3/QQQQ3K w - - 0 1", -62},
      {"qqqq3k/pppp4/8/4r3/8/8/PPPP4/QQQQ3K b - - 0 1", 30},
      // Castle rights: -40 for each one lost.
      {"r3k2r/8/qqqq4/8/8/QQQQ4/8/R3K2R w KQkq - 0 1", 0},
      {"r3k2r/8/qqqq4/8/8/QQQQ4/8/R3K2R w Kkq - 0 1", -40},
      {"r3k2r/8/qqqq4/8/8/QQQQ4/8/R3K2R w kq - 0 1", -80},
      {"r3k2r/8/qqqq4/8/8/QQQQ4/8/R3K2R b kq - 0 1", 80},
      {"r3k2r/8/qqqq4/8/8/QQQQ4/8/R3K2R w - - 0 1", 0},
  };
  for (const ScoreCase& c : cases) EXPECT_EQ(load(c.fen)->position_eval(), c.score) << c.fen;
}

TEST(Eval, CastledSideGetsItsBonus) {
  auto game = load("r3k2r/8/qqqq4/8/8/QQQQ4/8/R3K2R w KQkq - 0 1");
  // White: rooks a1 (5 + 30) and f1 (30), +100 castled; Black: 75 as before.
  game->make_move(Move(square("e1"), square("g1"), KING_CASTLE));
  EXPECT_EQ(game->position_eval(), -90);
  // Black castles long: king c8 and rook d8 are worth nothing, rook h8 5, files 60, +100.
  game->make_move(Move(square("e8"), square("c8"), QUEEN_CASTLE));
  EXPECT_EQ(game->position_eval(), 0);
}

struct WindowCase {
  int alpha;
  int beta;
  int score;
};

TEST(Eval, LazyCutAtTheWindow) {
  // Material 333, positional -19.
  auto game = load("r1bqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1");
  const WindowCase cases[] = {
      {900, 1000, 333},    {700, 1000, 314},  {834, 1000, 333},  {833, 1000, 314},
      {-1000, -900, 333},  {-1000, -168, 333}, {-1000, -167, 314}, {-INF, INF, 314},
  };
  for (const WindowCase& c : cases)
    EXPECT_EQ(game->eval(c.alpha, c.beta), c.score) << c.alpha << " " << c.beta;

  auto black = load("r1bqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR b KQkq - 0 1");
  EXPECT_EQ(black->eval(-INF, INF), -314);
  EXPECT_EQ(black->eval(-1000, -900), -333);
}

TEST(Eval, ColourFlippedTwinsScoreAlike) {
  const char* fens[] = {
      "rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq e3 0 1",
      "r1bqk2r/pp2bppp/2n1pn2/3p4/2PP4/2N1PN2/PP3PPP/R2QKB1R w KQkq - 0 7",
      "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1",
      "8/2k5/3p4/p2P1p2/P2P1P2/8/8/4K3 w - - 0 1",
      "4k3/8/8/8/8/8/8/1NB1KB2 b - - 0 1",
      "2r3k1/5ppp/8/8/8/8/1B3PPP/R5K1 w Q - 0 30",
  };
  for (const char* fen : fens) {
    auto game = load(fen);
    auto twin = load(flip(fen));
    EXPECT_EQ(game->material_eval(), twin->material_eval()) << fen;
    EXPECT_EQ(game->position_eval(), twin->position_eval()) << fen;
    EXPECT_EQ(game->eval(-INF, INF), twin->eval(-INF, INF)) << fen;
    EXPECT_EQ(game->eval(-50, 50), twin->eval(-50, 50)) << fen;
  }
}

}  // namespace
