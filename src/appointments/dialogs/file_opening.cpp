#include "appointments/dialogs/file_opening.h"

#include "appointments/dayrows/slot_labels.h"
#include "appointments/dialogs/address_file_opening.h"
#include "appointments/dialogs/launcher_link.h"
#include "appointments/dialogs/open_file_name.h"
#include "appstate/app_state.h"
#include "appstate/time_division.h"
#include "calendar/clock_text.h"
#include "calendar/date_calc.h"
#include "platform/codec/codec.h"
#include "records/appointments/appointment_store.h"
#include "records/appointments/settings_records.h"
#include "records/settings/settings_block.h"
#include "views/colours/calendar_palette.h"

namespace orbilo::appointments {
namespace {

using calendar::DateCalc;

std::string todaySortText(const calendar::Clock& clock) {
  std::string today;
  // Only a clock year outside 1900..2100 fails here, and the sort text then
  // stays empty: the clock is the system's, there is nothing better to store.
  (void)DateCalc::todayText(clock, today);
  DateCalc date;
  (void)date.parse(today);
  return std::string(date.sortTextView());
}

bool readByKey(shell::AppState& state, std::string_view key) {
  state.probeRecord.setPrimaryKey(key);
  (void)state.access.select(state.appointmentStore, kPrimaryIndex);  // every file of this kind has the index
  return state.access.recRead(state.appointmentStore, state.probeRecord.data()) == 1;
}

}  // namespace

void FileOpener::closeCurrent() {
  if (!state_.hasAppointmentFile()) return;
  makeLastRunRecord(state_.workRecord, todaySortText(state_.clock), calendar::currentClockTime(state_.clock));
  // Both tell their own failures; the file is given up either way, and
  // every record but this stamp was flushed when it was saved.
  (void)writeOrAdd(state_.access, state_.appointmentStore, state_.workRecord, state_.probeRecord);
  (void)state_.access.recClose(state_.appointmentStore);
  state_.appointmentStore = 0;
  state_.appointmentDataFile.clear();
  state_.checkInvariants();
}

void FileOpener::rememberFile(const std::string& storeName) {
  // The block holds a Windows-1252 name of at most 79 bytes: the file with
  // its directory, so that a start from anywhere finds it; where the path is
  // longer, the bare name as before (found from the same directory); a name
  // it cannot hold at all is not remembered rather than remembered wrong.
  shell::SettingsBlock& block = state_.settings().block();
  const auto fits = [&block](std::string_view name) {
    const auto bytes = codec::utf8ToCp1252(name);
    return bytes && block.setLastFileName(*bytes);
  };
  const std::size_t slash = storeName.rfind('/');
  if (!fits(storeName) && !fits(std::string_view(storeName).substr(slash + 1)))
    (void)block.setLastFileName("");  // the empty name always fits
  // A settings file that cannot be written shows no message (settings.h):
  // the next start then only does not reopen this file by itself.
  (void)state_.settings().writeSettingsBlock();
}

OpenResult FileOpener::open(const QString& typed, const QString& directory) {
  const TypedName typedName = appointmentNameFrom(typed.toStdString());
  if (typedName.verdict == NameVerdict::Empty) {
    state_.tell(kEmptyNameMessage);
    return OpenResult::Ignored;
  }
  if (typedName.verdict == NameVerdict::TooLong) {
    state_.tell(kNameTooLongMessage.arg(typed.trimmed()).arg(kFileNameFieldLimit));
    return OpenResult::Failed;
  }
  if (typedName.verdict != NameVerdict::Accepted) return OpenResult::Ignored;
  const std::string storeName = storeNameFor(directory.toStdString(), typedName.name);
  AdmissionResult admission = admitStore(state_, storeName);
  if (admission.verdict == Admission::Refused) return OpenResult::Failed;
  const bool create = admission.verdict == Admission::Missing;
  if (create && state_.message(kCreateQuestion.arg(QString::fromStdString(admission.dataFile)),
                               platform::kStyleQuestion, kCreateCaption) != platform::kIdYes)
    return OpenResult::Ignored;
  if (create && createAppointmentStore(state_.engine, storeName) != 1) {
    state_.tell(namingFile(kCreateFailedMessage, admission.dataFile));
    return OpenResult::Failed;
  }
  // The file asked for opens before the open one is given up, unless they
  // are one and the same.
  if (admission.heldByUs) closeCurrent();
  const int handle = state_.access.recOpen(storeName);
  if (handle < 1) {
    state_.tell(namingFile(kOpenFailedMessage, admission.dataFile));
    return OpenResult::Failed;
  }
  closeCurrent();
  state_.appointmentStore = handle;
  state_.appointmentDataFile = admission.dataFile;
  state_.checkInvariants();
  state_.fileTitle = shownFileName(admission.dataFile).toStdString();
  rememberFile(storeName);
  if (state_.planner) state_.planner->updateTitle();
  (void)views::loadCalendarPalette(state_);  // always true
  if (create) {
    addLauncherItemForNewFile(state_, storeName, QString::fromStdString(typedName.name).toUpper());
    return OpenResult::Created;
  }
  return OpenResult::Opened;
}

void FileOpener::finishOpening() {
  state_.clearSlotLabels();
  // A division that makes no day is not loaded (the file then has none).
  if (const auto texts = shell::readTimeDivision(state_)) {
    if (auto labels = slotLabelsFromTexts(*texts)) state_.setSlotLabels(std::move(*labels));
  }
  // Before the rows are filled: they show the birthdays of its addresses.
  openAddressFileFor(state_, state_.appointmentDataFile);
  if (state_.planner) {
    state_.planner->refillObjectBox();
    state_.planner->refillRows();
  }
  offerCatchUp(state_);
}

void offerCatchUp(shell::AppState& state) {
  const QString lastSession = lastSessionCaption(state);
  if (lastSession.isEmpty() || (state.optionFlags & shell::kFlagSearchMissed) == 0) return;
  const QString text = lastSession + QStringLiteral("\n\n") + kCatchUpQuestion;
  if (state.message(text, platform::kStyleQuestion, kCatchUpCaption) == platform::kIdYes)
    state.openAlarmList = true;
}

QString lastSessionCaption(shell::AppState& state) {
  if (!state.hasAppointmentFile() || !readByKey(state, kLastRunKey)) return {};
  std::string date;
  DateCalc::sortTextToText(date, state.probeRecord.dateText());
  return QStringLiteral("Letzte Sitzung am %1  %2 Uhr")
      .arg(QString::fromStdString(date),
           QString::fromStdString(calendar::shownClockText(state.probeRecord.timeText())));
}

}  // namespace orbilo::appointments
