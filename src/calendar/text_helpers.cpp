// Small text operations used when building slot labels and when printing
// breaks long texts into words.

#include <string>

#include "calendar/date_calc.h"

namespace orbilo::calendar {

void DateCalc::padWithZeros(int width, std::string& text) {
  if (width > 0 && text.size() < static_cast<std::size_t>(width)) {
    text.insert(0, static_cast<std::size_t>(width) - text.size(), '0');
  }
}

void DateCalc::prependChar(char c, std::string& text) { text.insert(text.begin(), c); }

// A NUL ends the text as it would a C string, so fixed buffers may be passed
// whole.
std::size_t DateCalc::nextWord(std::string_view text, std::string_view delimiters) {
  const std::string_view body = text.substr(0, text.find('\0'));
  const auto isDelimiter = [delimiters](char c) { return delimiters.find(c) != std::string_view::npos; };
  std::size_t i = 0;
  while (i < body.size() && !isDelimiter(body[i])) ++i;
  while (i < body.size() && isDelimiter(body[i])) ++i;
  return i < body.size() ? i : std::string::npos;
}

}  // namespace orbilo::calendar
