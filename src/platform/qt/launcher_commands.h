#pragma once
// The program launcher's command language, as Program Manager understood it:
//   commands  := ( "[" name "(" [ arg { "," arg } ] ")" "]" )+
//   arg       := quoted | bare
//   quoted    := '"' { any character but '"' | '""' } '"'   ('""' is one quote)
//   bare      := { any character but ',' ')' '(' '[' ']' '"' }   (trimmed)
// Blanks around commands and arguments are ignored. An empty bare argument is
// an empty argument ("[AddItem(x,y,,2)]" has four).
//
// Callers build commands with launcherCommand(), which quotes an argument
// only when it holds a character that would otherwise change the command's
// meaning (or leading/trailing blanks), so ordinary names give exactly the
// classic texts ("[CreateGroup(Orbilo,Orbil)]"). A lone empty argument is
// written '""', as "()" stands for no argument.

#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

namespace orbilo::platform {

struct LauncherCommand {
  QString name;
  QStringList args;
};

// The commands of `text`, or std::nullopt when it is not well formed.
[[nodiscard]] std::optional<std::vector<LauncherCommand>> parseLauncherCommands(const QString& text);

// `arg` as it must appear in a command: unchanged when safe, else quoted.
[[nodiscard]] QString quoteLauncherArgument(const QString& arg);

// "[name(arg1,arg2,...)]" with every argument passed through
// quoteLauncherArgument.
[[nodiscard]] QString launcherCommand(const QString& name, const QStringList& args);

}  // namespace orbilo::platform
