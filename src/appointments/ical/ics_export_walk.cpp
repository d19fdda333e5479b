/*
 * Reads index 0 of an appointment file in key order and hands the export the records it asks for,
 * in two passes. The first starts at the fixed marker, keeps the rules that touch the requested
 * range, then looks up the object names by key. The second starts at the first requested day,
 * collects the slots of one day and object, and passes them to the handler when that pair changes
 * or the walk ends. Each pass selects the index and uses a Walk of its own, so no state is carried
 * from one to the other.
 */
#include "appointments/ical/ics_export_walk.h"

#include "records/appointments/appointment_record.h"
#include "records/appointments/appointment_store.h"
#include "store/access/record_walk.h"

namespace orbilo::appointments::ical {
namespace {

std::string hex(const std::uint8_t* bytes, std::size_t n) {
  static const char* digits = "0123456789abcdef";
  std::string out;
  for (std::size_t i = 0; i < n; ++i) {
    out += digits[bytes[i] >> 4];
    out += digits[bytes[i] & 0xF];
  }
  return out;
}

bool inRange(const std::string& sort, const IcsExportRequest& r) {
  // Days are fixed-width yyyymmdd texts, so text order is date order. Both bounds count as inside,
  // and an empty one is open.
  return (r.fromDay.empty() || sort >= r.fromDay) && (r.toDay.empty() || sort <= r.toDay);
}

class Walk {
 public:
  Walk(store::RecordAccess& access, int handle, const TimeDivision& division, const IcsExportRequest& request)
      : access_(access), handle_(handle), division_(division), request_(request) {}

  ExportRecords fixedAndNames() {
    walk(std::string(1, kFixedMarker),
         [](const std::string& key) { return key.empty() || key.front() != kFixedMarker; });
    // Must follow the walk: the name lookups overwrite `rec_`, the record the walk steps forward
    // from.
    readNames();
    return std::move(out_);
  }

  void days(const ExportDayHandler& onDay) {
    onDay_ = &onDay;
    walk(request_.fromDay.empty() ? std::string("0") : request_.fromDay, [&](const std::string& key) {
      // Only the key's first eight characters are compared: with toDay 19941231 the records of
      // that day are kept whatever follows the date, and the first later key ends the walk.
      return !request_.toDay.empty() && key.compare(0, 8, request_.toDay) > 0;
    });
    // A day is handed over when the next one begins, so without this call the last one would be
    // lost.
    flushDay();
  }

 private:
  // Index 0 in key order from `from` until `past` says a key lies beyond.
  template <typename Past>
  void walk(const std::string& from, const Past& past) {
    rec_.clear();
    rec_.setPrimaryKey(from);
    if (access_.recFind(handle_, rec_.data()) != 1) return;
    do {
      if (past(rec_.primaryKey())) return;
      take();
    } while (store::stepForward(access_, handle_, rec_.data()));
  }

  void readNames() {
    for (int o = kFirstObject; o <= kLastObject; ++o) {
      rec_.clear();
      rec_.setPrimaryKey(objectNameKey(o));
      if (access_.recRead(handle_, rec_.data()) == 1) out_.names[o] = rec_.textUtf8();
    }
  }

  // One record of index 0, whichever kind it is.
  void take() {
    const std::string key = rec_.primaryKey();
    if (!key.empty() && key.front() == kFixedMarker) return takeFixed();
    const int objectFromName = key.size() == 3 ? std::atoi(key.c_str()) - kObjectNameKeyOffset : 0;
    // atoi also accepts a number followed by other characters, so the key counts as a name only
    // when the code read from it builds the same key again.
    if (isObjectCode(objectFromName) && objectNameKey(objectFromName) == key) return;  // read by readNames
    if (onDay_) takeDated(key);
  }

  void takeFixed() {
    const auto rule = fixedRuleOf(rec_);
    if (!rule) return;
    const bool mine =
        request_.object == 0 || rule->objectCode == request_.object || rule->objectCode == kAllObjects;
    // A rule is kept when its span overlaps the range: 19940101 to 19941231 is taken for a request
    // from 19941201 to 19950131, though neither contains the other.
    if (mine && (request_.toDay.empty() || rule->firstDay <= request_.toDay) &&
        (request_.fromDay.empty() || rule->lastDay >= request_.fromDay))
      out_.fixed.push_back({*rule, slotOf(0, kFixedKeyLength, rec_.timeText())});
  }

  void takeDated(const std::string& key) {
    const auto k = parseDatedKey(key);
    const int object = rec_.objectCode();
    if (!k || !isObjectCode(object) || k->objectCode != object) return;
    const std::string day = k->day.sortText(), label(k->label);
    if ((request_.object != 0 && object != request_.object) || !inRange(day, request_)) return;
    int slot = division_.indexOf(label);
    // A slot byte of 7 gives 1007 here.
    if (slot < 0) slot = kOutsideDivision + rec_.slotIndexByte();
    // Keys come by day, then object: a new pair ends the one before.
    if (dayKey_ != std::pair(day, object)) {
      flushDay();
      dayKey_ = {day, object};
    }
    (k->note ? day_.notes : day_.appointments)[slot] =
        slotOf(k->note ? 0 : rec_.priorityByte(), key.size(), label);
  }

  void flushDay() {
    // The first dated record also gets here, with nothing collected yet, and reports no day. The
    // handler receives `day_` by reference and it is emptied right afterwards, so anything to be
    // kept must be copied.
    if (!day_.appointments.empty() || !day_.notes.empty()) (*onDay_)(dayKey_.first, dayKey_.second, day_);
    day_ = {};
  }

  ExportSlot slotOf(int priority, std::size_t keyLength, const std::string& label) const {
    return {rec_.textUtf8(), priority, rec_.alarmWord(), hex(rec_.primaryKeyBytes().data(), keyLength),
            label};
  }

  store::RecordAccess& access_;
  int handle_;
  const TimeDivision& division_;
  const IcsExportRequest& request_;
  AppointmentRecord rec_;
  ExportRecords out_;
  const ExportDayHandler* onDay_ = nullptr;
  std::pair<std::string, int> dayKey_;
  ExportDay day_;
};

}  // namespace

std::optional<ExportRecords> walkExportRecords(store::RecordAccess& access, int handle,
                                               const TimeDivision& division,
                                               const IcsExportRequest& request) {
  if (handle <= 0 || access.select(handle, kPrimaryIndex) < 0) return std::nullopt;
  return Walk(access, handle, division, request).fixedAndNames();
}

void walkExportDays(store::RecordAccess& access, int handle, const TimeDivision& division,
                    const IcsExportRequest& request, const ExportDayHandler& onDay) {
  if (handle <= 0 || access.select(handle, kPrimaryIndex) < 0) return;
  Walk(access, handle, division, request).days(onDay);
}

}  // namespace orbilo::appointments::ical
