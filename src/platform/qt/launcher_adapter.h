#pragma once
// The program launcher standing in for Program Manager as DDE server
// "PROGMAN" (topic "PROGMAN"). It lives on the same DdeBus as its clients.
//
// Conversation: an initiate naming "PROGMAN" (or no application) and
// "PROGMAN" (or no topic) is answered at once, inside the broadcast, by an
// acknowledgement from a new conversation window carrying the atoms
// "PROGMAN"/"PROGMAN". An execute is carried out and acknowledged later
// (posted) with the command block in the high word and the status word in the
// low word: kDdeAckBit set when every command in the block was carried out,
// clear otherwise. A terminate is answered with a terminate and ends the
// conversation.
//
// Commands (launcher_commands.h syntax), written the freedesktop way:
//   CreateGroup(name[,groupFile])
//     $XDG_CONFIG_HOME/menus/applications-merged/orbilo-<file>.menu
//     $XDG_DATA_HOME/desktop-directories/orbilo-<file>.directory
//     and makes the group the active one.
//   AddItem(commandLine[,caption[,iconFile[,iconIndex]]])
//     $XDG_DATA_HOME/applications/orbilo-<file>-<caption>.desktop in the active
//     group (category X-Orbilo-<file>). An executable command line runs
//     itself; a data file runs the program registered for its extension in
//     the profile section "Extensions" ("^" stands for the file name without
//     extension), else the icon file when that is a program, else xdg-open.
//     The working directory is the file's directory. Every value is escaped,
//     so any name gives a valid entry. Without a CreateGroup in this run the
//     group made last is the active one (a group "Orbilo" if there is none).
// Anything else, or a file that cannot be written, is a rejected command.
//
// <file> is the group file (or the name) reduced to letters, digits, '-' and
// '_', so no name can reach outside these directories.

#include <QString>
#include <QStringList>
#include <map>
#include <memory>
#include <vector>

#include "platform/qt/dde_transport.h"
#include "platform/qt/launcher_commands.h"

namespace orbilo::platform {

class Profile;

struct LauncherPaths {
  QString dataHome;    // empty: $XDG_DATA_HOME (or ~/.local/share)
  QString configHome;  // empty: $XDG_CONFIG_HOME (or ~/.config)
};

class LauncherAdapter final : public DdeWindow {
 public:
  LauncherAdapter(DdeBus& bus, const Profile& profile, LauncherPaths paths = {});
  ~LauncherAdapter() override;
  LauncherAdapter(const LauncherAdapter&) = delete;
  LauncherAdapter& operator=(const LauncherAdapter&) = delete;

  void ddeMessage(WindowHandle self, const DdeMessage& message) override;

  // Every command text received, in order (tests, diagnostics).
  [[nodiscard]] const QStringList& receivedCommands() const { return received_; }
  // Desktop entries written, in order.
  [[nodiscard]] const QStringList& writtenEntries() const { return entries_; }
  // Every file written, in order: entries, group menus and directory
  // entries, and the theme icons this adapter made.
  [[nodiscard]] const QStringList& writtenFiles() const { return files_; }
  [[nodiscard]] const QString& activeGroupFile() const { return activeGroup_; }
  [[nodiscard]] WindowHandle window() const { return self_; }
  [[nodiscard]] QString applicationsDirectory() const;
  [[nodiscard]] QString menuDirectory() const;
  [[nodiscard]] QString directoryEntriesDirectory() const;

  // Carries out one command; false when it is rejected.
  [[nodiscard]] bool execute(const LauncherCommand& command);

 private:
  void onInitiate(const DdeMessage& message);
  void onExecute(WindowHandle conversation, const DdeMessage& message);
  void onTerminate(WindowHandle conversation, const DdeMessage& message);
  [[nodiscard]] bool createGroup(const QStringList& args);
  [[nodiscard]] bool addItem(const QStringList& args);

  class Conversation;
  struct ConversationState {
    std::unique_ptr<Conversation> window;
    WindowHandle client = 0;
  };
  [[nodiscard]] QString itemExec(const QString& commandLine, const QString& iconFile, QString* icon) const;
  [[nodiscard]] QString ensureActiveGroup();
  void installIcon();

  DdeBus& bus_;
  const Profile& profile_;
  LauncherPaths paths_;
  WindowHandle self_ = 0;
  std::map<WindowHandle, ConversationState> conversations_;  // by conversation window
  QString activeGroup_;
  QStringList received_;
  QStringList entries_;
  QStringList files_;
};

}  // namespace orbilo::platform
