#pragma once
// Saving what "Termineingabe" holds: the note for the first slot, then the
// topic or the appointment over the slots from "Von" to "Bis".
//
// Every record is built in a record of its own, not in the shared buffer:
// the question before an overwrite runs a nested event loop in which the
// timer's alarm search moves the store's current record and reuses
// workRecord and probeRecord. Only after the answer is the record copied
// into workRecord and handed to writeOrAdd, which reads the target by its
// key right before it writes. An overwritten record keeps its own alarm.
//
// A save over several slots goes through every slot from "Von" to "Bis":
// a free one gets the record, an occupied one is asked about and
// overwritten on Ja. The slots kept on Nein are named in one message at
// the end, so the user knows which of the span did not get the text.

#include <QString>
#include <string>

#include "records/appointments/appointment_record.h"

namespace orbilo::shell {
class AppState;
}

namespace orbilo::appointments {

// Questions (caption: the slot label, or "Thema"). Nein is their default
// button, and the box names what would be lost: the question, a blank line,
// then the label and the stored text, "10.00: „Zahnarzt“".
inline constexpr const char* kOverwriteNoteQuestion = "Notiz für den Zeitabschnitt überschreiben";
inline constexpr const char* kOverwriteTopicQuestion = "Text für Thema überschreiben";
inline constexpr const char* kOverwriteSlotQuestion = "Text für den Zeitabschnitt überschreiben";

// %1: the labels of the occupied slots the user chose to keep.
inline const QString kKeptSlotsMessage =
    QStringLiteral("Diese Zeitabschnitte behalten ihren bisherigen Text: %1");

// The text of such a question.
[[nodiscard]] QString overwriteQuestion(const char* question, const std::string& label,
                                        const QString& storedText);

struct EntryInput {
  std::string sortDay;  // yyyymmdd
  int weekday = 0;
  int objectCode = 0;
  int priority = 160;
  QString from;  // "Thema" or a clock time
  QString to;
  QString text;  // "Terminkurztext", may be empty
  QString note;  // "Notiz", may be empty
  double slotLength = 0.5;
};

class EntrySaver {
 public:
  explicit EntrySaver(shell::AppState& state) : state_(state) {}

  // Saves note and appointment(s). Returns the "Von" text as it stands after
  // the loop (the dialog shows it, as the slot loop advances the field).
  // A store that fails (the access layer has told the user) ends the save:
  // failed() is then true and "Von" names the slot that was not stored, so
  // the dialog can stay open and a second try goes on from there.
  QString save(const EntryInput& input);
  [[nodiscard]] bool failed() const { return failed_; }

  // The record for one slot (or the topic, label "Thema"), keys built.
  [[nodiscard]] AppointmentRecord slotRecord(const EntryInput& input, const std::string& label, int slotIndex,
                                             int priority, const QString& text, bool note) const;

 private:
  void saveNote(const EntryInput& input);
  void saveTopic(const EntryInput& input);
  QString saveSlots(const EntryInput& input);

  // false when a record with the key exists (it is then asked about).
  [[nodiscard]] bool exists(const AppointmentRecord& rec);
  [[nodiscard]] bool confirm(const char* question, const std::string& caption);
  // Copies rec into workRecord, keeps the stored record's alarm when there
  // is one, and stores it by write-or-add. False (and failed_ set) when the
  // store failed.
  bool store(AppointmentRecord rec);

  shell::AppState& state_;
  bool failed_ = false;
};

}  // namespace orbilo::appointments
