#include "groupsetup/group_setup.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>

#include "ddeclient/dde_client.h"
#include "groupsetup/dt_registration.h"
#include "groupsetup/install_manifest.h"
#include "platform/qt/launcher_commands.h"

namespace orbilo::groupsetup {
namespace {

// Rounds of the event loop allowed for the launcher's last answers; each
// round delivers at least one posted message, so this is never reached by a
// conversation of seven commands.
constexpr int kDrainRounds = 1000;

QString addItem(const QStringList& args) {
  return platform::launcherCommand(QStringLiteral("AddItem"), args);
}

}  // namespace

Product decideProduct(const QStringList& searchPath) {
  for (const QString& dir : searchPath) {
    const QFileInfo planner(QDir(dir).filePath(QStringLiteral("orbilo")));
    if (planner.isFile() && planner.isExecutable())
      return {QStringLiteral("Orbilo"), QStringLiteral("/orbilo")};
  }
  return {QStringLiteral("Zelmo"), QStringLiteral("/zelmo")};
}

QString programDirectory(const QString& programPath) {
  const QString dir = QFileInfo(programPath).absolutePath();
  return dir == QLatin1String("/") ? QString() : dir;
}

QStringList defaultSearchPath() {
  QStringList dirs{QDir::currentPath()};
  dirs += qEnvironmentVariable("PATH").split(QLatin1Char(':'), Qt::SkipEmptyParts);
  return dirs;
}

QStringList setupCommands(const QString& groupName, const QString& d, const Product& product) {
  return {
      platform::launcherCommand(QStringLiteral("CreateGroup"),
                                {groupName, groupName.chopped(groupName.isEmpty() ? 0 : 1)}),
      addItem({d + product.programFile, product.caption}),
      addItem({d + QStringLiteral("/form1.wri"), QStringLiteral("Information Quellin")}),
      addItem({d + QStringLiteral("/form2.wri"), QStringLiteral("Information Morvate")}),
      addItem({d + QStringLiteral("/form3.wri"), QStringLiteral("Bestellung")}),
      addItem(
          {d + QStringLiteral("/adressen.dt"), QStringLiteral("Adressen"), QString(), QStringLiteral("2")}),
      addItem({d + QStringLiteral("/demo.dt"), QStringLiteral("D E M O"), QString(), QStringLiteral("1")}),
  };
}

GroupSetup::GroupSetup(platform::PlatformServices& services, SetupInput input)
    : services_(services), input_(std::move(input)) {}

int GroupSetup::run() {
  const QString directory = programDirectory(input_.programPath);
  const Product product = decideProduct(input_.searchPath);
  ddeclient::DdeClientWindow window(services_.dde(), services_.messageBoxes());
  ddeclient::DdeClient& client = window.client();
  client.ddeInitiate();
  for (const QString& command : setupCommands(input_.groupName, directory, product))
    client.ddeExecute(command);
  InstallManifest made;
  writeProfileEntries(directory, made);
  client.ddeTerminate();
  // A failed registration leaves the profile entry, which makes the
  // association on its own.
  (void)registerAppointmentFiles(directory + QStringLiteral("/orbilo"), {}, &made);

  if (QGuiApplication::overrideCursor()) QGuiApplication::restoreOverrideCursor();
  // An information box: its answer is only OK.
  (void)services_.messageBox(nullptr, kClosingMessage, kClosingCaption, platform::kStyleInformation);
  drainConversation();
  // The launcher carries out the commands as their messages arrive, so what
  // it wrote is known (and is as it was made) only now.
  if (const platform::LauncherAdapter* launcher = services_.launcher())
    made.addFiles(launcher->writtenFiles());
  // Without the list only `start --entfernen` finds nothing to take away;
  // the installation itself is complete.
  (void)recordInManifest(directory + QLatin1Char('/') + kManifestFileName, made);
  return 0;
}

void GroupSetup::writeProfileEntries(const QString& directory, InstallManifest& made) {
  // The association always names the planner, also in the "Zelmo" case.
  platform::Profile& profile = services_.profile();
  const ProfileEntry entries[] = {{profile.path(), QStringLiteral("Extensions"), QStringLiteral("dt"),
                                   directory + QStringLiteral("/orbilo ^.dt")},
                                  {profile.path(), QStringLiteral("Desktop"), QStringLiteral("Wallpaper"),
                                   directory + QStringLiteral("/orbilo.bmp")}};
  for (const ProfileEntry& e : entries)
    if (profile.write(e.section, e.key, e.value)) made.addEntry(e);
}

void GroupSetup::drainConversation() {
  // The quit comes only once the launcher's acknowledgements and terminate
  // have been handled, as a quit message waits behind every posted message.
  for (int round = 0; round < kDrainRounds && services_.dde().pendingPosts() > 0; ++round)
    QCoreApplication::sendPostedEvents();
}

}  // namespace orbilo::groupsetup
