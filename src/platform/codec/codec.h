#pragma once
// The one place where file and screen bytes meet Unicode.
//
// Planner files hold texts in Windows-1252, the installer's text screen uses
// code page 437. Everything above this module works with Unicode (UTF-8
// std::string here, QString in Qt code). Conversion to a code page is
// all-or-nothing: a text holding a character the code page cannot represent
// is refused (std::nullopt), never stored mangled.

#include <optional>
#include <string>
#include <string_view>

namespace orbilo::codec {

// Single characters. The five bytes Windows-1252 leaves undefined (0x81, 0x8D,
// 0x8F, 0x90, 0x9D) map to the C1 control of the same value, so every byte
// round-trips.
char32_t cp1252ToUnicode(unsigned char byte);
std::optional<unsigned char> unicodeToCp1252(char32_t ch);

// Code page 437 as text: 0x00-0x7F are ASCII, 0x80-0xFF the accented letters,
// box drawing and symbols.
char32_t cp437ToUnicode(unsigned char byte);
std::optional<unsigned char> unicodeToCp437(char32_t ch);
// As drawn on a text screen: 0x01-0x1F and 0x7F are pictures (smileys, arrows,
// the house), 0x00 is a blank.
char32_t cp437Glyph(unsigned char byte);

// UTF-8. Decoding fails on malformed input (std::nullopt).
std::optional<std::u32string> decodeUtf8(std::string_view utf8);
std::string encodeUtf8(std::u32string_view text);
void appendUtf8(std::string& out, char32_t ch);

// UTF-16 bytes (no byte-order mark) as UTF-8; std::nullopt for an odd number
// of bytes or a surrogate without its partner.
std::optional<std::string> utf16ToUtf8(std::string_view bytes, bool littleEndian);

// Whole texts. The *ToUtf8 directions always succeed.
std::string cp1252ToUtf8(std::string_view bytes);
std::optional<std::string> utf8ToCp1252(std::string_view utf8);
std::string cp437ToUtf8(std::string_view bytes);
std::optional<std::string> utf8ToCp437(std::string_view utf8);

// The first character of a UTF-8 text that Windows-1252 cannot hold, for the
// message that refuses it; std::nullopt when every character fits (or the
// text is not valid UTF-8, which utf8ToCp1252 refuses as a whole).
std::optional<char32_t> firstNonCp1252(std::string_view utf8);

// A control character: C0 (U+0000..U+001F), DEL and C1 (U+0080..U+009F).
// A terminal acts on them (ESC and CSI begin its escape sequences), and
// RFC 5545 allows none in a text but the tab.
bool isControl(char32_t ch);
// The text as it may stand on a terminal or in a report line: tabs and line
// breaks become blanks (line breaks stay with keepLineBreaks, CRLF as LF),
// every other control character and every byte that is no UTF-8 becomes
// U+FFFD, so that nothing in it can act on the terminal.
std::string printableUtf8(std::string_view utf8, bool keepLineBreaks);

}  // namespace orbilo::codec
