#pragma once
// The output stream of XBoard mode: to the console, to a log file, or to both. In the file each
// message begins with a prefix telling received lines, sent lines and engine notes apart.

#include <fstream>
#include <ostream>
#include <string>

enum LogMode : int { LOG_CONSOLE = 0, LOG_FILE = 1, LOG_BOTH = 2 };

enum LogDirection : int { LOG_IN = 0, LOG_OUT = 1, LOG_DEBUG = 2 };

inline constexpr const char* LOG_PREFIXES[3] = {">> ", "<< ", "## "};

// Holds no lock: the XBoard front end writes each message as one unit under console_mutex().
class Log : public std::ostream {
 public:
  // An empty name means no log file. The file is opened for appending; a file that cannot be
  // opened leaves the Log writing to the console only, silently.
  explicit Log(const std::string& file_name);

  // Selects the outputs; the mode stays until the next one is written.
  Log& operator<<(LogMode mode);
  // Writes the direction's prefix to the file only.
  Log& operator<<(LogDirection direction);
  Log& operator<<(std::ostream& (*manipulator)(std::ostream&));

  template <typename T>
  Log& operator<<(const T& value) {
    if (console_on) console << value;
    if (file_on && file.is_open()) file << value;
    return *this;
  }

 private:
  // Its own stream on std::cout's buffer, so formatting set on std::cout does not reach it.
  std::ostream console;
  bool console_on;
  std::ofstream file;
  bool file_on;
};
