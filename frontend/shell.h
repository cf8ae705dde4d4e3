#pragma once
// What the shell's commands share: the settings from the options and the current FEN.

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <ostream>
#include <string>
#include <system_error>

#include "constants.h"

struct Settings {
  bool color = false;
  std::string log_file;
  int tt_bytes = 128 << 20;
  int mt_bytes = 1 << 20;
  std::string fen = DEFAULT_FEN;
};

// Each command reads its own arguments from std::cin.
void perft_command(Settings& settings);       // counts depth 1 to 127
void divide_command(Settings& settings);
// The closing lines of "divide": the number of legal moves and the 64-bit total.
void write_divide_totals(std::ostream& out, unsigned moves, uint64_t positions);
void perftsuite_command(Settings& settings);
void testsuite_command(Settings& settings);
void xboard_command(Settings& settings);      // runs XBoard mode; the program then exits 0

// Opens a file of the shell's commands. A directory opens as a stream on some systems and then
// reads nothing; it counts as a file that cannot be opened.
inline bool open_input(std::ifstream& file, const std::string& name) {
  std::error_code error;
  if (std::filesystem::is_directory(name, error)) return false;
  file.open(name);
  return file.is_open();
}
