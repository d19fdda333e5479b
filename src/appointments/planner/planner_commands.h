#pragma once
// The day planner's commands: one table from command id to what runs.
//
// Buttons and menu items with the same id run the same entry. Before an
// entry runs, the planner checks what it needs, in this order, and refuses
// with the message when something is missing:
//   kNeedsFile      "Öffnen, oder erstellen Sie erst eine Termindatei"
//   kNeedsDivision  "Machen Sie zuerst eine Zeiteinteilung!"
//   kNeedsObject    "Legen Sie mindestens ein Terminobjekt an."
// An id without an entry belongs to a dialog this program does not have
// yet: its button and menu item are shown disabled.
//
// To wire a dialog in, add a handler function in planner_commands.cpp and
// one line in the table there.

#include <QString>
#include <optional>
#include <vector>

#include "views/windows/view_windows.h"

namespace orbilo::planner {

class DIALOGBOXFKT;

enum Needs : unsigned {
  kNeedsNothing = 0,
  kNeedsFile = 1u << 0,
  kNeedsDivision = 1u << 1,
  kNeedsObject = 1u << 2,
};

struct PlannerCommand {
  int id;
  unsigned needs;
  void (*run)(DIALOGBOXFKT& planner, int id);
};

[[nodiscard]] std::vector<PlannerCommand> plannerCommands();

// Opens the appointment file at `path` (an absolute file name, as a second
// start of the program hands it over) as "Termindatei" would: the same
// questions (create it? repair it?) and the same messages, then the rows,
// the catch-up and the views. While a modal dialog is open nothing is
// switched under it: the user is told to close it first. False when no
// file was opened.
bool openNamedFile(DIALOGBOXFKT& planner, const QString& path);
inline const QString kBusyForOpen = QStringLiteral(
    "Die Datei „%1“ kann jetzt nicht geöffnet werden: schließen Sie zuerst das offene Fenster "
    "„%2“ und öffnen Sie sie dann noch einmal.");

// The view that command `id` opens and closes (602, 601, 600 and 301), or
// nothing for any other command.
[[nodiscard]] std::optional<views::ViewKind> viewOfCommand(int id);

}  // namespace orbilo::planner
