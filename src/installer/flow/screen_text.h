#pragma once
// Texts for the text screen. The installer's own texts are written here in
// UTF-8 and turned into code page 437 once, where they are drawn; every one
// of them fits the code page. Texts from outside (a file, a file name) may
// not: their unrepresentable characters are shown as "?".

#include <string>
#include <string_view>

namespace orbilo::installer {

// Code page 437 bytes of a UTF-8 text; '?' for what the code page lacks and
// for malformed UTF-8.
[[nodiscard]] std::string screenText(std::string_view utf8);

// UTF-8 of code page 437 bytes typed into a field.
[[nodiscard]] std::string fromScreenText(std::string_view cp437);

}  // namespace orbilo::installer
