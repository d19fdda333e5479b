#pragma once
// "Datei -> Exportieren (iCalendar)..." and "Importieren (iCalendar)...": the
// whole appointment file as iCalendar for other calendars, and the events of
// an iCalendar file into it, with the report orbilo-termine import-ics
// prints, shown in the dialog "ICSBERICHT" (a read-only text, id 300, and OK).
//
// Both ask for the file through the platform's file chooser, starting in
// the appointment file's folder; the export offers the file's name with
// ".ics" ("praxis.dt" offers "praxis.ics").

#include <QString>

namespace orbilo::planner {

class DIALOGBOXFKT;

// The two commands (planner_commands.cpp).
void exportIcsFile(DIALOGBOXFKT& planner, int);
void importIcsFile(DIALOGBOXFKT& planner, int);

// A report in a window-modal dialog named `templateName` (the read-only
// text kIcsReportText and OK): long reports scroll, and the text can be
// selected and copied. The sync's report shows in it too.
void showReport(DIALOGBOXFKT& planner, const QString& caption, const QString& text, const char* templateName);

// The template name of the report dialog.
inline constexpr const char* kIcsReportDialog = "ICSBERICHT";
inline constexpr int kIcsReportText = 300;

}  // namespace orbilo::planner
