// The day planner's command table. One line per command id; the handlers
// below it are small and call into the planner or open a dialog.
//
// Commands whose dialogs this program does not have yet are not listed: the
// planner shows their buttons and menu items disabled.

#include "appointments/planner/planner_commands.h"

#include <QApplication>
#include <QCoreApplication>
#include <QFileInfo>
#include <algorithm>
#include <array>

#include "addresses/book/address_book_dialog.h"
#include "addresses/control/export_dialog.h"
#include "alarms/fixeddialog/fixed_dialog.h"
#include "alarms/list/alarm_check.h"
#include "appointments/dialogs/appointment_entry_dialog.h"
#include "appointments/dialogs/file_opening.h"
#include "appointments/dialogs/object_names_dialog.h"
#include "appointments/dialogs/open_file_dialog.h"
#include "appointments/dialogs/time_division_dialog.h"
#include "appointments/planner/ical_exchange.h"
#include "appointments/planner/planner_ids.h"
#include "appointments/planner/planner_sync.h"
#include "appointments/planner/planner_window.h"
#include "appstate/app_state.h"
#include "appstate/info_box.h"
#include "dialogkit/modal_run.h"
#include "dialogkit/wait_cursor.h"
#include "platform/qt/autostart.h"
#include "printing/dialog/print_dialog.h"
#include "records/addresses/address_store.h"
#include "views/calendars/holiday_list.h"
#include "views/palette/palette_dialog.h"
#include "views/windows/view_windows.h"

