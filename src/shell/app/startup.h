#pragma once
// The planner's start and end, in the order the program has always kept:
//
//   (main)  1 a second instance ends at once    2 main window and AppState
//    3 the program's own path in parts          4 the file to open aside
//    5 the main window, the row table            6 today: the year calendar's month
//    8 the row pictures
//   10 the Info box                             11 settings block, option flags
//   12 timer 1
//    7/9 the address file beside the file to open (address_file_opening.h;
//      made only after the user agreed, with its launcher item)
//   13/14 the appointment file opened, its colours, time division and the
//      catch-up question
//   15 the alarm list when asked for            16 command 201 (the planner) posted
//   (main) 17 the event loop                    18/19 endOfRun
//
// Every message and question goes through AppState's platform services, so
// tests script the answers.

#include <QString>
#include <functional>
#include <string>

class QWidget;

namespace orbilo::shell {

class AppState;
class MainWindow;

inline const QString kAppointmentOpenFailed = QStringLiteral("Termin-Datei konnte nicht geöffnet werden!");
inline const QString kNoTimerMessage = QStringLiteral("Kein Timer verfügbar");
inline const QString kNoTimerCaption = QStringLiteral("Fehler");

struct StartupOptions {
  // The appointment file named on the command line ("" for none).
  std::string commandLine;
  // The program's own path (its parts name the settings host and the
  // launcher item's icon).
  std::string programPath;
  // Shows the Info box and returns when it is closed; null: the real box.
  std::function<void(QWidget* owner)> infoBox;
  // Opens the alarm list in its catch-up form (step 15), or fills an open
  // one afresh in that form; null: a requested catch-up only sets
  // openAlarmList.
  std::function<void()> openAlarmList;
};

// Steps 3 to 16. False when the program must end at once (no timer); the
// caller then returns 0 without entering the event loop.
[[nodiscard]] bool startProgram(AppState& state, MainWindow& main, const StartupOptions& options);

// Step 14 for one store name: opens it, sets the title (the file's name as
// it is on disk), the colours, the time division, and asks the catch-up
// question when the option is on. The store is asked first whether the file
// can be opened (store_admission.h); a file left open by a crash or damaged
// is offered for repair. False (after the message naming the file) when it
// cannot be opened; no file is open then.
bool openAppointmentFile(AppState& state, const std::string& storeName);

// Step 18 and 19: "$AUSGESCHALTEN" written into the open appointment file
// (added, or overwritten when it exists) and the file closed, then the
// address file closed.
void endOfRun(AppState& state);

}  // namespace orbilo::shell
