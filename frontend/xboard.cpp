#include "xboard.h"

#include <cmath>
#include <csignal>
#include <ctime>
#include <iostream>
#include <limits>
#include <memory>
#include <sstream>
#include <stdexcept>
#include <system_error>
#include <utility>

#include "constants.h"
#include "shell.h"

namespace {

// analyze=0: the protocol's default promises an analysis mode, which this engine has not.
const std::pair<std::string, std::string> XBOARD_FEATURES[5] = {
    {"myname", std::string("Quillmoth ") + VERSION},
    {"ping", "1"},
    {"setboard", "1"},
    {"analyze", "0"},
    {"done", "1"},
};

// The time control holds centiseconds in 32 bits.
constexpr int64_t MAX_SECONDS = std::numeric_limits<int32_t>::max() / 100;

// std::stoi's reading, without its exceptions.
bool read_int(const std::string& text, int& value) {
  try {
    value = std::stoi(text);
    return true;
  } catch (const std::logic_error&) {
    return false;
  }
}

bool argument(const std::vector<std::string>& words, size_t index, int& value) {
  return index < words.size() && read_int(words[index], value);
}

bool is_move_shape(const std::string& word) {
  return (word.size() == 4 || word.size() == 5) && word[0] >= 'a' && word[0] <= 'h' &&
         word[1] >= '1' && word[1] <= '8' && word[2] >= 'a' && word[2] <= 'h' &&
         word[3] >= '1' && word[3] <= '8';
}

}  // namespace

std::vector<std::string> split(std::string line) {
  std::istringstream stream(line);
  std::vector<std::string> words;
  std::string word;
  while (stream >> word) words.push_back(word);
  return words;
}

Xboard::Xboard(uint32_t tt_bytes, uint32_t mt_bytes, const std::string& log_file)
    : Protocol(tt_bytes, mt_bytes), log(log_file), force(true), no_position(false) {
  // A GUI may start with a move and "go", sending neither "protover" nor "new".
  new_game();
  set_board(DEFAULT_FEN);
}

Xboard::~Xboard() { wait(); }

void Xboard::wait() {
  if (thread.joinable()) thread.join();
}

void Xboard::stop_and_wait() {
  if (!thread.joinable()) return;
  // Force first, so the stopped search neither plays nor sends its move, and its thinking
  // output off under the console lock, so no line of it comes after this either.
  const bool was_force = force;
  const bool post = output_thinking;
  {
    std::lock_guard<std::mutex> lock(console_mutex());
    force = true;
    output_thinking = false;
  }
  time_control.aborted = true;
  wait();
  output_thinking = post;
  force = was_force;
}

void Xboard::finish_search() {
  // In force mode the running search's move is thrown away: no use waiting it out.
  if (force) {
    stop_and_wait();
  } else {
    wait();
  }
}

void Xboard::start_thinking() {
  // The search never clears the stop itself, so a "?" that comes before it has started its
  // clock still reaches it.
  time_control.aborted = false;
  try {
    thread = std::thread(&Xboard::think, this);
  } catch (const std::system_error& error) {
    send(LOG_FILE, LOG_DEBUG, "cannot start the thinking thread: ", error.what());
  }
}

void Xboard::note_unrecognized(const std::string& line) {
  send(LOG_FILE, LOG_DEBUG, "unrecognized command '", line, "'");
}

std::string Xboard::get_line() {
  std::string line;
  if (!std::getline(std::cin, line) || line.empty()) return "quit";
  // "ping" logs its line once the search it waits for has answered.
  if (line.compare(0, 4, "ping") != 0) send(LOG_FILE, LOG_IN, line);
  return line;
}

void Xboard::loop() {
  std::signal(SIGINT, SIG_IGN);
  // Every reply is flushed by its own line end; a flush of std::cout before each read would
  // only reach into the thinking thread's output.
  std::cin.tie(nullptr);
  {
    std::lock_guard<std::mutex> lock(console_mutex());
    log << std::endl;
  }
  const std::time_t now = std::time(nullptr);
  const char* date_text = std::ctime(&now);
  std::string date = date_text ? date_text : "";
  if (!date.empty() && date.back() == '\n') date.pop_back();
  send(LOG_FILE, LOG_DEBUG, "[", date, "] ", "Quillmoth ", VERSION);
  send(LOG_FILE, LOG_IN, "xboard");

  for (;;) {
    const std::string line = get_line();
    if (line == "quit") break;
    if (!execute(line, split(line))) note_unrecognized(line);
  }
  finish_search();
}

