// The iCalendar export over a small appointment file, read back by real
// peers: Debian's python3-icalendar (with python3-dateutil for the rules)
// and khal, a terminal calendar.
#include "appointments/ical/ics_export.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "records/appointments/alarm_word.h"
#include "records/fixed/fixed_appointments.h"
#include "tests/printing/layout/print_fixture.h"
#include "tests/support/run_program.h"
#include "tests/support/sandbox.h"

namespace orbilo::appointments::ical {
namespace {

namespace fs = std::filesystem;
using orbilo::testing::fileText;
using orbilo::testing::runToFile;

// Debian's tools belong to Debian's interpreter, whatever stands first on PATH.
const std::string kDebianPython = "/usr/bin/python3";

std::vector<std::string> linesOf(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string l; std::getline(in, l);) lines.push_back(l);
  return lines;
}

class IcsExportTest : public printing::testing::PrintFixture {
 protected:
  void SetUp() override {
    PrintFixture::SetUp();
    putName(851, "Dr. Berger");
    putName(852, "Raum 2, Süd");
    put("29.12.1994", 851, 0, "Inventur");
    put("29.12.1994", 851, 0, "Regale zählen", true);
    put("29.12.1994", 851, 1, "Zahnarzt Müller");
    put("29.12.1994", 851, 2, "Zahnarzt Müller");
    put("29.12.1994", 851, 1, "Bohrer mitbringen", true);
    put("29.12.1994", 851, 3, "Labor");
    putAt("29.12.1994", 851, 4, "Bank; 50% Anzahlung", kPriorityVeryImportant, 0);
    putAt("29.12.1994", 852, 2, "OP", kPriorityImportant, AlarmWord::pack(1, 30, 8 * 60).raw());
    putAt("29.12.1994", 852, 4, "OP", kPriorityImportant, 0);  // a free slot after the first: its own event
    put("02.01.1995", 852, 3, "Visite");
    // Thursdays 10.00 for all objects; Mondays and Wednesdays every other
    // week, 08.00 to 10.00, from a Wednesday.
    putFixedWithAlarm({856, 0x08, "19940101", "19951231", 1, 3, 3}, "Teamsitzung", 0);
    putFixedWithAlarm({851, 0x05, "19950104", "19950630", 2, 1, 2}, "Sprechstunde",
                      AlarmWord::pack(0, 15, 7 * 60).raw());
    // Fridays all day in the first quarter, warned the evening before.
    putFixedWithAlarm({853, 0x10, "19950101", "19950331", 1, 0, 0}, "Jour fixe",
                      AlarmWord::pack(1, 0, 18 * 60).raw());
  }

  void putAt(const char* dateText, int object, int row, const std::string& text, int priority,
             std::uint32_t alarm) {
    calendar::DateCalc d;
    const int weekday = d.parse(dateText);
    work.clear();
    work.setDateText(d.sortTextView());
    work.setTimeText(labels[static_cast<std::size_t>(row)]);
    buildAppointmentKey(work, object, weekday, row, priority);
    work.setAlarmWord(alarm);
    ASSERT_TRUE(work.setTextUtf8(text));
    ASSERT_EQ(writeOrAdd(access, appointmentFile, work, probe), 1);
  }

  void putFixedWithAlarm(const FixedRule& rule, const std::string& text, std::uint32_t alarm) {
    work.clear();
    buildFixedKey(work, rule);
    work.setTimeText(labels[static_cast<std::size_t>(rule.firstSlot)]);
    work.setAlarmWord(alarm);
    ASSERT_TRUE(work.setTextUtf8(text));
    ASSERT_EQ(writeOrAdd(access, appointmentFile, work, probe), 1);
  }

  IcsExport exported(IcsExportRequest r = {}) {
    r.fileName = "praxis";
    return exportIcs(access, appointmentFile, labels, r);
  }

