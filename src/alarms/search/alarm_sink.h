#pragma once
// What the alarm search writes into: the alarm list, seen as lines of text.
//
// Lines are Windows-1252 bytes as the appointment file holds them (the list
// converts them for display). The search asks hasLine before addLine, so a
// sink need not refuse repeats itself.

#include <string>

namespace orbilo::alarms {

class AlarmSink {
 public:
  virtual ~AlarmSink() = default;
  // Empties the list (clearAlarmListFirst was set).
  virtual void clearLines() = 0;
  // True when a line exactly equal to `line` is listed.
  [[nodiscard]] virtual bool hasLine(const std::string& line) const = 0;
  virtual void addLine(const std::string& line) = 0;
  // The moment the search judged, "%.2f" (control 105 of the list).
  virtual void showNow(const std::string& clockText) = 0;
  // A filling search built at least one line (new or already listed): the
  // beeps and the noise of the alarm.
  virtual void alarmsBuilt() = 0;
};

}  // namespace orbilo::alarms
