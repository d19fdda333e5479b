/*
 * Converts between vCard's written form and plain text, without state between calls. For reading,
 * unfoldLines gives logical lines, parseContentLine takes one apart, splitUnescaped divides its
 * value, and unescapeText comes last, on the single pieces: unescaping earlier would make escaped
 * separators look like real ones. For writing, escapeText prepares a value and foldLine wraps the
 * finished line.
 */
#include "addresses/vcard/vcard_text.h"

#include <algorithm>
#include <cctype>

#include "platform/codec/ascii_case.h"

namespace orbilo::addresses::vcard {

namespace {

// Counts a line's octets without its CR LF but with the leading blank of a continuation.
constexpr std::size_t kMaxOctets = 75;

// The cast to unsigned char is needed because std::toupper is undefined for negative values other
// than EOF.
std::string upper(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return out;
}

// Matches bytes of the form 10xxxxxx: "ü" is C3 BC, and only BC passes.
bool isContinuationByte(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

// Splits a parameter's value text at commas outside double quotes and drops
// the quotes.
std::vector<std::string> parameterValues(std::string_view text) {
  // Starts with one empty value, so "TYPE=" yields one empty string and not an empty list;
  // ContentLine::types() relies on this.
  std::vector<std::string> values(1);
  bool quoted = false;
  for (const char c : text) {
    if (c == '"') {
      quoted = !quoted;
    } else if (c == ',' && !quoted) {
      values.emplace_back();
    } else {
      values.back() += c;
    }
  }
  return values;
}

}  // namespace

std::string escapeText(std::string_view text) {
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '\\' || c == ',' || c == ';') {
      out += '\\';
      out += c;
    } else if (c == '\r' || c == '\n') {
      // Steps over the LF of a CR LF so that the pair gives one "\n", not two.
      if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
      out += "\\n";
    } else if ((static_cast<unsigned char>(c) < 0x20 && c != '\t') || c == 0x7F) {
      // Other control characters: a vCard value may hold none (RFC 6350),
      // and the card may be read on a terminal.
    } else if (c == '\xC2' && i + 1 < text.size() && static_cast<unsigned char>(text[i + 1]) >= 0x80 &&
               static_cast<unsigned char>(text[i + 1]) <= 0x9F) {
      ++i;  // a C1 control, likewise
    } else {
      out += c;
    }
  }
  return out;
}

std::string unescapeText(std::string_view text) {
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    // A backslash at the very end has nothing to escape and is kept.
    if (text[i] != '\\' || i + 1 == text.size()) {
      out += text[i];
      continue;
    }
    const char next = text[++i];
    out += next == 'n' || next == 'N' ? '\n' : next;
  }
  return out;
}

std::vector<std::string> splitUnescaped(std::string_view value, char separator) {
  std::vector<std::string> pieces(1);
  for (std::size_t i = 0; i < value.size(); ++i) {
    // Copies the backslash and the character after it together, so an escaped separator is not
    // seen as one: "a\;b;c" gives "a\;b" and "c".
    if (value[i] == '\\' && i + 1 < value.size()) {
      pieces.back() += value[i];
      pieces.back() += value[++i];
    } else if (value[i] == separator) {
      pieces.emplace_back();
    } else {
      pieces.back() += value[i];
    }
  }
  return pieces;
}

std::string foldLine(std::string_view line) {
  std::string out;
  std::size_t limit = kMaxOctets;  // the first line; later ones lose one octet to the blank
  while (line.size() > limit) {
    // Moves the cut back to the start of a UTF-8 sequence. line[cut] exists because the loop runs
    // only while the line is longer than the limit. An ASCII line of 160 octets is cut into 75, 74
    // and 11.
    std::size_t cut = limit;
    while (cut > 0 && isContinuationByte(line[cut])) --cut;
    out += line.substr(0, cut);
    out += "\r\n ";
    line.remove_prefix(cut);
    limit = kMaxOctets - 1;
  }
  out += line;
  out += "\r\n";
  return out;
}

