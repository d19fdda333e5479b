#pragma once
// The 157-byte header that opens every store file, read raw so that the
// checker does not depend on the engine's reading of it. Little-endian.
//
// | Offset | Size | Field      | Contents                                        |
// |--------|------|------------|-------------------------------------------------|
// | 0      | 65   | name       | path, NUL-terminated                            |
// | 65     | 2    | constant   | 7                                               |
// | 67     | 2    | kind       | 6 data file, 1 index file                       |
// | 69     | 2    | keyLength  | index: key length incl. suffix; data: rec size  |
// | 71     | 4    | freeHead   | most recently freed slot, 0 none                |
// | 75     | 2    | slotSize   | data: record size; index: 14 * (L + 6) + 5      |
// | 77     | 4    | root       | index: root page, 0 while empty; data: 0        |
// | 81     | 4    | keyCount   | index: keys in the index; data: 0               |
// | 85     | 4    | usedCount  | slots in use                                    |
// | 89     | 2    | openMark   | 1 while written and not flushed                 |
// | 91     | 60   | reserved   | zero                                            |
// | 151    | 2    | duplicates | index: 1 equal keys allowed; data: 0            |
// | 153    | 4    | dupCounter | index: last duplicate suffix handed out         |
//
// Slot n (from 1) begins at 157 + (n - 1) * slotSize. These values are stored
// in users' files: never change them.

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

#include "tools/orbilo-store/raw_integers.h"

namespace orbilo::storetools {

inline constexpr std::size_t kHeaderSize = 157;
inline constexpr std::uint16_t kHeaderConstant = 7;
inline constexpr std::uint16_t kKindData = 6;
inline constexpr std::uint16_t kKindIndex = 1;
inline constexpr int kMaxKeys = 10;
inline constexpr int kMaxKeyLength = 60;
inline constexpr int kSuffixLength = 3;
inline constexpr int kPageItems = 14;
inline constexpr int kMinPageItems = 7;
inline constexpr int kMaxPathDepth = 10;
inline constexpr std::uint32_t kMaxSlotNumber = 0xFFFFFF;  // 24 bits inside pages

[[nodiscard]] constexpr std::size_t pageSizeFor(std::size_t keyLength) {
  return kPageItems * (keyLength + 6) + 5;
}

struct FileHeader {
  static constexpr std::size_t kName = 0, kNameSize = 65;
  static constexpr std::size_t kConstant = 65;
  static constexpr std::size_t kKind = 67;
  static constexpr std::size_t kKeyLength = 69;
  static constexpr std::size_t kFreeHead = 71;
  static constexpr std::size_t kSlotSize = 75;
  static constexpr std::size_t kRoot = 77;
  static constexpr std::size_t kKeyCount = 81;
  static constexpr std::size_t kUsedCount = 85;
  static constexpr std::size_t kOpenMark = 89;
  static constexpr std::size_t kReserved = 91, kReservedSize = 60;
  static constexpr std::size_t kDuplicates = 151;
  static constexpr std::size_t kDupCounter = 153;

  std::array<std::uint8_t, kHeaderSize> bytes{};

  [[nodiscard]] bool nameTerminated() const {
    for (std::size_t i = 0; i < kNameSize; ++i)
      if (bytes[kName + i] == 0) return true;
    return false;
  }
  [[nodiscard]] std::string name() const {
    std::string s;
    for (std::size_t i = 0; i < kNameSize && bytes[kName + i] != 0; ++i)
      s.push_back(static_cast<char>(bytes[kName + i]));
    return s;
  }
  [[nodiscard]] std::uint16_t constant() const { return readLe16(&bytes[kConstant]); }
  [[nodiscard]] std::uint16_t kind() const { return readLe16(&bytes[kKind]); }
  [[nodiscard]] std::uint16_t keyLength() const { return readLe16(&bytes[kKeyLength]); }
  [[nodiscard]] std::uint32_t freeHead() const { return readLe32(&bytes[kFreeHead]); }
  [[nodiscard]] std::uint16_t slotSize() const { return readLe16(&bytes[kSlotSize]); }
  [[nodiscard]] std::uint32_t root() const { return readLe32(&bytes[kRoot]); }
  [[nodiscard]] std::uint32_t keyCount() const { return readLe32(&bytes[kKeyCount]); }
  [[nodiscard]] std::uint32_t usedCount() const { return readLe32(&bytes[kUsedCount]); }
  [[nodiscard]] std::uint16_t openMark() const { return readLe16(&bytes[kOpenMark]); }
  [[nodiscard]] bool reservedZero() const {
    for (std::size_t i = 0; i < kReservedSize; ++i)
      if (bytes[kReserved + i] != 0) return false;
    return true;
  }
  [[nodiscard]] std::uint16_t duplicates() const { return readLe16(&bytes[kDuplicates]); }
  [[nodiscard]] std::uint32_t dupCounter() const { return readLe32(&bytes[kDupCounter]); }
};

static_assert(sizeof(FileHeader) == kHeaderSize);
static_assert(FileHeader::kConstant == FileHeader::kName + FileHeader::kNameSize);
static_assert(FileHeader::kKind == FileHeader::kConstant + 2);
static_assert(FileHeader::kKeyLength == FileHeader::kKind + 2);
static_assert(FileHeader::kFreeHead == FileHeader::kKeyLength + 2);
static_assert(FileHeader::kSlotSize == FileHeader::kFreeHead + 4);
static_assert(FileHeader::kRoot == FileHeader::kSlotSize + 2);
static_assert(FileHeader::kKeyCount == FileHeader::kRoot + 4);
static_assert(FileHeader::kUsedCount == FileHeader::kKeyCount + 4);
static_assert(FileHeader::kOpenMark == FileHeader::kUsedCount + 4);
static_assert(FileHeader::kReserved == FileHeader::kOpenMark + 2);
static_assert(FileHeader::kDuplicates == FileHeader::kReserved + FileHeader::kReservedSize);
static_assert(FileHeader::kDupCounter == FileHeader::kDuplicates + 2);
static_assert(FileHeader::kDupCounter + 4 == kHeaderSize);
static_assert(pageSizeFor(60) == 929 && pageSizeFor(32) == 537);

}  // namespace orbilo::storetools
