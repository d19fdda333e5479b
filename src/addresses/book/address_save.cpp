#include "addresses/book/address_save.h"

#include "calendar/calendar_day.h"
#include "calendar/date_calc.h"
#include "records/addresses/address_store.h"
#include "store/access/record_walk.h"

namespace orbilo::addresses {

SaveResult saveAddress(store::RecordAccess& access, int handle, AddressRecord& rec,
                       AddressRecord& categoryProbe, AddressRecord& existingProbe,
                       const std::function<bool()>& overwrite) {
  SaveResult result;
  rec.updateBirthdayKey();
  (void)access.select(handle, kNameIndex);  // every file of this kind has the index
  if (categoryProbe.makeCategory(rec.matchcode()) && access.recRead(handle, categoryProbe.data()) != 1) {
    (void)categoryProbe.makeCategory(rec.matchcode());  // it fitted in the test above
    result.categoryAdded = access.recSave(handle, categoryProbe.data()) == 1;
    // Told already; the address itself would only wait for the reader again.
    if (!result.categoryAdded && access.changeHeldOff()) {
      result.outcome = SaveOutcome::AddFailed;
      return result;
    }
  }
  existingProbe.clear();
  (void)existingProbe.set(AddressRecord::kName, rec.name());  // a name read from the same field fits
  if (access.recRead(handle, existingProbe.data()) == 1) {
    if (!overwrite()) {
      result.outcome = SaveOutcome::KeptExisting;
      return result;
    }
    // recRead made the stored record current: it is the one overwritten.
    result.outcome = access.recOverwrite(handle, rec.data()) == 1 ? SaveOutcome::Overwritten
                                                                  : SaveOutcome::OverwriteFailed;
    return result;
  }
  result.outcome = access.recSave(handle, rec.data()) == 1 ? SaveOutcome::Added : SaveOutcome::AddFailed;
  return result;
}

DeleteOutcome deleteAddress(store::RecordAccess& access, int handle, const AddressRecord& shown,
                            AddressRecord& probe) {
  (void)access.select(handle, kNameIndex);  // every file of this kind has the index
  probe.clear();
  (void)probe.set(AddressRecord::kName, shown.name());  // a name read from the same field fits
  if (access.recRead(handle, probe.data()) != 1) return DeleteOutcome::NotDeleted;
  // Old files may hold a name more than once: take the record shown.
  while (!(probe == shown)) {
    if (!store::stepForward(access, handle, probe.data()) || probe.name() != shown.name())
      return DeleteOutcome::NotDeleted;
  }
  if (access.recDelete(handle) != 1) return DeleteOutcome::NotDeleted;
  return access.ops().btSync(handle) == 1 ? DeleteOutcome::Deleted : DeleteOutcome::NotFlushed;
}

std::string nameRefusal(std::string_view name) {
  if (name.empty()) return "Geben Sie einen Namen ein!";
  if (name.front() == AddressRecord::kCategoryMarker) return "Ein Name darf nicht mit „?“ beginnen.";
  return {};
}

bool isAcceptableBirthday(std::string_view text) {
  if (text.empty()) return true;
  calendar::DateCalc check;
  // The calculator's reader moves 31.04. on to 01.05.; a birthday must be
  // the day it names.
  if (text.size() != 10 || check.parse(text) < 0) return false;
  return calendar::CalendarDay::of(check.givenDay, check.givenMonth, check.givenYear).has_value();
}

}  // namespace orbilo::addresses
