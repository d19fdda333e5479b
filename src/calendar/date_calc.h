#pragma once
// The date calculator: every date and clock time the planner shows, stores,
// compares or computes passes through here.
//
// Date forms used across the program:
//   date text    "dd.mm.yyyy"  day and month two digits, four-digit year
//   sort text    "yyyymmdd"    record keys; compared as numbers or as text
//   day of year  1 = 1 January
//   day number   days since 01.01.0001 (= day 0, a Monday), Gregorian
//                calendar extended backwards
//   weekday      0 = Monday ... 6 = Sunday
//   week "KW"    1..54: the week holding 1 January is week 1, weeks run
//                Monday to Sunday, no carry-over across the year end (NOT the
//                ISO week: 31.12.2012 is in week 54)
// Valid dates lie in the years 1900 to 2100 inclusive.
//
// Clock times are doubles hours.minutes (8.45 is 8 h 45 min; durations the
// same: 0.30 is thirty minutes), printed with "%.2f" (calendar/clock_text.h). All clock-time
// arithmetic is done on whole minutes, so results never depend on binary
// rounding or compiler flags.
//
// A DateCalc is plain data (no pointers, trivially copyable, all zero when
// default-constructed) and may be copied freely. The application holds one
// instance, `sharedDate`, in its AppState; dialogs use it one after another,
// and each caller parses what it needs before reading the fields. Operations
// declared static work on private instances and never touch any shared one.
//
// Every text argument may be any text at all (empty, short, no digits, signs,
// blanks): nothing is read past its end. Character buffers in the fields are
// always NUL-terminated.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <type_traits>

#include "calendar/date_clock.h"

namespace orbilo::calendar {

struct HolidayEntry {
  std::uint8_t day = 0;
  std::uint8_t month = 0;
  char name[22] = {};  // up to 21 characters plus NUL
};

class DateCalc {
 public:
  static constexpr int holidayCount = 15;

  // parse results besides the weekday 0..6.
  static constexpr std::int16_t badDayOrMonth = -3;
  static constexpr std::int16_t badYear = -6;
  static constexpr int firstYear = 1900;
  static constexpr int lastYear = 2100;

  // ---- fields, in this order ----------------------------------------------

  // The holidays of the last year computeHolidays ran for, as date texts,
  // entry i being the date of holidays[i].
  char holidayTexts[holidayCount][11] = {};
  // The three numbers as read by the last successful parse (not normalised).
  std::int16_t givenDay = 0;
  std::int16_t givenMonth = 0;
  std::int16_t givenYear = 0;
  // Date text of the current date (set by parse and compose).
  char text[11] = {};
  // Sort text written by the last successful parse, built from the input
  // characters: parse("31.04.1994") leaves "19940431" here although the
  // current date becomes 01.05.1994.
  char sortText[9] = {};
  // The current date; a real calendar date after parse or setDayOfYear.
  std::int16_t day = 0;
  std::int16_t month = 0;
  std::int16_t year = 0;
  // Weekday of the current date, 0 = Monday (set by parse and compose).
  std::int16_t weekday = 0;
  // The holiday table, in date order after computeHolidays.
  HolidayEntry holidays[holidayCount] = {};

  // ---- dates --------------------------------------------------------------

  // Reads a date text "dd.mm.yyyy": characters 1-2 day, 4-5 month, 7-10 year,
  // each converted like atoi (leading blanks and a sign accepted, conversion
  // stops at the first non-digit; separators are not examined; a missing
  // character counts as the end of the text).
  // Returns the weekday 0..6 on success; badDayOrMonth if the day is not 1..31,
  // the month not 1..12, or the month is 2 and the day above 29; badYear if
  // the year is not 1900..2100. On failure nothing is changed.
  // On success sets givenDay/Month/Year, the current date normalised to a real
  // date (31.04.1994 -> 01.05.1994, 29.02.1993 -> 01.03.1993), text (the
  // normalised date text), weekday, and sortText from the input characters.
  [[nodiscard]] std::int16_t parse(std::string_view dateText);

