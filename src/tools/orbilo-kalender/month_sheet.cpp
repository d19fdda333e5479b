// Month blocks and holiday legends of the command-line calendar.

#include "tools/orbilo-kalender/month_sheet.h"

#include <cstdio>

#include "calendar/date_tables.h"

namespace orbilo::kalender {
namespace {

// Builds the date text by which monthSheet asks for week numbers and holidays. It is copied into a
// string because the view belongs to the local d.
std::string dateText(int day, int month, int year) {
  calendar::DateCalc d;
  d.compose(day, month, year);
  return std::string(d.textView());
}

// Each weekday takes four columns like a day cell, with its last blank above the holiday mark.
std::string headerLine() {
  std::string line = "KW";
  for (std::string_view name : calendar::weekdayShortNames) {
    line += ' ';
    line += name;
    line += ' ';
  }
  return line;
}

// Four characters for days 1 to 31: a holiday on the 5th gives "  5*".
std::string dayCell(int day, bool holiday) {
  char cell[16];
  std::snprintf(cell, sizeof cell, "%3d%c", day, holiday ? holidayMark : ' ');
  return cell;
}

}  // namespace

// An odd remainder goes to the right: "Juni 2024" in 30 columns gets 10 blanks before it and 11
// after. Width is counted in bytes.
std::string centred(const std::string& text, int width) {
  if (static_cast<int>(text.size()) >= width) return text.substr(0, static_cast<std::size_t>(width));
  const int left = (width - static_cast<int>(text.size())) / 2;
  std::string line(static_cast<std::size_t>(left), ' ');
  line += text;
  line.resize(static_cast<std::size_t>(width), ' ');
  return line;
}

std::string trimmedRight(std::string line) {
  // For a blank or empty line the search returns npos, and adding 1 wraps to 0, so everything is
  // erased.
  line.erase(line.find_last_not_of(' ') + 1);
  return line;
}

std::vector<std::string> monthSheet(int month, int year, bool withYear, const calendar::DateCalc& holidays) {
  std::string title(calendar::monthNames[static_cast<std::size_t>(month - 1)]);
  if (withYear) title += " " + std::to_string(year);
  std::vector<std::string> lines = {centred(title, sheetWidth), headerLine()};

  calendar::DateCalc first;
  first.compose(1, month, year);
  const int length = calendar::DateCalc::monthLength(month, year);
  int column = first.weekday;
  std::string row;
  for (int day = 1; day <= length; ++day) {
    const std::string text = dateText(day, month, year);
    if (row.empty()) {
      char week[16];
      std::snprintf(week, sizeof week, "%2d", calendar::DateCalc::weekNumber(text));
      // column is above 0 only in the first week. A month starting on Thursday (3) gets 12 blanks,
      // which puts day 1 in the fourth weekday cell.
      row = week + std::string(static_cast<std::size_t>(column) * 4, ' ');
    }
    row += dayCell(day, holidays.findHoliday(text) >= 0);
    // column must advance for each day, so its increment stands first in the condition. Clearing
    // the row makes the next day start a new week.
    if (++column == 7 || day == length) {
      row.resize(static_cast<std::size_t>(sheetWidth), ' ');
      lines.push_back(row);
      row.clear();
      column = 0;
    }
  }
  // A month touches at most six weeks, so with title and header this only pads and does not cut.
  lines.resize(static_cast<std::size_t>(sheetLines), std::string(sheetWidth, ' '));
  return lines;
}

std::vector<std::string> holidayLegend(int month, const calendar::DateCalc& holidays) {
  std::vector<std::string> lines;
  for (int i = 0; i < calendar::DateCalc::holidayCount; ++i) {
    if (month != 0 && holidays.holidays[i].month != month) continue;
    lines.push_back(std::string(1, holidayMark) + " " + std::string(holidays.holidayText(i)) + " " +
                    std::string(holidays.holidayName(i)));
  }
  return lines;
}

}  // namespace orbilo::kalender
