#include "shell/app/startup.h"

#include <QDir>
#include <QGuiApplication>
#include <QScreen>

#include "appointments/dayrows/slot_labels.h"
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

constexpr int kAddressItemIcon = 2;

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

// The launcher item for a new address file. Its command line is the file
// where it really is, in the current directory (the old item named the
// program's directory, which here is where the program is installed, not
// where the file is made).
void addAddressItem(AppState& state, MainWindow& main) {
  const QString file = QDir::current().absoluteFilePath(QStringLiteral("adressen.dt"));
  const QString icon = QString::fromStdString(state.programDrive + state.programDir + state.programBaseName);
  ddeclient::DdeClient& dde = main.dde();
  dde.ddeInitiate();
  dde.ddeExecute(
      ddeclient::addItemCommand(file, QStringLiteral("Adressen"), icon, QString::number(kAddressItemIcon)));
  dde.ddeTerminate();
}

void makeAddressFile(AppState& state, MainWindow& main) {
  const int made = [&] {
    const dialogkit::WaitCursor wait;
    return addresses::createAddressStore(state.engine, std::string(addresses::kAddressStoreName));
  }();
  if (made < 0) state.tell(kAddressCreateFailed);
  if (made == 1) addAddressItem(state, main);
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
  makeAddressFile(state, main);
  const qreal ratio =
      qGuiApp && qGuiApp->primaryScreen() ? qGuiApp->primaryScreen()->devicePixelRatio() : 1.0;
  state.loadRowBitmaps(ratio);
  // The address file is asked about first, like an appointment file: a pipe
  // or a file that is no store in its place is named, never waited on.
  const std::string addressFile(addresses::kAddressStoreName);
  const auto admission = appointments::admitStore(state, addressFile, appointments::StoreKind::Addresses);
  if (admission.verdict == appointments::Admission::Open)
    state.addressStore = state.access.recOpen(addressFile);
  if (state.addressStore < 0) state.addressStore = 0;
  // A store of another kind under the address file's name is never read as addresses.
  if (state.addressStore > 0 && !addresses::hasAddressLayout(state.engine, state.addressStore)) {
    (void)state.access.recClose(state.addressStore);  // opened for reading only: nothing to lose
    state.addressStore = 0;
    state.tell(appointments::namingFile(kNotAnAddressFile, admission.dataFile));
  }
  state.checkInvariants();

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
  if (const auto storeName = storeNameToOpen(commandLine, lastFile)) {
    // A list the timer opened while the question was shown takes the
    // catch-up too (options.openAlarmList fills an open list afresh).
    if (openAppointmentFile(state, *storeName) && state.openAlarmList && options.openAlarmList)
      options.openAlarmList();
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
