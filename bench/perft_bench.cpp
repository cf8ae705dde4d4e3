// Leaves per second of Game::perft on two standard positions.
// Usage: perft_bench [max_depth]   (depths 5 up to max_depth, default 6)

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>

#include "constants.h"
#include "game.h"

namespace {

struct BenchPosition {
  const char* name;
  const char* fen;
};

constexpr BenchPosition POSITIONS[] = {
    {"start", DEFAULT_FEN},
    {"kiwipete", "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1"},
};

}  // namespace

int main(int argc, char* argv[]) {
  const int max_depth = argc > 1 ? std::atoi(argv[1]) : 6;
  // Perft touches neither hash table: the smallest sizes will do.
  auto game = std::make_unique<Game>(1u << 20, 1u << 20);
  uint64_t all_leaves = 0;
  double all_seconds = 0;
  for (const BenchPosition& position : POSITIONS) {
    if (!game->init(position.fen)) {
      std::fprintf(stderr, "refused FEN of %s\n", position.name);
      return 1;
    }
    for (int depth = 5; depth <= max_depth; ++depth) {
      const auto start = std::chrono::steady_clock::now();
      const uint64_t leaves = game->perft(depth);
      const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start;
      const double seconds = elapsed.count();
      std::printf("%-9s depth %d: %14llu leaves %9.3f s %8.2f M leaves/s\n", position.name, depth,
                  static_cast<unsigned long long>(leaves), seconds, leaves / seconds / 1e6);
      all_leaves += leaves;
      all_seconds += seconds;
    }
  }
  std::printf("all: %llu leaves in %.3f s, %.2f M leaves/s\n",
              static_cast<unsigned long long>(all_leaves), all_seconds,
              all_leaves / all_seconds / 1e6);
  return 0;
}
