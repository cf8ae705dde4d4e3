// Searches fixed positions to fixed depths with fresh tables and a budget that cannot run
// out, and compares the node counts and moves with the pinned ones, so that any change to
// search behaviour is deliberate. With --write it prints the table anew instead.
//
// Each line of the data file: FEN ;limit N ;nodes N ;move M

#include <cstdint>
#include <cstring>
#include <fstream>
#include <iostream>
#include <memory>
#include <sstream>
#include <string>

#include "game.h"

namespace {

std::string field(const std::string& line, const char* tag) {
  const std::string key = std::string(" ;") + tag + " ";
  const size_t at = line.find(key);
  if (at == std::string::npos) return "";
  const size_t start = at + key.size();
  return line.substr(start, line.find(" ;", start) - start);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::cerr << "usage: signature DATA_FILE [--write]\n";
    return 2;
  }
  const bool write = argc > 2 && std::strcmp(argv[2], "--write") == 0;
  std::ifstream in(argv[1]);
  if (!in) {
    std::cerr << "cannot open " << argv[1] << "\n";
    return 2;
  }
  int failures = 0, checked = 0;
  std::string line;
  while (std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.empty() || line[0] == '#') {
      if (write) std::cout << line << "\n";
      continue;
    }
    const std::string fen = line.substr(0, line.find(" ;"));
    const int limit = std::atoi(field(line, "limit").c_str());
    auto game = std::make_unique<Game>(16u << 20, 1u << 20);
    if (!game->init(fen)) {
      std::cerr << "refused: " << fen << "\n";
      ++failures;
      continue;
    }
    game->time_control = Time(1, 1000000);
    const Move best = game->root(limit);
    const std::string nodes = std::to_string(game->nodes);
    if (write) {
      std::cout << fen << " ;limit " << limit << " ;nodes " << nodes << " ;move " << best << "\n";
      continue;
    }
    ++checked;
    if (nodes != field(line, "nodes") || best.to_string() != field(line, "move")) {
      std::cerr << "changed: " << fen << " limit " << limit << ": nodes " << nodes << " move "
                << best << ", pinned nodes " << field(line, "nodes") << " move "
                << field(line, "move") << "\n";
      ++failures;
    }
  }
  if (!write) std::cout << checked - failures << " passed, " << failures << " failed\n";
  return failures == 0 ? 0 : 1;
}
