// The shell's "testsuite" command: searches each position of an EPD file for a fixed time and
// counts how often the move found is one of the file's best moves.

#include <cstdint>
#include <fstream>
#include <iostream>
#include <limits>
#include <memory>
#include <sstream>
#include <string>

#include "constants.h"
#include "protocol.h"
#include "shell.h"

namespace {

constexpr int DEFAULT_SECONDS = 10;
// The time control holds centiseconds in 32 bits.
constexpr int32_t MAX_SECONDS = std::numeric_limits<int32_t>::max() / 100;

}  // namespace

// Checks both arguments before any table is built, then runs one Protocol over the whole file.
// Only positions that set_board accepts are counted in the result.
void testsuite_command(Settings& settings) {
  std::string name;
  std::cin >> name;
  std::string rest;
  // Takes the remainder of the line, so a missing time is seen as an empty string instead of
  // waiting for more input.
  std::getline(std::cin, rest);

  std::ifstream file;
  if (!open_input(file, name)) {
    std::cerr << "Cannot open '" << name << "': No such file or directory" << std::endl;
    return;
  }

  int32_t seconds = DEFAULT_SECONDS;
  if (!rest.empty()) {
    std::istringstream argument(rest);
    if (!(argument >> seconds) || seconds < 1 || seconds > MAX_SECONDS) {
      // rest begins with the blank that ended the file name; substr(1) leaves it out of the
      // message.
      std::cerr << "Invalid argument '" << rest.substr(1) << "'" << std::endl;
      return;
    }
  }
  std::cout << "Loading '" << name << "', " << seconds << "s per move" << std::endl;

  auto protocol = std::make_unique<Protocol>(settings.tt_bytes, settings.mt_bytes);
  protocol->set_output_thinking(false);
  protocol->set_time(1, seconds);

  unsigned positions = 0;
  unsigned hits = 0;
  std::string line;
  while (std::getline(file, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    // Clears the transposition table and killers, so no position profits from the search of an
    // earlier one.
    protocol->new_game();
    const std::string::size_type bm = line.find(" bm ");
    const std::string::size_type semicolon = line.find(';');
    // A line without both marks, such as a blank one, is passed over and not counted.
    if (bm == std::string::npos || semicolon == std::string::npos) continue;

    const std::string fen = line.substr(0, bm);
    if (!protocol->set_board(fen)) {
      std::cerr << "Illegal position '" << fen << "'" << std::endl;
      continue;
    }
    // The shell keeps this position: a "perft" or "divide" given afterwards starts from the last
    // one accepted here.
    settings.fen = fen;
    ++positions;
    // Skips the four characters of " bm ": in "... bm Nf3 e4; ..." the best moves become "Nf3 e4".
    const std::string::size_type moves_begin = bm + 4;
    const std::string best_moves = semicolon > bm
                                       ? line.substr(moves_begin, semicolon - moves_begin)
                                       : line.substr(moves_begin);
    std::cout << "FEN #" << positions << " '" << fen << "' bm " << best_moves;

    // Algebraic notation is asked for because the file's moves are compared as text. A word must
    // match entirely, the "+" of a check included.
    const std::string move = protocol->search_move(true);
    std::cout << " => " << move;

    std::istringstream words(best_moves);
    std::string word;
    bool found = false;
    while (!found && words >> word) found = word == move;
    if (found) {
      ++hits;
      if (settings.color) std::cout << COLOR_GREEN;
      std::cout << " OK";
    } else {
      if (settings.color) std::cout << COLOR_RED;
      std::cout << " KO";
    }
    if (settings.color) std::cout << COLOR_RESET;
    std::cout << std::endl;
  }
  std::cout << "Result: " << hits << "/" << positions << std::endl;
}
