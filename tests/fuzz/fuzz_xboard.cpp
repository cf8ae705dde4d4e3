// Arbitrary lines to the XBoard command loop, a fresh engine per input. Searches stay tiny:
// the input starts with a depth limit of 2, gets it back after every "new" (which restores the
// default), and loses every line that would set it; clocks and controls stay, since no budget
// takes a search of depth 2 far. It always ends with "quit" so the loop returns.

#include <cstdint>
#include <iostream>
#include <memory>
#include <sstream>
#include <streambuf>
#include <string>
#include <vector>

#include "xboard.h"

namespace {

// Swallows everything and always reports success, so std::cout never turns bad.
class NullBuffer : public std::streambuf {
 protected:
  int overflow(int c) override { return traits_type::not_eof(c); }
  std::streamsize xsputn(const char*, std::streamsize n) override { return n; }
};

// The command word, split off as the loop splits it.
std::string command_of(const std::string& line) {
  const std::vector<std::string> words = split(line);
  return words.empty() ? std::string() : words[0];
}

std::string session(const uint8_t* data, size_t size) {
  const std::string depth_limit = "sd 2\n";
  std::string out = depth_limit;
  std::string line;
  for (size_t i = 0; i <= size; ++i) {
    if (i == size || data[i] == '\n') {
      const std::string command = command_of(line);
      if (command != "sd") {
        out += line + "\n";
        if (command == "new") out += depth_limit;
      }
      line.clear();
    } else {
      line += static_cast<char>(data[i]);
    }
  }
  return out + "quit\n";
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static NullBuffer null_buffer;
  std::istringstream input(session(data, size));
  std::streambuf* const old_in = std::cin.rdbuf(input.rdbuf());
  std::streambuf* const old_out = std::cout.rdbuf(&null_buffer);
  std::cin.clear();
  {
    // On the heap: the engine is too big for a comfortable stack frame under ASan.
    const auto xboard = std::make_unique<Xboard>(1 << 20, 1 << 20, "");
    xboard->loop();
  }
  std::cin.rdbuf(old_in);
  std::cout.rdbuf(old_out);
  std::cin.clear();
  std::cout.clear();
  return 0;
}
