#pragma once
// The five-minute marks at which the timer's alarm check should have run but
// did not: the machine was suspended, or the event loop was blocked longer
// than the ten seconds of a mark's window. Each is checked once afterwards,
// at its own moment, for at most the last twelve hours.
//
// While alarms are off nothing is owed: switching them on again, or the
// first tick of the program, starts the count afresh at the current mark.

#include <cstdint>
#include <vector>

#include "calendar/date_clock.h"

namespace orbilo::alarms {

inline constexpr int kMarkMinutes = 5;
inline constexpr int kReplayMinutes = 12 * 60;
inline constexpr int kMarkWindowSeconds = 10;

class MissedMarks {
 public:
  // Every tick: the marks passed unchecked since the last one checked, in
  // time order (seconds 0). A mark whose window holds `now` is not among
  // them: the tick's own check takes it.
  [[nodiscard]] std::vector<calendar::LocalDateTime> missed(const calendar::LocalDateTime& now,
                                                            bool alarmsOn);
  // The tick's own check ran for the mark of `now`.
  void checked(const calendar::LocalDateTime& now);

 private:
  std::int64_t lastMark_ = -1;  // minutes since 01.01.0001 of the last mark accounted for
};

// Minutes since 01.01.0001 00:00, and back.
[[nodiscard]] std::int64_t minutesSinceEpoch(const calendar::LocalDateTime& t);
[[nodiscard]] calendar::LocalDateTime dateTimeOfMinutes(std::int64_t minutes);

}  // namespace orbilo::alarms
