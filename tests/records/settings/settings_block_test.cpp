/*
 * Checks how the planner's settings live in a 282-byte block at the very end of a host file,
 * behind bytes that belong to someone else. SettingsBlock gives the byte layout, a host (a real
 * file or MemoryHost) stores it, and Settings moves the block between the two and translates its
 * flags to and from menu marks. A read comes first: it finds the block or appends a fresh one and
 * returns 1, after which a write over the block returns 2; both return 0 on failure. The host's
 * other bytes must come through unchanged in success and failure alike.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdio>
#include <fstream>
#include <iterator>

#include "records/settings/settings.h"
#include "tests/records/settings/memory_host.h"
#include "tests/support/sandbox.h"

namespace orbilo::shell {
namespace {

using testing::MemoryHost;

std::vector<std::uint8_t> programBytes(std::size_t n) {
  std::vector<std::uint8_t> v(n);
  for (std::size_t i = 0; i < n; ++i) v[i] = static_cast<std::uint8_t>(i * 7 + 3);
  return v;
}

// The last n bytes, where the block is expected; v must hold at least n.
std::vector<std::uint8_t> tail(const std::vector<std::uint8_t>& v, std::size_t n) {
  return std::vector<std::uint8_t>(v.end() - static_cast<long>(n), v.end());
}

std::vector<std::uint8_t> fileBytes(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::vector<std::uint8_t>(std::istreambuf_iterator<char>(in), {});
}

TEST(SettingsBlockLayout, FreshBlockHoldsMagicAndDefaultFlags) {
  const SettingsBlock b = SettingsBlock::fresh();
  const auto& bytes = b.bytes();
  // The explicit length 7 makes the closing zero part of the comparison; a plain literal would
  // stop before it.
  EXPECT_EQ(std::string(bytes.begin(), bytes.begin() + 7), std::string("ORBILO\0", 7));
  EXPECT_EQ(bytes[278], 0x40);
  EXPECT_EQ(bytes[279], 0x01);
  EXPECT_EQ(bytes[280], 0x00);
  EXPECT_EQ(bytes[281], 0x00);
  for (std::size_t i = 7; i < 278; ++i) ASSERT_EQ(bytes[i], 0) << "offset " << i;
}

TEST(SettingsBlockLayout, FlagsAreLittleEndianAtOffset278) {
  SettingsBlock b;
  b.setOptionFlags(0x12345678);
  EXPECT_EQ(b.bytes()[278], 0x78);
  EXPECT_EQ(b.bytes()[281], 0x12);
  EXPECT_EQ(b.optionFlags(), 0x12345678u);
}

// The name field runs from offset 198 up to the flags at 278, which is 80 bytes: 79 characters and
// the closing zero. "BUERO" fills 198 to 202 with its zero at 203; after "AB" the former 'R' at
// 201 must be gone too.
TEST(SettingsBlockLayout, LastFileNameIsZeroTerminatedAndBounded) {
  SettingsBlock b = SettingsBlock::fresh();
  ASSERT_TRUE(b.setLastFileName("BUERO"));
  EXPECT_EQ(b.lastFileName(), "BUERO");
  EXPECT_EQ(b.bytes()[198], 'B');
  EXPECT_EQ(b.bytes()[203], 0);
  ASSERT_TRUE(b.setLastFileName("AB"));  // a shorter name leaves no tail of the longer
  EXPECT_EQ(b.lastFileName(), "AB");
  EXPECT_EQ(b.bytes()[201], 0);
  EXPECT_FALSE(b.setLastFileName(std::string(80, 'x')));  // no room for the 0
  EXPECT_TRUE(b.setLastFileName(std::string(79, 'y')));
  EXPECT_EQ(b.lastFileName().size(), 79u);
  EXPECT_EQ(b.optionFlags(), kNewBlockFlags);  // the name never reaches the flags
}

TEST(SettingsFile, FirstRunAppendsExactlyOneBlockSecondRunReadsItBack) {
  const auto dir = orbilo::testing::freshDirectory("settings");
  const auto path = dir / "orbilo.settings";
  const auto program = programBytes(5000);
  {
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(program.data()), static_cast<long>(program.size()));
  }
  FileSettingsHost host(path.string());
  Settings first(host);
  ASSERT_EQ(first.readSettingsBlock(), 1);
  auto bytes = fileBytes(path);
  ASSERT_EQ(bytes.size(), 5000u + 282u);
  EXPECT_TRUE(std::equal(program.begin(), program.end(), bytes.begin())) << "program bytes changed";
  const auto block = tail(bytes, 282);
  EXPECT_EQ(std::string(block.begin(), block.begin() + 7), std::string("ORBILO\0", 7));
  EXPECT_EQ((std::vector<std::uint8_t>(block.begin() + 278, block.end())),
            (std::vector<std::uint8_t>{0x40, 0x01, 0x00, 0x00}));

  first.block().setOptionFlags(0x0211);
  ASSERT_TRUE(first.block().setLastFileName("TERMINE"));
  ASSERT_EQ(first.writeSettingsBlock(), 2);

  // A new Settings on the same host shares no buffer with the first, so what it reports came from
  // the file. The size staying at 5282 shows that the read found the block and did not append
  // another.
  Settings second(host);
  ASSERT_EQ(second.readSettingsBlock(), 1);
  EXPECT_EQ(fileBytes(path).size(), 5282u);
  EXPECT_EQ(second.block().optionFlags(), 0x0211u);
  EXPECT_EQ(second.block().lastFileName(), "TERMINE");
}

TEST(SettingsFile, MissingHostIsCreatedHoldingOnlyTheBlock) {
  const auto path = orbilo::testing::freshDirectory("settings") / "orbilo" / "neu.settings";
  FileSettingsHost host(path.string());
  Settings s(host);
  ASSERT_EQ(s.readSettingsBlock(), 1);
  EXPECT_EQ(fileBytes(path).size(), 282u);
  EXPECT_EQ(s.block().optionFlags(), kNewBlockFlags);
}

TEST(SettingsFile, UnopenableHostReadsAndWritesNothingAndLeavesFlagsZero) {
  const auto path = orbilo::testing::freshDirectory("settings") / "fehlt.settings";
  FileSettingsHost host(path.string(), /*create=*/false);
  Settings s(host);
  EXPECT_EQ(s.readSettingsBlock(), 0);
  EXPECT_EQ(s.writeSettingsBlock(), 0);
  MapOptionMarks marks;
  // Starts with bits set so that the 0 afterwards must come from applyOptionFlags. With no flags
  // the off items of both pairs get checked, and with no width bit the width stays as passed in.
  std::uint32_t flags = 0xFFFF;
  int width = kDefaultSectionWidth;
  s.applyOptionFlags(marks, flags, width);
  EXPECT_EQ(flags, 0u);
  EXPECT_EQ(s.block().lastFileName(), "");
  EXPECT_TRUE(marks.isChecked(kItemAlarmOff));
  EXPECT_TRUE(marks.isChecked(kItemSearchOff));
  EXPECT_EQ(width, kDefaultSectionWidth);
  EXPECT_FALSE(std::filesystem::exists(path));
}