  // parse, then the normalised text once more, so that sortText and the
  // given numbers name the day the user is shown: "31.04.2027" gives the text
  // "01.05.2027" and the sort text "20270501". Whatever is stored or looked
  // up for a typed date goes through here, so that nothing is keyed under a
  // day that does not exist. Returns as parse.
  [[nodiscard]] std::int16_t parseNormalised(std::string_view dateText);

  // true for years divisible by 4 and not by 100, or divisible by 400.
  [[nodiscard]] static bool isLeapYear(int year);
  // 28..31 for month 1..12; 0 for a month outside 1..12.
  [[nodiscard]] static int monthLength(int month, int year);
  // 365 or 366.
  [[nodiscard]] static int yearLength(int year);

  // Day of the year: the day plus the lengths of the months before the month.
  // Arguments need not be in range: a day beyond the month's length (or zero
  // or negative) simply counts on (or back); a month above 12 or below 1
  // counts into the following or earlier years (month 13 = January of the
  // next year). A result beyond the 32-bit range saturates.
  [[nodiscard]] static int dayOfYear(int day, int month, int year);

  // Sets the current date (day, month, year only) to the n-th day of the
  // year; n may be 0 or negative (counting back into earlier years) or beyond
  // the year's length (counting on). setDayOfYear(1994, 0) is 31.12.1993.
  // text, sortText and weekday are not touched. Precondition: the resulting
  // year fits in 16 bits.
  void setDayOfYear(int year, int n);

  // Returns the day number of the given date and stores its weekday and its
  // date text in weekday and text; day, month, year, sortText are unchanged.
  // Meant for real dates of four-digit years; for others the day number still
  // counts on as dayOfYear does, weekday stays 0..6, and text is cut to 10
  // characters.
  std::int32_t compose(int day, int month, int year);

  // Day number of the current date, without touching any field.
  [[nodiscard]] std::int32_t dayNumber() const;

  // The usual sequence to move the parsed current date by k days: setDayOfYear
  // with the day of the year + k, compose, and parse of the new text, so that
  // sortText and the given numbers follow. Returns the new weekday, or a
  // negative parse result when the new date leaves the years 1900..2100 (then
  // day/month/year hold the moved date, text and weekday follow it, but
  // sortText and the given numbers keep the old date).
  [[nodiscard]] std::int16_t shiftDays(int k);

  // ---- holidays -----------------------------------------------------------

  // Fills holidays and holidayTexts with the 15 holidays of the year (meant
  // for 1900..2100), sorted by date; holidays on the same day keep the fixed
  // order Neujahr, Maifeiertag, Muttertag, Karfreitag, Ostersonntag,
  // Ostermontag, Christi Himmelfahrt, Pfingstsonntag, Pfingstmontag,
  // Fronleichnam, Tag d. d. Einheit, Allerheiligen, Buss- und Bettag,
  // 1. and 2. Weihnachtsfeiertag. Keeps day, month, year, text, the given
  // numbers and sortText; callers must not rely on weekday afterwards (parse
  // again when it is needed).
  void computeHolidays(int year);

  // Lookup as every caller does it: the index of the first holidayTexts entry
  // equal to the date text, or -1 when the day is no holiday. The table must
  // have been computed for that date's year.
  [[nodiscard]] int findHoliday(std::string_view dateText) const;

  // Easter Sunday of the year (Gauss's rule with its two exceptions) as a
  // day of the year, for 1900..2100.
  [[nodiscard]] static int easterDayOfYear(int year);

  // ---- weeks --------------------------------------------------------------

  // Week number "KW" (1..54) of a date text; 0 if the text is not a valid
  // date (parse fails).
  [[nodiscard]] static std::int16_t weekNumber(std::string_view dateText);

