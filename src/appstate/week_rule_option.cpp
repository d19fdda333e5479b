/*
 * Maps the week rule to a profile text and back, with both directions sharing one section and key.
 */
#include "appstate/week_rule_option.h"

#include "platform/qt/profile.h"

namespace orbilo::shell {
namespace {

const QString kSection = QStringLiteral("Orbilo");
const QString kKey = QStringLiteral("ISOKalenderwochen");

}  // namespace

calendar::WeekRule readWeekRule(const platform::Profile& profile) {
  // The whole trimmed text must match: " 1 " gives Iso8601, but "01" gives FirstJanuary.
  return profile.readString(kSection, kKey).trimmed() == QLatin1String("1")
             ? calendar::WeekRule::Iso8601
             : calendar::WeekRule::FirstJanuary;
}

bool storeWeekRule(platform::Profile& profile, calendar::WeekRule rule) {
  return profile.write(kSection, kKey,
                       rule == calendar::WeekRule::Iso8601 ? QStringLiteral("1") : QStringLiteral("0"));
}

}  // namespace orbilo::shell
