/*
 * Pure functions of the values passed in; nothing here remembers that a check already ran.
 */
#include "shell/app/tick_rule.h"

namespace orbilo::shell {

QString clockDisplayText(const calendar::LocalDateTime& now) {
  return QStringLiteral("%1:%2").arg(now.hour).arg(now.minute, 2, 10, QLatin1Char('0'));
}

bool alarmCheckDue(const calendar::LocalDateTime& now, int slotCount, bool alarmOn) {
  // 9:05:10 is still due, 9:05:11 is not.
  return now.minute % 5 == 0 && now.second <= 10 && slotCount >= 2 && alarmOn;
}

}  // namespace orbilo::shell
