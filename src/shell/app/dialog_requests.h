#pragma once
// Dialogs that can be asked for by name on the command line
// ("--show-dialog ZEITRAUM"), so screenshots and manual checks reach each
// dialog straight away: the name of its template and the planner command
// that opens it.

//
// Whoever asked learns whether the dialog came up: once a window of that
// name is shown, the program writes the line
//   orbilo: Dialog <NAME> gezeigt
// to standard output (scripts/screenshot waits for it).

#include <QString>
#include <optional>
#include <string_view>

class QObject;
class QWidget;

namespace orbilo::shell {

// The planner command that opens the dialog with this template name (case
// does not matter); std::nullopt for a name the program does not know.
[[nodiscard]] std::optional<int> commandForDialog(std::string_view templateName);

// Whether `window` is the dialog asked for by `name`: its object name is the
// template name (case does not matter); a form of a dialog named
// "<TEMPLATE>_<FORM>" (ALARMLISTE_NACHHOLEN) is shown by the window TEMPLATE.
[[nodiscard]] bool isWindowOfDialog(const QWidget& window, const QString& name);

// Watches the top-level windows from the event loop, nested loops included,
// and writes the line above once the dialog is visible. Stops with `context`.
void reportWhenShown(const QString& name, QObject* context);

}  // namespace orbilo::shell
