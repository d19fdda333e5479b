#pragma once
// The 157-byte header at the start of every store file (data file and index
// file alike). All integers little-endian. Stored in files: never move a field.
//
// OFFSET SIZE FIELD       CONTENTS
//      0   65 name        path of the file, NUL-terminated (cut to 64 bytes)
//     65    2 constant    7, written at creation, never checked
//     67    2 kind        6 = data file, 1 = index file
//     69    2 keyLength   index: key bytes incl. 3-byte duplicate suffix;
//                         data: the record size
//     71    4 freeHead    most recently freed slot, 0 = none
//     75    2 slotSize    data: record size; index: 14 * (keyLength + 6) + 5
//     77    4 root        index: root page, 0 while empty; data: 0
//     81    4 keyCount    index: keys in the index; data: 0
//     85    4 usedCount   slots in use (free slots not counted)
//     89    2 openMark    1 while written and not yet flushed, else 0
//     91   60 reserved    zero
//    151    2 duplicates  index: 1 = equal keys allowed; data: 0
//    153    4 dupCounter  index: last duplicate suffix handed out; data: 0
//
// Slot n (from 1) starts at 157 + (n - 1) * slotSize.

#include <array>
#include <cstdint>
#include <cstring>
#include <string>

#include "store/engine/byte_order.h"

namespace orbilo::store {

enum class FileKind : std::uint16_t { Index = 1, Data = 6 };  // stored in files

class FileHeader {
 public:
  static constexpr std::size_t kSize = 157;
  static constexpr std::size_t kNameOffset = 0;
  static constexpr std::size_t kNameSize = 65;
  static constexpr std::size_t kConstantOffset = 65;
  static constexpr std::size_t kKindOffset = 67;
  static constexpr std::size_t kKeyLengthOffset = 69;
  static constexpr std::size_t kFreeHeadOffset = 71;
  static constexpr std::size_t kSlotSizeOffset = 75;
  static constexpr std::size_t kRootOffset = 77;
  static constexpr std::size_t kKeyCountOffset = 81;
  static constexpr std::size_t kUsedCountOffset = 85;
  static constexpr std::size_t kOpenMarkOffset = 89;
  static constexpr std::size_t kReservedOffset = 91;
  static constexpr std::size_t kReservedSize = 60;
  static constexpr std::size_t kDuplicatesOffset = 151;
  static constexpr std::size_t kDupCounterOffset = 153;
  static constexpr std::uint16_t kConstant = 7;

  std::uint8_t* bytes() { return bytes_.data(); }
  const std::uint8_t* bytes() const { return bytes_.data(); }
  void clear() { bytes_.fill(0); }

  // Writes the path cut to fit the field with its terminator; bytes after
  // the terminator are zeroed. The cut never splits a UTF-8 sequence.
  void setName(const std::string& path);
  std::string name() const;

  std::uint16_t constant() const { return get16(kConstantOffset); }
  void setConstant(std::uint16_t v) { put16(kConstantOffset, v); }
  std::uint16_t kind() const { return get16(kKindOffset); }
  void setKind(FileKind v) { put16(kKindOffset, static_cast<std::uint16_t>(v)); }
  std::uint16_t keyLength() const { return get16(kKeyLengthOffset); }
  void setKeyLength(std::uint16_t v) { put16(kKeyLengthOffset, v); }
  std::uint32_t freeHead() const { return get32(kFreeHeadOffset); }
  void setFreeHead(std::uint32_t v) { put32(kFreeHeadOffset, v); }
  std::uint16_t slotSize() const { return get16(kSlotSizeOffset); }
  void setSlotSize(std::uint16_t v) { put16(kSlotSizeOffset, v); }
  std::uint32_t root() const { return get32(kRootOffset); }
  void setRoot(std::uint32_t v) { put32(kRootOffset, v); }
  std::uint32_t keyCount() const { return get32(kKeyCountOffset); }
  void setKeyCount(std::uint32_t v) { put32(kKeyCountOffset, v); }
  std::uint32_t usedCount() const { return get32(kUsedCountOffset); }
  void setUsedCount(std::uint32_t v) { put32(kUsedCountOffset, v); }
  std::uint16_t openMark() const { return get16(kOpenMarkOffset); }
  void setOpenMark(std::uint16_t v) { put16(kOpenMarkOffset, v); }
  std::uint16_t duplicates() const { return get16(kDuplicatesOffset); }
  void setDuplicates(std::uint16_t v) { put16(kDuplicatesOffset, v); }
  std::uint32_t dupCounter() const { return get32(kDupCounterOffset); }
  void setDupCounter(std::uint32_t v) { put32(kDupCounterOffset, v); }

 private:
  std::uint16_t get16(std::size_t at) const { return getLe16(bytes_.data() + at); }
  std::uint32_t get32(std::size_t at) const { return getLe32(bytes_.data() + at); }
  void put16(std::size_t at, std::uint16_t v) { putLe16(bytes_.data() + at, v); }
  void put32(std::size_t at, std::uint32_t v) { putLe32(bytes_.data() + at, v); }

  std::array<std::uint8_t, kSize> bytes_{};
};

static_assert(sizeof(FileHeader) == FileHeader::kSize);
static_assert(FileHeader::kNameOffset + FileHeader::kNameSize == FileHeader::kConstantOffset);
static_assert(FileHeader::kConstantOffset + 2 == FileHeader::kKindOffset);
static_assert(FileHeader::kKindOffset + 2 == FileHeader::kKeyLengthOffset);
static_assert(FileHeader::kKeyLengthOffset + 2 == FileHeader::kFreeHeadOffset);
static_assert(FileHeader::kFreeHeadOffset + 4 == FileHeader::kSlotSizeOffset);
static_assert(FileHeader::kSlotSizeOffset + 2 == FileHeader::kRootOffset);
static_assert(FileHeader::kRootOffset + 4 == FileHeader::kKeyCountOffset);
static_assert(FileHeader::kKeyCountOffset + 4 == FileHeader::kUsedCountOffset);
static_assert(FileHeader::kUsedCountOffset + 4 == FileHeader::kOpenMarkOffset);
static_assert(FileHeader::kOpenMarkOffset + 2 == FileHeader::kReservedOffset);
static_assert(FileHeader::kReservedOffset + FileHeader::kReservedSize == FileHeader::kDuplicatesOffset);
static_assert(FileHeader::kDuplicatesOffset + 2 == FileHeader::kDupCounterOffset);
static_assert(FileHeader::kDupCounterOffset + 4 == FileHeader::kSize);

// Page size of an index with stored key length L: 14 items of L + 6 bytes,
// the 4-byte page head and one byte that is never used.
constexpr int indexPageSize(int keyLength) { return 14 * (keyLength + 6) + 5; }

}  // namespace orbilo::store
