// orbilo: the appointment planner. The entry keeps the order of the start
// (startup.h): one instance per user, the hidden main window and the
// program-wide state, the start steps, the event loop, the end of the run.

#include <QApplication>
#include <QCommandLineParser>
#include <QTimer>
#include <QWidget>
#include <cstdio>

#include "alarms/list/alarm_check.h"
#include "alarms/settings/alarm_dialog.h"
#include "appointments/dayrows/slot_labels.h"
#include "appointments/planner/planner_commands.h"
#include "appointments/planner/planner_window.h"
#include "appstate/app_state.h"
#include "calendar/date_clock.h"
#include "platform/qt/icons.h"
#include "platform/qt/instance_lock.h"
#include "platform/qt/message_box.h"
#include "platform/qt/platform_services.h"
#include "platform/qt/window_accessible.h"
#include "records/addresses/address_store.h"
#include "records/appointments/record_keys.h"
#include "shell/app/dialog_requests.h"
#include "shell/app/main_window.h"
#include "shell/app/qt_translations.h"
#include "shell/app/second_start.h"
#include "shell/app/startup.h"
#include "views/calendars/canvas_accessible.h"
#include "views/windows/view_windows.h"

namespace {

struct CommandLine {
  std::string file;
  bool infoBox = true;
  QString dialog;
  bool help = false;
  QString refusal;  // German; the program ends with exit code 2
  QString helpText;
};

// The options in German and, for scripts written earlier, in English.
CommandLine parseCommandLine(const QStringList& arguments) {
  QCommandLineParser parser;
  parser.setApplicationDescription(QStringLiteral("Orbilo Terminplaner"));
  const QCommandLineOption help({QStringLiteral("h"), QStringLiteral("hilfe"), QStringLiteral("help")},
                                QStringLiteral("Zeigt diese Hilfe."));
  const QCommandLineOption noInfo({QStringLiteral("ohne-info-fenster"), QStringLiteral("no-info-box")},
                                  QStringLiteral("Startet ohne das Info-Fenster."));
  const QCommandLineOption dialog({QStringLiteral("dialog"), QStringLiteral("show-dialog")},
                                  QStringLiteral("Öffnet nach dem Start den Dialog <name>."),
                                  QStringLiteral("name"));
  parser.addOption(help);
  parser.addOption(noInfo);
  parser.addOption(dialog);
  parser.addPositionalArgument(QStringLiteral("datei"), QStringLiteral("Die Termindatei (.dt)."),
                               QStringLiteral("[datei]"));
  CommandLine line;
  line.helpText = parser.helpText();
  if (!parser.parse(arguments)) {
    const QStringList unknown = parser.unknownOptionNames();
    line.refusal = unknown.isEmpty()
                       ? parser.errorText()
                       : QStringLiteral("unbekannte Option %1%2")
                             .arg(unknown.front().size() == 1 ? QStringLiteral("-") : QStringLiteral("--"),
                                  unknown.front());
    return line;
  }
  line.help = parser.isSet(help);
  if (!parser.positionalArguments().isEmpty()) line.file = parser.positionalArguments().front().toStdString();
  line.infoBox = !parser.isSet(noInfo);
  line.dialog = parser.value(dialog);
  return line;
}

// Opens the dialog asked for on the command line once the planner is there.
// The alarm dialog has no planner command of its own (entry and the fixed
// appointments open it): it is shown on the first slot of the planner's day.
void showAlarmDialog(orbilo::shell::AppState& state, orbilo::planner::DIALOGBOXFKT& planner) {
  if (state.slotCount < 2 || planner.currentObject() == 0) return;
  const std::int16_t weekday = state.sharedDate.parse(planner.dateText().toStdString());
  if (weekday < 0) return;
  const std::string& label = state.slotLabels[1];
  state.workRecord.setDateText(state.sharedDate.sortText);
  state.workRecord.setTimeText(label);
  orbilo::appointments::buildAppointmentKey(state.workRecord, planner.currentObject(), weekday,
                                            orbilo::appointments::slotIndexOf(state.slotLabels, label), 0);
  (void)orbilo::alarms::runAlarmDialog(state, &planner);  // it saves or not by itself; nothing follows
}

void showRequestedDialog(orbilo::shell::AppState& state, const QString& name) {
  auto* planner = dynamic_cast<orbilo::planner::DIALOGBOXFKT*>(state.planner);
  if (!planner) return;
  orbilo::shell::reportWhenShown(name, planner);
  if (name.compare(QLatin1String("ALARM"), Qt::CaseInsensitive) == 0) return showAlarmDialog(state, *planner);
  // The alarm list in its normal form, and in its catch-up form.
  const bool catchUp = name.compare(QLatin1String("ALARMLISTE_NACHHOLEN"), Qt::CaseInsensitive) == 0;
  if (catchUp || name.compare(QLatin1String("ALARMLISTE"), Qt::CaseInsensitive) == 0) {
    state.openAlarmList = catchUp;
    (void)orbilo::alarms::showAlarmList(state, state.clock.now());  // the window, kept in AppState too
    return;
  }
  const auto command = orbilo::shell::commandForDialog(name.toStdString());
  if (!command) {
    std::fprintf(stderr, "orbilo: unbekannter Dialog %s\n", name.toUtf8().constData());
  } else if (!planner->hasCommand(*command)) {
    std::fprintf(stderr, "orbilo: der Dialog %s ist noch nicht verfügbar\n", name.toUtf8().constData());
  } else if (const auto view = orbilo::planner::viewOfCommand(*command);
             view && orbilo::views::isViewOpen(state, *view)) {
    // A view start-up has opened already (the month calendar) stays: its
    // command would close it.
  } else {
    (void)planner->runCommand(*command);  // false after its own message (no file, no division, ...)
  }
}

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QApplication::setApplicationName(QStringLiteral("orbilo"));
  QApplication::setApplicationDisplayName(QStringLiteral("Orbilo"));
  QApplication::setWindowIcon(orbilo::platform::applicationIcon());
  // The program ends when the planner says so, not when a message box that
  // happens to be the only window closes.
  QApplication::setQuitOnLastWindowClosed(false);
  orbilo::views::installCanvasAccessibility();     // the calendars' painted days, for screen readers
  orbilo::platform::installWindowAccessibility();  // plain windows announced as windows
  (void)orbilo::shell::installGermanQtTexts(app);  // before --hilfe is answered
  // Nothing is touched before the command line is known to be right.
  const CommandLine line = parseCommandLine(QCoreApplication::arguments());
  if (!line.refusal.isEmpty()) {
    std::fprintf(stderr, "orbilo: %s\n%s", line.refusal.toUtf8().constData(),
                 line.helpText.toUtf8().constData());
    return 2;
  }
  if (line.help) {
    std::fputs(line.helpText.toUtf8().constData(), stdout);
    return 0;
  }