  // 0 if the date lies before lowerSort or after upperSort (compared as the
  // whole numbers the sort texts spell, both bounds inclusive; the date's
  // number is the sort text parse builds from it), else its week number.
  // 0 also for an invalid date text.
  [[nodiscard]] static std::int16_t weekNumberInRange(std::string_view lowerSort, std::string_view upperSort,
                                                      std::string_view dateText);

  // true if the date lies on the series every stepWeeks weeks on the date's
  // own weekday, counted from the Monday-to-Sunday week of the start date.
  // The first candidate may lie before the start (a Monday in the start's
  // week counts): callers check separately that the date is not before the
  // start. false for an invalid start or date, or a step below 1.
  [[nodiscard]] static bool isOnWeeklySeries(std::string_view startSort, std::string_view dateText,
                                             int stepWeeks);

  // Writes today's date from the clock as a date text into out and returns
  // its weekday; a clock date outside 1900..2100 still gives its text but
  // returns the negative parse result.
  static std::int16_t todayText(const Clock& clock, std::string& out);

  // Rearranges a sort text "yyyymmdd" into a date text "dd.mm.yyyy" by
  // character position without validating; characters missing from a short
  // input come out as blanks, so out always has 10 characters.
  static void sortTextToText(std::string& out, std::string_view sortText);

  // mask AND (1 << bit): non-zero if the bit is set. 0 for a bit outside
  // 0..30. Used for weekday masks (bit 0 = Monday).
  [[nodiscard]] static int isBitSet(int mask, int bit);

  // ---- clock times --------------------------------------------------------

  // Minutes of a clock time: the nearest whole number to h * 60 + (t - h) * 100
  // with h = t truncated toward zero (8.45 -> 525, -1.30 -> -90). Always a
  // whole number; 0 for a non-finite or absurdly large input (beyond 1e12).
  [[nodiscard]] static double timeToMinutes(double clockTime);
  // timeToMinutes as an integer, for comparing and packing (8.45 -> 525).
  [[nodiscard]] static long minutesOf(double clockTime);

  // Clock time of a number of minutes, rounded to the nearest whole minute;
  // negative values keep their sign (-90 -> -1.30). Never yields -0.00.
  [[nodiscard]] static double minutesToTime(double minutes);

  // a + b (8.45 + 0.30 = 9.15; no wrap at midnight: 23.30 + 1.00 = 24.30).
  [[nodiscard]] static double addTimes(double clockTime, double duration);

  // b - a, the second argument minus the first (8.00, 9.30 -> 1.30;
  // 8.45, 7.45 -> -1.00).
  [[nodiscard]] static double timeDifference(double a, double b);

  // Clock times as text (labels "08.00", "%.2f" values, typed fields) are
  // read and written by calendar/clock_text.h.

  // ---- text helpers -------------------------------------------------------

  // Inserts "0" at the front until the text has the width; longer texts are
  // left as they are.
  static void padWithZeros(int width, std::string& text);
  // Inserts the character at the front.
  static void prependChar(char c, std::string& text);
  // Skips forward to the first delimiter character, then over all delimiters,
  // and returns the position of the next word in text, or std::string::npos
  // when the end of the text is reached first.
  [[nodiscard]] static std::size_t nextWord(std::string_view text, std::string_view delimiters);

  // ---- views of the character fields --------------------------------------

  [[nodiscard]] std::string_view textView() const;
  [[nodiscard]] std::string_view sortTextView() const;
  [[nodiscard]] std::string_view holidayText(int i) const;  // "" outside 0..14
  [[nodiscard]] std::string_view holidayName(int i) const;  // "" outside 0..14
};

// Private instances are copies and locals; nothing in it may own memory.
static_assert(std::is_trivially_copyable_v<DateCalc>);
static_assert(std::is_standard_layout_v<DateCalc>);
static_assert(sizeof(HolidayEntry) == 24);

}  // namespace orbilo::calendar
