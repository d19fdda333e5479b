#include "store/access/record_access.h"

#include <utility>

#include "store/access/access_messages.h"

namespace orbilo::store {

namespace {

// The text btAdd leaves when an index did not take the new record's key.
constexpr std::string_view kInsertRefused = "could not insert key #";

}  // namespace

RecordAccess::~RecordAccess() = default;

RecordAccess::RecordAccess(StoreOps& ops, MessageSink& sink, SlotCountFn slotCount)
    : ops_(ops), sink_(sink), slotCount_(std::move(slotCount)) {}

int RecordAccess::fail(std::string_view message) {
  sink_.showMessage(message);
  return 0;
}

int RecordAccess::failChange(int handle, std::string_view message) {
  const std::string heldOff = heldOffMessage(handle);
  return fail(heldOff.empty() ? message : heldOff);
}

std::string RecordAccess::heldOffMessage(int handle) const {
  const long reader = ops_.changeHeldOffBy();
  if (reader < 0) return {};
  return readerHoldsOffText(fileNames_ ? fileNames_(handle) : NamedFile{}, reader);
}

// In a store with duplicates an index refuses a key only when it cannot
// write it; without duplicates the refusal of an equal key is the expected
// answer of a second save under the same key.
bool RecordAccess::isQuietAddRefusal(int handle) const {
  return !ops_.allowsDuplicates(handle) && ops_.btError().find(kInsertRefused) != std::string::npos;
}

int RecordAccess::recSave(int handle, const std::uint8_t* rec) {
  const int added = ops_.btAdd(handle, rec);
  // A record that is in the file but not on the disk is not saved: a crash
  // before the next flush would take it with it.
  if (added == 1 || (added == 0 && isQuietAddRefusal(handle)))
    return ops_.btSync(handle) == 1 ? 1 : fail(messages::kSaveFailed);
  return failChange(handle, messages::kSaveFailed);
}

int RecordAccess::recOpen(const std::string& base) {
  const int handle = ops_.btOpen(base);
  if (handle == -1) return fail(messages::kOpenFailed);
  return handle > 0 ? handle : 0;
}

int RecordAccess::recOverwrite(int handle, const std::uint8_t* rec) {
  if (ops_.btWrite(handle, rec) != 1) return failChange(handle, messages::kOverwriteFailed);
  return ops_.btSync(handle) == 1 ? 1 : fail(messages::kOverwriteFailed);
}

int RecordAccess::recNext(int handle, std::uint8_t* rec) {
  if (ops_.btNext(handle, rec) == 1) return 1;
  return ops_.btStatus() == kStatusEnd ? fail(messages::kNextAtEnd) : 1;
}

int RecordAccess::recPrev(int handle, std::uint8_t* rec) {
  if (ops_.btPrev(handle, rec) == 1) return 1;
  return ops_.btStatus() == kStatusStart ? fail(messages::kPrevAtStart) : 1;
}

int RecordAccess::recFirst(int handle, std::uint8_t* rec) {
  if (slotCount() == 0) return 1;
  return ops_.btStart(handle, rec) == 1 ? 1 : fail(messages::kFirstFailed);
}

int RecordAccess::recLast(int handle, std::uint8_t* rec) {
  return ops_.btEnd(handle, rec) == 1 ? 1 : fail(messages::kLastFailed);
}

int RecordAccess::recDelete(int handle) {
  return ops_.btDelete(handle) == 1 ? 1 : failChange(handle, messages::kDeleteFailed);
}

int RecordAccess::recRead(int handle, std::uint8_t* rec) { return ops_.btRead(handle, rec) == 1 ? 1 : 0; }

int RecordAccess::recFind(int handle, std::uint8_t* rec) { return ops_.btFind(handle, rec) == 1 ? 1 : 0; }

int RecordAccess::recClose(int handle) {
  return ops_.btClose(handle) == 1 ? 1 : fail(messages::kCloseFailed);
}

}  // namespace orbilo::store