  // What python3-icalendar reads from the export (see ics_peer.py).
  std::vector<std::string> peerLines(const IcsExport& ics, const char* from = "19950101",
                                     const char* to = "19951231") {
    const fs::path dir = orbilo::testing::freshDirectory("ics");
    {
      std::ofstream out(dir / "termine.ics", std::ios::binary);
      out << ics.text;
    }
    const std::string script =
        (orbilo::testing::sourceDir() / "tests/appointments/ical/ics_peer.py").string();
    const int code =
        runToFile({kDebianPython, script, (dir / "termine.ics").string(), from, to}, dir / "peer.txt");
    EXPECT_EQ(code, 0) << ics.text;
    return linesOf(fileText(dir / "peer.txt"));
  }

  bool hasPeer() { return runToFile({kDebianPython, "-c", "import icalendar, dateutil"}, "/dev/null") == 0; }
};

// Every field as the peer reads it; UIDs are checked on their own below.
TEST_F(IcsExportTest, PythonIcalendarReadsEveryEventAsThePlannerHoldsIt) {
  if (!hasPeer()) GTEST_SKIP() << "python3-icalendar or python3-dateutil is missing (scripts/install-deps)";
  const IcsExport ics = exported();
  ASSERT_TRUE(ics.ok);
  std::vector<std::string> lines;
  for (std::string l : peerLines(ics)) {
    if (l.rfind("DATES ", 0) != 0) l = l.substr(0, l.rfind('|'));
    lines.push_back(l);
  }
  const std::vector<std::string> expected{
      // NOLINTNEXTLINE(bugprone-suspicious-missing-comma): one line of the peer's, split for its length
      "Teamsitzung|19940106T1000@Europe/Berlin|19940106T1100@Europe/Berlin|||"
      "Dr. Berger,Raum 2, Süd,0853,0854,0855|",
      "",  // the rule's dates, compared below
      "Inventur|19941229|19941230|Regale zählen||Dr. Berger|",
      "Zahnarzt Müller|19941229T0800@Europe/Berlin|19941229T1000@Europe/Berlin|Bohrer mitbringen||Dr. "
      "Berger|",
      "OP|19941229T0900@Europe/Berlin|19941229T1000@Europe/Berlin||5|Raum 2, Süd|-1500/50/30",
      "Labor|19941229T1000@Europe/Berlin|19941229T1100@Europe/Berlin|||Dr. Berger|",
      "Bank; 50% Anzahlung|19941229T1100@Europe/Berlin|19941229T1200@Europe/Berlin||1|Dr. Berger|",
      "OP|19941229T1100@Europe/Berlin|19941229T1200@Europe/Berlin||5|Raum 2, Süd|",
      "Visite|19950102T1000@Europe/Berlin|19950102T1100@Europe/Berlin|||Raum 2, Süd|",
      "Sprechstunde|19950104T0800@Europe/Berlin|19950104T1000@Europe/Berlin|||Dr. Berger|-60/4/15",
      "",
      "Jour fixe|19950106|19950107|||0853|-360//",
      "",
  };
  ASSERT_EQ(lines.size(), expected.size()) << ics.text;
  for (std::size_t i = 0; i < lines.size(); ++i)
    if (lines[i].rfind("DATES ", 0) != 0) {
      EXPECT_EQ(lines[i], expected[i]) << i;
    }

  // The rules expand to the days the planner's occurrence test gives over 1995.
  for (const auto& [summary, rule] :
       {std::pair<std::string, FixedRule>{"Teamsitzung", {856, 0x08, "19940101", "19951231", 1, 3, 3}},
        {"Sprechstunde", {851, 0x05, "19950104", "19950630", 2, 1, 2}},
        {"Jour fixe", {853, 0x10, "19950101", "19950331", 1, 0, 0}}}) {
    std::string days;
    for (auto d = std::chrono::sys_days(std::chrono::year(1995) / 1 / 1);
         d <= std::chrono::sys_days(std::chrono::year(1995) / 12 / 31); d += std::chrono::days(1)) {
      const std::chrono::year_month_day ymd(d);
      char text[16], sort[16];
      std::snprintf(text, sizeof text, "%02u.%02u.%04d", unsigned(ymd.day()), unsigned(ymd.month()),
                    int(ymd.year()));
      std::snprintf(sort, sizeof sort, "%04d%02u%02u", int(ymd.year()), unsigned(ymd.month()),
                    unsigned(ymd.day()));
      if (alarms::ruleOccursOn(rule, text, int((std::chrono::weekday(d).c_encoding() + 6) % 7)))
        days += (days.empty() ? "" : " ") + std::string(sort);
    }
    std::string wanted = "DATES ";
    wanted += summary;
    wanted += ": ";
    wanted += days;
    EXPECT_NE(std::find(lines.begin(), lines.end(), wanted), lines.end()) << summary << ": " << days;
  }
}

std::vector<std::string> uidsOf(const std::string& text) {
  std::vector<std::string> uids;
  // Unfolded first: a long UID continues on the next line after a space.
  std::string unfolded;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text.compare(i, 3, "\r\n ") == 0) {
      i += 2;
      continue;
    }
    unfolded += text[i];
  }
  for (const std::string& l : linesOf(unfolded))
    if (l.rfind("UID:", 0) == 0) uids.push_back(l.substr(4, l.find('\r') - 4));
  std::sort(uids.begin(), uids.end());
  return uids;
}

