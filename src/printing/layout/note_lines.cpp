/*
 * Breaks a note into indented print lines: chunks cuts it at word starts and decodes it, and
 * noteLines packs the pieces, counting code points rather than bytes.
 */
#include "printing/layout/note_lines.h"

#include <algorithm>

#include "calendar/date_calc.h"
#include "platform/codec/codec.h"

namespace orbilo::printing {
namespace {

constexpr std::string_view kDelimiters = "!, .():;";

// Chunks as the word stepper finds them.
std::vector<std::u32string> chunks(std::string_view note) {
  std::vector<std::u32string> out;
  std::size_t start = 0;
  while (start < note.size()) {
    const std::size_t next = calendar::DateCalc::nextWord(note.substr(start), kDelimiters);
    // A result of npos or 0 takes the whole rest as one chunk, so start moves forward on each
    // pass.
    const std::size_t end = next == std::string_view::npos || next == 0 ? note.size() : start + next;
    const auto decoded = codec::decodeUtf8(note.substr(start, end - start));
    out.push_back(decoded ? *decoded : std::u32string(note.begin() + start, note.begin() + end));
    start = end;
  }
  return out;
}

std::string encode(const std::u32string& text) { return codec::encodeUtf8(text); }

}  // namespace

std::vector<std::string> noteLines(std::string_view note, int width, std::string_view indent) {
  std::vector<std::string> lines;
  // At least 1, even when the indent is wider than the line; with no room the hard cut below would
  // never shorten its chunk.
  const std::size_t room = static_cast<std::size_t>(std::max(1, width - static_cast<int>(indent.size())));
  std::u32string line;
  const auto flush = [&] {
    lines.push_back(std::string(indent) + encode(line));
    line.clear();
  };
  for (std::u32string chunk : chunks(note)) {
    if (!line.empty() && line.size() + chunk.size() > room) flush();
    while (chunk.size() > room) {
      if (!line.empty()) flush();
      line = chunk.substr(0, room);
      chunk.erase(0, room);
      flush();
    }
    line += chunk;
  }
  // An empty note still gives one line, holding just the indent.
  if (!line.empty() || lines.empty()) flush();
  return lines;
}

}  // namespace orbilo::printing
