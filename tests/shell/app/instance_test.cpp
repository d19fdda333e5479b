// A second start of the planner ends at once and touches nothing, while the
// first keeps running: the real program, started twice.

#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QThread>

#include "platform/qt/instance_lock.h"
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
  // The first instance has made its address file once it is up.
  const QString firstAddresses = first.workingDirectory() + QStringLiteral("/adressen.dt");
  while (!QFile::exists(firstAddresses) && waited.elapsed() < 20000) QThread::msleep(50);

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

// A lock held by something that does not answer (here the test itself): the
// second start still ends at once, but says why instead of showing nothing.
TEST(SecondStart, ThatGetsNoAnswerSaysSoOnStderr) {
  platform::InstanceLock holder(QStringLiteral("orbilo"));
  ASSERT_TRUE(holder.tryAcquire());

  QProcess second;
  second.setWorkingDirectory(QString::fromStdString(freshDirectory("unanswered").string()));
  second.start(programPath(), {QStringLiteral("--no-info-box")});
  ASSERT_TRUE(second.waitForFinished(10000)) << "the second start does not end";
  EXPECT_EQ(second.exitCode(), 0);
  const QString said = QString::fromUtf8(second.readAllStandardError());
  EXPECT_TRUE(said.contains(QStringLiteral("antwortet nicht"))) << said.toStdString();
  EXPECT_TRUE(said.contains(holder.lockPath())) << said.toStdString();
}

}  // namespace
}  // namespace orbilo::testing