// Opening a pipe for reading normally waits for a writer, and here none ever comes, so a host that
// opened it that way would hang instead of returning 0.
TEST(SettingsFile, APipeInPlaceOfTheHostIsNoHost) {
  const auto path = orbilo::testing::freshDirectory("settings") / "rohr.settings";
  ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0);
  FileSettingsHost host(path.string());
  Settings s(host);
  EXPECT_EQ(s.readSettingsBlock(), 0);
  EXPECT_EQ(s.writeSettingsBlock(), 0);
  EXPECT_TRUE(std::filesystem::is_fifo(path)) << "left as it is";
}

TEST(SettingsHostSafety, FailedAppendLeavesHostAsItWas) {
  MemoryHost host;
  host.bytes = programBytes(1000);
  const auto before = host.bytes;
  // The append stops after 100 of 282 bytes, which leaves the memory host at 1100 bytes; it has to
  // be cut back to 1000. The limit holds for one write only, so the later writeSettingsBlock could
  // go through if it were tried, and would land on program bytes from offset 718.
  host.shortWriteAfter = 100;
  Settings s(host);
  EXPECT_EQ(s.readSettingsBlock(), 0);
  EXPECT_EQ(host.bytes, before);
  // Nor does a later write go over the program's last bytes.
  EXPECT_EQ(s.writeSettingsBlock(), 0);
  EXPECT_EQ(host.bytes, before);
  EXPECT_FALSE(host.isOpen);
}

