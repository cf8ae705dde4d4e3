#pragma once
// Decimal integers at the front of a text, read as stream extraction reads them: an optional
// sign ("+", or "-" for signed types only), then digits, up to the first other character.

#include <charconv>
#include <cstddef>
#include <string_view>
#include <system_error>
#include <type_traits>

struct LeadingInteger {
  bool found = false;     // a sign and digits, or digits alone
  bool in_range = false;  // the value fits the type; when false the value is untouched
  std::size_t used = 0;   // characters read, sign included
};

template <class T>
LeadingInteger read_integer(std::string_view text, T& value) {
  static_assert(std::is_integral_v<T>, "integers only");
  LeadingInteger result;
  std::size_t start = 0;
  if (!text.empty() && text[0] == '+') {
    start = 1;
    // "+-5" is no number; std::from_chars would read the "-5".
    if (text.size() > 1 && text[1] == '-') return result;
  }
  const char* first = text.data() + start;
  const auto [end, error] = std::from_chars(first, text.data() + text.size(), value);
  if (error == std::errc::invalid_argument) return result;
  result.found = true;
  result.in_range = error == std::errc();
  result.used = static_cast<std::size_t>(end - text.data());
  return result;
}
