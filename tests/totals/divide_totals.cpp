// The closing lines of "divide" for totals that need 64 bits, written by the shell's own code.
// Counting such a total takes billions of leaves; writing one does not. Built for every
// platform, so that the Windows build shows its 64-bit totals too.

#include <cstdint>
#include <iostream>
#include <sstream>
#include <type_traits>
#include <utility>

#include "game.h"
#include "shell.h"

static_assert(std::is_same<decltype(std::declval<Game&>().perft(0)), uint64_t>::value &&
                  sizeof(uint64_t) == 8,
              "perft counts in 64 bits");

int main() {
  const struct {
    unsigned moves;
    uint64_t positions;
    const char* text;
  } cases[] = {
      // The total of "divide 6" in the 32-bit transcript's middlegame.
      {46, 6923051137ull, "\nMoves: 46\nPositions: 6923051137\n"},
      {20, 4294967295ull, "\nMoves: 20\nPositions: 4294967295\n"},
      {20, 4294967296ull, "\nMoves: 20\nPositions: 4294967296\n"},
      {218, UINT64_MAX, "\nMoves: 218\nPositions: 18446744073709551615\n"},
      {0, 0, "\nMoves: 0\nPositions: 0\n"},
  };
  int failures = 0;
  for (const auto& c : cases) {
    std::ostringstream out;
    write_divide_totals(out, c.moves, c.positions);
    if (out.str() != c.text) {
      std::cerr << "wrote" << out.str() << "instead of" << c.text;
      ++failures;
    }
  }
  std::cout << sizeof cases / sizeof cases[0] - failures << " passed, " << failures << " failed\n";
  return failures == 0 ? 0 : 1;
}
