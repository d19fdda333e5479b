#pragma once
// AppointmentRecord: the one 196-byte record of every appointment file.
//
// Stored in files byte for byte; never reorder or resize a field.
//
//   OFFSET SIZE FIELD        CONTENTS
//        0   11 dateText     a date text (yyyymmdd for dated kinds)
//       11    6 timeText     slot label, five characters ("08.30", "Thema")
//       17    5 objectCode   appointment object as four digits ("0851".."0856")
//       22  110 text         the kind's text, at most 109 characters
//      132    4 alarmWord    32-bit little-endian alarm setting, 0 = none
//      136   29 primaryKey   key of index 0
//      165    1 (unused)
//      166   29 objectKey    key of index 1 (raw bytes, may hold 0 bytes)
//      195    1 (unused)
//
// Texts are NUL-terminated Windows-1252 bytes. The raw accessors work on
// those bytes; the *Utf8 accessors convert through the codec and refuse a
// text the code page cannot hold. A zero-initialised record is all zero bytes.

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "store/access/record_fields.h"

namespace orbilo::appointments {

// How many characters of text each kind takes, counted in Windows-1252
// bytes: an appointment's or topic's text fills the text field; a note keeps
// one character less, as its entry field always has; a fixed appointment's
// text keeps room in the alarm list's line for the rule. Whatever writes
// those kinds (dialogs, imports) cuts or refuses at these limits.
inline constexpr std::size_t kTextLimit = 109;
inline constexpr std::size_t kNoteLimit = 108;
inline constexpr std::size_t kFixedTextLimit = 98;

class AppointmentRecord {
 public:
  static constexpr std::size_t kSize = 196;
  static constexpr store::Field kDateText{0, 11};
  static constexpr store::Field kTimeText{11, 6};
  static constexpr store::Field kObjectCode{17, 5};
  static constexpr store::Field kText{22, 110};
  static constexpr store::Field kAlarmWord{132, 4};
  static constexpr store::Field kPrimaryKey{136, 29};
  static constexpr store::Field kGapAfterPrimaryKey{165, 1};
  static constexpr store::Field kObjectKey{166, 29};
  static constexpr store::Field kUnused{195, 1};
  static_assert(kText.size == kTextLimit + 1, "the text field holds the longest text and its terminator");

  AppointmentRecord() = default;

  [[nodiscard]] std::uint8_t* data() { return bytes_.data(); }
  [[nodiscard]] const std::uint8_t* data() const { return bytes_.data(); }
  [[nodiscard]] std::span<std::uint8_t, kSize> bytes() { return bytes_; }
  [[nodiscard]] std::span<const std::uint8_t, kSize> bytes() const { return bytes_; }
  // All 196 bytes to zero.
  void clear() { bytes_.fill(0); }

  // Fixed-form fields (dates, labels, codes, keys as text): the setters write
  // what fits with a terminator and zero the rest of the field.
  [[nodiscard]] std::string dateText() const { return store::readText(data(), kDateText); }
  void setDateText(std::string_view t) { store::writeTextTruncated(data(), kDateText, t); }
  [[nodiscard]] std::string timeText() const { return store::readText(data(), kTimeText); }
  void setTimeText(std::string_view t) { store::writeTextTruncated(data(), kTimeText, t); }
  [[nodiscard]] std::string objectCodeText() const { return store::readText(data(), kObjectCode); }
  void setObjectCodeText(std::string_view t) { store::writeTextTruncated(data(), kObjectCode, t); }
  // The object code as a number (851..856), 0 when the field is not four digits.
  [[nodiscard]] int objectCode() const;

  // The user's text, Windows-1252 bytes. The setters refuse (false, field
  // unchanged) a text longer than 109 bytes; the UTF-8 setter also refuses a
  // character Windows-1252 cannot hold or malformed UTF-8.
  [[nodiscard]] std::string text() const { return store::readText(data(), kText); }
  [[nodiscard]] bool setText(std::string_view cp1252) { return store::writeText(data(), kText, cp1252); }
  [[nodiscard]] std::string textUtf8() const;
  [[nodiscard]] bool setTextUtf8(std::string_view utf8);

