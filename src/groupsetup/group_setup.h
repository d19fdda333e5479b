#pragma once
// The group set-up `start`: finishes an installation by creating the program
// group and its items through the launcher's DDE client, registering the
// planner for ".dt" files and naming the wallpaper in the profile, then
// telling the user that the installation is finished.
//
// Texts the launcher and the profile get, for the program directory D (the
// directory of `start`'s own file, without a trailing separator) and the
// group name G from the command line:
//   1 [CreateGroup(G,G without its last character)]
//   2 [AddItem(D/orbilo,Orbilo)]  or  [AddItem(D/zelmo,Zelmo)] when no
//     planner "orbilo" is found in the search path
//   3 [AddItem(D/form1.wri,Information Quellin)]
//   4 [AddItem(D/form2.wri,Information Morvate)]
//   5 [AddItem(D/form3.wri,Bestellung)]
//   6 [AddItem(D/adressen.dt,Adressen,,2)]
//   7 [AddItem(D/demo.dt,D E M O,,1)]
//   profile [Extensions] dt=D/orbilo ^.dt   [Desktop] Wallpaper=D/orbilo.bmp
// Everything it made is listed in D/installation.lst (install_manifest.h),
// which `start --entfernen` reads to take it away again (removal.h).
// Arguments holding ',', '(', ')', '[', ']' or '"' are quoted (see
// launcher_commands.h), so an odd directory cannot change a command.

#include <QString>
#include <QStringList>

#include "groupsetup/install_manifest.h"
#include "platform/qt/platform_services.h"

namespace orbilo::groupsetup {

inline const QString kClosingMessage = QStringLiteral(
    "Die Installation von ist beendet. Über den Programmmanager können Sie nun das Programm starten. Viel "
    "Spass!.");
inline const QString kClosingCaption = QStringLiteral("Installation");

struct Product {
  QString caption;      // "Orbilo" or "Zelmo"
  QString programFile;  // "/orbilo" or "/zelmo"
};

struct SetupInput {
  QString groupName;       // the command line, unchanged
  QString programPath;     // `start`'s own file
  QStringList searchPath;  // directories searched for the planner
};

// "Orbilo" when an executable "orbilo" is in one of `searchPath`, else "Zelmo".
[[nodiscard]] Product decideProduct(const QStringList& searchPath);
// The directory of `programPath` without a trailing separator ("" for "/").
[[nodiscard]] QString programDirectory(const QString& programPath);
// The seven launcher commands in their order.
[[nodiscard]] QStringList setupCommands(const QString& groupName, const QString& directory,
                                        const Product& product);
// The default search path: the current directory, then $PATH.
[[nodiscard]] QStringList defaultSearchPath();

class GroupSetup {
 public:
  GroupSetup(platform::PlatformServices& services, SetupInput input);

  // Steps 3 to 6: commands, profile entries, ".dt" registration, closing
  // message, then the launcher's acknowledgements are handled until none is
  // left. Returns the exit code (0).
  int run();

 private:
  void writeProfileEntries(const QString& directory, InstallManifest& made);
  void drainConversation();

  platform::PlatformServices& services_;
  SetupInput input_;
};

}  // namespace orbilo::groupsetup
