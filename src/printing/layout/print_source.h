#pragma once
// What the print layouts read, through buffers and a date calculator of
// their own: the timer's alarm search and the planner use the shared ones,
// and a print job must neither disturb them nor be disturbed by them.
//
// Reads select index 0 of the appointment file (its usual index) and index
// 2 of the address file (the birthdays), as the planner's own reads do.
// The fixed appointments are read once, at the first question about them,
// and then tested in memory: every printed row asks for them twice, five
// times over for all objects, and a job runs while no dialog can change them.
// The answers are those of the occurrence test over the file.

#include <optional>
#include <string>
#include <vector>

#include "calendar/date_calc.h"
#include "records/addresses/address_record.h"
#include "records/appointments/appointment_record.h"
#include "records/appointments/record_keys.h"
#include "store/access/record_access.h"

namespace orbilo::printing {

class PrintSource {
 public:
  // `addresses` 0: no address file (no birthdays). `slotLabels`: the file's
  // time division, entry 0 "Thema".
  PrintSource(store::RecordAccess& access, int appointments, int addresses,
              std::vector<std::string> slotLabels);

  [[nodiscard]] const std::vector<std::string>& labels() const { return labels_; }
  // The name of object 851..855 (UTF-8), empty when it has none.
  [[nodiscard]] std::string objectName(int object);
  // The text of the appointment (row > 0) or topic (row 0) of object on the
  // day (sort text yyyymmdd), or nothing.
  [[nodiscard]] std::optional<std::string> appointment(const std::string& sortDate, int object, int row);
  [[nodiscard]] std::optional<std::string> note(const std::string& sortDate, int object, int row);
  // The text of a fixed appointment of exactly `object` (851..856) on the
  // day (dd.mm.yyyy) in the row, or nothing.
  [[nodiscard]] std::optional<std::string> fixed(const std::string& dateText, int object, int row);
  // Names of those born on day.month (UTF-8).
  [[nodiscard]] std::vector<std::string> birthdays(int year, int month, int day);

 private:
  [[nodiscard]] std::optional<std::string> readText(const std::string& sortDate, int object, int row,
                                                    bool note);
  void loadFixedRules();

  struct StoredRule {
    appointments::FixedRule rule;
    std::string text;  // UTF-8
  };

  store::RecordAccess& access_;
  int appointments_;
  int addresses_;
  std::vector<std::string> labels_;
  appointments::AppointmentRecord record_;
  addresses::AddressRecord address_;
  calendar::DateCalc date_;
  std::vector<StoredRule> rules_;  // in key order: by object, then by rule
  bool rulesLoaded_ = false;
};

}  // namespace orbilo::printing
