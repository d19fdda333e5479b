/*
 * Runs the DDE client against a small server on an in-process message bus and checks what arrives,
 * what the user is told and what is left behind. An initiate is sent and answered within the call,
 * while commands and terminates are posted and move only when runEvents delivers them. The tests
 * therefore look at the state both before and after that call. Memory blocks and atoms are counted
 * on the bus, so a message path that forgets to free something shows up as a count above zero.
 */
#include "ddeclient/dde_client.h"

#include <gtest/gtest.h>

#include <QCoreApplication>

namespace orbilo::ddeclient {
namespace {

using platform::DdeBus;
using platform::DdeMessage;
using platform::kDdeAck;
using platform::kDdeExecute;
using platform::kDdeInitiate;
using platform::kDdeTerminate;

// A server that answers every initiate under `name`, rejects commands
// holding "FALSCH" and records what reaches it.
class TestServer final : public platform::DdeWindow {
 public:
  // The handle that attach returns goes back to detach in the destructor, so the bus must outlive
  // the server.
  TestServer(DdeBus& bus, QString name) : bus_(bus), name_(std::move(name)), self_(bus.attach(this)) {}
  ~TestServer() override { bus_.detach(self_); }

  // Each message is logged before it is handled, so the log also shows messages that get no
  // answer.
  void ddeMessage(WindowHandle, const DdeMessage& m) override {
    log.push_back(m.message);
    if (m.message == kDdeInitiate) {
      client_ = m.sender;
      // The answer is sent, not posted, so it reaches the client while its initiate is still
      // running. The two atoms are not deleted here; the tests expect an atom count of 0, so that
      // is left to the receiver.
      bus_.send(m.sender,
                DdeMessage{kDdeAck, self_, bus_.addAtom(name_), bus_.addAtom(QStringLiteral("PROGMAN"))});
    } else if (m.message == kDdeExecute) {
      // A handle without a block reads as an empty text, and the command ends at the first NUL.
      const QByteArray text = bus_.memory(m.high).value_or(QByteArray());
      commands.append(QString::fromUtf8(text.left(text.indexOf('\0'))));
      // A status without the acknowledge bit means the command was rejected. The block handle
      // travels back in the same message, because the client needs it to free the block.
      const std::uint16_t status = text.contains("FALSCH") ? 0 : platform::kDdeAckBit;
      EXPECT_TRUE(bus_.post(m.sender, DdeMessage{kDdeAck, self_, status, m.high}));
    } else if (m.message == kDdeTerminate && !terminateSent_) {
      // The flag limits the server to one terminate. Without it, two sides that each answer a
      // terminate with another could go on for ever.
      terminateSent_ = true;
      EXPECT_TRUE(bus_.post(m.sender, DdeMessage{kDdeTerminate, self_, 0, 0}));
    }
  }
  // The server ends the conversation by itself.
  void hangUp() {
    // Setting the flag first makes the terminate that comes back count as the answer, so it is
    // logged but not answered. The client's handle is known only after an initiate, so that must
    // come first.
    terminateSent_ = true;
    EXPECT_TRUE(bus_.post(client_, DdeMessage{kDdeTerminate, self_, 0, 0}));
  }
  [[nodiscard]] WindowHandle handle() const { return self_; }

  std::vector<unsigned> log;
  QStringList commands;