std::vector<std::string> unfoldLines(std::string_view text) {
  std::vector<std::string> lines;
  std::string current;
  bool haveLine = false;
  std::size_t i = 0;
  // The "<=" allows one more round at the end of the text, where an empty piece pushes out the
  // last line if the text ends in a break.
  while (i <= text.size()) {
    std::size_t end = text.find_first_of("\r\n", i);
    if (end == std::string_view::npos) end = text.size();
    const std::string_view piece = text.substr(i, end - i);
    // Treats CR LF as one break. Otherwise the LF would end an empty line, and a following
    // continuation would be joined to that instead of to its own line.
    if (end + 1 < text.size() && text[end] == '\r' && text[end + 1] == '\n') ++end;
    if (haveLine && !piece.empty() && (piece.front() == ' ' || piece.front() == '\t')) {
      // Removes just the one folding character; further blanks belong to the value.
      current += piece.substr(1);
    } else {
      if (haveLine) lines.push_back(current);
      current = std::string(piece);
      haveLine = true;
    }
    i = end + 1;
  }
  if (haveLine && !current.empty()) lines.push_back(current);
  lines.erase(std::remove(lines.begin(), lines.end(), std::string()), lines.end());
  return lines;
}

std::vector<std::string> ContentLine::types() const {
  std::vector<std::string> out;
  for (const Parameter& p : parameters) {
    if (p.name == "TYPE") {
      // TYPE="work,voice" is a list too.
      for (const std::string& v : p.values)
        for (const std::string& t : splitUnescaped(v, ',')) out.push_back(codec::asciiLower(t));
    } else if (p.values.empty()) {
      // The value list is empty only for a parameter written without "=".
      out.push_back(codec::asciiLower(p.name));
    }
  }
  return out;
}

// The name must be given in upper case. The pointer refers into parameters and is valid only while
// that vector is unchanged.
const Parameter* ContentLine::parameter(std::string_view name) const {
  for (const Parameter& p : parameters)
    if (p.name == name) return &p;
  return nullptr;
}

bool parseContentLine(std::string_view line, ContentLine& out) {
  // Clears what an earlier line left behind. After a return of false, out may still hold a value,
  // so callers must not use it.
  out = {};
  // The name and the parameters end at the first ":" outside quotes.
  std::size_t colon = std::string_view::npos;
  bool quoted = false;
  for (std::size_t i = 0; i < line.size(); ++i) {
    if (line[i] == '"') quoted = !quoted;
    if (line[i] == ':' && !quoted) {
      colon = i;
      break;
    }
  }
  if (colon == std::string_view::npos || colon == 0) return false;
  out.value = std::string(line.substr(colon + 1));
  std::vector<std::string> parts(1);
  quoted = false;
  for (const char c : line.substr(0, colon)) {
    // The quotes are kept in the part, because parameterValues needs them to tell a quoted comma
    // from a separating one.
    if (c == '"') quoted = !quoted;
    if (c == ';' && !quoted) {
      parts.emplace_back();
    } else {
      parts.back() += c;
    }
  }
  std::string name = parts.front();
  // Drops the group: "item1.TEL" becomes "TEL".
  if (const auto dot = name.find('.'); dot != std::string::npos) name = name.substr(dot + 1);
  if (name.empty()) return false;
  out.name = upper(name);
  for (std::size_t i = 1; i < parts.size(); ++i) {
    const auto eq = parts[i].find('=');
    Parameter p;
    if (eq == std::string::npos) {
      p.name = upper(parts[i]);
    } else {
      p.name = upper(parts[i].substr(0, eq));
      p.values = parameterValues(parts[i].substr(eq + 1));
    }
    out.parameters.push_back(std::move(p));
  }
  return true;
}

}  // namespace orbilo::addresses::vcard
