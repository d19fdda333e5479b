#pragma once
// The platform services a program uses, in one object that main creates and
// hands to whoever needs them (dialogs, the access layer, the DDE client).
// There is no global instance: tests make their own, install a
// ScriptedResponder on messageBoxes() and a ScriptedFileChooser with
// setFileChooser(), and stay independent.
//
//   messageBox()  message boxes (message_box.h)
//   chooseFile()  the file dialogs (file_chooser.h)
//   showHelp()    the help viewer over "orbilo.hlp" (help_viewer.h)
//   profile()     "win.ini" (profile.h)
//   dde()         the DDE transport (dde_transport.h)
//   launcher()    the Program Manager stand-in on dde(), once startLauncher()
//                 has run (a program that wants its items added starts it)
//   notifier()    beep and desktop notification (notifier.h)

#include <QString>
#include <memory>

#include "platform/qt/dde_transport.h"
#include "platform/qt/file_chooser.h"
#include "platform/qt/help_viewer.h"
#include "platform/qt/launcher_adapter.h"
#include "platform/qt/message_box.h"
#include "platform/qt/notifier.h"
#include "platform/qt/profile.h"

class QWidget;

namespace orbilo::platform {

class PlatformServices {
 public:
  // `profilePath` empty: Profile::defaultPath(). `notificationBus` empty:
  // notifications go to the session bus (tests name a private one).
  explicit PlatformServices(const QString& profilePath = {}, const QString& notificationBus = {});
  ~PlatformServices();
  PlatformServices(const PlatformServices&) = delete;
  PlatformServices& operator=(const PlatformServices&) = delete;

  int messageBox(QWidget* owner, const QString& text, const QString& caption, int style) {
    return boxes_.messageBox(owner, text, caption, style);
  }
  // The path chosen, empty when the user cancelled.
  [[nodiscard]] QString chooseFile(QWidget* owner, const FileRequest& request) {
    return chooser_->chooseFile(owner, request);
  }
  // Not owned; nullptr brings back the desktop's file dialog.
  void setFileChooser(FileChooser* chooser) { chooser_ = chooser ? chooser : &fileDialogs_; }
  void showHelp(QWidget* owner, int context) { help_.showHelp(owner, context); }
  void showHelpIndex(QWidget* owner) { help_.showHelpIndex(owner); }
  void showHelpOnHelp(QWidget* owner) { help_.showHelpOnHelp(owner); }

  [[nodiscard]] MessageBoxes& messageBoxes() { return boxes_; }
  [[nodiscard]] HelpViewer& help() { return help_; }
  [[nodiscard]] Profile& profile() { return profile_; }
  [[nodiscard]] DdeBus& dde() { return bus_; }
  [[nodiscard]] Notifier& notifier() { return notifier_; }

  // Starts the launcher adapter on dde() (once); returns it.
  LauncherAdapter& startLauncher(LauncherPaths paths = {});
  [[nodiscard]] LauncherAdapter* launcher() { return launcher_.get(); }

 private:
  MessageBoxes boxes_;
  DialogFileChooser fileDialogs_;
  FileChooser* chooser_ = &fileDialogs_;
  HelpViewer help_;
  Profile profile_;
  DdeBus bus_;
  Notifier notifier_;
  std::unique_ptr<LauncherAdapter> launcher_;  // destroyed before bus_
};

}  // namespace orbilo::platform
