#pragma once
// Dialogs that can be asked for by name on the command line
// ("--show-dialog ZEITRAUM"), so screenshots and manual checks reach each
// dialog straight away: the name of its template and the planner command
// that opens it.

#include <optional>
#include <string_view>

namespace orbilo::shell {

// The planner command that opens the dialog with this template name (case
// does not matter); std::nullopt for a name the program does not know.
[[nodiscard]] std::optional<int> commandForDialog(std::string_view templateName);

}  // namespace orbilo::shell