 private:
  DdeBus& bus_;
  QString name_;
  WindowHandle self_;
  WindowHandle client_ = 0;
  bool terminateSent_ = false;
};

// Delivers the posted messages without a blocking event loop, and repeats this so that answers
// posted on the way arrive too.
void runEvents() {
  for (int i = 0; i < 10; ++i) QCoreApplication::sendPostedEvents();
}

// Servers and client windows are locals of the tests, so they are gone before the bus and the
// message boxes they refer to.
class DdeClientTest : public ::testing::Test {
 protected:
  void SetUp() override { boxes.setResponder(&responder); }
  DdeBus bus;
  platform::MessageBoxes boxes;
  platform::ScriptedResponder responder;
};

// The initiate returns 1 even when nobody answers; only the server handle, 0 here, tells whether
// there is a conversation. Commands given without one must post nothing and take no memory.
TEST_F(DdeClientTest, WithoutAServerNothingIsSentAndNothingSaid) {
  DdeClientWindow window(bus, boxes);
  DdeClient& c = window.client();
  EXPECT_EQ(c.ddeInitiate(), 1);
  EXPECT_EQ(c.serverWindow(), 0);
  c.ddeExecute(QStringLiteral("[AddItem(/x/adressen.dt,Adressen)]"));
  c.ddeTerminate();
  EXPECT_EQ(bus.pendingPosts(), 0u);
  runEvents();
  EXPECT_EQ(responder.count(), 0u);
  EXPECT_EQ(bus.liveBlocks(), 0u);
  EXPECT_EQ(bus.atomCount(), 0u);
  EXPECT_FALSE(c.terminatePosted());
}

TEST_F(DdeClientTest, CommandsTravelInOrderAndTheRejectedOneIsReportedOnce) {
  TestServer server(bus, QStringLiteral("PROGMAN"));
  DdeClientWindow window(bus, boxes);
  DdeClient& c = window.client();
  c.ddeInitiate();
  ASSERT_EQ(c.serverWindow(), server.handle()) << "known when the initiate returns";
  c.ddeExecute(QStringLiteral("[CreateGroup(Orbilo,Orbil)]"));
  c.ddeExecute(QStringLiteral("[AddItem(FALSCH)]"));
  c.ddeExecute(QStringLiteral("[AddItem(/o/demo.dt,D E M O,,1)]"));
  c.ddeTerminate();
  // Only the initiate has arrived, because it was sent directly. The three commands and the
  // terminate still wait in the queue, in the order they were given.
  EXPECT_EQ(server.log, std::vector<unsigned>{kDdeInitiate})
      << "nothing may arrive before the event loop runs";
  EXPECT_EQ(responder.count(), 0u);
  runEvents();
  EXPECT_EQ(server.log,
            (std::vector<unsigned>{kDdeInitiate, kDdeExecute, kDdeExecute, kDdeExecute, kDdeTerminate}));
  EXPECT_EQ(server.commands, (QStringList{"[CreateGroup(Orbilo,Orbil)]", "[AddItem(FALSCH)]",
                                          "[AddItem(/o/demo.dt,D E M O,,1)]"}));
  ASSERT_EQ(responder.count(), 1u);
  EXPECT_EQ(responder.requests()[0].text, kRejectedMessage);
  EXPECT_EQ(responder.requests()[0].caption, QStringLiteral("DDE-Status"));
  EXPECT_EQ(responder.requests()[0].style, platform::kStyleExclamation);
  EXPECT_EQ(bus.liveBlocks(), 0u) << "every acknowledged block is freed";
  EXPECT_EQ(bus.atomCount(), 0u);
  EXPECT_EQ(c.serverWindow(), 0) << "the server's answering terminate ends the conversation";
  EXPECT_EQ(std::count(server.log.begin(), server.log.end(), kDdeTerminate), 1)
      << "its terminate is not answered";
}

// Wrong windows are attached both before and after the right one, so the client must neither take
// the first answer it gets nor let a later one replace it.
TEST_F(DdeClientTest, AWindowWithAnotherApplicationNameIsIgnored) {
  TestServer impostor(bus, QStringLiteral("WINWORD"));
  TestServer server(bus, QStringLiteral("PROGMAN"));
  TestServer lateImpostor(bus, QStringLiteral("EXCEL"));
  DdeClientWindow window(bus, boxes);
  window.client().ddeInitiate();
  EXPECT_EQ(window.client().serverWindow(), server.handle());
  window.client().ddeExecute(QStringLiteral("[ShowGroup(Orbilo)]"));
  runEvents();
  EXPECT_TRUE(impostor.commands.isEmpty());
  EXPECT_TRUE(lateImpostor.commands.isEmpty());
  EXPECT_EQ(server.commands.size(), 1);
}

TEST_F(DdeClientTest, OnlyAnImpostorMeansNoConversation) {
  TestServer impostor(bus, QStringLiteral("WINWORD"));
  DdeClientWindow window(bus, boxes);
  window.client().ddeInitiate();
  EXPECT_EQ(window.client().serverWindow(), 0);
  EXPECT_EQ(bus.atomCount(), 0u) << "the impostor's atoms are deleted too";
}

// The last entry in the server's log can only be the client's answer, since before it the server
// had seen just the initiate.
TEST_F(DdeClientTest, AServerThatHangsUpGetsAnAnsweringTerminate) {
  TestServer server(bus, QStringLiteral("PROGMAN"));
  DdeClientWindow window(bus, boxes);
  window.client().ddeInitiate();
  server.hangUp();
  runEvents();
  EXPECT_EQ(window.client().serverWindow(), 0);
  EXPECT_EQ(server.log.back(), kDdeTerminate);
  // Later commands are dropped silently.
  window.client().ddeExecute(QStringLiteral("[AddItem(x,y)]"));
  runEvents();
  EXPECT_TRUE(server.commands.isEmpty());
  EXPECT_EQ(responder.count(), 0u);
}

TEST_F(DdeClientTest, NoMemoryForTheBlockGivesTheMemoryMessageAndDropsTheCommand) {
  TestServer server(bus, QStringLiteral("PROGMAN"));
  DdeClientWindow window(bus, boxes);
  window.client().ddeInitiate();
  // Only the next allocation fails. The first command is lost with a message, the second gets its
  // block and arrives, so the conversation survives the shortage.
  bus.failNextAllocations(1);
  window.client().ddeExecute(QStringLiteral("[AddItem(a,b)]"));
  window.client().ddeExecute(QStringLiteral("[AddItem(c,d)]"));
  runEvents();
  ASSERT_EQ(responder.count(), 1u);
  EXPECT_EQ(responder.requests()[0].text,
            QStringLiteral("Zu wenig Speicherplatz um \nDDE-Shared Memory einzurichten"));
  EXPECT_EQ(responder.requests()[0].caption, QStringLiteral("Speicherfehler"));
  EXPECT_EQ(responder.requests()[0].style, platform::kStyleStopSystem);
  EXPECT_EQ(server.commands, QStringList{QStringLiteral("[AddItem(c,d)]")});
}

TEST_F(DdeClientTest, AFailedPostFreesTheBlockWithoutAMessage) {
  auto server = std::make_unique<TestServer>(bus, QStringLiteral("PROGMAN"));
  DdeClientWindow window(bus, boxes);
  window.client().ddeInitiate();
  // Destroying the server detaches its window while the client still holds the old handle. The
  // post then fails inside ddeExecute, so the block must be free before any event runs.
  server.reset();  // the server window is gone
  window.client().ddeExecute(QStringLiteral("[AddItem(a,b)]"));
  EXPECT_EQ(bus.liveBlocks(), 0u);
  EXPECT_EQ(responder.count(), 0u);
}

// Commas and parentheses separate the parts of a command, so an argument that contains them is put
// in quotes and a plain one is not. Arguments left out at the end leave no trailing commas.
TEST(AddItemCommand, QuotesOnlyWhereAnArgumentWouldChangeTheCommand) {
  EXPECT_EQ(addItemCommand(QStringLiteral("/opt/orbilo/adressen.dt"), QStringLiteral("Adressen"),
                           QStringLiteral("/opt/orbilo/orbilo"), QStringLiteral("2")),
            QStringLiteral("[AddItem(/opt/orbilo/adressen.dt,Adressen,/opt/orbilo/orbilo,2)]"));
  EXPECT_EQ(addItemCommand(QStringLiteral("/o/Büro, alt (2).dt"), QStringLiteral("BÜRO, ALT (2)")),
            QStringLiteral("[AddItem(\"/o/Büro, alt (2).dt\",\"BÜRO, ALT (2)\")]"));
}

}  // namespace
}  // namespace orbilo::ddeclient
