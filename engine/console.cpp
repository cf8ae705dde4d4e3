/*
 * Hands every caller the same mutex, constructed once on the first call even when threads race.
 */
#include "console.h"

std::mutex& console_mutex() {
  static std::mutex m;
  return m;
}
