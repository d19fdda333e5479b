#pragma once
// AlarmWord: the 32-bit alarm setting of a record (AppointmentRecord::alarmWord).
//
// Stored in files; never move a field.
//
//   BITS   WIDTH FIELD
//   0-2      3   unused, 0
//   3-11     9   repeat interval in minutes (the dialog's 5..360)
//   12-14    3   days of advance warning, 0..7
//   15-27   13   minute of the day from which the alarm is given, 0..1439
//   28-31    4   unused, 0
//
// A word of 0 means no alarm.

#include <cstdint>

namespace orbilo::appointments {

class AlarmWord {
 public:
  static constexpr int kIntervalShift = 3;
  static constexpr std::uint32_t kIntervalMask = 0x1FF;
  static constexpr int kDaysBeforeShift = 12;
  static constexpr std::uint32_t kDaysBeforeMask = 0x7;
  static constexpr int kStartShift = 15;
  static constexpr std::uint32_t kStartMask = 0x1FFF;

  constexpr AlarmWord() = default;
  constexpr explicit AlarmWord(std::uint32_t raw) : raw_(raw) {}
  // Packs the three settings; each value is cut to its field's width, so an
  // out-of-range value can never spill into a neighbouring field.
  [[nodiscard]] static constexpr AlarmWord pack(int daysBefore, int intervalMinutes, int startMinute) {
    return AlarmWord((field(daysBefore, kDaysBeforeMask) << kDaysBeforeShift) |
                     (field(intervalMinutes, kIntervalMask) << kIntervalShift) |
                     (field(startMinute, kStartMask) << kStartShift));
  }

  [[nodiscard]] constexpr std::uint32_t raw() const { return raw_; }
  [[nodiscard]] constexpr bool isSet() const { return raw_ != 0; }
  [[nodiscard]] constexpr int daysBefore() const { return get(kDaysBeforeShift, kDaysBeforeMask); }
  [[nodiscard]] constexpr int intervalMinutes() const { return get(kIntervalShift, kIntervalMask); }
  [[nodiscard]] constexpr int startMinute() const { return get(kStartShift, kStartMask); }

  friend constexpr bool operator==(AlarmWord, AlarmWord) = default;

 private:
  static constexpr std::uint32_t field(int v, std::uint32_t mask) {
    return static_cast<std::uint32_t>(v) & mask;
  }
  [[nodiscard]] constexpr int get(int shift, std::uint32_t mask) const {
    return static_cast<int>((raw_ >> shift) & mask);
  }

  std::uint32_t raw_ = 0;
};

static_assert(AlarmWord::pack(7, 511, 8191).raw() == 0x0FFFFFF8u, "fields fill bits 3..27 exactly");
static_assert(AlarmWord::pack(0, 75, 525).intervalMinutes() == 75);

}  // namespace orbilo::appointments