TEST_F(IcsExportTest, UidsStayTheSameForTheSameFileAndDifferForAnother) {
  const IcsExport first = exported();
  const IcsExport second = exported();
  const std::vector<std::string> uids = uidsOf(first.text);
  ASSERT_EQ(static_cast<int>(uids.size()), first.events);
  EXPECT_EQ(uids, uidsOf(second.text));
  EXPECT_EQ(std::adjacent_find(uids.begin(), uids.end()), uids.end()) << "every UID once";
  IcsExportRequest other;
  other.fileName = "labor";
  const std::vector<std::string> otherUids = uidsOf(exportIcs(access, appointmentFile, labels, other).text);
  ASSERT_EQ(otherUids.size(), uids.size());
  for (const std::string& u : otherUids) EXPECT_EQ(std::find(uids.begin(), uids.end(), u), uids.end()) << u;
}

// One object over one day: its events, the rules for all objects that span
// the day, and the calendar named after the object.
TEST_F(IcsExportTest, OneObjectOverADayNamesTheCalendarAndKeepsToTheDay) {
  if (!hasPeer()) GTEST_SKIP() << "python3-icalendar or python3-dateutil is missing (scripts/install-deps)";
  IcsExportRequest r;
  r.object = 852;
  r.fromDay = r.toDay = "19941229";
  const IcsExport ics = exported(r);
  EXPECT_NE(ics.text.find("\r\nX-WR-CALNAME:Raum 2\\, Süd\r\n"), std::string::npos) << ics.text;
  // The comma in the name is escaped, so it stays one category (python3-icalendar
  // 4.0 splits an escaped comma all the same, so this is checked on the text).
  EXPECT_NE(ics.text.find("\r\nCATEGORIES:Raum 2\\, Süd\r\n"), std::string::npos);
  std::vector<std::string> summaries;
  for (const std::string& l : peerLines(ics))
    if (l.rfind("DATES ", 0) != 0) summaries.push_back(l.substr(0, l.find('|')));
  EXPECT_EQ(summaries, (std::vector<std::string>{"Teamsitzung", "OP", "OP"}));
  EXPECT_EQ(ics.events, 3);
  IcsExportRequest all;
  EXPECT_EQ(exported(all).text.find("X-WR-CALNAME"), std::string::npos) << "all objects: no one name";
}

// A division that ends at midnight: its last slot, "24.00", is the first
// half hour of the next day, not an all-day event, and the slot before it
// ends at midnight.
TEST_F(IcsExportTest, TheSlotOfMidnightStartsTheNextDay) {
  const std::vector<std::string> toMidnight{"Thema", "23.00", "23.30", "24.00"};
  const struct {
    int slot;
    const char* text;
  } rows[] = {{2, "Nachtschicht"}, {3, "Feuerwerk"}};
  for (const auto& r : rows) {
    work.clear();
    work.setDateText("19941231");
    work.setTimeText(toMidnight[static_cast<std::size_t>(r.slot)]);
    buildAppointmentKey(work, 853, 5, r.slot, kPriorityNormal);
    ASSERT_TRUE(work.setTextUtf8(r.text));
    ASSERT_EQ(writeOrAdd(access, appointmentFile, work, probe), 1);
  }
  IcsExportRequest r;
  r.object = 853;
  r.fileName = "praxis";
  const std::string text = exportIcs(access, appointmentFile, toMidnight, r).text;
  for (const char* wanted :
       {"SUMMARY:Nachtschicht\r\nCATEGORIES:0853\r\nDTSTART;TZID=Europe/"
        "Berlin:19941231T233000\r\n"
        "DTEND;TZID=Europe/Berlin:19950101T000000\r\n",
        "SUMMARY:Feuerwerk\r\nCATEGORIES:0853\r\nDTSTART;TZID=Europe/Berlin:19950101T000000\r\n"
        "DTEND;TZID=Europe/Berlin:19950101T003000\r\n"})
    EXPECT_NE(text.find(wanted), std::string::npos) << wanted << "\n" << text;
}

