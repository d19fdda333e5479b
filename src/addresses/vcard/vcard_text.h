#pragma once
// The text rules of vCard (RFC 6350 section 3): escaping of text values,
// folding of long lines at 75 octets, and the content line
//   [group "."] name *(";" param) ":" value
// Everything here is UTF-8.

#include <string>
#include <string_view>
#include <vector>

namespace orbilo::addresses::vcard {

// Backslash, comma and semicolon get a backslash; a line break (CR LF, CR
// or LF) becomes "\n".
// Control characters other than the tab are left out.
[[nodiscard]] std::string escapeText(std::string_view text);

// The reverse: "\n" and "\N" give LF, "\x" gives x for any other x.
[[nodiscard]] std::string unescapeText(std::string_view text);

// Splits a value at the separator where it is not escaped; the pieces stay
// escaped.
[[nodiscard]] std::vector<std::string> splitUnescaped(std::string_view value, char separator);

// The line folded to at most 75 octets a line (never inside a UTF-8
// sequence), continuation lines beginning with a blank, each line ending
// with CR LF.
[[nodiscard]] std::string foldLine(std::string_view line);

// Joins folded lines (a line break followed by a blank or tab continues the
// line) and splits the text into its logical lines; CR LF, LF and a CR
// alone each end a line.
[[nodiscard]] std::vector<std::string> unfoldLines(std::string_view text);

struct Parameter {
  std::string name;                 // upper case
  std::vector<std::string> values;  // as written, quotes removed, split at commas
};

struct ContentLine {
  std::string name;  // upper case, without its group
  std::vector<Parameter> parameters;
  std::string value;  // still escaped
  // The values of every TYPE parameter, lower case (vCard 2.1's bare
  // parameters such as ";HOME" count as types).
  [[nodiscard]] std::vector<std::string> types() const;
  [[nodiscard]] const Parameter* parameter(std::string_view name) const;
};

// false when the line has no ":" or no name.
[[nodiscard]] bool parseContentLine(std::string_view line, ContentLine& out);

}  // namespace orbilo::addresses::vcard
