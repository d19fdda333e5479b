/*
 * Condenses one day's records into a count and two flags, then into words for a screen reader. add
 * sorts records by their key, and entries counts on a sorted copy, so it may be called between
 * additions.
 */
#include "views/calendars/day_entries.h"

#include <algorithm>

#include "records/appointments/appointment_record.h"
#include "records/appointments/record_keys.h"

namespace orbilo::views {

void DayEntryCounter::add(const appointments::AppointmentRecord& record) {
  const std::string key = record.primaryKey();
  const auto parts = appointments::parseDatedKey(key);
  // A record whose key is no dated key is left out.
  if (!parts) return;
  if (parts->note)
    notes_ = true;
  else if (parts->label == appointments::kTopicLabel)
    topic_ = true;
  else
    appointments_.push_back({record.slotIndexByte(), record.text()});
}

DayEntries DayEntryCounter::entries() const {
  std::vector<SlotText> sorted = appointments_;
  std::sort(sorted.begin(), sorted.end(),
            [](const SlotText& a, const SlotText& b) { return a.slot < b.slot; });
  DayEntries out{0, topic_, notes_};
  for (std::size_t i = 0; i < sorted.size(); ++i) {
    // Slots 4, 5 and 6 with one text count as 1 appointment; slots 4 and 6 with one text count as
    // 2.
    const bool continues =
        i > 0 && sorted[i].slot == sorted[i - 1].slot + 1 && sorted[i].text == sorted[i - 1].text;
    if (!continues) ++out.appointments;
  }
  return out;
}

QString spokenEntries(const DayEntries& entries) {
  QString text;
  if (entries.appointments == 1) text += QStringLiteral(", 1 Termin");
  if (entries.appointments > 1) text += QStringLiteral(", %1 Termine").arg(entries.appointments);
  if (entries.topic) text += QStringLiteral(", Thema");
  if (entries.notes && text.isEmpty()) text += QStringLiteral(", Notiz");
  return text;
}

}  // namespace orbilo::views
