/*
 * Turns the records of the appointment file into marks and texts for the overview's cells. The
 * rules for fixed appointments are held in memory first; then each day column walks its own dated
 * records, and rows left without an appointment are filled from the rules. The walks share one
 * record buffer and the engine's position, so they run one after another and copy out what must
 * last. A store failure ends only the walk it happens in, and the build goes on with what was
 * read.
 */
#include "views/overview/overview_grid.h"

#include <algorithm>
#include <optional>
#include <string_view>
#include <unordered_map>

#include "records/appointments/appointment_record.h"
#include "records/appointments/appointment_store.h"
#include "records/appointments/record_keys.h"
#include "records/fixed/fixed_appointments.h"
#include "store/engine/store_engine.h"

namespace orbilo::views {

namespace {

using appointments::AppointmentRecord;
using appointments::FixedRule;

// A rule with its text copied out of the record, because the next step of the walk overwrites that
// buffer.
struct HeldRule {
  FixedRule rule;
  std::string text;
};

bool hasPrefix(std::string_view key, std::string_view prefix) {
  return key.substr(0, prefix.size()) == prefix;
}

// Walks index 0 from the first key at or after `prefix` while keys begin
// with it, handing each record to `visit`. A store failure ends the walk and
// sets `damaged` (the engine fails a step that would land behind its start).
template <typename Visit>
void walkPrefix(store::StoreEngine& engine, int handle, const std::string& prefix, AppointmentRecord& rec,
                bool& damaged, Visit&& visit) {
  // Only a result of 1 means a record was read. Other results end the walk, but just the negative
  // ones count as damage. The flag is never reset here, so it survives the walks that follow.
  const auto failed = [&](int result) {
    if (result < 0) damaged = true;
    return result != 1;
  };
  // 0 without a current record (just opened): the index is selected all the same.
  if (engine.btSelect(handle, appointments::kPrimaryIndex) < 0) damaged = true;
  if (engine.currentIndex(handle) != appointments::kPrimaryIndex) return;
  rec.clear();
  rec.setPrimaryKey(prefix);
  if (failed(engine.btFind(handle, rec.data()))) return;
  while (true) {
    const std::string key = rec.primaryKey();
    if (!hasPrefix(key, prefix)) return;
    visit(key, rec);
    // The end status is tested besides the result, so a step that returns 1 at the end does not
    // hand the record to visit once more.
    if (failed(engine.btNext(handle, rec.data())) || engine.btStatus() == store::kStatusEnd) return;
  }
}

std::vector<HeldRule> readRules(store::StoreEngine& engine, int handle, int objectCode,
                                AppointmentRecord& rec, bool& damaged) {
  std::vector<HeldRule> rules;
  walkPrefix(engine, handle, appointments::fixedKeyPrefix(objectCode), rec, damaged,
             [&](const std::string&, const AppointmentRecord& r) {
               if (auto rule = appointments::fixedRuleOf(r)) rules.push_back(HeldRule{*rule, r.textUtf8()});
             });
  return rules;
}

// An alarm outranks the priority: a very important appointment with an alarm gets the Alarm mark.
SlotMark appointmentMark(const AppointmentRecord& rec) {
  if (rec.alarmWord() != 0) return SlotMark::Alarm;
  switch (rec.priorityByte()) {
    case appointments::kPriorityImportant: return SlotMark::Priority1;
    case appointments::kPriorityMoreImportant: return SlotMark::Priority2;
    case appointments::kPriorityVeryImportant: return SlotMark::Priority3;
    default: return SlotMark::Normal;
  }
}

// A note's priority is shifted by kNotePriorityOffset; subtracting it lets the appointments'
// constants serve here too. A value outside the three levels falls back to Priority0.
NoteMark noteMark(const AppointmentRecord& rec) {
  switch (rec.priorityByte() - appointments::kNotePriorityOffset) {
    case appointments::kPriorityImportant: return NoteMark::Priority1;
    case appointments::kPriorityMoreImportant: return NoteMark::Priority2;
    case appointments::kPriorityVeryImportant: return NoteMark::Priority3;
    default: return NoteMark::Priority0;
  }
}

// The first rule of `rules` on this day covering the slot.
const HeldRule* ruleFor(const std::vector<const HeldRule*>& today, int slot) {
  for (const HeldRule* r : today)
    if (slot >= r->rule.firstSlot && slot <= r->rule.lastSlot) return r;
  return nullptr;
}

// The pointers returned lead into rules, so that vector must outlive them and must not grow
// meanwhile. Its order is kept, which decides in ruleFor when two rules cover a slot.
std::vector<const HeldRule*> rulesOn(const std::vector<HeldRule>& rules, const CalendarDay& day,
                                     const std::string& sortText) {
  std::vector<const HeldRule*> today;
  const std::string text = day.dateText();
  for (const HeldRule& r : rules) {
    // Cheap tests first: most rules of a large file lie on other days.
    if ((r.rule.weekdayMask & (1u << day.weekday)) == 0) continue;
    // Texts of the form yyyymmdd sort as dates do, so plain string comparison works; both limits
    // belong to the span.
    if (sortText < r.rule.firstDay || sortText > r.rule.lastDay) continue;
    if (alarms::ruleOccursOn(r.rule, text, day.weekday)) today.push_back(&r);
  }
  return today;
}

void joinText(std::string& into, const std::string& more) {
  if (more.empty()) return;
  if (!into.empty()) into += '\n';
  into += more;
}

}  // namespace

const char* slotPictureName(SlotMark mark) {
  switch (mark) {
    case SlotMark::None: return "";
    case SlotMark::Alarm: return "BALARM";
    case SlotMark::Normal: return "BNORMAL";
    case SlotMark::Priority1: return "BPRIO1";
    case SlotMark::Priority2: return "BPRIO2";
    case SlotMark::Priority3: return "BPRIO3";
    case SlotMark::Fixed: return "BFEST";
    case SlotMark::FixedAll: return "BHGRUPPEF";
  }
  return "";
}

const char* notePictureName(NoteMark mark) {
  switch (mark) {
    case NoteMark::None: return "";
    case NoteMark::Priority0: return "BPRIO0N";
    case NoteMark::Priority1: return "BPRIO1N";
    case NoteMark::Priority2: return "BPRIO2N";
    case NoteMark::Priority3: return "BPRIO3N";
  }
  return "";
}

const char* slotMarkWords(SlotMark mark) {
  switch (mark) {
    case SlotMark::None: return "";
    case SlotMark::Alarm: return "Alarm";
    case SlotMark::Normal: return "normal";
    case SlotMark::Priority1: return "wichtig";
    case SlotMark::Priority2: return "wichtiger";
    case SlotMark::Priority3: return "sehr wichtig";
    case SlotMark::Fixed: return "fester Termin";
    case SlotMark::FixedAll: return "fester Termin für alle Objekte";
  }
  return "";
}

const char* noteMarkWords(NoteMark mark) {
  switch (mark) {
    case NoteMark::None: return "";
    case NoteMark::Priority0: return "normal, Notiz";
    case NoteMark::Priority1: return "wichtig, Notiz";
    case NoteMark::Priority2: return "wichtiger, Notiz";
    case NoteMark::Priority3: return "sehr wichtig, Notiz";
  }
  return "";
}

// Adding on the date value carries over month and year ends; dayOf then supplies weekday, holiday
// and colour of the new day.
CalendarDay dayAfter(const CalendarDay& base, int days, HolidayYears& holidays) {
  const calendar::CalendarDay day = base.date().plusDays(days);
  return holidays.dayOf(day.day, day.month, day.year);
}

OverviewGrid buildOverviewGrid(const OverviewSource& source, const CalendarDay& base, int offset,
                               int dayColumns, int firstSlot, int slotRows) {
  OverviewGrid grid;
  grid.firstSlot = firstSlot;
  const int slotCount = static_cast<int>(source.slotLabels.size());
  // Caps the rows so that the slots shown stay within slotLabels, which is indexed below.
  // firstSlot itself is not corrected and must not be negative.
  slotRows = std::clamp(slotRows, 0, std::max(0, slotCount - firstSlot));
  const bool readable = source.handle > 0 && appointments::isObjectCode(source.objectCode);

  AppointmentRecord rec;
  std::vector<HeldRule> own, all;
  std::unordered_map<std::string, int> slotOfLabel;
  if (readable && slotRows > 0) {
    own = readRules(source.engine, source.handle, source.objectCode, rec, grid.damaged);
    all = readRules(source.engine, source.handle, appointments::kAllObjects, rec, grid.damaged);
    // emplace keeps the first entry, so if two slots share a label their records go to the upper
    // row.
    for (int s = firstSlot; s < firstSlot + slotRows; ++s)
      slotOfLabel.emplace(source.slotLabels[static_cast<std::size_t>(s)], s - firstSlot);
  }

  HolidayYears holidays;
  const CalendarDay first = dayAfter(base, offset, holidays);
  for (int k = 0; k < dayColumns; ++k) {
    CalendarDay day = dayAfter(base, offset + k, holidays);
    // Days come in ascending order, so the first one past the last year ends the grid, which may
    // then hold fewer than dayColumns columns.
    if (day.year > calendar::DateCalc::lastYear) break;
    OverviewDay column;
    column.marked = day.day == first.day;
    column.cells.resize(static_cast<std::size_t>(slotRows));
    // Without rows to fill the day is not walked, so entries keeps its default as well.
    if (readable && slotRows > 0) {
      std::vector<std::string> noteTexts(static_cast<std::size_t>(slotRows));
      const std::string sort = day.sortText();
      const std::string prefix = sort + appointments::objectCodeText(source.objectCode);
      DayEntryCounter counter;
      walkPrefix(source.engine, source.handle, prefix, rec, grid.damaged,
                 [&](const std::string& key, const AppointmentRecord& r) {
                   // Counted before the checks below, so a record whose label is not among the
                   // rows shown still counts.
                   counter.add(r);
                   const auto parts = appointments::parseDatedKey(key);
                   if (!parts) return;
                   const auto found = slotOfLabel.find(std::string(parts->label));
                   if (found == slotOfLabel.end()) return;
                   OverviewSlot& slot = column.cells[static_cast<std::size_t>(found->second)];
                   // A note and an appointment can share a label. The note's text waits in
                   // noteTexts because an appointment or a rule may still set the slot's text,
                   // which has to come first.
                   if (parts->note) {
                     slot.note = noteMark(r);
                     noteTexts[static_cast<std::size_t>(found->second)] = r.textUtf8();
                   } else {
                     slot.mark = appointmentMark(r);
                     slot.text = r.textUtf8();
                   }
                 });
      const auto ownToday = rulesOn(own, day, sort);
      const auto allToday = rulesOn(all, day, sort);
      for (int row = 0; row < slotRows; ++row) {
        OverviewSlot& slot = column.cells[static_cast<std::size_t>(row)];
        // Rules fill only rows without an appointment, the object's own before those of all
        // objects. A note does not block them: a rule text Training and a note Key end as two
        // lines in that order, with both marks set.
        if (slot.mark == SlotMark::None) {
          if (const HeldRule* r = ruleFor(ownToday, firstSlot + row)) {
            slot.mark = SlotMark::Fixed;
            slot.text = r->text;
          } else if (const HeldRule* a = ruleFor(allToday, firstSlot + row)) {
            slot.mark = SlotMark::FixedAll;
            slot.text = a->text;
          }
        }
        joinText(slot.text, noteTexts[static_cast<std::size_t>(row)]);
      }
      column.entries = counter.entries();
    }
    column.day = std::move(day);
    grid.days.push_back(std::move(column));
  }
  // Makes the end state sure after a walk that stopped early; the result would tell the grid nothing.
  if (readable) (void)source.engine.btSelect(source.handle, appointments::kPrimaryIndex);
  return grid;
}

}  // namespace orbilo::views
