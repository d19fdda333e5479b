/*
 * Lets the user save the planner's appointments as an iCalendar file and read such a file back in.
 * Both directions start with a file chooser, and an empty path ends them without a word. The
 * export checks that the target can be written, streams the calendar into a pending output piece
 * by piece, and commits it only when reading and writing both succeeded. The import opens the
 * chosen file, hands its stream to the importer, refreshes the views and then shows the importer's
 * report in a read-only text dialog.
 */
#include "appointments/planner/ical_exchange.h"

#include <QDialog>
#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <cerrno>

#include "appointments/ical/ics_export.h"
#include "appointments/ical/ics_import.h"
#include "appointments/planner/planner_window.h"
#include "appstate/app_state.h"
#include "dialogkit/modal_run.h"
#include "dialogkit/standard_buttons.h"
#include "dialogkit/wait_cursor.h"
#include "platform/console/input_file.h"
#include "platform/output/output_file.h"
#include "platform/qt/control_id.h"
#include "platform/qt/file_chooser.h"

namespace orbilo::planner {
namespace {

const QString kExportCaption = QStringLiteral("Exportieren (iCalendar)");
const QString kImportCaption = QStringLiteral("Importieren (iCalendar)");
const QString kFilter = QStringLiteral("iCalendar (*.ics *.ical *.ifb);;Alle Dateien (*)");

// The appointment file's name without directory and ".dt": what the UIDs
// are made from, as orbilo-termine makes them.
std::string fileNameForUids(const shell::AppState& state) {
  QString name = QFileInfo(QString::fromStdString(state.appointmentDataFile)).fileName();
  // The suffix is compared without regard to case and only at the end: "Praxis.DT" gives "Praxis",
  // while "praxis.dt.bak" stays whole.
  if (name.endsWith(QStringLiteral(".dt"), Qt::CaseInsensitive)) name.chop(3);
  // Nothing is left when no data file is set or its name is just ".dt"; the file title then stands
  // in.
  return name.isEmpty() ? state.fileTitle : name.toStdString();
}

// Both dialogs start where the appointment file is (the documents folder
// may not even exist); the export offers the file's own name.
QString chooseIcsFile(DIALOGBOXFKT& planner, platform::FileAction action, const QString& caption) {
  const shell::AppState& state = planner.state();
  const QString directory = state.appointmentDataFile.empty()
                                ? QDir::currentPath()
                                : QFileInfo(QString::fromStdString(state.appointmentDataFile)).absolutePath();
  // For a data file "praxis.dt" the save dialog proposes "praxis.ics"; for opening, the name stays
  // empty.
  const QString name = action == platform::FileAction::Save
                           ? QString::fromStdString(fileNameForUids(state)) + QStringLiteral(".ics")
                           : QString();
  return planner.state().platform.chooseFile(&planner, {action, caption, directory, name, kFilter});
}

}  // namespace

// Builds the dialog on the stack and runs it modally; its widgets are children of the dialog and
// go with it on return. `templateName` becomes the object name and must be Latin-1.
void showReport(DIALOGBOXFKT& planner, const QString& caption, const QString& text,
                const char* templateName) {
  QDialog dialog(&planner);
  dialog.setObjectName(QString::fromLatin1(templateName));
  dialog.setWindowTitle(caption);
  auto* layout = new QVBoxLayout(&dialog);
  auto* view = new QPlainTextEdit(&dialog);
  platform::setControlId(view, kIcsReportText);
  view->setReadOnly(true);
  view->setLineWrapMode(QPlainTextEdit::WidgetWidth);
  view->setPlainText(text);
  view->setMinimumSize(560, 260);
  layout->addWidget(view);
  auto* row = new QHBoxLayout;
  row->addStretch();
  auto* ok = new QPushButton(QStringLiteral("OK"), &dialog);
  platform::setControlId(ok, dialogkit::kIdOk);
  ok->setDefault(true);
  row->addWidget(ok);
  layout->addLayout(row);
  dialogkit::setButtonPicture(&dialog, dialogkit::kIdOk, platform::ButtonPicture::Ok);
  QObject::connect(ok, &QPushButton::clicked, &dialog, &QDialog::accept);
  (void)dialogkit::runWindowModal(dialog);  // OK and Close both just close it
}

void exportIcsFile(DIALOGBOXFKT& planner, int) {
  shell::AppState& state = planner.state();
  const QString path = chooseIcsFile(planner, platform::FileAction::Save, kExportCaption);
  if (path.isEmpty()) return;
  // Written beside the target as the events come, and renamed: a failed
  // write keeps the old file, and a large file is never held whole.
  platform::PendingOutput out(path.toStdString(), state.storeBases());
  // Tested before the store is read, so that a target that cannot be opened is reported without an
  // export run.
  if (!out.problem().empty()) {
    state.tell(QStringLiteral("%1 lässt sich nicht schreiben:\n%2")
                   .arg(path, QString::fromStdString(out.problem())));
    return;
  }
  appointments::ical::IcsExport ics;
  // Lives outside the block because the message about a failed write is made after the export has
  // returned.
  int writeError = 0;
  {
    // The inner block ends the wait cursor before any message box opens.
    const dialogkit::WaitCursor wait;
    appointments::ical::IcsExportRequest request;
    request.fileName = fileNameForUids(state);
    platform::OutputFileOps ops;
    ics = appointments::ical::exportIcsTo(state.access, state.appointmentStore, state.slotLabels, request,
                                          [&](std::string_view piece) {
                                            if (ops.writeAll(out.fd(), piece.data(), piece.size()))
                                              return true;
                                            // errno is copied at once, since any later call may
                                            // overwrite it; returning false reports the failed
                                            // piece to the exporter.
                                            writeError = errno;
                                            return false;
                                          });
  }
  // A failure to read the appointments is told apart from a failure to write: `ok` stands for the
  // first, `written` for the second.
  if (!ics.ok) {
    out.discard();
    state.tell(QStringLiteral("Die Termindatei lässt sich nicht lesen."));
    return;
  }
  if (!ics.written) out.discard();
  // Commit runs only when every piece was written, and it can still fail. Either way an empty
  // reason means success, and both kinds of failure share one message.
  if (const std::string reason = ics.written ? out.commit() : platform::writeErrorReason(writeError);
      !reason.empty()) {
    state.tell(
        QStringLiteral("%1 lässt sich nicht schreiben:\n%2").arg(path, QString::fromStdString(reason)));
    return;
  }
  // An information box: its answer is only OK.
  (void)state.message(QStringLiteral("%1 %2 nach %3 exportiert.")
                          .arg(ics.events)
                          .arg(ics.events == 1 ? QStringLiteral("Termin") : QStringLiteral("Termine"), path),
                      platform::kStyleInformation);
}

void importIcsFile(DIALOGBOXFKT& planner, int) {
  shell::AppState& state = planner.state();
  const QString path = chooseIcsFile(planner, platform::FileAction::Open, kImportCaption);
  if (path.isEmpty()) return;
  const console::InputStream in =
      console::openInputFile(path.toStdString(), appointments::ical::kMaxIcsBytes);
  // The stream may be dereferenced below only because a failed open returns here.
  if (!in.ok()) {
    state.tell(QString::fromStdString(in.error));
    return;
  }
  appointments::ical::IcsImportReport report;
  {
    const dialogkit::WaitCursor wait;
    appointments::ical::IcsImportRequest request;
    request.defaultObject = planner.currentObject();
    report = appointments::ical::importIcs(state.access, state.appointmentStore, state.slotLabels, *in.stream,
                                           request);
  }
  // The rows (and the overview through them) and the calendars show the
  // new records at once.
  planner.refillRows();
  // The calendar windows may be absent, hence the null checks.
  if (state.monthCalendarWindow) state.monthCalendarWindow->update();
  if (state.yearCalendarWindow) state.yearCalendarWindow->update();
  showReport(planner, kImportCaption, QString::fromStdString(report.text()), kIcsReportDialog);
}

}  // namespace orbilo::planner
