/*
 * Pins the text debug_move returns for a position and a move: the board, the side to move, the
 * move in two notations, three flags and the position's hash in hexadecimal. The expected strings
 * take the board and hash from the game itself, so only the wording, order and line breaks around
 * them are fixed here.
 */
#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <string>

#include "game.h"
#include "test_helpers.h"

namespace {

using qt::load;

// The type has to be given for special moves, because e5d6 reads the same as a plain capture and
// as en passant.
Move move(const char* text, MoveType type = QUIET_MOVE) { return qt::mv(text, type); }

std::string board_text(const Game& game) {
  std::ostringstream oss;
  oss << game.board;
  return oss.str();
}

// Lower-case digits without prefix or leading zeros, the stream's default for hexadecimal.
std::string hex(uint64_t hash) {
  std::ostringstream oss;
  oss << std::hex << hash;
  return oss.str();
}

TEST(Debug, WholeText) {
  auto game = load(DEFAULT_FEN);
  const std::string text = game->debug_move(move("e2e4", DOUBLE_PAWN_PUSH));
  EXPECT_EQ(text, "\n" + board_text(*game) +
                      "\n"
                      "White to move\n"
                      "m = e4 (e2e4)\n"
                      "m is en passant: 0\n"
                      "m is promotion: 0\n"
                      "m is legal: 1\n" +
                      hex(game->current_position().hash));
  // The board's own text opens with a newline, so the result starts with two.
  EXPECT_EQ(text.substr(0, 2), "\n\n");
  EXPECT_NE(text.back(), '\n');
}

// The middle is what stands between the board and the hash, both of which the test adds.
struct FlagCase {
  const char* fen;
  Move move;
  const char* middle;
};

TEST(Debug, Flags) {
  const FlagCase cases[] = {
      {"4r2k/3P4/8/8/8/8/8/4K3 w - - 0 1", move("d7e8", KNIGHT_PROMOTION_CAPTURE),
       "White to move\nm = dxe8=N (d7e8n)\nm is en passant: 0\nm is promotion: 1\nm is legal: 1\n"},
      {"4k3/8/8/3pP3/8/8/8/4K3 w - d6 0 1", move("e5d6", EN_PASSANT),
       "White to move\nm = exd6 (e5d6)\nm is en passant: 1\nm is promotion: 0\nm is legal: 1\n"},
      // The rook's way is blocked by its own pawn: not legal, and the text goes on.
      {DEFAULT_FEN, move("a1a5"),
       "White to move\nm = Ra5 (a1a5)\nm is en passant: 0\nm is promotion: 0\nm is legal: 0\n"},
      {"r3k2r/8/8/8/8/8/8/R3K2R b KQkq - 0 1", move("e8c8", QUEEN_CASTLE),
       "Black to move\nm = O-O-O (e8c8)\nm is en passant: 0\nm is promotion: 0\nm is legal: 1\n"},
  };
  for (const FlagCase& c : cases) {
    auto game = load(c.fen);
    EXPECT_EQ(game->debug_move(c.move),
              "\n" + board_text(*game) + "\n" + c.middle + hex(game->current_position().hash))
        << c.fen;
  }
}

TEST(Debug, ZeroHashIsWrittenAsZero) {
  auto game = load(DEFAULT_FEN);
  game->current_position().hash = 0;
  const std::string text = game->debug_move(move("g1f3"));
  // Cutting at the last newline leaves the hash line alone, which must hold a single digit and not
  // be blank.
  EXPECT_EQ(text.substr(text.rfind('\n')), "\n0");
}

}  // namespace