TEST(SettingsHostSafety, ShortWriteOverTheBlockPutsTheOldBlockBack) {
  MemoryHost host;
  host.bytes = programBytes(600);
  Settings s(host);
  ASSERT_EQ(s.readSettingsBlock(), 1);
  const auto before = host.bytes;
  s.block().setOptionFlags(0x0003);
  // Set only after the read, because the read's own append would otherwise use up the limit.
  host.shortWriteAfter = 200;
  EXPECT_EQ(s.writeSettingsBlock(), 0);
  EXPECT_EQ(host.bytes, before);
}

TEST(SettingsHostSafety, BufferWithoutMagicIsNeverWritten) {
  MemoryHost host;
  host.bytes = programBytes(600);
  Settings s(host);
  ASSERT_EQ(s.readSettingsBlock(), 1);
  const auto before = host.bytes;
  // Clearing removes the magic from the buffer while the host still holds a good block; the write
  // must refuse rather than replace that block with zeros.
  s.block().clear();
  EXPECT_EQ(s.writeSettingsBlock(), 0);
  EXPECT_EQ(host.bytes, before);
}

TEST(SettingsHostSafety, ForeignTailIsNotTakenForABlock) {
  MemoryHost host;
  host.bytes = programBytes(300);
  // Offset 18 is where a block would start in 300 bytes. One matching letter is not the whole
  // magic, so a fresh block is appended: 300 + 282 = 582.
  host.bytes[300 - 282] = 'O';  // looks a little like a block, but is not one
  Settings s(host);
  ASSERT_EQ(s.readSettingsBlock(), 1);
  EXPECT_EQ(host.bytes.size(), 582u);
  EXPECT_EQ(s.block().optionFlags(), kNewBlockFlags);
}

// One flag value with the marks and section width it must produce. Items in neither list are not
// checked, such as 175 for 0x0044.
struct ApplyCase {
  std::uint32_t flags;
  std::vector<int> checked;
  std::vector<int> unchecked;
  int width;
};

class ApplyOptionFlags : public ::testing::TestWithParam<ApplyCase> {};

TEST_P(ApplyOptionFlags, SetsMarksAndWidth) {
  const ApplyCase& c = GetParam();
  MemoryHost host;
  Settings s(host);
  ASSERT_EQ(s.readSettingsBlock(), 1);
  s.block().setOptionFlags(c.flags);
  ASSERT_EQ(s.writeSettingsBlock(), 2);
  MapOptionMarks marks;
  for (int item = 152; item <= 158; ++item) marks.setChecked(item, true);  // stale marks get cleared
  std::uint32_t flags = 0;
  int width = kDefaultSectionWidth;
  s.applyOptionFlags(marks, flags, width);
  EXPECT_EQ(flags, c.flags);
  for (int item : c.checked) EXPECT_TRUE(marks.isChecked(item)) << "flags " << c.flags << " item " << item;
  for (int item : c.unchecked) EXPECT_FALSE(marks.isChecked(item)) << "flags " << c.flags << " item " << item;
  EXPECT_EQ(width, c.width) << "flags " << c.flags;
}

