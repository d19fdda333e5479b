#pragma once
// The first step of the export: the records of the appointment file that
// the export asks for, read in key order. The fixed appointments ("#..."
// sorts first) and the object names are read whole; the dated records
// follow from the first day asked for, one day and object at a time, so
// that a month of a large file reads that month only and a large file is
// never held whole.

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "appointments/ical/ics_division.h"
#include "appointments/ical/ics_export.h"
#include "records/appointments/record_keys.h"

namespace orbilo::appointments::ical {

// What the export takes of one record.
struct ExportSlot {
  std::string text;  // UTF-8
  int priority = 0;
  std::uint32_t alarm = 0;
  std::string key;  // hex of the primary key
  std::string label;
};

// A label the division no longer has: its slot index from here on, so that
// it stands on its own after every slot of the division.
inline constexpr int kOutsideDivision = 1000;

// One day's records of one object, by slot index.
struct ExportDay {
  std::map<int, ExportSlot> appointments;
  std::map<int, ExportSlot> notes;
};

struct ExportFixed {
  FixedRule rule;
  ExportSlot slot;
};

struct ExportRecords {
  std::vector<ExportFixed> fixed;
  std::map<int, std::string> names;  // object code -> its name
};

// The day's records of one object: `day` is its sort text yyyymmdd.
using ExportDayHandler = std::function<void(const std::string& day, int object, const ExportDay& records)>;

// The fixed appointments and the names; nothing when no file is open or
// its index cannot be selected.
[[nodiscard]] std::optional<ExportRecords> walkExportRecords(store::RecordAccess& access, int handle,
                                                             const TimeDivision& division,
                                                             const IcsExportRequest& request);
// The dated records asked for, handed over by day, then object, each
// (day, object) once.
void walkExportDays(store::RecordAccess& access, int handle, const TimeDivision& division,
                    const IcsExportRequest& request, const ExportDayHandler& onDay);

}  // namespace orbilo::appointments::ical
