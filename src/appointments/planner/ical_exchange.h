#pragma once
// "Datei -> Exportieren (iCalendar)..." and "Importieren (iCalendar)...": the
// whole appointment file as iCalendar for other calendars, and the events of
// an iCalendar file into it, with the report orbilo-termine import-ics
// prints, shown in the dialog "ICSBERICHT" (a read-only text, id 300, and OK).
//
// The file dialog is a seam: tests put a chooser here that answers without
// a real dialog.

#include <QString>
#include <functional>

class QWidget;

namespace orbilo::planner {

class DIALOGBOXFKT;

// The path chosen for `caption`, empty when the user cancelled. `saving`:
// a file to write (the export), else one to read.
using IcsFileChooser = std::function<QString(QWidget* owner, const QString& caption, bool saving)>;
// The chooser in use; a QFileDialog unless a test replaced it.
[[nodiscard]] IcsFileChooser& icsFileChooser();

// The two commands (planner_commands.cpp).
void exportIcsFile(DIALOGBOXFKT& planner, int);
void importIcsFile(DIALOGBOXFKT& planner, int);

// The template name of the report dialog.
inline constexpr const char* kIcsReportDialog = "ICSBERICHT";
inline constexpr int kIcsReportText = 300;

}  // namespace orbilo::planner
