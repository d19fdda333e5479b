#pragma once
// What a .vcf file's bytes become before its cards are read.
//
// Address books write vCards in several ways: UTF-8 with or without a
// byte-order mark, UTF-16 (with a mark, or without one when the first
// character shows the byte order), Windows-1252 from old programs; lines end
// in CR LF, LF or a CR alone. Folding is undone on the bytes before the
// encoding is judged, so a fold that falls inside a UTF-8 sequence (as
// writers that fold at 75 octets do) does not make the file look like
// Windows-1252.

#include <string>
#include <string_view>
#include <vector>

namespace orbilo::addresses::vcard {

struct FileLines {
  std::vector<std::string> lines;  // logical lines, UTF-8, none empty
  bool readAsWindows1252 = false;  // the bytes were not UTF-8
  bool badUtf16 = false;           // marked UTF-16 that does not decode: no lines
};

[[nodiscard]] FileLines readFileLines(std::string_view bytes);

}  // namespace orbilo::addresses::vcard
