// The week-number choice lives in the profile, never in the settings block.

#include "appstate/week_rule_option.h"

#include <gtest/gtest.h>

#include <QFile>

#include "platform/qt/profile.h"
#include "tests/support/sandbox.h"

namespace {

using orbilo::calendar::WeekRule;
using orbilo::platform::Profile;
using orbilo::shell::readWeekRule;
using orbilo::shell::storeWeekRule;

// Checks how the week rule is read from and stored in a profile file. The path lies in a fresh
// directory, and results are read through a newly built Profile, so they show what reached the
// file and not what the writing object might still hold.
QString freshProfilePath() {
  return QString::fromStdString((orbilo::testing::freshDirectory("profile") / "win.ini").string());
}

TEST(WeekRuleOption, MissingOrOddEntryIsThePlannersOwnRule) {
  const QString path = freshProfilePath();
  EXPECT_EQ(readWeekRule(Profile(path)), WeekRule::FirstJanuary);
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  // The section and key are the right ones and only the value is odd: the ISO choice is stored as
  // 1, so ja falls back to FirstJanuary.
  file.write("[Orbilo]\nISOKalenderwochen=ja\n");
  file.close();
  EXPECT_EQ(readWeekRule(Profile(path)), WeekRule::FirstJanuary);
}

TEST(WeekRuleOption, StoredChoiceIsReadBackAndKeepsOtherEntries) {
  const QString path = freshProfilePath();
  Profile profile(path);
  ASSERT_TRUE(profile.write("windows", "device", "PDF,pdf,/tmp/x.pdf"));
  ASSERT_TRUE(storeWeekRule(profile, WeekRule::Iso8601));
  EXPECT_EQ(readWeekRule(Profile(path)), WeekRule::Iso8601);
  EXPECT_EQ(Profile(path).readString("Orbilo", "ISOKalenderwochen"), "1");
  ASSERT_TRUE(storeWeekRule(profile, WeekRule::FirstJanuary));
  EXPECT_EQ(readWeekRule(Profile(path)), WeekRule::FirstJanuary);
  EXPECT_EQ(Profile(path).readString("windows", "device"), "PDF,pdf,/tmp/x.pdf");
}

}  // namespace
