/*
 * Checks the conversions between UTF-8 and the code pages 1252 and 437 in both directions.
 * Converting towards a code page answers with an optional, so text that does not fit shows up as a
 * missing value.
 */
#include "platform/codec/codec.h"

#include <gtest/gtest.h>

using namespace orbilo::codec;

TEST(Cp1252, EveryByteRoundTripsThroughUtf8) {
  std::string all;
  for (int b = 0; b < 256; ++b) all += static_cast<char>(b);
  const auto back = utf8ToCp1252(cp1252ToUtf8(all));
  ASSERT_TRUE(back.has_value());
  EXPECT_EQ(*back, all);
}

TEST(Cp1252, GermanTextAndEuroConvert) {
  // The literals are split because a hex escape takes in every hex digit after it: \x9F directly
  // before "e" would be read as one number.
  EXPECT_EQ(utf8ToCp1252("Gr\xC3\xBC\xC3\x9F"
                         "e \xE2\x82\xAC"),
            std::string("Gr\xFC\xDF"
                        "e \x80"));
  EXPECT_EQ(cp1252ToUtf8("\x84"
                         "Zitat\x93"),
            "\xE2\x80\x9EZitat\xE2\x80\x9C");
}

TEST(Cp1252, RefusesWhatItCannotHold) {
  EXPECT_FALSE(utf8ToCp1252("Emoji \xF0\x9F\x98\x80").has_value());
  EXPECT_EQ(firstNonCp1252("ok \xE2\x84\x96 x"), U'\u2116');
  EXPECT_FALSE(firstNonCp1252("M\xC3\xBC"
                              "ller")
                   .has_value());
  EXPECT_FALSE(utf8ToCp1252("\xC3").has_value()) << "truncated UTF-8 is refused";
  EXPECT_FALSE(utf8ToCp1252("\xC0\x80").has_value()) << "overlong UTF-8 is refused";
}

TEST(Cp437, BoxDrawingAndUmlauts) {
  EXPECT_EQ(cp437ToUtf8("\xC9\xCD\xBB"), "\xE2\x95\x94\xE2\x95\x90\xE2\x95\x97");
  EXPECT_EQ(utf8ToCp437("\xC3\xA4\xC3\xB6\xC3\xBC\xC3\x9F"), std::string("\x84\x94\x81\xE1"));
  EXPECT_FALSE(utf8ToCp437("\xE2\x82\xAC").has_value()) << "no euro sign in code page 437";
  EXPECT_EQ(cp437Glyph(0x01), U'\u263A');
  EXPECT_EQ(cp437Glyph(0x00), U' ');
  // Each upper-half byte needs a character of its own, or the way back would give another byte.
  for (int b = 0x80; b < 256; ++b) {
    EXPECT_EQ(unicodeToCp437(cp437ToUnicode(static_cast<unsigned char>(b))), b) << b;
  }
}
