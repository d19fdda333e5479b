/*
 * Puts together the planner's weekday label and works out the width to reserve for it. The label
 * and the measurement share weekdayName and withHoliday, so the measured text has the form of the
 * shown one. The week number is a plain pass-through to the calendar.
 */
#include "appointments/planner/date_caption.h"

#include <QFontMetrics>
#include <algorithm>

#include "calendar/date_tables.h"

namespace orbilo::planner {
namespace {

QString weekdayName(int weekday) {
  // An index outside 0 to 6 takes the nearest end of the table, so 7 reads entry 6.
  const int day = std::clamp(weekday, 0, 6);
  return QString::fromLatin1(calendar::weekdayNames[static_cast<std::size_t>(day)]).trimmed();
}

QString withHoliday(const QString& weekday, std::string_view holiday) {
  if (holiday.empty()) return weekday;
  return weekday + QStringLiteral(", ") +
         QString::fromLatin1(holiday.data(), static_cast<qsizetype>(holiday.size()));
}

}  // namespace

QString weekdayCaption(const calendar::DateCalc& date) {
  calendar::DateCalc holidays = date;
  holidays.computeHolidays(date.year);
  const int found = holidays.findHoliday(date.textView());
  return withHoliday(weekdayName(date.weekday), found < 0 ? std::string_view() : holidays.holidayName(found));
}

int widestWeekdayCaption(const QFontMetrics& metrics) {
  // Every holiday of a year falls on some weekday in some other year, so the
  // widest caption is the widest weekday with the widest holiday name.
  calendar::DateCalc names;
  names.computeHolidays(2000);
  int weekday = 0;
  for (int d = 0; d < 7; ++d) weekday = std::max(weekday, metrics.horizontalAdvance(weekdayName(d)));
  // The empty weekday leaves the ", " in the measured text, so the sum counts the separator once.
  int holiday = 0;
  for (int i = 0; i < calendar::DateCalc::holidayCount; ++i)
    holiday = std::max(holiday, metrics.horizontalAdvance(withHoliday({}, names.holidayName(i))));
  return weekday + holiday;
}

int plannerWeekNumber(const calendar::DateCalc& date, calendar::WeekRule rule) {
  return calendar::weekNumberFor(date.day, date.month, date.year, rule);
}

}  // namespace orbilo::planner
