// Leaves per second of Game::perft.
// Usage: perft_bench                the start position to depth 6 and Kiwipete to depth 5
//        perft_bench DEPTH [FEN]    one position (the start position without FEN)

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "constants.h"
#include "game.h"

namespace {

struct BenchPosition {
  std::string name;
  std::string fen;
  int depth;
};

const char* const KIWIPETE = "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1";

}  // namespace

int main(int argc, char* argv[]) {
  std::vector<BenchPosition> positions;
  if (argc > 1) {
    const int depth = std::atoi(argv[1]);
    if (depth < 1 || depth > 10) {
      std::fprintf(stderr, "usage: perft_bench [DEPTH [FEN]]\n");
      return 2;
    }
    positions.push_back({argc > 2 ? "fen" : "start", argc > 2 ? argv[2] : DEFAULT_FEN, depth});
  } else {
    positions.push_back({"start", DEFAULT_FEN, 6});
    positions.push_back({"kiwipete", KIWIPETE, 5});
  }
  // Perft touches neither hash table: the smallest sizes will do.
  auto game = std::make_unique<Game>(1u << 20, 1u << 20);
  for (const BenchPosition& position : positions) {
    if (!game->init(position.fen)) {
      std::fprintf(stderr, "refused FEN of %s\n", position.name.c_str());
      return 1;
    }
    const auto start = std::chrono::steady_clock::now();
    const uint64_t leaves = game->perft(position.depth);
    const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start;
    const double seconds = elapsed.count();
    std::printf("%-9s depth %d: %12llu leaves %8.3f s %8.2f M leaves/s\n", position.name.c_str(),
                position.depth, static_cast<unsigned long long>(leaves), seconds,
                leaves / seconds / 1e6);
    std::fflush(stdout);
  }
  return 0;
}
