// Program entry: options, banner and the command shell.

#include <unistd.h>

#include <cstddef>
#include <iomanip>
#include <iostream>
#include <new>
#include <stdexcept>
#include <string>

#include "constants.h"
#include "shell.h"

namespace {

struct HelpRow {
  const char* usage;
  const char* description;
};

constexpr HelpRow HELP_COMMANDS[] = {
    {"help", "display this screen"},
    {"version", "display the version"},
    {"setboard", "set the board according to <fen> position"},
    {"perft", "count all nodes at each depth from the starting position"},
    {"divide", "count all nodes from each moves at the starting position"},
    {"testsuite <epd> [<time>]", "search each position of <epd> for <time> seconds"},
    {"perftsuite <epd>", "compare perft results to each position of <epd>"},
    {"xboard", "start XBoard protocole mode"},
    {"quit", "exit Quillmoth"},
};
static_assert(sizeof(HELP_COMMANDS) / sizeof(HELP_COMMANDS[0]) == 9, "one row per command");

constexpr HelpRow HELP_OPTIONS[] = {
    {"-c", "use colored output"},
    {"-l <file>", "write log to <file>"},
    {"-m <size>", "set material table size to <size> megabytes"},
    {"-t <size>", "set transposition table size to <size> megabytes"},
};

constexpr const char* TRY_HELP = "Try 'quillmoth -h' for more information.";

// Table sizes outside this range do not fit the 32-bit byte count or leave no entry.
constexpr int MIN_TABLE_MB = 1;
constexpr int MAX_TABLE_MB = 2047;
static_assert((static_cast<long long>(MAX_TABLE_MB) << 20) <= 0x7FFFFFFF, "bytes fit 32 bits");

void usage() {
  std::cout << "Usage: quillmoth [options]\n\nOptions:\n";
  std::cout << std::left;
  for (const HelpRow& row : HELP_OPTIONS) {
    std::cout << "  " << std::setw(15) << row.usage << std::setw(63) << row.description << '\n';
  }
  std::cout << "\nReport bugs to <quillmoth-bugs@users.noreply.quillmoth.org>\n";
}

// Megabytes as std::stoi reads them ("64MB" is 64); false for no number or out of range.
bool parse_table_size(const char* text, int& bytes) {
  int mb = 0;
  try {
    mb = std::stoi(text);
  } catch (const std::exception&) {
    return false;
  }
  if (mb < MIN_TABLE_MB || mb > MAX_TABLE_MB) return false;
  bytes = mb << 20;
  return true;
}

// Every command builds its tables anew; when they cannot be had at all, the run ends before
// it starts. Raw memory is enough to know, and costs nothing to touch.
bool tables_fit(const Settings& settings) {
  void* tt = ::operator new(static_cast<std::size_t>(settings.tt_bytes), std::nothrow);
  void* mt = ::operator new(static_cast<std::size_t>(settings.mt_bytes), std::nothrow);
  ::operator delete(tt);
  ::operator delete(mt);
  return tt != nullptr && mt != nullptr;
}

void report_no_memory(const Settings& settings) {
  std::cerr << "Cannot allocate the hash tables ("
            << (settings.tt_bytes >> 20) + (settings.mt_bytes >> 20) << " MB)\n"
            << TRY_HELP << '\n';
}

void help_command(Settings&) {
  std::cout << std::left;  // stays for the rest of the run
  for (const HelpRow& row : HELP_COMMANDS) {
    std::cout << std::setw(30) << row.usage << std::setw(50) << row.description << '\n';
  }
}

void version_command(Settings&) { std::cout << VERSION << '\n'; }

void setboard_command(Settings& settings) {
  std::string rest;
  std::getline(std::cin, rest);
  if (!rest.empty()) rest.erase(0, 1);
  settings.fen = rest;
}

struct Command {
  const char* word;
  void (*run)(Settings&);  // nullptr: ends the program
  bool ends_program;
};

constexpr Command COMMANDS[] = {
    {"help", help_command, false},
    {"version", version_command, false},
    {"setboard", setboard_command, false},
    {"perft", perft_command, false},
    {"divide", divide_command, false},
    {"testsuite", testsuite_command, false},
    {"perftsuite", perftsuite_command, false},
    {"xboard", xboard_command, true},
    {"quit", nullptr, true},
};

const Command* find_command(const std::string& word) {
  for (const Command& command : COMMANDS) {
    if (word == command.word) return &command;
  }
  return nullptr;
}

}  // namespace

int main(int argc, char* argv[]) {
  Settings settings;
  int option;
  while ((option = getopt(argc, argv, "chl:m:t:")) != -1) {
    switch (option) {
      case 'c':
        settings.color = true;
        break;
      case 'h':
        usage();
        return 0;
      case 'l':
        settings.log_file = optarg;
        break;
      case 'm':
      case 't':
        if (!parse_table_size(optarg, option == 'm' ? settings.mt_bytes : settings.tt_bytes)) {
          std::cerr << "Invalid argument '" << optarg << "'\n" << TRY_HELP << '\n';
          return 1;
        }
        break;
      default:  // getopt has written its own diagnostic
        std::cerr << TRY_HELP << '\n';
        return 1;
    }
  }

  if (!tables_fit(settings)) {
    report_no_memory(settings);
    return 1;
  }

  std::cout << "Quillmoth " << VERSION << "\n\n";
  settings.fen = DEFAULT_FEN;

  for (;;) {
    std::cout << "> ";
    std::string word;
    if (!(std::cin >> word)) word = "quit";
    const Command* command = find_command(word);
    if (!command) {
      std::cerr << "Invalid command '" << word << "'\n";
      continue;
    }
    // Memory can still run short later, when a command builds its tables.
    try {
      if (command->run) command->run(settings);
    } catch (const std::bad_alloc&) {
      report_no_memory(settings);
      return 1;
    }
    if (command->ends_program) return 0;
  }
}
