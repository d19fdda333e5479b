/*
 * Runs DdeBus within one process: windows attach, get a handle and receive messages either by
 * post, which waits for the event loop, or by broadcast. Recorder keeps what it is handed, so the
 * tests can check order and receivers. The last test covers atoms and memory handles.
 */
#include "platform/qt/dde_transport.h"

#include <gtest/gtest.h>

#include <QCoreApplication>

namespace orbilo::platform {
namespace {

struct Recorder final : DdeWindow {
  std::vector<std::pair<WindowHandle, DdeMessage>> got;
  void ddeMessage(WindowHandle self, const DdeMessage& m) override { got.emplace_back(self, m); }
};

TEST(DdeBus, PostedMessagesArriveLaterInTheirOrderAndNotAfterDetach) {
  DdeBus bus;
  Recorder a, b;
  const WindowHandle ha = bus.attach(&a), hb = bus.attach(&b);
  ASSERT_TRUE(bus.post(ha, DdeMessage{kDdeAck, hb, 1, 0}));
  ASSERT_TRUE(bus.post(hb, DdeMessage{kDdeAck, ha, 2, 0}));
  ASSERT_TRUE(bus.post(ha, DdeMessage{kDdeAck, hb, 3, 0}));
  EXPECT_TRUE(a.got.empty());
  EXPECT_EQ(bus.pendingPosts(), 3u);
  bus.detach(hb);
  EXPECT_FALSE(bus.post(hb, DdeMessage{kDdeAck, ha, 4, 0}));
  // Delivers the queued posts now, without a running event loop.
  QCoreApplication::sendPostedEvents();
  ASSERT_EQ(a.got.size(), 2u);
  EXPECT_EQ(a.got[0].second.low, 1);
  EXPECT_EQ(a.got[1].second.low, 3);
  EXPECT_TRUE(b.got.empty());  // detached before delivery
}

TEST(DdeBus, BroadcastReachesTopLevelWindowsButNotTheSender) {
  DdeBus bus;
  Recorder sender, top, conversation;
  const WindowHandle hs = bus.attach(&sender);
  ASSERT_NE(bus.attach(&top), 0);
  ASSERT_NE(bus.attach(&conversation, /*topLevel=*/false), 0);
  bus.broadcast(DdeMessage{kDdeInitiate, hs, 0, 0});
  // No events are processed before these checks, so a broadcast must deliver before it returns.
  EXPECT_TRUE(sender.got.empty());
  EXPECT_EQ(top.got.size(), 1u);
  EXPECT_TRUE(conversation.got.empty());
}

TEST(DdeBus, AtomsAreSharedAndCountedMemoryCanFail) {
  DdeBus bus;
  const Atom a = bus.addAtom(QStringLiteral("PROGMAN"));
  EXPECT_EQ(bus.addAtom(QStringLiteral("progman")), a);
  EXPECT_GE(a, 0xC000);
  EXPECT_EQ(bus.atomName(a, 4), QStringLiteral("PROG"));
  // The two spellings share one atom with a count of two, so the first delete leaves the name in
  // place and the second removes it.
  bus.deleteAtom(a);
  EXPECT_EQ(bus.atomName(a), QStringLiteral("PROGMAN"));
  bus.deleteAtom(a);
  EXPECT_EQ(bus.atomCount(), 0u);
  EXPECT_EQ(bus.addAtom(QString()), 0);

  const MemoryHandle m = bus.allocate("abc");
  ASSERT_NE(m, 0);
  EXPECT_EQ(bus.memory(m).value(), QByteArray("abc"));
  // Only the next allocation fails, with handle 0; the one after it works again.
  bus.failNextAllocations(1);
  EXPECT_EQ(bus.allocate("x"), 0);
  EXPECT_NE(bus.allocate("y"), 0);
  bus.free(m);
  EXPECT_FALSE(bus.memory(m).has_value());
}

}  // namespace
}  // namespace orbilo::platform
