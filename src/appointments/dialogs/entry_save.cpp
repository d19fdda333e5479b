/*
 * Turns the dialog's input into store records and writes them, asking before a stored text is
 * replaced. The private methods communicate through probeRecord: exists leaves the stored record
 * there, confirm quotes its text, and store looks it up anew to take over its alarm. A failed
 * store sets failed_, which is never reset, so each attempt needs a new EntrySaver.
 */
#include "appointments/dialogs/entry_save.h"

#include <QStringList>
#include <cmath>

#include "appointments/dayrows/slot_labels.h"
#include "appstate/app_state.h"
#include "calendar/clock_text.h"
#include "calendar/date_calc.h"
#include "records/appointments/appointment_record_qt.h"
#include "records/appointments/appointment_store.h"
#include "records/appointments/record_keys.h"

namespace orbilo::appointments {
namespace {

using calendar::DateCalc;

// The match is exact and case-sensitive; any other text is treated as a clock time.
bool isTopic(const QString& label) { return label == QLatin1String(kTopicLabel.data()); }

}  // namespace

AppointmentRecord EntrySaver::slotRecord(const EntryInput& input, const std::string& label, int slotIndex,
                                         int priority, const QString& text, bool note) const {
  AppointmentRecord rec;
  // The key builders below are not given the date, so it has to be in the record before they run.
  rec.setDateText(input.sortDay);
  rec.setTimeText(label);
  (void)setTextFrom(rec, text);  // the dialog's fields hold only texts that fit
  if (note) {
    buildNoteKey(rec, input.objectCode, input.weekday, slotIndex, priority);
  } else {
    buildAppointmentKey(rec, input.objectCode, input.weekday, slotIndex, priority);
  }
  return rec;
}

bool EntrySaver::exists(const AppointmentRecord& rec) {
  return recordExists(state_.access, state_.appointmentStore, rec, state_.probeRecord);
}

QString overwriteQuestion(const char* question, const std::string& label, const QString& storedText) {
  // One arg() call with all three values fills the places in a single pass, so a "%1" inside the
  // stored text stays as typed. Chained calls would replace it.
  return QStringLiteral("%1\n\n%2: \u201E%3\u201C")
      .arg(QString::fromUtf8(question), QString::fromStdString(label), storedText);
}

// Called right after exists() found the record: probeRecord still holds it.
bool EntrySaver::confirm(const char* question, const std::string& caption) {
  const QString text = overwriteQuestion(question, caption, textOf(state_.probeRecord));
  return state_.message(text, platform::kStyleQuestionDefaultNo, QString::fromStdString(caption)) ==
         platform::kIdYes;
}

bool EntrySaver::store(AppointmentRecord rec) {
  // Whatever ran while a question was open, the target is looked up again.
  rec.setAlarmWord(exists(rec) ? state_.probeRecord.alarmWord() : 0);
  state_.workRecord = rec;
  if (writeOrAdd(state_.access, state_.appointmentStore, state_.workRecord, state_.probeRecord) == 1)
    return true;
  failed_ = true;
  return false;
}

void EntrySaver::saveNote(const EntryInput& input) {
  if (input.note.isEmpty()) return;
  const bool topic = isTopic(input.from);
  // Going through the clock value and back brings a typed time into the same label form that
  // saveSlots uses.
  const std::string label =
      topic ? std::string(kTopicLabel) : slotLabelOf(clockValueOf(input.from.toStdString()));
  const int slot = topic ? 0 : slotIndexOf(state_.slotLabels, label);
  const int priority = topic ? 0 : input.priority + kNotePriorityOffset;
  const AppointmentRecord rec = slotRecord(input, label, slot, priority, input.note, true);
  // Nein gives up only the note. failed_ stays false, so save goes on with the topic or the slots.
  if (exists(rec) && !confirm(kOverwriteNoteQuestion, label)) return;
  store(rec);
}

void EntrySaver::saveTopic(const EntryInput& input) {
  if (input.text.isEmpty()) return;  // an empty text saves no topic
  const AppointmentRecord rec = slotRecord(input, std::string(kTopicLabel), 0, 0, input.text, false);
  if (exists(rec) && !confirm(kOverwriteTopicQuestion, std::string(kTopicLabel))) return;
  store(rec);
}

QString EntrySaver::saveSlots(const EntryInput& input) {
  const double to = clockValueOf(input.to.toStdString());
  double from = clockValueOf(input.from.toStdString());
  // A length of zero minutes or less cannot move the loop forward, so only one slot is handled
  // then.
  const bool advances = DateCalc::minutesOf(input.slotLength) > 0;
  QStringList kept;
  // "Bis" is included: from minute 600 to 660 with a length of 30, the slots 600, 630 and 660 are
  // handled and the text for 690 is returned. Comparing whole minutes avoids rounding errors of
  // the double values. If "Bis" lies before "Von", nothing is stored.
  for (int guard = 0; guard < kMaxSlotCount && DateCalc::minutesOf(from) <= DateCalc::minutesOf(to);
       ++guard) {
    const double slot = from;
    const std::string label = slotLabelOf(from);
    // Moved on before the store, so the failure branch has to set it back to this slot.
    from = DateCalc::addTimes(from, input.slotLength);
    // Without a text no slot is written, but the time still advances through the span.
    if (!input.text.isEmpty()) {
      const AppointmentRecord rec =
          slotRecord(input, label, slotIndexOf(state_.slotLabels, label), input.priority, input.text, false);
      if (exists(rec) && !confirm(kOverwriteSlotQuestion, label)) {
        kept.append(QString::fromStdString(label));
      } else if (!store(rec)) {
        from = slot;
        break;
      }
    }
    if (!advances) break;
  }
  // Each answer was given for one slot; the summary says what the span
  // holds now, so a long span with several Nein is not misread as entered.
  if (!kept.isEmpty()) state_.tell(kKeptSlotsMessage.arg(kept.join(QStringLiteral(", "))));
  return QString::fromStdString(calendar::clockText(static_cast<int>(DateCalc::minutesOf(from))));
}

QString EntrySaver::save(const EntryInput& input) {
  if (!state_.hasAppointmentFile()) return input.from;
  // Every file of this kind has the index.
  (void)state_.access.select(state_.appointmentStore, kPrimaryIndex);
  saveNote(input);
  // After a failed note neither topic nor slots are tried, and "Von" stays as it was for the next
  // attempt.
  if (failed_) return input.from;
  if (isTopic(input.from)) {
    saveTopic(input);
    return input.from;
  }
  return saveSlots(input);
}

}  // namespace orbilo::appointments