bool Xboard::execute(const std::string& line, const std::vector<std::string>& words) {
  if (words.empty()) return false;
  const std::string& command = words[0];
  int number = 0;

  if (command == "protover") {
    if (!argument(words, 1, number)) return false;
    if (number == 2) {
      for (const auto& feature : XBOARD_FEATURES) {
        const bool flag = feature.second == "0" || feature.second == "1";
        const char* quote = flag ? "" : "\"";
        send(LOG_BOTH, LOG_OUT, "feature ", feature.first, "=", quote, feature.second, quote);
      }
    }
    return true;
  }
  if (command == "accepted" || command == "rejected") return true;
  if (command == "new") {
    stop_and_wait();
    new_game();
    set_board(DEFAULT_FEN);
    // The clocks start the control again, as the GUI's do.
    time_control.new_game();
    no_position = false;
    max_depth = DEFAULT_MAX_DEPTH;
    force = false;
    return true;
  }
  if (command == "setboard") {
    if (words.size() < 2) return false;
    stop_and_wait();
    new_game();
    const std::string fen = line.substr(9);
    no_position = !set_board(fen);
    // The refused text is named, as the shell names it. PyChess ends an analysis with an
    // empty board even where none was promised, and shows no refusal that names that board.
    if (no_position) send(LOG_BOTH, LOG_OUT, "tellusererror Illegal position '", fen, "'");
    // A GUI sets a game up in force mode and sends the opponent's move before "go": that
    // move must not start a search.
    return true;
  }
  if (command == "go") {
    if (no_position) return true;
    // One move for the side to move now: a search still running would add a second.
    stop_and_wait();
    force = false;
    start_thinking();
    return true;
  }
  if (command == "?") {
    time_control.aborted = true;
    return true;
  }
  if (command == "force") {
    // What a running search would still find is thrown away: stop it now.
    stop_and_wait();
    force = true;
    return true;
  }
  if (command == "ping") {
    if (!argument(words, 1, number)) return false;
    finish_search();
    send(LOG_FILE, LOG_IN, line);
    send(LOG_BOTH, LOG_OUT, "pong ", number);
    return true;
  }
  if (command == "level") {
    if (words.size() < 3) return false;
    return level_command(words[1], words[2], words.size() > 3 ? words[3] : "0");
  }
  if (command == "time") {
    if (!argument(words, 1, number)) return false;
    finish_search();
    // A clock run below zero leaves no time, not a negative budget.
    set_remaining_time(number < 0 ? 0 : number);
    return true;
  }
  if (command == "otim" || command == "hard") return true;
  if (command == "sd") {
    if (!argument(words, 1, number)) return false;
    finish_search();
    // Below one ply the search finds no move, and no move would claim the game is over.
    max_depth = number < 1 ? 1 : number;
    return true;
  }
  if (command == "undo" || command == "remove") {
    finish_search();
    undo_move();
    if (command == "remove") undo_move();
    return true;
  }
  if (command == "post" || command == "nopost") {
    finish_search();
    set_output_thinking(command == "post");
    return true;
  }
  if (is_move_shape(command) && move_command(command)) return true;
  if (command == "verbose") {
    finish_search();
    verbosity = 2;
    return true;
  }
  return false;
}

bool Xboard::level_command(const std::string& mps, const std::string& base,
                           const std::string& inc) {
  // 0 moves: the base is for the whole game.
  int moves = 0;
  if (!read_int(mps, moves) || moves < 0) return false;
  int minutes = 0;
  int seconds = 0;
  const std::string::size_type colon = base.find(':');
  if (!read_int(base.substr(0, colon), minutes) || minutes < 0) return false;
  if (colon != std::string::npos && (!read_int(base.substr(colon + 1), seconds) || seconds < 0)) {
    return false;
  }
  const int64_t total = static_cast<int64_t>(minutes) * 60 + seconds;
  if (total > MAX_SECONDS) return false;
  // The increment may be a fraction of a second, as in "level 0 0:10 0.1".
  double increment = 0;
  try {
    increment = std::stod(inc);
  } catch (const std::logic_error&) {
    return false;
  }
  if (!(increment >= 0 && increment <= MAX_SECONDS)) return false;
  finish_search();
  set_time(moves, static_cast<int>(total), static_cast<int>(std::lround(increment * 100)));
  return true;
}

bool Xboard::move_command(const std::string& word) {
  // Parsing reads the board, which a running search changes.
  finish_search();
  if (no_position) {
    send(LOG_BOTH, LOG_OUT, "Illegal move: ", word);
    return true;
  }
  if (parse_move(word).is_null()) return false;
  send(LOG_FILE, LOG_DEBUG, "move '", word, "' successfully parsed");
  if (!play_move(word)) {
    send(LOG_BOTH, LOG_OUT, "Illegal move: ", word);
  } else if (!force) {
    start_thinking();
  }
  return true;
}

void Xboard::think() {
  if (verbosity > 1) {
    std::lock_guard<std::mutex> lock(console_mutex());
    log << LOG_FILE << board << std::endl;
  }
  const std::string m = search_move(false);
  std::string reply;
  if (m == "LOST") {
    reply = current_position().side == BLACK ? "1-0 {White mates}" : "0-1 {Black mates}";
  } else if (m == "DRAW") {
    reply = "1/2-1/2 {Stalemate}";
  } else {
    if (force) return;
    play_move(m);
    const int64_t used = time_control.elapsed();
    note_time_used(used);
    // The engine's own clock runs on between the GUI's reports, and without them.
    time_control.move_played(used);
    // The statistics take the console lock themselves.
    if (verbosity > 1) print_tables_usage();
    reply = "move " + m;
  }
  send(LOG_BOTH, LOG_OUT, reply);
}

void Xboard::note_time_used(int64_t elapsed) {
  const int32_t per_move = time_control.time_per_move();
  const float elapsed_seconds = static_cast<float>(elapsed) * 0.01f;
  const float per_move_seconds = static_cast<float>(per_move) * 0.01f;
  std::lock_guard<std::mutex> lock(console_mutex());
  log << LOG_FILE << LOG_DEBUG << elapsed_seconds << " of " << per_move_seconds << " second"
      << (per_move == 100 ? "" : "s") << " used to play" << std::endl;
  if (verbosity > 1) log << std::endl;
}

void xboard_command(Settings& settings) {
  // The character that ended the word; the rest of that line is the loop's first line.
  std::cin.get();
  auto xboard = std::make_unique<Xboard>(settings.tt_bytes, settings.mt_bytes, settings.log_file);
  xboard->loop();
}
