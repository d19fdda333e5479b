/*
 * Reads and writes the block's fields in place in one byte array, so the whole array can go to and
 * from the host without conversion. The magic alone marks the bytes as a block; setting the name
 * or the flags leaves it untouched.
 */
#include "records/settings/settings_block.h"

#include <algorithm>
#include <cstring>

namespace orbilo::shell {
namespace {

constexpr char kMagic[SettingsBlock::kMagicSize] = {'O', 'R', 'B', 'I', 'L', 'O', '\0'};

}  // namespace

SettingsBlock SettingsBlock::fresh() {
  SettingsBlock block;
  block.setMagic();
  block.setOptionFlags(kNewBlockFlags);
  return block;
}

bool SettingsBlock::hasMagic() const {
  return std::memcmp(bytes_.data() + kMagicOffset, kMagic, kMagicSize) == 0;
}

void SettingsBlock::setMagic() { std::memcpy(bytes_.data() + kMagicOffset, kMagic, kMagicSize); }

std::string SettingsBlock::lastFileName() const {
  const auto* begin = bytes_.data() + kLastFileOffset;
  // A field without a 0 yields its full 80 bytes, never the flags behind it.
  const auto* end = std::find(begin, begin + kLastFileSize, 0);
  return std::string(begin, end);
}

bool SettingsBlock::setLastFileName(std::string_view name) {
  if (name.size() >= kLastFileSize || name.find('\0') != std::string_view::npos) return false;
  // Zeroing the whole field ends the new name and clears the tail of a longer old one.
  std::fill_n(bytes_.data() + kLastFileOffset, kLastFileSize, 0);
  std::memcpy(bytes_.data() + kLastFileOffset, name.data(), name.size());
  return true;
}

std::uint32_t SettingsBlock::optionFlags() const {
  const auto* p = bytes_.data() + kFlagsOffset;
  return std::uint32_t{p[0]} | std::uint32_t{p[1]} << 8 | std::uint32_t{p[2]} << 16 |
         std::uint32_t{p[3]} << 24;
}

void SettingsBlock::setOptionFlags(std::uint32_t flags) {
  auto* p = bytes_.data() + kFlagsOffset;
  // Lowest byte first on any machine: 0x0140 is stored as 40 01 00 00.
  for (int i = 0; i < 4; ++i) p[i] = static_cast<std::uint8_t>(flags >> (8 * i));
}

}  // namespace orbilo::shell
