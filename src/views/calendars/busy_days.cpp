#include "views/calendars/busy_days.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "calendar/calendar_day.h"
#include "calendar/date_calc.h"
#include "records/appointments/appointment_record.h"
#include "records/appointments/appointment_store.h"
#include "records/appointments/record_keys.h"
#include "store/engine/store_engine.h"

namespace orbilo::views {

namespace {

constexpr std::size_t kSortLength = 8;

// The day after `sort` in key order, also for a key whose day is no date
// (day 30 of February, month 13): past every key of that day.
int nextKeyDay(int sort) {
  const int year = sort / 10000;
  const int month = sort / 100 % 100;
  const int day = sort % 100;
  if (day < calendar::DateCalc::monthLength(month, year)) return sort + 1;
  if (month < 12) return year * 10000 + (month + 1) * 100 + 1;
  return (year + 1) * 10000 + 101;
}

// Selects index 1 for the walk and the index that was current again after it.
class ObjectIndexScope {
 public:
  ObjectIndexScope(store::StoreEngine& engine, int handle)
      : engine_(engine), handle_(handle), saved_(engine.currentIndex(handle)) {
    // 0 without a current record (just opened): the index is selected all the same.
    selected_ = saved_ >= 0 && engine_.btSelect(handle_, appointments::kObjectIndex) >= 0 &&
                engine_.currentIndex(handle_) == appointments::kObjectIndex;
  }
  ~ObjectIndexScope() {
    // Nothing to report if it fails: the walk read nothing that needs undoing,
    // and the next reader selects the index it needs.
    if (saved_ >= 0) (void)engine_.btSelect(handle_, saved_);
  }
  ObjectIndexScope(const ObjectIndexScope&) = delete;
  ObjectIndexScope& operator=(const ObjectIndexScope&) = delete;
  [[nodiscard]] bool selected() const { return selected_; }

 private:
  store::StoreEngine& engine_;
  int handle_;
  int saved_;
  bool selected_ = false;
};

// Whether the record just found is the last of the index: the next step
// stays on it.
bool atLastRecord(store::StoreEngine& engine, int handle, appointments::AppointmentRecord& rec) {
  return engine.btNext(handle, rec.data()) == 1 && engine.btStatus() == store::kStatusEnd;
}

}  // namespace

bool BusyDays::contains(const CalendarDay& day) const {
  return std::binary_search(days_.begin(), days_.end(), day.date().sortNumber());
}

DayEntries BusyDays::entriesOn(const CalendarDay& day) const {
  const auto found = std::lower_bound(days_.begin(), days_.end(), day.date().sortNumber());
  if (found == days_.end() || *found != day.date().sortNumber()) return {};
  const auto index = static_cast<std::size_t>(found - days_.begin());
  return index < entries_.size() ? entries_[index] : DayEntries{};
}

BusyDays readBusyDays(store::StoreEngine& engine, int handle, int objectCode, std::string_view firstSort,
                      std::string_view lastSort) {
  if (handle <= 0 || !appointments::isObjectCode(objectCode) || firstSort.size() != kSortLength ||
      lastSort.size() != kSortLength)
    return {};
  const auto number = [](std::string_view sort) {
    int n = 0;
    for (char c : sort) n = n * 10 + (c - '0');
    return n;
  };
  const int last = number(lastSort);

  const ObjectIndexScope scope(engine, handle);
  if (!scope.selected()) return {};
  appointments::AppointmentRecord rec;
  std::vector<int> days;
  std::vector<DayEntries> entries;
  bool damaged = false;
  const std::string code = appointments::objectCodeText(objectCode);
  std::string sought = code + std::string(firstSort);
  for (;;) {
    appointments::setObjectKeyHead(rec, objectCode, std::string_view(sought).substr(code.size()));
    const int found = engine.btFind(handle, rec.data());
    if (found != 1) {
      damaged = found < 0;
      break;
    }
    // Each search starts past the last day found, so the walk ends. A search
    // lands behind its key only where no key is as great: on the index's last
    // record, else the index is damaged.
    if (std::memcmp(rec.objectKeyBytes().data(), sought.data(), sought.size()) < 0) {
      damaged = !atLastRecord(engine, handle, rec);
      break;
    }
    const auto head = appointments::parseObjectKeyHead(rec);
    if (!head || head->objectCode != objectCode) break;
    const int day = number(head->sortText);
    if (day > last) break;
    // The day's records follow in slot order; the walk goes on from the next day.
    DayEntryCounter counter;
    bool more = true;
    for (;;) {
      counter.add(rec);
      const int step = engine.btNext(handle, rec.data());
      if (step != 1 || engine.btStatus() == store::kStatusEnd) {
        damaged = damaged || step < 0;
        more = false;
        break;
      }
      const auto next = appointments::parseObjectKeyHead(rec);
      if (!next || next->objectCode != objectCode || next->sortText != head->sortText) break;
    }
    if (calendar::CalendarDay::fromSortText(head->sortText)) {
      days.push_back(day);
      entries.push_back(counter.entries());
    }
    if (!more) break;
    sought = code + std::to_string(nextKeyDay(day));
  }
  return BusyDays(std::move(days), std::move(entries), damaged);
}

}  // namespace orbilo::views