namespace orbilo::planner {

namespace {

const QString kAutostartNotWritten =
    QStringLiteral("Der Eintrag für den Start beim Anmelden konnte nicht geschrieben werden:\n%1");
const QString kAutostartNotRemoved =
    QStringLiteral("Der Eintrag für den Start beim Anmelden konnte nicht entfernt werden:\n%1");

void closePlanner(DIALOGBOXFKT& planner, int) { planner.close(); }
void showInfo(DIALOGBOXFKT& planner, int) {
  shell::INFO box(&planner);
  (void)dialogkit::runWindowModal(box);  // an information box: its answer is only OK
}
void showPlannerHelp(DIALOGBOXFKT& planner, int) {
  planner.state().platform.showHelp(&planner, kPlannerHelpContext);
}
void navigate(DIALOGBOXFKT& planner, int id) { planner.navigate(id); }
void today(DIALOGBOXFKT& planner, int) { planner.goToday(); }
void deleteRows(DIALOGBOXFKT& planner, int) { planner.deleteSelectedRows(); }
void toggleAlarm(DIALOGBOXFKT& planner, int id) { planner.toggleAlarm(id); }
void toggleSearch(DIALOGBOXFKT& planner, int id) { planner.toggleSearch(id); }
void toggleAllSlots(DIALOGBOXFKT& planner, int) { planner.toggleAllSlots(); }
void chooseWidth(DIALOGBOXFKT& planner, int id) { planner.chooseSectionWidth(id); }
void toggleIsoWeeks(DIALOGBOXFKT& planner, int) { planner.toggleIsoWeeks(); }

// The dialogs of daily work. Opening a file refills the object box and the
// rows itself; the calendars repaint in the new file's colours. Each dialog
// stores what it was given and tells its own failures; however it ended, the
// planner shows what the file now holds.
template <class Open>
void openAndShow(DIALOGBOXFKT& planner, Open open) {
  const alarms::OpenFile before = alarms::openFileOf(planner.state());
  open();
  alarms::afterFileDialog(planner.state(), before, planner.state().clock.now());
  if (planner.state().monthCalendarWindow) planner.state().monthCalendarWindow->update();
}

void openFile(DIALOGBOXFKT& planner, int) {
  openAndShow(planner, [&planner] { appointments::runOpenFileDialog(planner.state(), &planner); });
}
void editObjectNames(DIALOGBOXFKT& planner, int) {
  appointments::runObjectNamesDialog(planner.state(), &planner);
  planner.refillObjectBoxKeepingObject();
}
void editTimeDivision(DIALOGBOXFKT& planner, int) {
  appointments::runTimeDivisionDialog(planner.state(), &planner);
  // Its OK rebuilds the slot table and clears the rows.
  planner.refillRows();
}
void editColours(DIALOGBOXFKT& planner, int) {
  (void)views::runPaletteDialog(planner.state(), &planner);  // OK or not, redrawn as the file is
  planner.redraw();
}
void editFixedAppointments(DIALOGBOXFKT& planner, int) {
  (void)alarms::runFixedAppointmentsDialog(planner.state(), &planner);  // refilled either way
  planner.refillRows();
}
// The address book; its birthdays show in the rows, which are refilled
// when it closes. The export from the planner writes in name order.
void editAddresses(DIALOGBOXFKT& planner, int) {
  addresses::runAddressBook(planner.state(), &planner);
  planner.refillRows();
}
void exportAddresses(DIALOGBOXFKT& planner, int) {
  addresses::runExportDialog(planner.state(), &planner, addresses::kNameIndex);
}
// The three modeless views, of which at most one is open, and the holiday
// list; all start at the planner's last valid date.
struct ViewCommand {
  int id;
  views::ViewKind view;
  bool refillsRows;  // once open, the view is shown over rows refilled for it
};

constexpr std::array kViewCommands{
    ViewCommand{kCmdMonthCalendar, views::ViewKind::MonthCalendar, false},
    ViewCommand{kCmdYearCalendar, views::ViewKind::YearCalendar, false},
    ViewCommand{kCmdOverview, views::ViewKind::Overview, true},
    ViewCommand{kCmdOverviewMenu, views::ViewKind::Overview, true},
};

const ViewCommand* viewCommand(int id) {
  const auto* it = std::find_if(kViewCommands.begin(), kViewCommands.end(),
                                [id](const ViewCommand& c) { return c.id == id; });
  return it == kViewCommands.end() ? nullptr : it;
}

void toggleView(DIALOGBOXFKT& planner, int id) {
  const ViewCommand* command = viewCommand(id);
  if (!command) return;
  views::toggleView(planner.state(), command->view, planner.plannerDate());
  if (command->refillsRows && views::isViewOpen(planner.state(), command->view)) planner.refillRows();
}
void showHolidays(DIALOGBOXFKT& planner, int) {
  shell::AppState& state = planner.state();
  // A list to read: it changes nothing, so how it was closed does not matter.
  (void)views::runHolidayList(state, &planner, views::yearOfPlannerDate(state, planner.plannerDate()));
}
// Qt has flipped the mark already; it ends showing what the entry says.
void toggleStartAtLogin(DIALOGBOXFKT& planner, int id) {
  const bool wanted = planner.isChecked(id);
  if (!platform::setStartAtLogin(wanted, QCoreApplication::applicationFilePath()))
    planner.state().tell(wanted ? kAutostartNotWritten.arg(platform::autostartEntryPath())
                                : kAutostartNotRemoved.arg(platform::autostartEntryPath()));
  planner.setChecked(id, platform::isStartedAtLogin());
}
// "Drucken" over the planner, with the week numbers the user chose.
void printAppointments(DIALOGBOXFKT& planner, int) {
  (void)printing::runPrintDialog(planner.state(), &planner, planner.state().weekRule);  // tells its failures
}
void enterAppointment(DIALOGBOXFKT& planner, int) {
  (void)planner.rowsMatchView();  // stale rows are refilled; the entry starts from them
  appointments::runAppointmentEntryDialog(planner.state(), &planner);
}

}  // namespace

bool openNamedFile(DIALOGBOXFKT& planner, const QString& path) {
  const QFileInfo file(path);
  if (QWidget* modal = QApplication::activeModalWidget()) {
    planner.state().tell(kBusyForOpen.arg(file.filePath(), modal->windowTitle()));
    return false;
  }
  bool opened = false;
  openAndShow(planner, [&] {
    appointments::FileOpener opener(planner.state());
    const dialogkit::WaitCursor wait;
    const appointments::OpenResult result = opener.open(file.fileName(), file.absolutePath());
    opened = result == appointments::OpenResult::Opened || result == appointments::OpenResult::Created;
    if (opened) opener.finishOpening();
  });
  return opened;
}

std::optional<views::ViewKind> viewOfCommand(int id) {
  const ViewCommand* command = viewCommand(id);
  return command ? std::optional(command->view) : std::nullopt;
}

std::vector<PlannerCommand> plannerCommands() {
  std::vector<PlannerCommand> commands{
      {kCmdClose, kNeedsNothing, closePlanner},
      {kCmdQuit, kNeedsNothing, closePlanner},
      {kCmdInfo, kNeedsNothing, showInfo},
      {kCmdHelp, kNeedsNothing, showPlannerHelp},

      {kDayBack, kNeedsNothing, navigate},
      {kDayForward, kNeedsNothing, navigate},
      {kWeekBack, kNeedsNothing, navigate},
      {kWeekForward, kNeedsNothing, navigate},
      {kMonthBack, kNeedsNothing, navigate},
      {kMonthForward, kNeedsNothing, navigate},
      {kYearBack, kNeedsNothing, navigate},
      {kYearForward, kNeedsNothing, navigate},
      {kToday, kNeedsNothing, today},

      {kCmdDelete, kNeedsNothing, deleteRows},

      {kCmdOpenFile, kNeedsNothing, openFile},
      {kCmdObjects, kNeedsFile, editObjectNames},
      {kCmdTimeDivision, kNeedsFile, editTimeDivision},
      {kCmdColours, kNeedsFile, editColours},
      {kCmdColoursButton, kNeedsFile, editColours},
      {kCmdEntry, kNeedsFile | kNeedsDivision | kNeedsObject, enterAppointment},
      {kCmdPrint, kNeedsFile, printAppointments},
      {kCmdExportIcs, kNeedsFile, exportIcsFile},
      {kCmdImportIcs, kNeedsFile | kNeedsDivision | kNeedsObject, importIcsFile},
      {kCmdSync, kNeedsFile | kNeedsDivision, syncCalendars},
      {kCmdSyncSettings, kNeedsFile, editSyncSettings},
      {kCmdAddresses, kNeedsNothing, editAddresses},
      {kCmdAddressExport, kNeedsNothing, exportAddresses},
      {kCmdFixedAppointments, kNeedsFile | kNeedsDivision | kNeedsObject, editFixedAppointments},
      {kCmdStartAtLogin, kNeedsNothing, toggleStartAtLogin},

      {kCmdMonthCalendar, kNeedsFile, toggleView},
      {kCmdYearCalendar, kNeedsFile, toggleView},
      {kCmdOverview, kNeedsFile | kNeedsDivision, toggleView},
      {kCmdOverviewMenu, kNeedsFile | kNeedsDivision, toggleView},
      {kCmdHolidays, kNeedsNothing, showHolidays},

      {kCmdAlarmOn, kNeedsNothing, toggleAlarm},
      {kCmdAlarmOff, kNeedsNothing, toggleAlarm},
      {kCmdSearchOn, kNeedsNothing, toggleSearch},
      {kCmdSearchOff, kNeedsNothing, toggleSearch},
      {kCmdAllSlots, kNeedsNothing, toggleAllSlots},
      {kCmdIsoWeeks, kNeedsNothing, toggleIsoWeeks},
  };
  for (int width = kCmdWidth2; width <= kCmdWidth8; ++width)
    commands.push_back({width, kNeedsNothing, chooseWidth});
  return commands;
}

}  // namespace orbilo::planner