// The bits from 0x02 to 0x80 belong to items 152 to 158, whose last digit is the width: 0x0010
// checks 155 and gives 5. When two are set both items are checked and the larger width counts, so
// 0x0044 marks 153 and 157 and gives 7. 0x0201 has no width bit and gives 8.
INSTANTIATE_TEST_SUITE_P(
    Cases, ApplyOptionFlags,
    ::testing::Values(ApplyCase{0x0140, {105, 151, 157, 176}, {106, 175, 152, 153, 154, 155, 156, 158}, 7},
                      ApplyCase{0x0044, {153, 157, 105, 176}, {151, 152, 154, 155, 156, 158}, 7},
                      ApplyCase{0x0201, {106, 175}, {151, 152, 153, 154, 155, 156, 157, 158}, 8},
                      ApplyCase{0x0082, {152, 158}, {153, 157}, 8},
                      ApplyCase{0x0010, {155}, {152, 153, 154, 156, 157, 158}, 5}),
    [](const ::testing::TestParamInfo<ApplyCase>& info) {
      // Test names may hold only letters, digits and underscores and must differ, so the flag
      // value serves as the name; "flags_0140" fits the buffer with room to spare.
      char name[16];
      std::snprintf(name, sizeof name, "flags_%04x", static_cast<unsigned>(info.param.flags));
      return std::string(name);
    });

// Apply checks the item that a flag selects but does not uncheck its partner, so an on item
// checked beforehand stays checked beside the off item.
TEST(ApplyOptionFlagsPairs, OtherItemOfAPairIsLeftAlone) {
  MemoryHost host;
  Settings s(host);
  ASSERT_EQ(s.readSettingsBlock(), 1);
  s.block().setOptionFlags(0);
  ASSERT_EQ(s.writeSettingsBlock(), 2);
  MapOptionMarks marks;
  marks.setChecked(kItemAlarmOn, true);
  marks.setChecked(kItemSearchOn, true);
  marks.setChecked(kItemAllSlots, true);
  std::uint32_t flags = 0;
  int width = kDefaultSectionWidth;
  s.applyOptionFlags(marks, flags, width);
  EXPECT_TRUE(marks.isChecked(kItemAlarmOff));
  EXPECT_TRUE(marks.isChecked(kItemAlarmOn));
  EXPECT_TRUE(marks.isChecked(kItemSearchOff));
  EXPECT_TRUE(marks.isChecked(kItemSearchOn));
  EXPECT_TRUE(marks.isChecked(kItemAllSlots));  // never unchecked by apply
}

TEST(SaveOptionFlags, ChoosingFiveCharactersKeepsOnlyItem155AndIsStored) {
  MemoryHost host;
  Settings s(host);
  ASSERT_EQ(s.readSettingsBlock(), 1);
  MapOptionMarks marks;
  std::uint32_t flags = 0;
  int width = kDefaultSectionWidth;
  s.applyOptionFlags(marks, flags, width);
  ASSERT_EQ(width, 7);
  // The planner's group logic: the chosen item checked, the other six not.
  for (int item = 152; item <= 158; ++item) marks.setChecked(item, item == 155);
  marks.setChecked(kItemAlarmOn, true);
  s.saveOptionFlags(marks, flags, width);
  // The fresh 0x0140 loses 0x0040 with item 157, gains 0x0010 from 155 and keeps 0x0100, giving
  // 0x0111 with the alarm. The alarm's off item is still checked from the apply, so the on item
  // decides.
  EXPECT_EQ(flags, 0x0010u | 0x0100u | 0x0001u);
  EXPECT_EQ(width, 5);
  for (int item = 152; item <= 158; ++item) EXPECT_EQ(marks.isChecked(item), item == 155) << item;
  const auto block = tail(host.bytes, 282);
  EXPECT_EQ(block[278], 0x11);
  EXPECT_EQ(block[279], 0x01);
  Settings reread(host);
  ASSERT_EQ(reread.readSettingsBlock(), 1);
  EXPECT_EQ(reread.block().optionFlags(), flags);
}

}  // namespace
}  // namespace orbilo::shell
