#pragma once
// The 282-byte settings block (kept at the end of its host file).
//
//   OFFSET  SIZE  FIELD         CONTENTS
//   0       7     magic         "ORBILO" and a 0 byte
//   7       191   reserved      zero in a new block; carried unchanged
//   198     80    lastFileName  zero-terminated Windows-1252 name of the
//                               appointment file opened last, as typed,
//                               without extension (at most 79 bytes)
//   278     4     optionFlags   32-bit option flags, little-endian
//
// The layout is stored in users' files: never move a field.

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace orbilo::shell {

// optionFlags bits (stored in files, never renumber).
inline constexpr std::uint32_t kFlagAlarmOn = 0x0001;
inline constexpr std::uint32_t kFlagWidth2 = 0x0002;  // widths 2..8: bits 1..7
inline constexpr std::uint32_t kFlagAllSlots = 0x0100;
inline constexpr std::uint32_t kFlagSearchMissed = 0x0200;
inline constexpr std::uint32_t kNewBlockFlags = 0x0140;  // every slot shown, width 7

class SettingsBlock {
 public:
  static constexpr std::size_t kSize = 282;
  static constexpr std::size_t kMagicOffset = 0;
  static constexpr std::size_t kMagicSize = 7;
  static constexpr std::size_t kReservedOffset = 7;
  static constexpr std::size_t kReservedSize = 191;
  static constexpr std::size_t kLastFileOffset = 198;
  static constexpr std::size_t kLastFileSize = 80;
  static constexpr std::size_t kFlagsOffset = 278;
  static constexpr std::size_t kFlagsSize = 4;

  // All zero (what the buffer holds before the first read).
  SettingsBlock() = default;
  // A newly made block: magic and kNewBlockFlags, all else zero.
  [[nodiscard]] static SettingsBlock fresh();

  [[nodiscard]] bool hasMagic() const;
  void setMagic();

  // The bytes up to the first 0 of the field.
  [[nodiscard]] std::string lastFileName() const;
  // False (and nothing changed) when `name` is longer than 79 bytes or holds a 0.
  [[nodiscard]] bool setLastFileName(std::string_view name);

  [[nodiscard]] std::uint32_t optionFlags() const;
  void setOptionFlags(std::uint32_t flags);

  [[nodiscard]] std::array<std::uint8_t, kSize>& bytes() { return bytes_; }
  [[nodiscard]] const std::array<std::uint8_t, kSize>& bytes() const { return bytes_; }
  void clear() { bytes_.fill(0); }

 private:
  std::array<std::uint8_t, kSize> bytes_{};
};

static_assert(sizeof(SettingsBlock) == SettingsBlock::kSize);
static_assert(SettingsBlock::kMagicOffset + SettingsBlock::kMagicSize == SettingsBlock::kReservedOffset);
static_assert(SettingsBlock::kReservedOffset + SettingsBlock::kReservedSize ==
              SettingsBlock::kLastFileOffset);
static_assert(SettingsBlock::kLastFileOffset + SettingsBlock::kLastFileSize == SettingsBlock::kFlagsOffset);
static_assert(SettingsBlock::kFlagsOffset + SettingsBlock::kFlagsSize == SettingsBlock::kSize);

}  // namespace orbilo::shell
