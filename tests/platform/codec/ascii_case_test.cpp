#include "platform/codec/ascii_case.h"

#include <gtest/gtest.h>

namespace orbilo::codec {
namespace {

TEST(AsciiLower, FoldsOnlyTheAsciiLetters) {
  const struct {
    std::string_view in, out;
  } cases[] = {
      {"ADRESSEN.DT", "adressen.dt"},
      {"@AZ[`az{", "@az[`az{"},          // the neighbours of A..Z stay
      {"M\xC3\x84RZ", "m\xC3\x84rz"},    // UTF-8 "MÄRZ": the umlaut's bytes stay
      {"\xC4\xD6\xDC", "\xC4\xD6\xDC"},  // Windows-1252 "ÄÖÜ" stays
      {"", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(asciiLower(c.in), c.out) << c.in;
  static_assert(asciiLower('Q') == 'q' && asciiLower('q') == 'q' && asciiLower('\xC4') == '\xC4');
}

}  // namespace
}  // namespace orbilo::codec
