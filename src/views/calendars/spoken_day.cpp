/*
 * Builds the spoken text of a day by joining date, holiday, entries and today's mark in that
 * order, leaving out parts that do not apply.
 */
#include "views/calendars/spoken_day.h"

#include "calendar/date_tables.h"

namespace orbilo::views {

namespace {

QString monthName(int month) {
  // The table is ASCII for the text screens ("Maerz"); spoken, it is März.
  if (month == 3) return QStringLiteral("März");
  // The table starts at January, so month must be 1 to 12.
  return QString::fromLatin1(calendar::monthNames[static_cast<std::size_t>(month - 1)]);
}

}  // namespace

QString spokenDay(const CalendarDay& day, const DayEntries& entries, bool today) {
  const auto weekday = calendar::weekdayNames[static_cast<std::size_t>(day.weekday)];
  // Trimmed, so no padding of the table's name lands before the comma: weekday, then "1. März
  // 2027".
  QString text = QString::fromLatin1(weekday.data(), static_cast<qsizetype>(weekday.size())).trimmed() +
                 QStringLiteral(", %1. %2 %3").arg(day.day).arg(monthName(day.month)).arg(day.year);
  if (!day.holidayName.empty()) text += QStringLiteral(", Feiertag ") + QString::fromLatin1(day.holidayName);
  text += spokenEntries(entries);
  if (today) text += QStringLiteral(", heute");
  return text;
}

}  // namespace orbilo::views
