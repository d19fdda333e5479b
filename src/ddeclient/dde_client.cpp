#include "ddeclient/dde_client.h"

#include "platform/qt/launcher_commands.h"

namespace orbilo::ddeclient {
namespace {

const QString kProgman = QStringLiteral("PROGMAN");
constexpr int kAtomNameLimit = 20;

}  // namespace

DdeClient::DdeClient(platform::DdeBus& bus, platform::MessageBoxes& boxes, WindowHandle clientWindow,
                     QWidget* owner)
    : bus_(bus), boxes_(boxes), clientWindow_(clientWindow), owner_(owner) {}

int DdeClient::ddeInitiate() {
  serverWindow_ = 0;
  terminatePosted_ = false;
  const platform::Atom application = bus_.addAtom(kProgman);
  const platform::Atom topic = bus_.addAtom(kProgman);
  bus_.broadcast(platform::DdeMessage{platform::kDdeInitiate, clientWindow_, application, topic});
  bus_.deleteAtom(application);
  bus_.deleteAtom(topic);
  return 1;
}

void DdeClient::ddeExecute(const QString& command) {
  if (serverWindow_ == 0) return;
  const platform::MemoryHandle block = bus_.allocate(command.toUtf8() + '\0');
  if (block == 0) {
    (void)boxes_.messageBox(nullptr, kMemoryMessage, kMemoryCaption, platform::kStyleStopSystem);  // OK only
    return;
  }
  // The block belongs to the server once the post succeeds.
  if (!bus_.post(serverWindow_, platform::DdeMessage{platform::kDdeExecute, clientWindow_, 0, block}))
    bus_.free(block);
}

void DdeClient::ddeTerminate() {
  if (serverWindow_ == 0) return;
  // False only when the server's window is gone: the conversation is over then.
  (void)bus_.post(serverWindow_, platform::DdeMessage{platform::kDdeTerminate, clientWindow_, 0, 0});
  terminatePosted_ = true;
}

void DdeClient::onDdeAck(WindowHandle sender, std::uint16_t low, std::uint16_t high) {
  if (serverWindow_ == 0) {
    // The answer to the initiate: low = application atom, high = topic atom.
    if (bus_.atomName(low, kAtomNameLimit).compare(kProgman, Qt::CaseInsensitive) == 0)
      serverWindow_ = sender;
    bus_.deleteAtom(low);
    bus_.deleteAtom(high);
    return;
  }
  if (sender != serverWindow_) return;
  // The answer to an execute: low = status word, high = the command block.
  if ((low & platform::kDdeAckBit) == 0)
    (void)boxes_.messageBox(owner_, kRejectedMessage, kRejectedCaption,
                            platform::kStyleExclamation);  // OK only
  bus_.free(high);
}

void DdeClient::onDdeTerminate(WindowHandle sender) {
  if (sender != serverWindow_ || sender == 0) return;
  serverWindow_ = 0;
  // The server ended the conversation by itself: it gets the answering
  // terminate, which a server already gone does not need.
  if (!terminatePosted_)
    (void)bus_.post(sender, platform::DdeMessage{platform::kDdeTerminate, clientWindow_, 0, 0});
}

bool DdeClient::handleMessage(const platform::DdeMessage& message) {
  if (message.message == platform::kDdeAck) {
    onDdeAck(message.sender, message.low, message.high);
    return true;
  }
  if (message.message == platform::kDdeTerminate) {
    onDdeTerminate(message.sender);
    return true;
  }
  return false;
}

DdeClientWindow::DdeClientWindow(platform::DdeBus& bus, platform::MessageBoxes& boxes, QWidget* owner)
    : bus_(bus), handle_(bus.attach(this, true)), client_(bus, boxes, handle_, owner) {}

DdeClientWindow::~DdeClientWindow() { bus_.detach(handle_); }

void DdeClientWindow::ddeMessage(WindowHandle, const platform::DdeMessage& message) {
  (void)client_.handleMessage(message);  // false only for messages that are not ours
}

QString addItemCommand(const QString& commandLine, const QString& caption, const QString& iconFile,
                       const QString& iconIndex) {
  QStringList args{commandLine, caption};
  if (!iconFile.isEmpty() || !iconIndex.isEmpty()) args << iconFile << iconIndex;
  return platform::launcherCommand(QStringLiteral("AddItem"), args);
}

}  // namespace orbilo::ddeclient
