/*
 * Feeds terminal bytes one at a time to a KeyDecoder and compares the key codes that come out. An
 * Esc byte may be the key itself or the start of a sequence, so the decoder holds it back until
 * more bytes or a flush, which stands for a pause in typing, settle the matter. A table covers the
 * byte sequences; two more tests look at the waiting state and at the scan codes.
 */
#include "platform/console/key_decoder.h"

#include <gtest/gtest.h>

#include <cctype>
#include <string>
#include <vector>

namespace orbilo::console {
namespace {

using keys::KeyCode;

// Uses a new decoder for each call, so no half-read sequence carries over from one case to the
// next.
std::vector<KeyCode> decode(const std::string& bytes, bool pauseAtEnd = true) {
  KeyDecoder decoder;
  std::vector<KeyCode> out;
  for (const char c : bytes) decoder.feed(static_cast<std::uint8_t>(c), out);
  if (pauseAtEnd) decoder.flush(out);
  return out;
}

struct DecodeCase {
  const char* what;
  std::string bytes;
  std::vector<KeyCode> keys;
};

class KeyDecoderTest : public ::testing::TestWithParam<DecodeCase> {};

TEST_P(KeyDecoderTest, DecodesTerminalBytesToKeyCodes) {
  EXPECT_EQ(decode(GetParam().bytes), GetParam().keys) << GetParam().what;
}

// gtest accepts only letters, digits and underscores here, and the names must be unique: two
// descriptions that differ only in punctuation would collide.
std::string caseName(const ::testing::TestParamInfo<DecodeCase>& info) {
  std::string name;
  for (const char c : std::string(info.param.what))
    name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
  return name;
}

// In the broken UTF-8 case, 0xC3 needs a continuation byte; "b" is none, so the lead byte is
// dropped while "b" still counts, and the stray 0x80 is dropped as well. An unknown or overlong
// sequence disappears up to and including its final byte, so only the "x" or "z" typed after it
// remains. An unfinished "Esc [" is different: the pause turns it into two separate keys.
INSTANTIATE_TEST_SUITE_P(
    Keys, KeyDecoderTest,
    ::testing::Values(
        DecodeCase{"letters", "c:", {'c', ':'}},
        DecodeCase{"umlauts as code page 437",
                   "\xc3\xa4\xc3\xb6\xc3\xbc\xc3\x9f\xc3\x84\xc3\x96\xc3\x9c",
                   {0x84, 0x94, 0x81, 0xE1, 0x8E, 0x99, 0x9A}},
        DecodeCase{"a character code page 437 lacks is dropped",
                   "a\xe2\x82\xac"
                   "b",
                   {'a', 'b'}},
        DecodeCase{"broken UTF-8 is dropped",
                   "a\xc3"
                   "b\x80",
                   {'a', 'b'}},
        DecodeCase{"Backspace as DEL and as BS", "\x7f\x08", {keys::kBackspace, keys::kBackspace}},
        DecodeCase{
            "Enter as CR, LF and from the keypad", "\r\n\x1bOM", {keys::kEnter, keys::kEnter, keys::kEnter}},
        DecodeCase{"Ctrl+T and Ctrl+Y", "\x14\x19", {keys::kCtrlT, keys::kCtrlY}},
        DecodeCase{"lone Esc after a pause", "\x1b", {keys::kEsc}},
        DecodeCase{"cursor keys, normal and application mode",
                   "\x1b[A\x1b[B\x1bOC\x1bOD",
                   {keys::kUp, keys::kDown, keys::kRight, keys::kLeft}},
        DecodeCase{"Home and End in their spellings",
                   "\x1b[H\x1b[1~\x1bOH\x1b[F\x1b[4~\x1b[8~",
                   {keys::kHome, keys::kHome, keys::kHome, keys::kEnd, keys::kEnd, keys::kEnd}},
        DecodeCase{"Del, F2 in xterm, VT220 and console forms",
                   "\x1b[3~\x1bOQ\x1b[12~\x1b[[B",
                   {keys::kDel, keys::kF2, keys::kF2, keys::kF2}},
        DecodeCase{"Ctrl+arrows",
                   "\x1b[1;5C\x1b[1;5D\x1bOc\x1bOd",
                   {keys::kCtrlRight, keys::kCtrlLeft, keys::kCtrlRight, keys::kCtrlLeft}},
        DecodeCase{"unknown sequence swallowed whole", "\x1b[99~x", {'x'}},
        DecodeCase{"Esc then a letter", "\x1bq", {keys::kEsc, 'q'}},
        DecodeCase{"two Esc", "\x1b\x1b", {keys::kEsc, keys::kEsc}},
        DecodeCase{"Esc and a typed bracket", "\x1b[", {keys::kEsc, '['}},
        DecodeCase{"overlong sequence dropped",
                   "\x1b[111111111111111111111111A"
                   "z",
                   {'z'}}),
    caseName);

TEST(KeyDecoderPendingTest, HoldsAnEscUntilTheRestOrAPauseArrives) {
  KeyDecoder decoder;
  std::vector<KeyCode> out;
  decoder.feed(0x1B, out);
  EXPECT_TRUE(out.empty());
  EXPECT_TRUE(decoder.pending());
  decoder.feed('[', out);
  decoder.feed('B', out);
  EXPECT_EQ(out, std::vector<KeyCode>{keys::kDown});
  // The final byte completes the sequence, so nothing is pending and no flush is needed.
  EXPECT_FALSE(decoder.pending());
}

// The installer's exit-key lists hold PC scan codes and compare them with a
// key's low byte, so what the terminal sends must arrive as exactly that.
TEST(KeyCodesTest, DecodedExtendedKeysCarryTheirPcScanCodeInTheLowByte) {
  const struct {
    const char* sequence;
    std::uint8_t scanCode;
  } cases[] = {
      {"\x1b[H", 0x47},   {"\x1b[A", 0x48},    {"\x1b[5~", 0x49},   {"\x1b[D", 0x4B},
      {"\x1b[C", 0x4D},   {"\x1b[F", 0x4F},    {"\x1b[B", 0x50},    {"\x1b[6~", 0x51},
      {"\x1b[2~", 0x52},  {"\x1b[3~", 0x53},   {"\x1bOP", 0x3B},    {"\x1bOQ", 0x3C},
      {"\x1b[21~", 0x44}, {"\x1b[1;5D", 0x73}, {"\x1b[1;5C", 0x74}, {"\x1b[1;5F", 0x75},
  };
  for (const auto& c : cases) {
    const std::vector<KeyCode> keys = decode(c.sequence);
    // The + 1 skips the Esc byte, which would otherwise reach the terminal and garble the failure
    // message.
    ASSERT_EQ(keys.size(), 1u) << c.sequence + 1;
    EXPECT_TRUE(keys::isExtended(keys[0])) << c.sequence + 1;
    EXPECT_EQ(keys[0] & 0xFF, c.scanCode) << c.sequence + 1;
  }
  // The Esc at the end only comes out because decode flushes after the last byte.
  for (const KeyCode plain : decode("a\r\t\x08\x1b")) EXPECT_FALSE(keys::isExtended(plain)) << plain;
}

}  // namespace
}  // namespace orbilo::console
