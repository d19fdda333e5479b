#include "views/calendars/busy_days.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "appointments/records/appointment_record.h"
#include "appointments/records/appointment_store.h"
#include "appointments/records/record_keys.h"
#include "calendar/date_calc.h"
#include "store/engine/store_engine.h"

namespace orbilo::views {

namespace {

constexpr std::size_t kCodeLength = 4;
constexpr std::size_t kSortLength = 8;

bool isDigit(std::uint8_t c) { return c >= '0' && c <= '9'; }

// The yyyymmdd number of the key's day, or -1 when the bytes are no digits.
int keyDay(const appointments::AppointmentRecord& rec) {
  const auto key = rec.objectKeyBytes();
  int n = 0;
  for (std::size_t i = kCodeLength; i < kCodeLength + kSortLength; ++i) {
    if (!isDigit(key[i])) return -1;
    n = n * 10 + (key[i] - '0');
  }
  return n;
}

bool isRealDay(int sort) {
  const int year = sort / 10000;
  const int month = sort / 100 % 100;
  const int day = sort % 100;
  return year >= calendar::DateCalc::firstYear && year <= calendar::DateCalc::lastYear && month >= 1 &&
         month <= 12 && day >= 1 && day <= calendar::DateCalc::monthLength(month, year);
}

// Selects index 1 for the walk and the index that was current again after it.
class ObjectIndexScope {
 public:
  ObjectIndexScope(store::StoreEngine& engine, int handle)
      : engine_(engine), handle_(handle), saved_(engine.currentIndex(handle)) {
    selected_ = saved_ >= 0 && engine_.btSelect(handle_, appointments::kObjectIndex) == 1;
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

}  // namespace

bool BusyDays::contains(const CalendarDay& day) const {
  return std::binary_search(days_.begin(), days_.end(), sortNumberOf(day));
}

int sortNumberOf(const CalendarDay& day) { return day.year * 10000 + day.month * 100 + day.day; }

BusyDays readBusyDays(store::StoreEngine& engine, int handle, int objectCode, std::string_view firstSort,
                      std::string_view lastSort) {
  if (handle <= 0 || !appointments::isObjectCode(objectCode) || firstSort.size() != kSortLength ||
      lastSort.size() != kSortLength)
    return {};
  const std::string code = appointments::objectCodeText(objectCode);
  const std::string start = code + std::string(firstSort);
  int last = 0;
  for (char c : lastSort) last = last * 10 + (c - '0');

  const ObjectIndexScope scope(engine, handle);
  if (!scope.selected()) return {};
  appointments::AppointmentRecord rec;
  std::memcpy(rec.objectKeyBytes().data(), start.data(), start.size());
  std::vector<int> days;
  if (engine.btFind(handle, rec.data()) != 1) return {};
  while (true) {
    const auto key = rec.objectKeyBytes();
    if (!std::equal(code.begin(), code.end(), key.begin())) break;
    const int day = keyDay(rec);
    if (day < 0 || day > last) break;
    if ((days.empty() || days.back() != day) && isRealDay(day)) days.push_back(day);
    if (engine.btNext(handle, rec.data()) != 1 || engine.btStatus() == store::kStatusEnd) break;
  }
  return BusyDays(std::move(days));
}

}  // namespace orbilo::views
