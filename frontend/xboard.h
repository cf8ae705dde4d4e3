#pragma once
// The XBoard protocol front end: the command loop on the main thread and a thinking thread
// that searches, plays and answers on the same object.

#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "console.h"
#include "log.h"
#include "protocol.h"

// The words of a line, split at white space.
std::vector<std::string> split(std::string line);

class Xboard : public Protocol {
 public:
  // An empty log_file name means no log file.
  Xboard(uint32_t tt_bytes, uint32_t mt_bytes, const std::string& log_file);
  ~Xboard();

  // Reads commands from std::cin and answers on std::cout until "quit", an empty line or the
  // end of input; returns once the last thinking thread has ended.
  void loop();
  // The next command line, logged unless it begins with "ping"; "quit" for an empty line.
  std::string get_line();
  // Body of the thinking thread.
  void think();

  std::thread thread;
  Log log;
  // The one value besides the abort flag that the loop writes while a search runs.
  std::atomic<bool> force;

 private:
  // One whole message under the console lock, so neither thread's lines nor output modes
  // enter the other's.
  template <typename... Texts>
  void send(LogMode mode, LogDirection direction, const Texts&... texts) {
    std::lock_guard<std::mutex> lock(console_mutex());
    log << mode << direction;
    (log << ... << texts);
    log << std::endl;
  }

  void wait();
  // Stops a running search and throws its move away; force mode stays as it was.
  void stop_and_wait();
  // Waits for a running search, stopping it first when its move would be thrown away.
  void finish_search();
  void start_thinking();
  void note_unrecognized(const std::string& line);
  void note_time_used(int64_t elapsed);
  // Carries out one line; false when it is a line of move shape that means no move here.
  bool execute(const std::string& line, const std::vector<std::string>& words);
  bool move_command(const std::string& word);
  bool level_command(const std::string& mps, const std::string& base, const std::string& inc);

  // Set by a refused "setboard": moves are illegal and "go" does nothing until the next
  // "new" or "setboard".
  bool no_position;
};
