// The shell's move-generation counts: perft, divide and perftsuite.

#include <cctype>
#include <cstdint>
#include <ctime>
#include <fstream>
#include <iostream>
#include <memory>
#include <string>
#include <string_view>

#include "constants.h"
#include "game.h"
#include "numbers.h"
#include "shell.h"

namespace {

// Game supports move trees of at most this many plies from the prompt.
constexpr int MAX_DEPTH = 127;
// Width of the depth tag in front of each expected count of a perft-suite field.
constexpr std::size_t TAG_LENGTH = 3;

std::unique_ptr<Game> load_game(const Settings& settings, const std::string& fen) {
  auto game = std::make_unique<Game>(static_cast<uint32_t>(settings.tt_bytes),
                                     static_cast<uint32_t>(settings.mt_bytes));
  if (!game->init(fen)) {
    std::cerr << "Illegal position '" << fen << "'\n";
    return nullptr;
  }
  return game;
}

// The whole word must be a number: "3x" is no depth.
bool parse_depth(const std::string& word, int& depth) {
  const LeadingInteger read = read_integer(word, depth);
  return read.found && read.in_range && read.used == word.size() && depth >= 1 &&
         depth <= MAX_DEPTH;
}

// Leading blanks skipped, an optional "+", digits up to the first other character (a CR of a
// CRLF file, for one); false without a digit, for a negative count or beyond 64 bits.
bool parse_count(const std::string& text, std::size_t pos, uint64_t& count) {
  while (pos < text.size() && std::isspace(static_cast<unsigned char>(text[pos]))) ++pos;
  const LeadingInteger read = read_integer(std::string_view(text).substr(pos), count);
  return read.found && read.in_range;
}

void write_mark(bool right, bool color) {
  if (color) std::cout << (right ? COLOR_GREEN : COLOR_RED);
  std::cout << (right ? "." : "x");
  if (color) std::cout << COLOR_RESET;
  std::cout << std::flush;
}

// Fields are separated by " ;"; a separator at the very end opens no empty field.
void perftsuite_line(const Settings& settings, const std::string& line) {
  std::unique_ptr<Game> game;
  std::size_t start = 0;
  for (int i = 0; start < line.size() && i <= MAX_DEPTH; ++i) {
    const std::size_t separator = line.find(" ;", start);
    const std::size_t end = separator == std::string::npos ? line.size() : separator;
    const std::string field = line.substr(start, end - start);
    start = separator == std::string::npos ? line.size() : separator + 2;

    if (i == 0) {
      game = load_game(settings, field);
      if (!game) return;
      std::cout << "FEN '" << field << "': " << std::flush;
      continue;
    }
    uint64_t expected = 0;
    const bool readable = field.size() >= TAG_LENGTH && parse_count(field, TAG_LENGTH, expected);
    write_mark(readable && game->perft(i) == expected, settings.color);
  }
  std::cout << std::endl;
}

}  // namespace

void perft_command(Settings& settings) {
  std::unique_ptr<Game> game = load_game(settings, settings.fen);
  if (!game) return;
  for (int depth = 1; depth <= MAX_DEPTH; ++depth) {
    const std::clock_t start = std::clock();
    const uint64_t count = game->perft(depth);
    const std::clock_t stop = std::clock();
    const double seconds = static_cast<double>(static_cast<long>(stop - start)) *
                           (1.0 / static_cast<double>(CLOCKS_PER_SEC));
    const double rate = static_cast<double>(count) / seconds;
    std::cout << "Perft(" << static_cast<unsigned>(depth) << ") = " << count << " (" << seconds
              << " secs, " << rate << " nps)" << std::endl;
  }
}

void divide_command(Settings& settings) {
  std::string word;
  std::cin >> word;
  int depth = 0;
  if (!parse_depth(word, depth)) {
    std::cerr << "Invalid argument '" << word << "'\n";
    return;
  }
  std::cout << std::endl;

  std::unique_ptr<Game> game = load_game(settings, settings.fen);
  if (!game) return;
  const Color side = game->current_position().side;
  unsigned moves_count = 0;
  uint64_t total = 0;
  {
    Moves moves = game->open_moves(true);
    for (ExtendedMove em = moves.next(); !em.move.is_null(); em = moves.next()) {
      game->make_move(em.move);
      if (!game->is_check(side)) {
        const uint64_t count = game->perft(depth - 1);
        std::cout << em.move << ' ' << count << std::endl;
        ++moves_count;
        total += count;
      }
      game->undo_move(em.move);
    }
  }
  write_divide_totals(std::cout, moves_count, total);
}

void write_divide_totals(std::ostream& out, unsigned moves, uint64_t positions) {
  out << "\nMoves: " << moves << "\nPositions: " << positions << std::endl;
}

void perftsuite_command(Settings& settings) {
  std::string name;
  std::cin >> name;
  std::ifstream file;
  if (!open_input(file, name)) {
    std::cerr << "Cannot open '" << name << "': No such file or directory\n";
    return;
  }
  std::string line;
  while (std::getline(file, line)) {
    if (line.empty()) {
      std::cout << std::endl;
      continue;
    }
    perftsuite_line(settings, line);
  }
}