  // A second start hands its file to the running planner, or brings it to
  // the front, and ends (second_start.h).
  orbilo::platform::InstanceLock lock(QStringLiteral("orbilo"));
  if (!lock.tryAcquire()) {
    orbilo::platform::MessageBoxes boxes;
    (void)orbilo::shell::handOverToRunning(lock, line.file, boxes);
    return 0;
  }

  orbilo::calendar::SystemClock clock;
  orbilo::platform::PlatformServices platform;
  platform.startLauncher();
  orbilo::shell::AppState state(clock, platform);
  orbilo::shell::MainWindow mainWindow(state);
  // Without the socket a second start cannot bring this one to the front,
  // and this one runs all the same (instance_lock.h).
  (void)lock.listenForRaise(
      [&state] {
        QWidget* planner = state.plannerWindow;
        if (!planner) return false;
        if (planner->isMinimized()) planner->showNormal();
        planner->raise();
        planner->activateWindow();
        return true;
      },
      [&state](const QString& path) {
        // After the answer has gone out: the questions of the open may wait
        // for the user as long as they like.
        QTimer::singleShot(0, state.plannerWindow, [&state, path] {
          if (auto* planner = dynamic_cast<orbilo::planner::DIALOGBOXFKT*>(state.planner))
            (void)orbilo::planner::openNamedFile(*planner, path);  // it tells its own failures
        });
      });

  // The timer's alarm check, and once for each mark that passed unchecked.
  orbilo::alarms::AlarmTicker alarms(state);
  mainWindow.setAlarmWatch(
      [&alarms](const orbilo::calendar::LocalDateTime& now, bool alarmsOn) { alarms.watch(now, alarmsOn); });
  mainWindow.setAlarmCheck([&alarms](const orbilo::calendar::LocalDateTime& now) { alarms.check(now); });

  orbilo::shell::StartupOptions options;
  // The list's window is kept in AppState; the pointer is not needed here.
  options.openAlarmList = [&state] { (void)orbilo::alarms::showAlarmList(state, state.clock.now()); };
  options.commandLine = line.file;
  options.programPath = QCoreApplication::applicationFilePath().toStdString();
  if (!line.infoBox) options.infoBox = [](QWidget*) {};
  if (!orbilo::shell::startProgram(state, mainWindow, options)) return 0;
  // The launcher's item "Adressen" names the address file: it opens the address book.
  const QString dialog = line.dialog.isEmpty() && orbilo::addresses::isAddressFileName(line.file)
                             ? QStringLiteral("ADRESSENDB")
                             : line.dialog;
  if (!dialog.isEmpty())
    QTimer::singleShot(0, &mainWindow, [&state, dialog] { showRequestedDialog(state, dialog); });

  const int code = QApplication::exec();
  delete state.plannerWindow.data();
  // Alarms the user never confirmed stay unacknowledged.
  orbilo::alarms::closeAlarmList(state);
  orbilo::shell::endOfRun(state);
  return code;
}