// A fixed appointment's alarm is the VALARM a single appointment with the
// same alarm word and slot gets, REPEAT and DURATION included.
TEST_F(IcsExportTest, FixedAppointmentsCarryTheAlarmOrdinaryOnesGet) {
  const std::uint32_t words[] = {AlarmWord::pack(0, 15, 8 * 60).raw(), AlarmWord::pack(1, 60, 18 * 60).raw(),
                                 AlarmWord::pack(2, 360, 0).raw()};
  for (std::size_t i = 0; i < std::size(words); ++i) {
    const std::string day = "0" + std::to_string(3 + i) + ".01.1995";
    putAt(day.c_str(), 854, 2, "Einzeln " + std::to_string(i), kPriorityNormal, words[i]);
    putFixedWithAlarm({854, static_cast<std::uint8_t>(1u << i), "19950109", "19950327", 1, 2, 2},
                      "Fest " + std::to_string(i), words[i]);
  }
  IcsExportRequest r;
  r.object = 854;
  const std::string text = exported(r).text;
  const auto alarmOf = [&](const std::string& summary) {
    const std::size_t event = text.find("SUMMARY:" + summary + "\r\n");
    const std::size_t from = text.find("BEGIN:VALARM", event), to = text.find("END:VALARM", event);
    EXPECT_LT(to, text.find("END:VEVENT", event)) << summary << " has no alarm";
    std::string alarm = text.substr(from, to - from);
    return alarm.substr(alarm.find("TRIGGER"));  // after the DESCRIPTION, which names the event
  };
  for (std::size_t i = 0; i < std::size(words); ++i) {
    const std::string fixed = alarmOf("Fest " + std::to_string(i));
    EXPECT_EQ(fixed, alarmOf("Einzeln " + std::to_string(i)));
    EXPECT_NE(fixed.find("REPEAT:"), std::string::npos) << fixed;
    EXPECT_NE(fixed.find("DURATION:"), std::string::npos) << fixed;
  }
}

// The zone is written only as far as the events reach, and without the
// rule ends that python3-icalendar cannot read: renamed so that the peer
// must read the file's own VTIMEZONE instead of its own Europe/Berlin, it
// gives every start the same moment, in winter and summer, before and after
// the rules of 1996.
TEST_F(IcsExportTest, PeersReadTheTimesThroughTheCompactZone) {
  if (!hasPeer()) GTEST_SKIP() << "python3-icalendar or python3-dateutil is missing (scripts/install-deps)";
  put("15.10.1995", 853, 1, "Nach dem Ende der Sommerzeit 1995");
  put("15.10.1996", 853, 1, "Sommerzeit bis Ende Oktober");
  put("15.07.2030", 853, 1, "Sommer 2030");
  const std::string text = exported().text;
  const std::string zone =
      text.substr(text.find("BEGIN:VTIMEZONE"), text.find("END:VTIMEZONE") - text.find("BEGIN:VTIMEZONE"));
  EXPECT_EQ(zone.find("UNTIL"), std::string::npos) << zone;
  EXPECT_EQ(zone.find("DTSTART:18"), std::string::npos) << zone;
  EXPECT_LT(std::count(zone.begin(), zone.end(), '\n'), 30) << zone;
  const fs::path dir = orbilo::testing::freshDirectory("zone");
  std::string renamed = text;
  for (auto at = renamed.find("Europe/Berlin"); at != std::string::npos;
       at = renamed.find("Europe/Berlin", at))
    renamed.replace(at, 13, "Orbilo/Berlin");
  const std::string script =
      (orbilo::testing::sourceDir() / "tests/appointments/ical/ics_peer_utc.py").string();
  std::vector<std::vector<std::string>> starts;
  for (const auto& [name, content] : {std::pair{"eigen.ics", text}, std::pair{"umbenannt.ics", renamed}}) {
    std::ofstream(dir / name, std::ios::binary) << content;
    ASSERT_EQ(runToFile({kDebianPython, script, (dir / name).string()}, dir / "utc.txt"), 0)
        << fileText(dir / "utc.txt");
    starts.push_back(linesOf(fileText(dir / "utc.txt")));
  }
  EXPECT_EQ(starts[1], starts[0]);
  for (const char* wanted :
       {"Zahnarzt Müller 19941229T0700Z", "Nach dem Ende der Sommerzeit 1995 19951015T0700Z",
        "Sommerzeit bis Ende Oktober 19961015T0600Z", "Sommer 2030 20300715T0600Z"})
    EXPECT_NE(std::find(starts[1].begin(), starts[1].end(), wanted), starts[1].end()) << wanted;
}

