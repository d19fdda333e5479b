/*
 * Tests the message bus, drawn pictures, control ids, instance lock, notifier and help viewer, and
 * the links between the help pages. Bus tests attach recorders and look at what reached them,
 * picture tests compare rendered pixels, and help tests drive real widgets, which need a
 * QApplication. The objects under test are created afresh in each test.
 */
#include <gtest/gtest.h>

#include <QButtonGroup>
#include <QCoreApplication>
#include <QDialog>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QPainter>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QSysInfo>
#include <QTextBrowser>
#include <QTextDocument>
#include <QTimer>
#include <set>

#include "control_id.h"
#include "dde_transport.h"
#include "help_pages.h"
#include "help_viewer.h"
#include "icons.h"
#include "instance_lock.h"
#include "notifier.h"
#include "sandbox.h"

namespace orbilo::platform {
namespace {

// Keeps a copy of each message with the handle it was delivered to, so order and recipient can be
// checked afterwards.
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
  // post only queues; nothing is delivered until posted events are sent.
  EXPECT_TRUE(a.got.empty());
  EXPECT_EQ(bus.pendingPosts(), 3u);
  // Message 2 is still queued for hb and is dropped by this, while 1 and 3 still reach ha in
  // order. A later post to the detached handle is refused at once.
  bus.detach(hb);
  EXPECT_FALSE(bus.post(hb, DdeMessage{kDdeAck, ha, 4, 0}));
  // Delivers what is queued without running an event loop.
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
  // Attached but not as a top-level window, so the broadcast passes it over.
  ASSERT_NE(bus.attach(&conversation, /*topLevel=*/false), 0);
  bus.broadcast(DdeMessage{kDdeInitiate, hs, 0, 0});
  EXPECT_TRUE(sender.got.empty());
  // Unlike post, a broadcast has arrived by the time the call returns; no events are processed in
  // between.
  EXPECT_EQ(top.got.size(), 1u);
  EXPECT_TRUE(conversation.got.empty());
}

TEST(DdeBus, AtomsAreSharedAndCountedMemoryCanFail) {
  DdeBus bus;
  const Atom a = bus.addAtom(QStringLiteral("PROGMAN"));
  // The name matches without regard to case, so the same atom comes back with its count at 2. The
  // first deleteAtom below therefore leaves the name readable, and the second removes it.
  EXPECT_EQ(bus.addAtom(QStringLiteral("progman")), a);
  // String atoms on Windows start at 0xC000, and the bus keeps to that range.
  EXPECT_GE(a, 0xC000);
  // The second argument limits the length: four characters of PROGMAN are PROG.
  EXPECT_EQ(bus.atomName(a, 4), QStringLiteral("PROG"));
  bus.deleteAtom(a);
  EXPECT_EQ(bus.atomName(a), QStringLiteral("PROGMAN"));
  bus.deleteAtom(a);
  EXPECT_EQ(bus.atomCount(), 0u);
  // An empty name gets no atom, which is reported as 0.
  EXPECT_EQ(bus.addAtom(QString()), 0);

  const MemoryHandle m = bus.allocate("abc");
  ASSERT_NE(m, 0);
  EXPECT_EQ(bus.memory(m).value(), QByteArray("abc"));
  // Makes just the next allocation fail: "x" gets 0 and "y" succeeds again.
  bus.failNextAllocations(1);
  EXPECT_EQ(bus.allocate("x"), 0);
  EXPECT_NE(bus.allocate("y"), 0);
  bus.free(m);
  EXPECT_FALSE(bus.memory(m).has_value());
}

TEST(Icons, EveryRowBitmapIsDrawnDistinctAndSharpAtHighDensity) {
  const QStringList names = rowBitmapNames();
  ASSERT_EQ(names, (QStringList{"BFEST", "BNORMAL", "BGEBURSTAG", "BALARM", "BFESTNORMAL", "BNOTIZ",
                                "BHTHEMA", "BHGRUPPEF", "BPRIO1", "BPRIO2", "BPRIO3", "BPRIO0N", "BPRIO1N",
                                "BPRIO2N", "BPRIO3N"}));
  std::set<QByteArray> seen;
  for (const QString& name : names) {
    // Ratio 2.0 doubles the pixel size but leaves the device-independent size as it was.
    const QPixmap pm = rowBitmap(name, 2.0);
    ASSERT_FALSE(pm.isNull()) << name.toStdString();
    EXPECT_EQ(pm.size(), rowBitmapSize() * 2) << name.toStdString();
    EXPECT_EQ(pm.deviceIndependentSize().toSize(), rowBitmapSize());
    // A fixed pixel format lets the images be compared byte by byte.
    const QImage img = pm.toImage().convertToFormat(QImage::Format_ARGB32);
    int painted = 0;
    for (int y = 0; y < img.height(); ++y)
      for (int x = 0; x < img.width(); ++x) painted += qAlpha(img.pixel(x, y)) > 0;
    // More than an eighth of the pixels must be at least partly opaque.
    EXPECT_GT(painted, img.width() * img.height() / 8) << name.toStdString() << " is nearly empty";
    seen.insert(QByteArray(reinterpret_cast<const char*>(img.constBits()), img.sizeInBytes()));
  }
  // The set drops equal images, so its size matches the number of names only if no two look alike.
  EXPECT_EQ(seen.size(), static_cast<std::size_t>(names.size())) << "two row bitmaps look the same";
  EXPECT_TRUE(rowBitmap(QStringLiteral("BUNBEKANNT")).isNull());
}

TEST(Icons, ButtonPicturesAndApplicationIconPaintAtAnySize) {
  std::set<QByteArray> seen;
  int count = 0;
  // Counting through the enum relies on its values being contiguous from Ok to Today.
  for (int p = static_cast<int>(ButtonPicture::Ok); p <= static_cast<int>(ButtonPicture::Today);
       ++p, ++count) {
    const QIcon icon = buttonIcon(static_cast<ButtonPicture>(p));
    // 32 by 32 at ratio 2.0 gives the 64 by 64 pixels expected below.
    const QPixmap pm = icon.pixmap(QSize(32, 32), 2.0);
    const QImage img = pm.toImage().convertToFormat(QImage::Format_ARGB32);
    EXPECT_EQ(img.size(), QSize(64, 64)) << p;
    int painted = 0;
    for (int y = 0; y < img.height(); ++y)
      for (int x = 0; x < img.width(); ++x) painted += qAlpha(img.pixel(x, y)) > 0;
    // For 64 by 64 pixels the limit is 4096 / 20 = 204, so at least 205 must be painted.
    EXPECT_GT(painted, img.width() * img.height() / 20) << "picture " << p << " is nearly empty";
    seen.insert(QByteArray(reinterpret_cast<const char*>(img.constBits()), img.sizeInBytes()));
  }
  // One shared picture makes the set one smaller than the number of pictures drawn.
  EXPECT_EQ(static_cast<int>(seen.size()), count - 1) << "only OK and Ja share a picture";
  const QImage app = applicationIconImage(256);
  EXPECT_EQ(app.size(), QSize(256, 256));
  EXPECT_EQ(app.pixelColor(128, 200).alpha(), 255);
}

TEST(ControlId, ControlsAndValueButtonsAreFoundByNumber) {
  QDialog dialog;
  auto* help = new QPushButton(QStringLiteral("Hilfe"), &dialog);
  setControlId(help, 998);
  QButtonGroup group(&dialog);
  // The values 160 to 163 act both as group ids and as control ids, so 162 can be checked through
  // the group and then found through the dialog.
  for (int value = 160; value <= 163; ++value) addValueButton(&group, new QRadioButton(&dialog), value);
  EXPECT_EQ(control<QPushButton>(&dialog, 998), help);
  EXPECT_EQ(control<QRadioButton>(&dialog, 998), nullptr);
  EXPECT_EQ(control<QPushButton>(&dialog, 999), nullptr);
  EXPECT_EQ(controlId(help), 998);
  // -1 stands for a widget that was given no id.
  EXPECT_EQ(controlId(&dialog), -1);
  ASSERT_TRUE(checkValue(&group, 162));
  EXPECT_EQ(group.checkedId(), 162);
  EXPECT_TRUE(control<QRadioButton>(&dialog, 162)->isChecked());
  // A value without a button is reported as false.
  EXPECT_FALSE(checkValue(&group, 170));
}

TEST(InstanceLock, SecondInstanceIsRefusedUntilTheFirstEnds) {
  const QString dir = QString::fromStdString(orbilo::testing::freshDirectory("lock").string());
  auto first = std::make_unique<InstanceLock>(QStringLiteral("start"), dir);
  ASSERT_TRUE(first->tryAcquire());
  InstanceLock second(QStringLiteral("start"), dir);
  EXPECT_FALSE(second.tryAcquire());
  // Same directory but another name, so this lock is free although "start" is held.
  InstanceLock other(QStringLiteral("orbilo"), dir);
  EXPECT_TRUE(other.tryAcquire()) << "locks of different programs must not meet";
  // Ending the first instance frees the lock for the object that was refused earlier.
  first.reset();
  EXPECT_TRUE(second.tryAcquire());
}

TEST(Notifier, WithoutASessionBusOnlyBeeps) {
  Notifier notifier;  // the sandbox has no D-Bus session
  EXPECT_FALSE(Notifier::notificationsAvailable());
  // notify reports that nothing was shown, yet the beep still sounds once.
  EXPECT_FALSE(notifier.notify(QStringLiteral("Alarm"), QStringLiteral("10:00 Besprechung")));
  EXPECT_EQ(notifier.beepCount(), 1);
}

TEST(InstanceLock, ALockLeftByADeadProcessIsTakenOver) {
  const QString dir = QString::fromStdString(orbilo::testing::freshDirectory("lock").string());
  QProcess shell;  // a process id that has just ended
  shell.start(QStringLiteral("/bin/sh"), {QStringLiteral("-c"), QStringLiteral("echo $$")});
  ASSERT_TRUE(shell.waitForFinished(10000));
  // The shell prints its own process id and has ended by now, so no running process should hold
  // it.
  const QByteArray deadPid = shell.readAllStandardOutput().trimmed();
  InstanceLock lock(QStringLiteral("start"), dir);
  {
    QFile stale(lock.lockPath());
    ASSERT_TRUE(stale.open(QIODevice::WriteOnly));
    // Process id, program name and host name, one per line. Naming this host lets the dead process
    // be recognised locally.
    stale.write(deadPid + "\nstart\n" + QSysInfo::machineHostName().toUtf8() + "\n");
  }
  EXPECT_TRUE(lock.tryAcquire());
}

TEST(HelpViewer, ShowsContextPagesTheIndexAndHelpOnHelp) {
  HelpViewer help;
  // The browser is created on the first request, so callers must expect null before that.
  EXPECT_EQ(help.browser(), nullptr);
  help.showHelpIndex(nullptr);
  ASSERT_NE(help.browser(), nullptr);
  EXPECT_TRUE(help.lastRequest().found);
  EXPECT_TRUE(help.browser()->document()->toPlainText().contains(QStringLiteral("Orbilo-Hilfe")));
  help.showHelpOnHelp(nullptr);
  EXPECT_EQ(help.lastRequest().kind, HelpKind::HelpOnHelp);
  EXPECT_TRUE(help.browser()->document()->toPlainText().contains(QStringLiteral("Die Hilfe benutzen")));

  help.showHelp(nullptr, 4711);  // no page: the index with a note
  EXPECT_FALSE(help.lastRequest().found);
  EXPECT_EQ(help.browser()->source(), HelpViewer::indexUrl());
  for (const QString& page : orbilo::help::pageNames()) {
    bool number = false;
    // Dropping the five characters of ".html" turns "12.html" into 12. Names such as index.html
    // give no number and are skipped, since showHelp takes a context number.
    const int context = page.chopped(5).toInt(&number);
    if (!number) continue;
    help.showHelp(nullptr, context);
    EXPECT_TRUE(help.lastRequest().found) << page.toStdString();
    EXPECT_EQ(help.browser()->source(), HelpViewer::pageUrl(context));
  }
}

TEST(HelpViewer, ALinkToAMissingTopicShowsTheIndexWithANote) {
  HelpViewer help;
  help.showHelpIndex(nullptr);
  QLabel* note = help.browser()->window()->findChild<QLabel*>(QStringLiteral("helpNote"));
  ASSERT_NE(note, nullptr);
  // isHidden tells whether the note itself was hidden, whatever the state of the window around it.
  EXPECT_TRUE(note->isHidden());
  help.browser()->setSource(QUrl(QStringLiteral("4712.html")));  // as a click on such a link does
  EXPECT_EQ(help.browser()->source(), HelpViewer::indexUrl());
  EXPECT_FALSE(note->isHidden());
  help.showHelpOnHelp(nullptr);
  // The note belongs to the failed link and goes away with the next page that is found.
  EXPECT_TRUE(note->isHidden());
}

TEST(HelpViewer, StaysUsableWhileAModalDialogRuns) {
  HelpViewer help;
  QDialog dialog;
  QWidget* parentSeen = nullptr;
  bool visible = false;
  // exec() below blocks, so the request is queued to run inside the dialog's own event loop, while
  // the dialog is modal. The lambda stores what it sees and closes the dialog, and the checks
  // follow after exec() returns.
  QTimer::singleShot(0, &dialog, [&] {
    help.showHelp(&dialog, 4711);
    parentSeen = help.browser()->window()->parentWidget();
    visible = help.browser()->window()->isVisible();
    dialog.accept();
  });
  dialog.exec();
  EXPECT_EQ(parentSeen, &dialog) << "a window outside the modal dialog would be blocked";
  EXPECT_TRUE(visible);
  help.showHelpIndex(nullptr);  // later, without a modal dialog: a window of its own
  EXPECT_EQ(help.browser()->window()->parentWidget(), nullptr);
}

TEST(HelpPages, EveryPageHasATitleAndItsLinksResolve) {
  const QStringList pages = orbilo::help::pageNames();
  ASSERT_TRUE(pages.contains(QStringLiteral("index.html")));
  ASSERT_TRUE(pages.contains(QStringLiteral("hilfe.html")));
  for (const QString& page : pages) {
    // The pages are read from the Qt resources compiled into the program.
    QFile f(QStringLiteral(":/help/") + page);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QString html = QString::fromUtf8(f.readAll());
    EXPECT_TRUE(html.contains(QStringLiteral("<title>"))) << page.toStdString();
    // Links to other pages name pages that exist (topic pages may still be
    // missing: the viewer then shows the index).
    qsizetype at = 0;
    while ((at = html.indexOf(QStringLiteral("href=\""), at)) >= 0) {
      // href=" is six characters long, so at now marks the start of the target, and the next
      // search continues from there.
      at += 6;
      const QString target = html.mid(at, html.indexOf(QLatin1Char('"'), at) - at);
      bool number = false;
      target.chopped(5).toInt(&number);
      // Numbered topic pages may be absent, and a colon marks an address with a scheme; other
      // targets must be the name of an existing page.
      if (!number && !target.contains(QLatin1Char(':'))) {
        EXPECT_TRUE(pages.contains(target)) << page.toStdString() << " links to " << target.toStdString();
      }
    }
  }
}

}  // namespace
}  // namespace orbilo::platform