  [[nodiscard]] std::uint32_t alarmWord() const { return store::readLe32(data() + kAlarmWord.offset); }
  void setAlarmWord(std::uint32_t w) { store::writeLe32(data() + kAlarmWord.offset, w); }

  // Index 0's key as text (up to its first 0 byte); the setter writes a text
  // key (settings records, object names, reads by key) and zeroes the rest.
  [[nodiscard]] std::string primaryKey() const { return store::readText(data(), kPrimaryKey); }
  void setPrimaryKey(std::string_view k) { store::writeTextTruncated(data(), kPrimaryKey, k); }
  // Raw views of both keys: a fixed appointment's key and every objectKey
  // hold binary bytes (weekday mask, slot indexes) that may be 0.
  [[nodiscard]] std::span<std::uint8_t, 29> primaryKeyBytes() { return field<29>(kPrimaryKey); }
  [[nodiscard]] std::span<const std::uint8_t, 29> primaryKeyBytes() const { return field<29>(kPrimaryKey); }
  [[nodiscard]] std::span<std::uint8_t, 29> objectKeyBytes() { return field<29>(kObjectKey); }
  [[nodiscard]] std::span<const std::uint8_t, 29> objectKeyBytes() const { return field<29>(kObjectKey); }

  // The bytes of objectKey that appointments, topics and notes carry after
  // "object code + yyyymmdd" (offsets 12, 13, 14 of the key).
  [[nodiscard]] int weekdayByte() const { return objectKeyBytes()[12]; }
  [[nodiscard]] int slotIndexByte() const { return objectKeyBytes()[13]; }
  [[nodiscard]] int priorityByte() const { return objectKeyBytes()[14]; }

  friend bool operator==(const AppointmentRecord&, const AppointmentRecord&) = default;

 private:
  template <std::size_t N>
  std::span<std::uint8_t, N> field(store::Field f) {
    return std::span<std::uint8_t, N>(bytes_.data() + f.offset, N);
  }
  template <std::size_t N>
  std::span<const std::uint8_t, N> field(store::Field f) const {
    return std::span<const std::uint8_t, N>(bytes_.data() + f.offset, N);
  }

  std::array<std::uint8_t, kSize> bytes_{};
};

static_assert(sizeof(AppointmentRecord) == AppointmentRecord::kSize);
static_assert(AppointmentRecord::kDateText.offset == 0);
static_assert(AppointmentRecord::kTimeText.offset == AppointmentRecord::kDateText.end());
static_assert(AppointmentRecord::kTimeText.offset == 11);
static_assert(AppointmentRecord::kObjectCode.offset == 17);
static_assert(AppointmentRecord::kText.offset == 22);
static_assert(AppointmentRecord::kAlarmWord.offset == 132);
static_assert(AppointmentRecord::kPrimaryKey.offset == 136);
static_assert(AppointmentRecord::kObjectKey.offset == 166);
static_assert(AppointmentRecord::kUnused.offset == 195);
static_assert(AppointmentRecord::kObjectCode.offset == AppointmentRecord::kTimeText.end());
static_assert(AppointmentRecord::kText.offset == AppointmentRecord::kObjectCode.end());
static_assert(AppointmentRecord::kAlarmWord.offset == AppointmentRecord::kText.end());
static_assert(AppointmentRecord::kPrimaryKey.offset == AppointmentRecord::kAlarmWord.end());
static_assert(AppointmentRecord::kGapAfterPrimaryKey.offset == AppointmentRecord::kPrimaryKey.end());
static_assert(AppointmentRecord::kObjectKey.offset == AppointmentRecord::kGapAfterPrimaryKey.end());
static_assert(AppointmentRecord::kUnused.offset == AppointmentRecord::kObjectKey.end());
static_assert(AppointmentRecord::kUnused.end() == AppointmentRecord::kSize);

}  // namespace orbilo::appointments
