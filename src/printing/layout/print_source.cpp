/*
 * Answers the layouts' questions from the record files: keyed reads for names, appointments and
 * notes, and a table in memory for the fixed appointments. Each keyed read clears the one record
 * buffer, builds its key there and reads into it, so a call overwrites what the one before left
 * and the texts go out as strings of their own. A file number of 0 or less means no such file, and
 * the answers are then empty.
 */
#include "printing/layout/print_source.h"

#include "platform/codec/codec.h"
#include "records/addresses/address_store.h"
#include "records/appointments/record_keys.h"
#include "records/fixed/fixed_appointments.h"
#include "store/access/record_walk.h"

namespace orbilo::printing {

PrintSource::PrintSource(store::RecordAccess& access, int appointments, int addresses,
                         std::vector<std::string> slotLabels)
    : access_(access), appointments_(appointments), addresses_(addresses), labels_(std::move(slotLabels)) {}

std::string PrintSource::objectName(int object) {
  if (!appointments::isObjectCode(object) || appointments_ <= 0) return {};
  record_.clear();
  record_.setPrimaryKey(appointments::objectNameKey(object));
  if (access_.select(appointments_, 0) < 0 || access_.recRead(appointments_, record_.data()) != 1) return {};
  return record_.textUtf8();
}

std::optional<std::string> PrintSource::readText(const std::string& sortDate, int object, int row,
                                                 bool note) {
  // The row has to index the labels, because the key's time text comes from there: with 25 labels,
  // row 24 is the last one looked up and row 25 gives nothing.
  if (appointments_ <= 0 || row < 0 || row >= static_cast<int>(labels_.size())) return std::nullopt;
  record_.clear();
  record_.setDateText(sortDate);
  record_.setTimeText(labels_[static_cast<std::size_t>(row)]);
  if (note)
    appointments::buildNoteKey(record_, object, 0, row, 0);
  else
    appointments::buildAppointmentKey(record_, object, 0, row, 0);
  if (access_.select(appointments_, 0) < 0 || access_.recRead(appointments_, record_.data()) != 1)
    return std::nullopt;
  return record_.textUtf8();
}

std::optional<std::string> PrintSource::appointment(const std::string& sortDate, int object, int row) {
  return readText(sortDate, object, row, false);
}

std::optional<std::string> PrintSource::note(const std::string& sortDate, int object, int row) {
  return readText(sortDate, object, row, true);
}

void PrintSource::loadFixedRules() {
  // Set before the steps that can fail, so a file without fixed appointments is searched once and
  // not again for every row.
  rulesLoaded_ = true;
  if (appointments_ <= 0 || access_.select(appointments_, 0) < 0) return;
  record_.clear();
  record_.setPrimaryKey(std::string(1, appointments::kFixedMarker));
  if (access_.recFind(appointments_, record_.data()) != 1) return;
  do {
    // The walk starts from a key of the marker alone and ends at the first key that begins
    // otherwise.
    if (record_.primaryKey().empty() || record_.primaryKey().front() != appointments::kFixedMarker) return;
    // A record that yields no rule is skipped and the walk goes on.
    if (const auto rule = appointments::fixedRuleOf(record_)) rules_.push_back({*rule, record_.textUtf8()});
  } while (store::stepForward(access_, appointments_, record_.data()));
}

std::optional<std::string> PrintSource::fixed(const std::string& dateText, int object, int row) {
  if (!rulesLoaded_) loadFixedRules();
  const int weekday = date_.parse(dateText);
  if (weekday < 0) return std::nullopt;
  // The first match in stored order wins. Both slot ends count: a rule from slot 3 to 5 answers
  // rows 3, 4 and 5.
  for (const StoredRule& r : rules_)
    if (r.rule.objectCode == object && row >= r.rule.firstSlot && row <= r.rule.lastSlot &&
        alarms::ruleOccursOn(r.rule, dateText, weekday))
      return r.text;
  return std::nullopt;
}

std::vector<std::string> PrintSource::birthdays(int year, int month, int day) {
  std::vector<std::string> names;
  if (addresses_ <= 0) return names;
  for (const std::string& name : addresses::birthdaysOn(access_, addresses_, address_, year, month, day))
    names.push_back(codec::cp1252ToUtf8(name));
  return names;
}

}  // namespace orbilo::printing
