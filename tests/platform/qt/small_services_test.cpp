/*
 * Checks numeric ids on dialog controls, the lock that admits one instance per name, and the
 * notifier when there is no bus. The lock tests share a directory between several InstanceLock
 * objects, so they meet in the same way as separate programs would.
 */
#include <gtest/gtest.h>

#include <QButtonGroup>
#include <QDialog>
#include <QFile>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QSysInfo>

#include "platform/qt/control_id.h"
#include "platform/qt/instance_lock.h"
#include "platform/qt/notifier.h"
#include "tests/support/sandbox.h"

namespace orbilo::platform {
namespace {

TEST(ControlId, ControlsAndValueButtonsAreFoundByNumber) {
  QDialog dialog;
  auto* help = new QPushButton(QStringLiteral("Hilfe"), &dialog);
  setControlId(help, 998);
  QButtonGroup group(&dialog);
  // Each value serves as the button's id in the group and as its control id, which is why 162 is
  // found both ways below.
  for (int value = 160; value <= 163; ++value) addValueButton(&group, new QRadioButton(&dialog), value);
  EXPECT_EQ(control<QPushButton>(&dialog, 998), help);
  // The widget type has to match as well as the number.
  EXPECT_EQ(control<QRadioButton>(&dialog, 998), nullptr);
  EXPECT_EQ(control<QPushButton>(&dialog, 999), nullptr);
  EXPECT_EQ(controlId(help), 998);
  EXPECT_EQ(controlId(&dialog), -1);
  ASSERT_TRUE(checkValue(&group, 162));
  EXPECT_EQ(group.checkedId(), 162);
  EXPECT_TRUE(control<QRadioButton>(&dialog, 162)->isChecked());
  EXPECT_FALSE(checkValue(&group, 170));
}

TEST(InstanceLock, SecondInstanceIsRefusedUntilTheFirstEnds) {
  const QString dir = QString::fromStdString(orbilo::testing::freshDirectory("lock").string());
  auto first = std::make_unique<InstanceLock>(QStringLiteral("start"), dir);
  ASSERT_TRUE(first->tryAcquire());
  InstanceLock second(QStringLiteral("start"), dir);
  EXPECT_FALSE(second.tryAcquire());
  InstanceLock other(QStringLiteral("orbilo"), dir);
  EXPECT_TRUE(other.tryAcquire()) << "locks of different programs must not meet";
  // Destroying the holder releases the lock, and the object that was refused can simply try again.
  first.reset();
  EXPECT_TRUE(second.tryAcquire());
}

TEST(Notifier, WithoutASessionBusOnlyBeeps) {
  Notifier notifier;  // the sandbox has no D-Bus session
  EXPECT_FALSE(notifier.hasBus());
  notifier.showAlarm(QStringLiteral("Alarm"), QStringLiteral("10:00 Besprechung"));
  notifier.alarmSound();
  EXPECT_EQ(notifier.beepCount(), 3) << "the alarm's three beeps";
  EXPECT_EQ(notifier.pendingCalls(), 0) << "nothing is sent without a bus";
  EXPECT_EQ(notifier.notificationId(), 0u);
}

TEST(InstanceLock, ALockLeftByADeadProcessIsTakenOver) {
  const QString dir = QString::fromStdString(orbilo::testing::freshDirectory("lock").string());
  QProcess shell;  // a process id that has just ended
  shell.start(QStringLiteral("/bin/sh"), {QStringLiteral("-c"), QStringLiteral("echo $$")});
  ASSERT_TRUE(shell.waitForFinished(10000));
  // $$ is the shell's own process id. The shell has been waited for, so the id belongs to a
  // process that has ended.
  const QByteArray deadPid = shell.readAllStandardOutput().trimmed();
  InstanceLock lock(QStringLiteral("start"), dir);
  {
    QFile stale(lock.lockPath());
    ASSERT_TRUE(stale.open(QIODevice::WriteOnly));
    // The lock file holds process id, program name and host name, one per line. The host is this
    // machine, so the id can be judged here.
    stale.write(deadPid + "\nstart\n" + QSysInfo::machineHostName().toUtf8() + "\n");
  }
  EXPECT_TRUE(lock.tryAcquire());
}

}  // namespace
}  // namespace orbilo::platform
