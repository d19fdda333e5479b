#include "shell/app/startup.h"

#include <QDir>
#include <QGuiApplication>
#include <QScreen>

#include "appointments/dayrows/slot_labels.h"
#include "appointments/dialogs/address_file_opening.h"
#include "appointments/dialogs/file_opening.h"
#include "appointments/dialogs/store_admission.h"
#include "appointments/dialogs/store_damage_report.h"
#include "appstate/app_state.h"
#include "appstate/info_box.h"
#include "appstate/time_division.h"
#include "appstate/week_rule_option.h"
#include "appstate/window_messages.h"
#include "ddeclient/dde_client.h"
#include "dialogkit/modal_run.h"
#include "dialogkit/wait_cursor.h"
#include "platform/codec/qstring_codec.h"
#include "platform/qt/config_paths.h"
#include "records/addresses/address_store.h"
#include "records/appointments/appointment_store.h"
#include "records/appointments/settings_records.h"
#include "shell/app/main_window.h"
#include "shell/app/startup_paths.h"
#include "views/colours/calendar_palette.h"

namespace orbilo::shell {

namespace {

void rememberProgramPath(AppState& state, const std::string& programPath) {
  const PathParts parts = splitPath(programPath);
  state.programDrive = parts.drive;
  state.programDir = parts.directory;
  state.programBaseName = parts.baseName;
  state.programFileName = parts.baseName + parts.extension;
  state.setSettingsHost(std::make_unique<FileSettingsHost>(
      platform::settingsHostPath(QString::fromStdString(state.programFileName)).toStdString()));
}

void takeTodayForYearCalendar(AppState& state) {
  const calendar::LocalDateTime now = state.clock.now();
  state.yearCalendarMonth = now.month;
  state.yearCalendarYear = now.year;
}

void loadTimeDivision(AppState& state) {
  state.clearSlotLabels();
  const auto texts = readTimeDivision(state);
  if (!texts) return;
  if (auto labels = appointments::slotLabelsFromTexts(*texts)) state.setSlotLabels(*labels);
}

}  // namespace

bool openAppointmentFile(AppState& state, const std::string& storeName) {
  // Asked before anything is opened: a pipe, a text file, a file another
  // program writes or one a crash left open is settled with the user first.
  const appointments::AdmissionResult admission = appointments::admitStore(state, storeName);
  if (admission.verdict == appointments::Admission::Refused) return false;
  const int handle = admission.verdict == appointments::Admission::Open ? state.access.recOpen(storeName) : 0;
  if (handle < 1) {
    state.appointmentStore = 0;
    state.checkInvariants();
    state.tell(appointments::namingFile(kAppointmentOpenFailed, admission.dataFile));
    return false;
  }
  state.appointmentStore = handle;
  state.appointmentDataFile = admission.dataFile;
  state.checkInvariants();
  state.fileTitle = appointments::shownFileName(admission.dataFile).toStdString();
  (void)views::loadCalendarPalette(state);  // always true
  loadTimeDivision(state);
  appointments::offerCatchUp(state);
  return true;
}

bool startProgram(AppState& state, MainWindow& main, const StartupOptions& options) {
  appointments::reportStoreDamage(state);
  rememberProgramPath(state, options.programPath);
  const std::string commandLine = options.commandLine;
  takeTodayForYearCalendar(state);
  const qreal ratio =
      qGuiApp && qGuiApp->primaryScreen() ? qGuiApp->primaryScreen()->devicePixelRatio() : 1.0;
  state.loadRowBitmaps(ratio);

  if (options.infoBox)
    options.infoBox(nullptr);
  else {
    INFO box(nullptr);
    (void)dialogkit::runWindowModal(box);  // an information box: its answer is only OK
  }

  // No message by design (settings.h): without the block the buffer stays
  // zero, so no option is on and no file is opened by itself.
  (void)state.settings().readSettingsBlock();
  state.optionFlags = state.settings().block().optionFlags();
  state.weekRule = readWeekRule(state.platform.profile());

  if (!main.startTimer1()) {
    // An OK box: its answer is only OK.
    (void)state.platform.messageBox(nullptr, kNoTimerMessage, kNoTimerCaption, platform::kStyleExclamation);
    return false;
  }

  const std::string lastFile = codec::cp1252ToUtf8(state.settings().block().lastFileName());
  (void)views::loadCalendarPalette(state);  // always true
  // The address file is the one beside the appointment file this start
  // opens, or the one the command line names; a start without either makes
  // none, wherever it was started.
  if (const auto storeName = storeNameToOpen(commandLine, lastFile)) {
    if (openAppointmentFile(state, *storeName)) {
      appointments::openAddressFileFor(state, *storeName);
      // A list the timer opened while the question was shown takes the
      // catch-up too (options.openAlarmList fills an open list afresh).
      if (state.openAlarmList && options.openAlarmList) options.openAlarmList();
    }
  } else if (addresses::isAddressFileName(commandLine)) {
    appointments::openAddressFileFor(state, commandLine);
  }
  postCommand(&main, kOpenPlannerCommand);
  return true;
}

void endOfRun(AppState& state) {
  if (state.appointmentStore > 0) {
    // Only a clock year outside 1900..2100 fails here, and the sort text then
    // stays empty: the clock is the system's, there is nothing better to store.
    std::string todayText;
    (void)calendar::DateCalc::todayText(state.clock, todayText);
    calendar::DateCalc today;
    (void)today.parse(todayText);
    appointments::makeLastRunRecord(state.workRecord, today.sortTextView(),
                                    calendar::currentClockTime(state.clock));
    // Both tell their own failures; the program ends either way, and every
    // record but this stamp was flushed when it was saved.
    (void)appointments::writeOrAdd(state.access, state.appointmentStore, state.workRecord, state.probeRecord);
    (void)state.access.recClose(state.appointmentStore);
    state.appointmentStore = 0;
    state.appointmentDataFile.clear();
  }
  if (state.addressStore > 0) (void)state.access.recClose(state.addressStore);  // tells its own failure
  state.addressStore = 0;
  state.checkInvariants();
}

}  // namespace orbilo::shell
