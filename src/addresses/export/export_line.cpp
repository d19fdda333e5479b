/*
 * Builds one output line from a record by passing each chosen field through cleaning, formula
 * guarding and quoting, in that order. The three steps depend on each other: the guard judges the
 * cleaned text, and the quoting encloses the guard's apostrophe. Separators count by their first
 * byte throughout, and an empty one matches nothing.
 */
#include "addresses/export/export_line.h"

namespace orbilo::addresses {

namespace {

std::string firstByte(const std::string& text) { return text.substr(0, 1); }

bool needsQuotes(std::string_view field, const ExportSettings& s) {
  for (const char c : field) {
    if (c == '"' || c == '\r' || c == '\n') return true;
    if (!s.fieldSeparator.empty() && c == s.fieldSeparator[0]) return true;
    if (!s.recordSeparator.empty() && c == s.recordSeparator[0]) return true;
  }
  return false;
}

// Control bytes other than the line breaks would be taken by readers for
// separators or garbage; a separator that is itself a control byte (a tab)
// stays and is quoted.
std::string withoutControls(std::string_view field, const ExportSettings& s) {
  std::string out(field);
  for (char& c : out) {
    // Without the unsigned cast a letter such as 0xE4 could be negative where char is signed, and
    // would be blanked as a control byte.
    const auto u = static_cast<unsigned char>(c);
    const bool separator = (!s.fieldSeparator.empty() && c == s.fieldSeparator[0]) ||
                           (!s.recordSeparator.empty() && c == s.recordSeparator[0]);
    if (u < 0x20 && c != '\r' && c != '\n' && !separator) c = ' ';
  }
  return out;
}

bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// Digits, blanks and "+-/()." only: phone numbers, a dash for "none".
bool numbersOnly(std::string_view field) {
  for (const char c : field)
    if (!(c >= '0' && c <= '9') && !isBlank(c) &&
        std::string_view("+-/().").find(c) == std::string_view::npos)
      return false;
  return true;
}

}  // namespace

bool startsFormula(std::string_view field) {
  if (field.empty()) return false;
  // Tested before the loop, which would skip these two as blanks and lose the fact that they came
  // first.
  if (field.front() == '\t' || field.front() == '\r') return true;
  std::size_t i = 0;
  while (i < field.size() && isBlank(field[i])) ++i;
  if (i == field.size()) return false;
  switch (field[i]) {
    case '=':
    case '@': return true;
    case '+':
    // "-12/3" stays as it is, while "-A1" is guarded because of its letter.
    case '-': return !numbersOnly(field);
    default: return false;
  }
}

// With the guard on, =1+"a" becomes '=1+"a" and is then written as "'=1+""a""".
std::string exportFieldText(const ExportSettings& settings, std::string_view field) {
  std::string clean = withoutControls(field, settings);
  if (settings.guardFormulas && startsFormula(clean)) clean.insert(0, 1, '\'');
  if (settings.quoting == Quoting::AsNeeded && !needsQuotes(clean, settings)) return clean;
  std::string quoted = "\"";
  for (const char c : clean) {
    if (c == '"') quoted += '"';
    quoted += c;
  }
  quoted += '"';
  return quoted;
}

std::string exportLine(const ExportSettings& settings, const AddressRecord& rec) {
  const std::string separator = firstByte(settings.fieldSeparator);
  std::string line;
  // A flag rather than i > 0, since the first chosen field may be any of the nine: with only
  // street and fax chosen, one separator is written.
  bool first = true;
  for (std::size_t i = 0; i < kExportFieldCount; ++i) {
    if (!settings.fields[i]) continue;
    if (!first) line += separator;
    first = false;
    line += exportFieldText(settings, rec.get(exportFieldOf(static_cast<int>(i))));
  }
  line += firstByte(settings.recordSeparator);
  line += kLineEnd;
  return line;
}

}  // namespace orbilo::addresses
