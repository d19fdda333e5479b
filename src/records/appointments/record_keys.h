#pragma once
// Keys and codes of the appointment file's record kinds.
//
// Everything here is stored in files: never renumber a code or change a key.
//
// Appointment / topic (index 0, 17 characters, e.g. "200112310851" "09.00"):
//   yyyymmdd + object code (4 digits) + slot label ("Thema" for the topic)
// Note: the key of its appointment or topic + "N".
// objectKey of all three (index 1):
//   OFFSET SIZE CONTENTS
//        0    4 object code
//        4    8 yyyymmdd
//       12    1 weekday, 0 = Monday (a Monday's 0 ends the key for comparison)
//       13    1 slot index (0 = topic)
//       14    1 priority 160..163; notes 170..173; topic and its note 0
//       15    1 0
// Fixed appointment (index 0, 26 bytes used):
//   OFFSET SIZE CONTENTS
//        0    1 "#"
//        1    4 object code, "0856" for all objects
//        5    1 weekday mask, bit 0 Monday .. bit 6 Sunday, never 0
//        6    8 first day yyyymmdd
//       14    8 last day yyyymmdd
//       22    1 period in weeks, "1".."4"
//       23    1 first slot index
//       24    1 last slot index
//       25    1 0
// Object names: "880".."884" (object code + 29).

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "calendar/calendar_day.h"
#include "records/appointments/appointment_record.h"

namespace orbilo::appointments {

// Appointment objects.
inline constexpr int kFirstObject = 851;
inline constexpr int kLastObject = 855;
inline constexpr int kAllObjects = 856;  // fixed appointments only
inline constexpr int kObjectNameKeyOffset = 29;

[[nodiscard]] constexpr bool isObjectCode(int code) { return code >= kFirstObject && code <= kLastObject; }
// "0851" for 851. The code must lie in 0..9999.
[[nodiscard]] std::string objectCodeText(int code);
// "880" for 851; empty for a code outside 851..855.
[[nodiscard]] std::string objectNameKey(int code);

// Priorities: the ids of the entry dialog's priority buttons.
inline constexpr int kPriorityNormal = 160;         // "normal"
inline constexpr int kPriorityImportant = 161;      // "wichtig"
inline constexpr int kPriorityMoreImportant = 162;  // "wichtiger"
inline constexpr int kPriorityVeryImportant = 163;  // "sehr wichtig"
inline constexpr int kNotePriorityOffset = 10;      // notes carry 170..173

// Bytes of the keys that the kinds use; the rest of each key field is 0.
inline constexpr std::size_t kFixedKeyLength = 26;
inline constexpr std::size_t kDatedObjectKeyLength = 16;
// Day and object code at the front of a dated key (index 0).
inline constexpr std::size_t kDatedKeyHeadLength = 12;

inline constexpr std::string_view kTopicLabel = "Thema";
inline constexpr char kNoteSuffix = 'N';
inline constexpr char kFixedMarker = '#';

// Sets primaryKey = dateText + object code + timeText, objectCode, and
// objectKey = object code + dateText + weekday, slot index, priority, 0.
// Expects dateText (yyyymmdd) and timeText (the slot label) already in rec;
// leaves them and every other field untouched. The three small values are
// stored as single bytes: a slot index above 255 (possible only with a
// time division of more than 255 slots) keeps its low byte, as the file
// format has room for no more.
void buildAppointmentKey(AppointmentRecord& rec, int objectCode, int weekday, int slotIndex, int priority);
// The same with "N" appended to primaryKey.
void buildNoteKey(AppointmentRecord& rec, int objectCode, int weekday, int slotIndex, int priority);

// ---- reading dated keys ---------------------------------------------------

// true when the key begins with the twelve digits of day and object code:
// dated keys sort after "#", "*" and the other settings keys and before
// letters, so a walk of index 0 leaves the dated records where this fails.
[[nodiscard]] bool isDatedKey(std::string_view key);

// An appointment's, topic's or note's key (index 0) cut into its parts.
// `label` is a view into the parsed key: keep the key alive while using it.
struct DatedKey {
  calendar::CalendarDay day;
  int objectCode = 0;      // the four digits as stored; any value 0..9999
  std::string_view label;  // slot label or "Thema", without the note's "N"
  bool note = false;
};

// std::nullopt when the key is no dated key (isDatedKey fails or nothing
// follows the object code) or when its day is no real day of 1900..2100.
[[nodiscard]] std::optional<DatedKey> parseDatedKey(std::string_view key);

// The head of a dated record's objectKey (index 1): object code and day.
// The day is kept as its sort text because a key changed outside the program
// may hold digits that name no day (20270230), which a walk must still step
// over; CalendarDay::fromSortText tells whether it is one. The three bytes
// after the head are the record's weekdayByte, slotIndexByte, priorityByte.
struct ObjectKeyHead {
  int objectCode = 0;
  std::string sortText;  // eight digits
};

// std::nullopt when the first twelve bytes are not all digits.
[[nodiscard]] std::optional<ObjectKeyHead> parseObjectKeyHead(const AppointmentRecord& rec);

// Sets the objectKey to object code + sort text, the rest zero: the key a
// search in index 1 starts from to reach that object's records of that day.
void setObjectKeyHead(AppointmentRecord& rec, int objectCode, std::string_view sortText);

// The whole rule of a fixed appointment, as its key holds it.
struct FixedRule {
  int objectCode = kFirstObject;  // 851..856
  std::uint8_t weekdayMask = 0;   // bit 0 Monday .. bit 6 Sunday
  std::string firstDay;           // yyyymmdd
  std::string lastDay;            // yyyymmdd
  int periodWeeks = 1;            // 1..4
  int firstSlot = 0;
  int lastSlot = 0;
  friend bool operator==(const FixedRule&, const FixedRule&) = default;
};

// Writes the rule into primaryKey (26 bytes, the rest zero) and objectCode.
// Leaves timeText, text and alarmWord to the caller.
void buildFixedKey(AppointmentRecord& rec, const FixedRule& rule);
// The rule held in a fixed appointment's key; std::nullopt when the key does
// not begin with "#" and four digits or a day is not eight digits. The
// period digit is returned as its value even outside 1..4 (callers check).
[[nodiscard]] std::optional<FixedRule> fixedRuleOf(const AppointmentRecord& rec);
// "#" + the object code as four digits: the prefix all fixed appointments of
// one object share in index 0.
[[nodiscard]] std::string fixedKeyPrefix(int objectCode);

}  // namespace orbilo::appointments
