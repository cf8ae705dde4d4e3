/*
 * Splits one stream of output between std::cout's buffer and a log file, as two flags decide that
 * a mode value switches between messages.
 */
#include "log.h"

#include <iostream>

Log::Log(const std::string& file_name)
    : std::ostream(std::cout.rdbuf()), console(std::cout.rdbuf()), console_on(true), file_on(false) {
  if (!file_name.empty()) {
    file.open(file_name, std::ios::out | std::ios::app);
    file_on = true;
  }
}

Log& Log::operator<<(LogMode mode) {
  switch (mode) {
    case LOG_CONSOLE:
      console_on = true;
      file_on = false;
      break;
    case LOG_FILE:
      console_on = false;
      file_on = true;
      break;
    case LOG_BOTH:
      console_on = true;
      file_on = true;
      break;
  }
  return *this;
}

Log& Log::operator<<(LogDirection direction) {
  // file_on alone is not enough: LOG_FILE sets it even when no file was named, so is_open is asked
  // before the prefix is written.
  if (direction >= LOG_IN && direction <= LOG_DEBUG && file_on && file.is_open()) {
    file << LOG_PREFIXES[direction];
  }
  return *this;
}

Log& Log::operator<<(std::ostream& (*manipulator)(std::ostream&)) {
  if (console_on) manipulator(console);
  if (file_on && file.is_open()) manipulator(file);
  return *this;
}
