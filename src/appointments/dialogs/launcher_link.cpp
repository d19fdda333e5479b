/*
 * Adds a menu item to the program launcher through a conversation object that manages its own
 * lifetime. addLauncherItem builds the command text and starts a LauncherConversation on the heap
 * as a child of the main window. Its run sends all three steps without waiting, and ddeMessage
 * then takes the replies until the object can go.
 */
#include "appointments/dialogs/launcher_link.h"

#include <QObject>

#include "appstate/app_state.h"
#include "ddeclient/dde_client.h"

namespace orbilo::appointments {
namespace {

constexpr int kAppointmentFileIcon = 1;

class LauncherConversation final : public QObject, public platform::DdeWindow {
 public:
  // The client is built from the handle, so handle_ has to stay declared before client_: members
  // are initialised in the order of their declaration.
  LauncherConversation(shell::AppState& state, QObject* parent)
      : QObject(parent),
        bus_(state.platform.dde()),
        handle_(bus_.attach(this, true)),
        client_(bus_, state.platform.messageBoxes(), handle_) {}
  ~LauncherConversation() override { bus_.detach(handle_); }

  void run(const QString& command) {
    (void)client_.ddeInitiate();  // always 1; without a launcher the two calls below do nothing
    client_.ddeExecute(command);
    client_.ddeTerminate();
    if (client_.serverWindow() == 0) deleteLater();
  }

  void ddeMessage(platform::WindowHandle, const platform::DdeMessage& message) override {
    (void)client_.handleMessage(message);  // false only for messages that are not ours
    // Both conditions count: before the terminate is posted, a server window of 0 does not yet
    // mean the end.
    if (client_.terminatePosted() && client_.serverWindow() == 0) deleteLater();
  }

 private:
  platform::DdeBus& bus_;
  platform::WindowHandle handle_;
  ddeclient::DdeClient client_;
};

}  // namespace

void addLauncherItem(shell::AppState& state, const std::string& file, const QString& title, int icon) {
  const QString program =
      QString::fromStdString(state.programDrive + state.programDir + state.programBaseName);
  const QString command =
      ddeclient::addItemCommand(QString::fromStdString(file), title, program, QString::number(icon));
  (new LauncherConversation(state, state.mainWindow.data()))->run(command);
}

void addLauncherItemForNewFile(shell::AppState& state, const std::string& storeName,
                               const QString& fileTitle) {
  addLauncherItem(state, storeName + ".dt", fileTitle, kAppointmentFileIcon);
}

}  // namespace orbilo::appointments
