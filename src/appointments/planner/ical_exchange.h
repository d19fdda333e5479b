#pragma once
// "Datei -> Exportieren (iCalendar)..." and "Importieren (iCalendar)...": the
// whole appointment file as iCalendar for other calendars, and the events of
// an iCalendar file into it, with the report orbilo-termine import-ics
// prints, shown in the dialog "ICSBERICHT" (a read-only text, id 300, and OK).
//
// Both ask for the file through the platform's file chooser, starting in
// the appointment file's folder; the export offers the file's name with
// ".ics" ("praxis.dt" offers "praxis.ics").

namespace orbilo::planner {

class DIALOGBOXFKT;

// The two commands (planner_commands.cpp).
void exportIcsFile(DIALOGBOXFKT& planner, int);
void importIcsFile(DIALOGBOXFKT& planner, int);

// The template name of the report dialog.
inline constexpr const char* kIcsReportDialog = "ICSBERICHT";
inline constexpr int kIcsReportText = 300;

}  // namespace orbilo::planner
