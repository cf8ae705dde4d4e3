// Fixed-depth searches over an EPD suite: reports nodes per second of search.
// usage: search_bench EPD_FILE [LIMIT]

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <memory>
#include <string>

#include "game.h"

int main(int argc, char** argv) {
  if (argc < 2) {
    std::cerr << "usage: search_bench EPD_FILE [LIMIT]\n";
    return 2;
  }
  const int limit = argc > 2 ? std::atoi(argv[2]) : 9;
  std::ifstream in(argv[1]);
  std::string line;
  uint64_t total_nodes = 0;
  double total_seconds = 0;
  while (std::getline(in, line)) {
    // Only lines with a best-move field are searched. The text before it holds the four fields
    // init requires, and with no counters there the halfmove clock becomes 0 and the move number
    // 1.
    const size_t bm = line.find(" bm ");
    if (bm == std::string::npos) continue;
    // A new Game for each position keeps hash entries and killers of one search from speeding up
    // or slowing down the next.
    auto game = std::make_unique<Game>(64u << 20, 1u << 20);
    if (!game->init(line.substr(0, bm))) continue;
    game->time_control = Time(1, 1000000);
    // The clock covers root alone, so allocating the tables and parsing the position stay out of
    // the rate.
    const auto start = std::chrono::steady_clock::now();
    const Move best = game->root(limit);
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    total_nodes += game->nodes;
    total_seconds += seconds;
    std::cout << best << " " << game->nodes << " nodes " << seconds << " s\n";
  }
  std::cout << "total " << total_nodes << " nodes in " << total_seconds << " s: "
            << static_cast<uint64_t>(total_nodes / total_seconds) << " nodes/s\n";
}
