#include "appointments/dialogs/file_opening.h"

#include "appointments/dialogs/launcher_link.h"
#include "appointments/dialogs/left_open_check.h"
#include "appointments/dialogs/open_file_name.h"
#include "appointments/dialogs/slot_labels.h"
#include "appointments/records/appointment_store.h"
#include "appointments/records/settings_records.h"
#include "appstate/app_state.h"
#include "appstate/time_division.h"
#include "calendar/date_calc.h"
#include "platform/codec/codec.h"
#include "shell/settings/settings_block.h"
#include "views/colours/calendar_palette.h"

namespace orbilo::appointments {
namespace {

using calendar::DateCalc;

std::string todaySortText(const calendar::Clock& clock) {
  std::string today;
  (void)DateCalc::todayText(clock, today);
  DateCalc date;
  (void)date.parse(today);
  return std::string(date.sortTextView());
}

bool readByKey(shell::AppState& state, std::string_view key) {
  state.probeRecord.setPrimaryKey(key);
  (void)state.access.select(state.appointmentStore, kPrimaryIndex);
  return state.access.recRead(state.appointmentStore, state.probeRecord.data()) == 1;
}

}  // namespace

void FileOpener::closeCurrent() {
  if (!state_.hasAppointmentFile()) return;
  makeLastRunRecord(state_.workRecord, todaySortText(state_.clock), calendar::currentClockTime(state_.clock));
  (void)writeOrAdd(state_.access, state_.appointmentStore, state_.workRecord, state_.probeRecord);
  (void)state_.access.recClose(state_.appointmentStore);
  state_.appointmentStore = 0;
}

void FileOpener::forgetFile() {
  state_.appointmentStore = 0;
  state_.fileTitle.clear();
  state_.clearSlotLabels();
  if (state_.planner) {
    state_.planner->updateTitle();
    state_.planner->refillObjectBox();
    state_.planner->refillRows();
  }
}

int FileOpener::openStore(const std::string& storeName, const QString& name) {
  int handle = state_.access.recOpen(storeName);
  if (handle >= 1 || !storeLeftOpen(storeName)) return handle;
  const int answer = state_.message(kRepairQuestion.arg(name), platform::kStyleQuestion, kRepairCaption);
  if (answer != platform::kIdYes || state_.engine.btRepair(storeName) != 1) return 0;
  return state_.access.recOpen(storeName);
}

void FileOpener::rememberName(const std::string& typedName) {
  // The block holds a Windows-1252 name of at most 79 bytes; a name it
  // cannot hold is not remembered rather than remembered wrong.
  const auto bytes = codec::utf8ToCp1252(typedName);
  shell::SettingsBlock& block = state_.settings().block();
  if (!bytes || !block.setLastFileName(*bytes)) (void)block.setLastFileName("");
  (void)state_.settings().writeSettingsBlock();
}

OpenResult FileOpener::open(const QString& typed, const QString& directory) {
  const TypedName typedName = appointmentNameFrom(typed.toStdString());
  if (typedName.verdict == NameVerdict::Empty) {
    state_.message(kEmptyNameMessage);
    return OpenResult::Ignored;
  }
  if (typedName.verdict != NameVerdict::Accepted) return OpenResult::Ignored;
  const std::string storeName = storeNameFor(directory.toStdString(), typedName.name);
  const int created = createAppointmentStore(state_.engine, storeName);
  // The store says 0 both for "exists already" and for a data file it could
  // not make; only the first may go on to close the open file.
  if (created < 0 || (created == 0 && !storeDataFileExists(storeName))) {
    state_.message(kCreateFailedMessage);
    return OpenResult::Failed;
  }
  closeCurrent();
  const QString name = QString::fromStdString(typedName.name);
  const int handle = openStore(storeName, name);
  if (handle < 1) {
    forgetFile();
    state_.message(kOpenFailedMessage);
    return OpenResult::Failed;
  }
  state_.appointmentStore = handle;
  const QString title = name.toUpper();
  state_.fileTitle = title.toStdString();
  rememberName(typedName.name);
  if (state_.planner) state_.planner->updateTitle();
  (void)views::loadCalendarPalette(state_);
  if (created == 1) {
    addLauncherItemForNewFile(state_, storeName, title);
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
  if (state_.planner) {
    state_.planner->refillObjectBox();
    state_.planner->refillRows();
  }
  const QString caption = lastSessionCaption(state_);
  if (caption.isEmpty() || (state_.optionFlags & shell::kFlagSearchMissed) == 0) return;
  if (state_.message(kCatchUpQuestion, platform::kStyleQuestion, caption) == platform::kIdYes) {
    state_.openAlarmList = true;
  }
}

QString lastSessionCaption(shell::AppState& state) {
  if (!state.hasAppointmentFile() || !readByKey(state, kLastRunKey)) return {};
  std::string date;
  DateCalc::sortTextToText(date, state.probeRecord.dateText());
  return QStringLiteral("Letzte Sitzung am %1  %2 Uhr")
      .arg(QString::fromStdString(date), QString::fromStdString(state.probeRecord.timeText()));
}

}  // namespace orbilo::appointments
