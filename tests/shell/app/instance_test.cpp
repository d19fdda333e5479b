// A second start of the planner hands its work to the first and ends at
// once, touching nothing, while the first keeps running: the real program,
// started twice; and the hand-over itself, in-process.

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLocalSocket>
#include <QProcess>
#include <QThread>
#include <memory>

#include "platform/qt/instance_lock.h"
#include "platform/qt/message_box.h"
#include "shell/app/second_start.h"
#include "tests/support/sandbox.h"

namespace orbilo::testing {
namespace {

QString programPath() { return QStringLiteral(ORBILO_PROGRAM); }

TEST(SecondStart, EndsAtOnceWithCodeZeroAndMakesNothing) {
  ASSERT_TRUE(QFile::exists(programPath())) << programPath().toStdString();
  const QString lockPath = platform::InstanceLock(QStringLiteral("orbilo")).lockPath();

  QProcess first;
  first.setWorkingDirectory(QString::fromStdString(freshDirectory("first").string()));
  first.start(programPath(), {QStringLiteral("--no-info-box")});
  ASSERT_TRUE(first.waitForStarted(10000));
  QElapsedTimer waited;
  waited.start();
  while (!QFile::exists(lockPath) && waited.elapsed() < 20000) QThread::msleep(50);
  ASSERT_TRUE(QFile::exists(lockPath)) << "the first instance holds the lock";
  // The first instance answers once its planner is up.
  const platform::InstanceLock probe(QStringLiteral("orbilo"));
  while (!probe.askRunningToRaise(2000) && waited.elapsed() < 20000) QThread::msleep(100);

  QProcess second;
  const QString secondDir = QString::fromStdString(freshDirectory("second").string());
  second.setWorkingDirectory(secondDir);
  second.start(programPath(), {QStringLiteral("--no-info-box"), QStringLiteral("praxis.dt")});
  ASSERT_TRUE(second.waitForFinished(10000)) << "the second start does not end";
  EXPECT_EQ(second.exitStatus(), QProcess::NormalExit);
  EXPECT_EQ(second.exitCode(), 0);
  EXPECT_FALSE(QFile::exists(secondDir + QStringLiteral("/adressen.dt"))) << "nothing else happens";
  EXPECT_EQ(first.state(), QProcess::Running) << "the first instance goes on";

  first.kill();
  ASSERT_TRUE(first.waitForFinished(10000));
}

// The running planner is asked to come to the front, as the second start
// asks it, and says it did once its planner is there.
TEST(SecondStart, BringsTheRunningPlannerToTheFront) {
  const platform::InstanceLock probe(QStringLiteral("orbilo"));
  EXPECT_FALSE(probe.askRunningToRaise(500)) << "nobody listens before the first start";

  QProcess first;
  first.setWorkingDirectory(QString::fromStdString(freshDirectory("front").string()));
  first.start(programPath(), {QStringLiteral("--no-info-box")});
  ASSERT_TRUE(first.waitForStarted(10000));
  bool raised = false;
  QElapsedTimer waited;
  waited.start();
  while (!raised && waited.elapsed() < 20000 && first.state() == QProcess::Running) {
    raised = probe.askRunningToRaise(2000);
    if (!raised) QThread::msleep(100);
  }
  EXPECT_TRUE(raised) << "the running planner never answered the request";

  QProcess second;
  second.setWorkingDirectory(first.workingDirectory());
  second.start(programPath(), {QStringLiteral("--no-info-box")});
  ASSERT_TRUE(second.waitForFinished(10000));
  EXPECT_EQ(second.exitCode(), 0);
  EXPECT_EQ(first.state(), QProcess::Running);

  first.kill();
  ASSERT_TRUE(first.waitForFinished(10000));
}

// The second start in-process, against a holder in the same directory:
// one that takes requests (the planner of this session) gets the file with
// its whole path, or a raise; one that does not answer (another session, or
// a planner still starting) makes the start tell once who holds the lock.
TEST(SecondStart, HandsItsFileOverOrTellsOnceWhoHoldsTheLock) {
  const QString dir = QString::fromStdString(freshDirectory("handover").string());
  struct Case {
    const char* file;
    bool listens;
    bool hasWindow;
    bool taken;
    const char* opened;  // relative to the current directory; "" for none
  };
  const Case cases[] = {
      {"andere.dt", true, true, true, "andere.dt"},
      {"termine/andere", true, true, true, "termine/andere"},
      {"", true, true, true, ""},
      {"andere.dt", true, false, false, ""},
      {"andere.dt", false, false, false, ""},
  };
  for (const Case& c : cases) {
    platform::InstanceLock holder(QStringLiteral("orbilo"), dir);
    ASSERT_TRUE(holder.tryAcquire());
    QString opened;
    if (c.listens) {
      ASSERT_TRUE(holder.listenForRaise([&c] { return c.hasWindow; },
                                        [&opened](const QString& path) { opened = path; }));
    }
    const platform::InstanceLock second(QStringLiteral("orbilo"), dir);
    platform::MessageBoxes boxes;
    platform::ScriptedResponder responder;
    boxes.setResponder(&responder);
    bool taken = false;
    std::unique_ptr<QThread> start(
        QThread::create([&] { taken = shell::handOverToRunning(second, c.file, boxes); }));
    start->start();
    while (!start->isFinished()) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    start->wait();

    EXPECT_EQ(taken, c.taken) << c.file;
    const QString expected =
        *c.opened ? QDir::current().absoluteFilePath(QString::fromLatin1(c.opened)) : QString();
    EXPECT_EQ(opened, expected) << c.file;
    ASSERT_EQ(responder.count(), c.taken ? 0u : 1u) << c.file;
    if (!c.taken) {
      const QString text = responder.requests()[0].text;
      EXPECT_TRUE(text.contains(QStringLiteral("Prozess %1").arg(QCoreApplication::applicationPid())))
          << text.toStdString();
      EXPECT_TRUE(text.contains(holder.lockPath())) << text.toStdString();
    }
  }
}

// Requests that are no request are refused and change nothing.
TEST(SecondStart, TheHolderTakesOnlyWholeRequests) {
  const QString dir = QString::fromStdString(freshDirectory("requests").string());
  platform::InstanceLock holder(QStringLiteral("orbilo"), dir);
  ASSERT_TRUE(holder.tryAcquire());
  QStringList opened;
  ASSERT_TRUE(holder.listenForRaise([] { return true; }, [&opened](const QString& p) { opened << p; }));
  for (const QByteArray& request : {QByteArray("open relative/andere.dt\n"), QByteArray("open \n"),
                                    QByteArray("raise now\n"), QByteArray("sonstwas\n")}) {
    QByteArray answer;
    std::unique_ptr<QThread> peer(QThread::create([&] {
      QLocalSocket socket;
      socket.connectToServer(holder.socketPath());
      if (!socket.waitForConnected(3000)) return;
      socket.write(request);
      (void)socket.waitForBytesWritten(3000);
      while (socket.bytesAvailable() < 3 && socket.waitForReadyRead(3000)) {
      }
      answer = socket.readAll();
    }));
    peer->start();
    while (!peer->isFinished()) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    peer->wait();
    EXPECT_EQ(answer, "no\n") << request.toStdString();
  }
  EXPECT_TRUE(opened.isEmpty()) << opened.join(QLatin1Char(',')).toStdString();
}

}  // namespace
}  // namespace orbilo::testing
