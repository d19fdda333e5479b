#pragma once
// Writes the records of an appointment file the way the program's dialogs
// do: an appointment, topic or note keyed with its day's weekday and its
// slot's index, a fixed appointment with the label of its first slot as its
// time text, an object's name; texts are UTF-8, and a record with the same
// key is written over. Every failure fails the test.
//
// The writer holds references only for the duration of a call chain: make
// one where it is used (AppWorld and the print tests' fixture do).

#include <cstdint>
#include <string>
#include <vector>

#include "records/appointments/appointment_record.h"
#include "records/appointments/record_keys.h"
#include "store/access/record_access.h"

namespace orbilo::testing {

class AppointmentWriter {
 public:
  // `file`: an open appointment file; `slotLabels`: its time division's
  // labels, "Thema" first.
  AppointmentWriter(store::RecordAccess& access, int file, const std::vector<std::string>& slotLabels)
      : access_(access), file_(file), slotLabels_(slotLabels) {}

  // Stores a record as it is.
  void record(appointments::AppointmentRecord rec);
  // An appointment of `object` in the slot `label` (index `slot`) on
  // `sortDay` (yyyymmdd); with `note` its note. The topic (label "Thema")
  // and its note are keyed with priority 0, whatever `priority` says, as
  // entry stores them.
  void appointment(const std::string& sortDay, const std::string& label, int slot, const std::string& text,
                   int priority, std::uint32_t alarm, int object, bool note);
  void fixed(const appointments::FixedRule& rule, const std::string& text, std::uint32_t alarm = 0);
  void objectName(int code, const std::string& name);

 private:
  store::RecordAccess& access_;
  int file_;
  const std::vector<std::string>& slotLabels_;
};

// The weekday (0 = Monday) of a sort day "yyyymmdd"; a test failure and 0
// for a day that does not parse.
[[nodiscard]] int weekdayOfSortDay(const std::string& sortDay);

}  // namespace orbilo::testing