// khal, a terminal calendar, imports the file and lists the events on their
// days at their local times, the rules' occurrences included.
TEST_F(IcsExportTest, KhalShowsTheEventsOnTheirDays) {
  if (runToFile({"sh", "-c", "command -v khal"}, "/dev/null") != 0) GTEST_SKIP() << "khal is not installed";
  const fs::path dir = orbilo::testing::freshDirectory("khal");
  fs::create_directories(dir / "cal");
  {
    std::ofstream conf(dir / "khal.conf");
    conf << "[calendars]\n[[orbilo]]\npath = " << (dir / "cal").string() << "\ntype = calendar\n"
         << "[locale]\ntimeformat = %H:%M\ndateformat = %d.%m.%Y\nlongdateformat = %d.%m.%Y\n"
         << "datetimeformat = %d.%m.%Y %H:%M\nlongdatetimeformat = %d.%m.%Y %H:%M\n"
         << "local_timezone = Europe/Berlin\ndefault_timezone = Europe/Berlin\n"
         << "[sqlite]\npath = " << (dir / "khal.db").string() << "\n";
    std::ofstream ics(dir / "termine.ics", std::ios::binary);
    ics << exported().text;
  }
  const std::string conf = (dir / "khal.conf").string();
  ASSERT_EQ(
      runToFile({"khal", "-c", conf, "import", "--batch", "-a", "orbilo", (dir / "termine.ics").string()},
                dir / "import.txt"),
      0)
      << fileText(dir / "import.txt");
  const auto list = [&](const char* from, const char* span) {
    EXPECT_EQ(runToFile({"khal", "-c", conf, "list", "--format",
                         "{start-date} {start-time}-{end-time} {title}", "--day-format", "", from, span},
                        dir / "list.txt"),
              0);
    std::vector<std::string> lines;
    for (const std::string& l : linesOf(fileText(dir / "list.txt")))
      if (!l.empty()) lines.push_back(l);
    return lines;
  };
  EXPECT_EQ(
      list("29.12.1994", "1d"),
      (std::vector<std::string>{"29.12.1994 - Inventur", "29.12.1994 08:00-10:00 Zahnarzt Müller",
                                "29.12.1994 09:00-10:00 OP", "29.12.1994 10:00-11:00 Labor",
                                "29.12.1994 10:00-11:00 Teamsitzung",
                                "29.12.1994 11:00-12:00 Bank; 50% Anzahlung", "29.12.1994 11:00-12:00 OP"}));
  // Summer time: the rules keep their local times across the change of 26.03.1995;
  // the all-day rule ends on its last day.
  EXPECT_EQ(
      list("27.03.1995", "7d"),
      (std::vector<std::string>{"27.03.1995 08:00-10:00 Sprechstunde", "29.03.1995 08:00-10:00 Sprechstunde",
                                "30.03.1995 10:00-11:00 Teamsitzung", "31.03.1995 - Jour fixe"}));
}

}  // namespace
}  // namespace orbilo::appointments::ical
