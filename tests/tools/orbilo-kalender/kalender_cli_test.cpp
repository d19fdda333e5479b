// The command-line calendar run in-process: exact output of each command
// and the exit codes scripts rely on.

#include "tools/orbilo-kalender/kalender_cli.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

#include "calendar/date_clock.h"

using namespace orbilo;

namespace {

struct ToolRun {
  int code;
  std::string out;
  std::string err;
};

// Catches both streams as text and fixes the clock at now. The date matters for a call without
// arguments, whose test passes its own.
ToolRun run(const std::vector<std::string>& args, calendar::LocalDateTime now = {2010, 2, 14, 12, 0, 0}) {
  const calendar::ManualClock clock(now);
  std::ostringstream out;
  std::ostringstream err;
  const int code = kalender::runKalender(args, clock, out, err);
  return {code, out.str(), err.str()};
}

TEST(KalenderMonth, May1994WithWeeksAndHolidays) {
  const ToolRun r = run({"5", "1994"});
  EXPECT_EQ(r.code, kalender::exitOk);
  EXPECT_EQ(r.err, "");
  // Each day takes four columns: two for the number, one for a holiday's star, one for the gap.
  // Counted from 0, Sunday's cell starts at 3 + 6 * 4 = 27, so the 1 of Sunday 1 May stands in
  // column 28 and its star in 29. Line ends carry no padding.
  EXPECT_EQ(r.out,
            "           Mai 1994\n"
            "KW Mo  Di  Mi  Do  Fr  Sa  So\n"
            "18                          1*\n"
            "19  2   3   4   5   6   7   8*\n"
            "20  9  10  11  12* 13  14  15\n"
            "21 16  17  18  19  20  21  22*\n"
            "22 23* 24  25  26  27  28  29\n"
            "23 30  31\n"
            "\n"
            "* 01.05.1994 Maifeiertag\n"
            "* 08.05.1994 Muttertag\n"
            "* 12.05.1994 Christi Himmelfahrt\n"
            "* 22.05.1994 Pfingstsonntag\n"
            "* 23.05.1994 Pfingstmontag\n");
}

// December 2012 ends in week 54, and a month without holidays has no legend.
TEST(KalenderMonth, MonthByName) {
  const std::string may = run({"5", "1994"}).out;
  for (const char* name : {"Mai", "mai", "MAI"}) EXPECT_EQ(run({name, "1994"}).out, may) << name;
  const std::string march = run({"3", "1994"}).out;
  // The escapes are the UTF-8 bytes of ä: March is accepted with the umlaut as well as spelled ae,
  // and with a small or a capital first letter.
  for (const char* name : {"Maerz", "m\xc3\xa4rz", "M\xc3\xa4rz"}) {
    EXPECT_EQ(run({name, "1994"}).out, march) << name;
  }
}

TEST(KalenderMonth, WeekNumbersAreThePlannersOwn) {
  const ToolRun december = run({"12", "2012"});
  // Week 1 is the one that holds 1 January, however short, and weeks start on Monday. In 2012 that
  // day was a Sunday, so week 2 began on 2 January; 31 December is day 366, and (6 + 365) / 7 + 1
  // = 54.
  EXPECT_NE(december.out.find("\n53 24  25* 26* 27  28  29  30\n54 31\n"), std::string::npos) << december.out;
  const ToolRun august = run({"8", "1994"});
  EXPECT_EQ(august.out.find('*'), std::string::npos) << august.out;
  EXPECT_EQ(august.out.back(), '\n');
  // Without holidays there is no legend, and the blank line that would come before it has to go
  // too.
  EXPECT_NE(august.out.substr(august.out.size() - 2), "\n\n");
}

TEST(KalenderMonth, WithoutArgumentsShowsTheClocksMonth) {
  const ToolRun r = run({}, {2010, 2, 14, 8, 30, 0});
  EXPECT_EQ(r.code, kalender::exitOk);
  EXPECT_EQ(r.out.substr(0, r.out.find('\n')), "         Februar 2010");
  // The clock's year is held to the same range as a typed one, so 1899 is a usage error.
  EXPECT_EQ(run({}, {1899, 12, 31, 0, 0, 0}).code, kalender::exitUsage);
}

TEST(KalenderYear, TwelveMonthsAndTheHolidayLegend) {
  const ToolRun r = run({"2008"});
  EXPECT_EQ(r.code, kalender::exitOk);
  std::istringstream lines(r.out);
  std::string line;
  int headers = 0, legend = 0;
  std::size_t widest = 0;
  while (std::getline(lines, line)) {
    widest = std::max(widest, line.size());
    if (line.starts_with("KW Mo")) ++headers;
    if (line.starts_with("* ")) ++legend;
    EXPECT_TRUE(line.empty() || line.back() != ' ') << "'" << line << "'";
  }
  // The second month's heading shares the line of the first, so twelve months give 12 / 2 = 6
  // matches.
  EXPECT_EQ(headers, 6) << "two months per line";
  EXPECT_EQ(legend, 15);
  EXPECT_LE(widest, 80u);
  EXPECT_NE(r.out.find("Maerz"), std::string::npos);
  EXPECT_NE(r.out.find("* 01.05.2008 Maifeiertag\n* 01.05.2008 Christi Himmelfahrt\n"), std::string::npos);
}

TEST(KalenderHolidays, FifteenLinesInTheLibrarysOrder) {
  const ToolRun r = run({"--feiertage", "1994"});
  EXPECT_EQ(r.code, kalender::exitOk);
  // The movable feasts follow from Easter Sunday, 3 April 1994: Good Friday 2 days before,
  // Ascension 39 days after on 12 May, Whit Sunday 49 days after on 22 May, Corpus Christi 60 days
  // after on 2 June.
  EXPECT_EQ(r.out,
            "01.01.1994\tNeujahr\n"
            "01.04.1994\tKarfreitag\n"
            "03.04.1994\tOstersonntag\n"
            "04.04.1994\tOstermontag\n"
            "01.05.1994\tMaifeiertag\n"
            "08.05.1994\tMuttertag\n"
            "12.05.1994\tChristi Himmelfahrt\n"
            "22.05.1994\tPfingstsonntag\n"
            "23.05.1994\tPfingstmontag\n"
            "02.06.1994\tFronleichnam\n"
            "03.10.1994\tTag d. d. Einheit\n"
            "01.11.1994\tAllerheiligen\n"
            "16.11.1994\tBuss- und Bettag\n"
            "25.12.1994\t1. Weihnachtsfeiertag\n"
            "26.12.1994\t2. Weihnachtsfeiertag\n");
}

// The fields are weekday, day of the year, week, a running day number and the sort day, parted by
// tabs. 29.02.1995 does not exist and is taken as 1 March, as its sort day 19950301 shows. The
// running number rises by one a day: 728717 - 728352 = 365 from there to 29.02.1996.
TEST(KalenderDay, FactsOfADate) {
  const struct {
    const char* date;
    const char* line;
  } cases[] = {
      {"29.02.1996", "Donnerstag\t60\t9\t728717\t19960229\n"},
      {"29.02.1995", "Mittwoch\t60\t10\t728352\t19950301\n"},
      {"31.12.2012", "Montag\t366\t54\t734867\t20121231\n"},
      {"01.01.1900", "Montag\t1\t1\t693595\t19000101\n"},
      {"31.12.2100", "Freitag\t365\t53\t767008\t21001231\n"},
      {"03.01.2000", "Montag\t3\t2\t730121\t20000103\n"},
  };
  for (const auto& c : cases) {
    const ToolRun r = run({"--tag", c.date});
    EXPECT_EQ(r.code, kalender::exitOk) << c.date << r.err;
    EXPECT_EQ(r.out, c.line) << c.date;
  }
}

// Code 1 means text that is not accepted as a date, code 2 a wrong call or a year outside 1900 to
// 2100; 01.01.2101 is well formed and so gives 2. Day and month need two digits each, and -5 is
// read as an option, not as a month.
TEST(KalenderErrors, ExitCodesAndMessages) {
  const struct {
    std::vector<std::string> args;
    int code;
    const char* message;
  } cases[] = {
      {{"--tag", "30.02.1996"}, 1, "Datum ungültig!\n"},
      {{"--tag", "00.05.1994"}, 1, "Datum ungültig!\n"},
      {{"--tag", "1.5.1994"}, 1, "Datum ungültig!\n"},
      {{"--tag", " 1. 5.1994"}, 1, "Datum ungültig!\n"},
      {{"--tag", "01.05.1994x"}, 1, "Datum ungültig!\n"},
      {{"--tag", ""}, 1, "Datum ungültig!\n"},
      {{"--tag", "01.01.2101"}, 2, "zwischen 1900 und 2100"},
      {{"--tag"}, 2, "--tag erwartet"},
      {{"1899"}, 2, "zwischen 1900 und 2100"},
      {{"2101"}, 2, "zwischen 1900 und 2100"},
      {{"13", "1994"}, 2, "Monat muss zwischen 1 und 12"},
      {{"0", "1994"}, 2, "Monat muss zwischen 1 und 12"},
      {{"Mais", "1994"}, 2, "Monat muss zwischen 1 und 12"},
      {{"", "1994"}, 2, "Monat muss zwischen 1 und 12"},
      {{"5", "1994x"}, 2, "kein gültiges Jahr"},
      {{"99999999999999"}, 2, "kein gültiges Jahr"},
      {{"1", "2", "1994"}, 2, "zu viele Angaben"},
      {{"--feiertage"}, 2, "--feiertage erwartet"},
      {{"--feiertage", "1800"}, 2, "zwischen 1900 und 2100"},
      {{"--jahr", "1994"}, 2, "unbekannte Option: --jahr"},
      {{"-5", "1994"}, 2, "unbekannte Option"},
  };
  for (const auto& c : cases) {
    const ToolRun r = run(c.args);
    const std::string shown = ::testing::PrintToString(c.args);
    EXPECT_EQ(r.code, c.code) << shown;
    // Standard output stays empty on an error, so a script reading it gets no partial result.
    EXPECT_EQ(r.out, "") << shown;
    EXPECT_NE(r.err.find(c.message), std::string::npos) << shown << ": " << r.err;
  }
}

TEST(KalenderHelp, UsageOnStandardOutput) {
  const ToolRun r = run({"--hilfe"});
  EXPECT_EQ(r.code, kalender::exitOk);
  EXPECT_TRUE(r.out.starts_with("Aufruf: orbilo-kalender [MONAT] JAHR\n")) << r.out;
  EXPECT_EQ(run({"--help"}).out, r.out);
}

}  // namespace
