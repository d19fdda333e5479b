// Argument handling and the four commands of the command-line calendar.

#include "tools/orbilo-kalender/kalender_cli.h"

#include <array>
#include <charconv>
#include <optional>
#include <ostream>
#include <string_view>

#include "calendar/date_calc.h"
#include "calendar/date_tables.h"
#include "platform/codec/ascii_case.h"
#include "tools/orbilo-kalender/month_sheet.h"

namespace orbilo::kalender {
namespace {

using calendar::DateCalc;

constexpr std::string_view usage =
    "Aufruf: orbilo-kalender [MONAT] JAHR\n"
    "        orbilo-kalender --feiertage JAHR\n"
    "        orbilo-kalender --tag TT.MM.JJJJ\n"
    "Ohne Angabe zeigt orbilo-kalender den laufenden Monat.\n"
    "MONAT ist 1 bis 12 oder ein Monatsname, JAHR 1900 bis 2100.\n"
    "Feiertage sind mit * markiert. KW zählt die Wochen von Montag bis\n"
    "Sonntag; Woche 1 ist die Woche mit dem 1. Januar.\n";

// Two months side by side keep the year within 80 columns.
constexpr int yearColumns = 2;
constexpr std::string_view columnGap = "   ";

struct Io {
  const calendar::Clock& clock;
  std::ostream& out;
  std::ostream& err;
};

// Returns exitUsage so that a command can report the problem and leave in a single return
// statement.
int usageError(Io& io, const std::string& message) {
  io.err << "orbilo-kalender: " << message << "\n"
         << "Hilfe: orbilo-kalender --hilfe\n";
  return exitUsage;
}

// Accepts text only if the number uses all of it: "12a" stops before the end and is refused, as
// are a leading blank or plus sign. A minus sign is read, so callers check the range themselves.
// Nine characters at most keep the value within a 32-bit int.
std::optional<int> wholeNumber(std::string_view text) {
  int value = 0;
  if (text.empty() || text.size() > 9) return std::nullopt;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

// The year of an argument, or a message saying why it is none.
std::optional<int> yearArgument(Io& io, const std::string& text, int& exitCode) {
  // exitCode is written only on failure. Text that is no number leaves year empty, so the final
  // return hands back nullopt in that case too.
  const std::optional<int> year = wholeNumber(text);
  if (!year) {
    exitCode = usageError(io, "kein gültiges Jahr: \"" + text + "\"");
  } else if (*year < DateCalc::firstYear || *year > DateCalc::lastYear) {
    exitCode = usageError(io, "Das Jahr muss zwischen 1900 und 2100 liegen: " + text);
    return std::nullopt;
  }
  return year;
}

// 1..12, or a month name as the calendar shows it, in any case; March may be
// written with the umlaut as well ("März").
std::optional<int> monthArgument(const std::string& text) {
  // A number is settled by its range alone: "13" yields nullopt at once and is not looked up as a
  // name.
  const std::optional<int> number = wholeNumber(text);
  if (number) return *number >= 1 && *number <= 12 ? number : std::nullopt;
  std::string wanted = codec::asciiLower(text);
  // These are the UTF-8 bytes of ä and Ä. Both are compared because lowering ASCII letters turns
  // "MÄRZ" into "mÄrz" and leaves the umlaut as it was.
  if (wanted == "m\xc3\xa4rz" || wanted == "m\xc3\x84rz") wanted = "maerz";
  for (std::size_t i = 0; i < calendar::monthNames.size(); ++i) {
    if (codec::asciiLower(calendar::monthNames[i]) == wanted) return static_cast<int>(i) + 1;
  }
  return std::nullopt;
}

void printLines(std::ostream& out, const std::vector<std::string>& lines) {
  for (const std::string& line : lines) out << trimmedRight(line) << "\n";
}

void printMonth(Io& io, int month, int year) {
  DateCalc holidays;
  holidays.computeHolidays(year);
  // The sheet arrives padded to sheetLines, so the blank lines at its end are dropped before
  // printing. A February of 28 days that starts on a Monday keeps six lines: title, header and
  // four weeks. The title is not blank and so ends the loop.
  std::vector<std::string> sheet = monthSheet(month, year, true, holidays);
  while (trimmedRight(sheet.back()).empty()) sheet.pop_back();
  printLines(io.out, sheet);
  const std::vector<std::string> legend = holidayLegend(month, holidays);
  if (!legend.empty()) {
    io.out << "\n";
    printLines(io.out, legend);
  }
}

// Computes the holiday table once and uses it for all twelve sheets and for the legend below them.
void printYear(Io& io, int year) {
  DateCalc holidays;
  holidays.computeHolidays(year);
  // Two sheets of 30 columns and one gap of 3 make 63 columns, over which the year is centred.
  const int width = yearColumns * sheetWidth + (yearColumns - 1) * static_cast<int>(columnGap.size());
  io.out << trimmedRight(centred(std::to_string(year), width)) << "\n\n";
  // Steps through January, March and so on to November. yearColumns must divide 12: with 5, the
  // last round would start at 11 and ask monthSheet for months beyond December.
  for (int first = 1; first <= 12; first += yearColumns) {
    std::array<std::vector<std::string>, yearColumns> sheets;
    for (int c = 0; c < yearColumns; ++c) sheets[c] = monthSheet(first + c, year, false, holidays);
    for (int line = 0; line < sheetLines; ++line) {
      std::string joined;
      for (int c = 0; c < yearColumns; ++c) {
        // The sheets go in untrimmed, because their full width is what makes the right-hand month
        // start in the same column on every line.
        joined += (c == 0 ? "" : std::string(columnGap)) + sheets[c][static_cast<std::size_t>(line)];
      }
      // A line is dropped only if it is blank in both months, so a sixth week in one of them is
      // still printed.
      if (!trimmedRight(joined).empty()) io.out << trimmedRight(joined) << "\n";
    }
    io.out << "\n";
  }
  printLines(io.out, holidayLegend(0, holidays));
}

// With no arguments the clock supplies month and year; otherwise the last argument is the year and
// a first of two is the month. A lone number is therefore a year: "5" is refused as out of range
// and does not mean May.
int calendarCommand(Io& io, const std::vector<std::string>& args) {
  int exitCode = exitOk;
  if (args.empty()) {
    const calendar::LocalDateTime now = io.clock.now();
    if (now.year < DateCalc::firstYear || now.year > DateCalc::lastYear) {
      return usageError(io, "Das heutige Datum liegt außerhalb der Jahre 1900 bis 2100.");
    }
    printMonth(io, now.month, now.year);
    return exitOk;
  }
  if (args.size() > 2) return usageError(io, "zu viele Angaben");
  // The year is checked before the month, so "13 1800" reports the year.
  const std::optional<int> year = yearArgument(io, args.back(), exitCode);
  if (!year) return exitCode;
  if (args.size() == 1) {
    printYear(io, *year);
    return exitOk;
  }
  const std::optional<int> month = monthArgument(args.front());
  if (!month) {
    return usageError(io,
                      "Der Monat muss zwischen 1 und 12 liegen oder ein Monatsname sein: " + args.front());
  }
  printMonth(io, *month, *year);
  return exitOk;
}

int holidaysCommand(Io& io, const std::vector<std::string>& args) {
  if (args.size() != 1) return usageError(io, "--feiertage erwartet genau ein JAHR");
  int exitCode = exitOk;
  const std::optional<int> year = yearArgument(io, args.front(), exitCode);
  if (!year) return exitCode;
  DateCalc holidays;
  holidays.computeHolidays(*year);
  for (int i = 0; i < DateCalc::holidayCount; ++i) {
    io.out << holidays.holidayText(i) << "\t" << holidays.holidayName(i) << "\n";
  }
  return exitOk;
}

// The library reads dates leniently (any characters as separators, blanks
// and signs inside the numbers); a command line gets the plain form only.
bool hasDateForm(std::string_view text) {
  // A 9 stands for any digit and the other characters for a dot. "01.05.2024" passes, while
  // "1.5.2024" already fails on its length.
  constexpr std::string_view form = "99.99.9999";
  if (text.size() != form.size()) return false;
  for (std::size_t i = 0; i < form.size(); ++i) {
    const bool digit = text[i] >= '0' && text[i] <= '9';
    if (form[i] == '9' ? !digit : text[i] != '.') return false;
  }
  return true;
}

int dayCommand(Io& io, const std::vector<std::string>& args) {
  if (args.size() != 1) return usageError(io, "--tag erwartet genau ein Datum TT.MM.JJJJ");
  DateCalc date;
  // Text of the wrong form is given the same code as an impossible day or month, so it ends in
  // exitInvalidDate without reaching the parser. Only a year out of range is reported as a usage
  // error.
  const std::int16_t weekday = hasDateForm(args.front()) ? date.parse(args.front()) : DateCalc::badDayOrMonth;
  if (weekday == DateCalc::badYear) {
    return usageError(io, "Das Jahr muss zwischen 1900 und 2100 liegen: " + args.front());
  }
  if (weekday < 0) {
    io.err << "Datum ungültig!\n";
    return exitInvalidDate;
  }
  // An accepted 31.04. stands for 01.05.: every field describes that day,
  // the sort text included.
  (void)date.parse(date.textView());  // the normalised text of a date just accepted
  const std::string name = trimmedRight(std::string(calendar::weekdayNames[date.weekday]));
  io.out << name << "\t" << DateCalc::dayOfYear(date.day, date.month, date.year) << "\t"
         << DateCalc::weekNumber(date.textView()) << "\t" << date.dayNumber() << "\t" << date.sortTextView()
         << "\n";
  return exitOk;
}

int helpCommand(Io& io, const std::vector<std::string>& args) {
  if (!args.empty()) return usageError(io, "--hilfe erwartet keine weiteren Angaben");
  io.out << usage;
  return exitOk;
}

// run receives the arguments after the option and checks their number itself; its result becomes
// the exit code.
struct Command {
  std::string_view option;
  int (*run)(Io&, const std::vector<std::string>&);
};

// A new option needs a row here and a larger array size; both spellings of the help share one
// handler.
constexpr std::array<Command, 4> commands = {{{"--feiertage", holidaysCommand},
                                              {"--tag", dayCommand},
                                              {"--hilfe", helpCommand},
                                              {"--help", helpCommand}}};

}  // namespace

// Only the first argument can select a command. One that begins with "-" must match the table
// exactly, so "-5" is an unknown option, and an option placed after a year reaches calendarCommand
// as an ordinary argument.
int runKalender(const std::vector<std::string>& args, const calendar::Clock& clock, std::ostream& out,
                std::ostream& err) {
  Io io{clock, out, err};
  if (!args.empty() && args.front().starts_with("-")) {
    const std::vector<std::string> rest(args.begin() + 1, args.end());
    for (const Command& command : commands) {
      if (args.front() == command.option) return command.run(io, rest);
    }
    return usageError(io, "unbekannte Option: " + args.front());
  }
  return calendarCommand(io, args);
}

}  // namespace orbilo::kalender
