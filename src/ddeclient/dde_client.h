#pragma once
// The program launcher's DDE client, shared by the planner and the group
// set-up: one conversation with the server "PROGMAN" (topic "PROGMAN") at a
// time, over the DdeBus of platform_qt.
//
// Calling order: ddeInitiate(), one or more ddeExecute(), ddeTerminate(), all
// in one go. The initiate's acknowledgement is handled inside ddeInitiate()
// (the broadcast is synchronous); every later acknowledgement and terminate
// arrives through the event loop after the caller has returned and is handed
// to onDdeAck() / onDdeTerminate() by the client window (DdeClientWindow does
// that itself). Without a server, ddeExecute() and ddeTerminate() do nothing
// and say nothing. There are no time-outs and no retries; the caller never
// learns whether a command succeeded.
//
// Messages (texts frozen):
//   block cannot be allocated: "Zu wenig Speicherplatz um \nDDE-Shared Memory
//     einzurichten", caption "Speicherfehler", style 4112, owner the window
//     with the focus; the command is dropped.
//   server rejects a command (acknowledged bit clear): "Fehler Bitte probieren
//     Sie es nochmal ", caption "DDE-Status", style 48, owner the client
//     window's widget; once per rejected command.

#include <QString>
#include <QStringList>
#include <cstdint>

#include "platform/qt/dde_transport.h"
#include "platform/qt/message_box.h"

class QWidget;

namespace orbilo::ddeclient {

using platform::WindowHandle;

inline const QString kMemoryMessage =
    QStringLiteral("Zu wenig Speicherplatz um \nDDE-Shared Memory einzurichten");
inline const QString kMemoryCaption = QStringLiteral("Speicherfehler");
inline const QString kRejectedMessage = QStringLiteral("Fehler Bitte probieren Sie es nochmal ");
inline const QString kRejectedCaption = QStringLiteral("DDE-Status");

class DdeClient {
 public:
  // `clientWindow` is the window that receives the server's messages;
  // `owner` the widget standing for it as owner of the rejection message
  // (nullptr: the window with the focus).
  DdeClient(platform::DdeBus& bus, platform::MessageBoxes& boxes, WindowHandle clientWindow,
            QWidget* owner = nullptr);

  // Forgets any earlier server, broadcasts the initiate and returns 1;
  // serverWindow() is the answering "PROGMAN" window, or 0.
  int ddeInitiate();
  // Posts `command` (a NUL-terminated block) to the server.
  void ddeExecute(const QString& command);
  // Posts the client's terminate; the server stays known until its own
  // terminate arrives, so late acknowledgements are still recognised.
  void ddeTerminate();

  void onDdeAck(WindowHandle sender, std::uint16_t low, std::uint16_t high);
  void onDdeTerminate(WindowHandle sender);
  // Routes an acknowledge or terminate message; false for other messages.
  bool handleMessage(const platform::DdeMessage& message);

  [[nodiscard]] WindowHandle serverWindow() const { return serverWindow_; }
  [[nodiscard]] bool terminatePosted() const { return terminatePosted_; }
  [[nodiscard]] WindowHandle clientWindow() const { return clientWindow_; }

 private:
  platform::DdeBus& bus_;
  platform::MessageBoxes& boxes_;
  WindowHandle clientWindow_;
  QWidget* owner_;
  WindowHandle serverWindow_ = 0;
  bool terminatePosted_ = false;
};

// A window of its own for programs that have no other use for one (the group
// set-up): attaches to the bus and hands acknowledgements and terminates to
// its client. Detaches when destroyed.
class DdeClientWindow final : public platform::DdeWindow {
 public:
  DdeClientWindow(platform::DdeBus& bus, platform::MessageBoxes& boxes, QWidget* owner = nullptr);
  ~DdeClientWindow() override;
  DdeClientWindow(const DdeClientWindow&) = delete;
  DdeClientWindow& operator=(const DdeClientWindow&) = delete;

  void ddeMessage(WindowHandle self, const platform::DdeMessage& message) override;
  [[nodiscard]] DdeClient& client() { return client_; }

 private:
  platform::DdeBus& bus_;
  WindowHandle handle_;
  DdeClient client_;
};

// "[AddItem(commandLine,caption,iconFile,iconIndex)]" with every argument
// quoted where it holds a character that would change the command (see
// launcher_commands.h); trailing empty arguments are left out only when
// `iconFile` and `iconIndex` are both empty.
[[nodiscard]] QString addItemCommand(const QString& commandLine, const QString& caption,
                                     const QString& iconFile = {}, const QString& iconIndex = {});

}  // namespace orbilo::ddeclient
