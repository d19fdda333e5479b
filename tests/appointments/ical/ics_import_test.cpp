// The iCalendar import: fixtures in the forms other calendars write (our own
// small files after RFC 5545's examples), occupied slots, the export ->
// import round trip byte for byte, and all or nothing under a failing disk.
#include "appointments/ical/ics_import.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <set>
#include <sstream>

#include "appointments/ical/ics_export.h"
#include "appstate/store_damage_watch.h"
#include "calendar/clock_text.h"
#include "records/appointments/alarm_word.h"
#include "records/appointments/record_kinds.h"
#include "records/fixed/fixed_appointments.h"
#include "tests/printing/layout/print_fixture.h"
#include "tests/store/engine/faulty_file_system.h"
#include "tests/support/appointment_writer.h"
#include "tests/support/run_program.h"
#include "tests/support/sandbox.h"

namespace orbilo::appointments::ical {
namespace {

namespace fs = std::filesystem;

// Opens in binary so that line ends and bytes outside UTF-8 reach the importer as the fixture
// holds them. A path that cannot be opened is reported here with its name, and the caller gets an
// empty text. The name may hold a subdirectory, as in hostile/zone_minutely.ics.
std::string fixture(const std::string& name) {
  const fs::path path = orbilo::testing::sourceDir() / "tests/appointments/ical/fixtures" / name;
  std::ifstream in(path, std::ios::binary);
  EXPECT_TRUE(in) << path;
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Two hex digits for a value from 0 to 255, padded with a zero: 5 gives 05. The fixed width
// matters, because the restart test below turns a record's hex back into bytes by reading two
// characters for each one.
std::string hex2(int v) {
  char buf[4];
  std::snprintf(buf, sizeof buf, "%02x", v);
  return buf;
}

// One line for each appointment, topic, note and fixed appointment of the
// file, in index order; settings and names are left out.
std::vector<std::string> dump(store::StoreOps& ops, int handle) {
  std::vector<std::string> out;
  AppointmentRecord r;
  // A failed select and an index without a first record end alike, in an empty list.
  if (ops.btSelect(handle, kPrimaryIndex) < 0 || ops.btStart(handle, r.data()) != 1) return out;
  std::int32_t previous = -1;
  do {
    // A step that stays on the same record number ends the walk, so the loop cannot run for ever
    // on one record. The start value -1 lets the first record through.
    if (ops.currentRecord(handle) == previous) break;
    previous = ops.currentRecord(handle);
    const RecordKind kind = recordKindOf(r);
    std::string line;
    if (kind == RecordKind::Fixed) {
      // The rule is dereferenced unchecked, which is sound only because the record's kind was
      // tested just before.
      const FixedRule rule = *fixedRuleOf(r);
      // The second field is the weekday mask in hex with Monday as bit 0: 05 is Monday and
      // Wednesday, 10 is Friday. Then come first and last day, the period in weeks, and first and
      // last slot. So "05 19950104-19950630 /2 1-2" is every second week, Monday and Wednesday,
      // slots 1 to 2.
      line = "# " + objectCodeText(rule.objectCode) + " " + hex2(rule.weekdayMask) + " " + rule.firstDay +
             "-" + rule.lastDay + " /" + std::to_string(rule.periodWeeks) + " " +
             std::to_string(rule.firstSlot) + "-" + std::to_string(rule.lastSlot) + " " + r.timeText();
    } else if (kind == RecordKind::Appointment || kind == RecordKind::Topic || kind == RecordKind::Note) {
      // Date and object code are printed first, and the key from its thirteenth character on adds
      // the time: 09.00 for an appointment, 09.00N for its note, Thema or ThemaN for a topic. The
      // priority byte of a note lies ten above that of its appointment, as in p163 and p173.
      line = r.dateText() + " " + r.objectCodeText() + " " + r.primaryKey().substr(12) + " p" +
             std::to_string(r.priorityByte()) + " s" + std::to_string(r.slotIndexByte());
    } else {
      // In a do-while loop this jumps to the condition, so the walk still steps to the next
      // record.
      continue;
    }
    line += " " + r.textUtf8();
    // An alarm word of zero means no alarm. Otherwise days before, interval and starting minute of
    // the day follow: "alarm 0/5/525" rings on the day itself, every 5 minutes from 08.45, since
    // 525 is 8 times 60 plus 45.
    if (r.alarmWord() != 0) {
      const AlarmWord w(r.alarmWord());
      line += " alarm " + std::to_string(w.daysBefore()) + "/" + std::to_string(w.intervalMinutes()) + "/" +
              std::to_string(w.startMinute());
    }
    out.push_back(line);
  } while (ops.btNext(handle, r.data()) == 1 && ops.btStatus() != store::kStatusEnd);
  return out;
}

// Every record of the file, bytes as hex, in index order.
std::vector<std::string> recordBytes(store::StoreOps& ops, int handle) {
  // Unlike dump this filters nothing, so name records count in the comparison too. Two files are
  // equal here only if each record agrees in all its bytes and the index gives them in the same
  // order.
  std::vector<std::string> out;
  AppointmentRecord r;
  if (ops.btSelect(handle, kPrimaryIndex) < 0 || ops.btStart(handle, r.data()) != 1) return out;
  std::int32_t previous = -1;
  do {
    if (ops.currentRecord(handle) == previous) break;
    previous = ops.currentRecord(handle);
    std::string h;
    // Each byte adds two digits, so the string is twice as long as the record.
    for (std::uint8_t b : r.bytes()) h += hex2(b);
    out.push_back(h);
  } while (ops.btNext(handle, r.data()) == 1 && ops.btStatus() != store::kStatusEnd);
  return out;
}

// Runs the importer on the open appointment file, the access and the slot labels that the print
// fixture sets up. Two objects are named beforehand, so an event has more than one place it can
// go. Those name records do not show in records(), which is why a file counts as empty at the
// start of a test.
class IcsImportTest : public printing::testing::PrintFixture {
 protected:
  void SetUp() override {
    PrintFixture::SetUp();
    putName(851, "Dr. Berger");
    // The comma and the umlaut are deliberate test matter: a comma is escaped in iCalendar text,
    // and the name has to be matched all the same.
    putName(852, "Raum 2, Süd");
  }
  // A request left out means no chosen object, no range of days and no overwriting.
  IcsImportReport import(const std::string& text, const IcsImportRequest& request = {}) {
    return importIcs(access, appointmentFile, labels, text, request);
  }
  std::vector<std::string> records() { return dump(access.ops(), appointmentFile); }
};

// Puts the three counts in one string, so that a single comparison shows all of them on failure:
// 0/2/1 is nothing imported as it stood, two events adjusted, one skipped. These count events,
// while report.records counts the records written.
std::string outcomes(const IcsImportReport& r) {
  return std::to_string(r.count(ImportOutcome::Imported)) + "/" +
         std::to_string(r.count(ImportOutcome::Adjusted)) + "/" +
         std::to_string(r.count(ImportOutcome::Skipped));
}

// What each fixture leaves in an empty file; outcomes are imported /
// adjusted / skipped, `reason` one text the report must hold.
TEST_F(IcsImportTest, FixturesInTheFormsOtherCalendarsWriteLandInTheSlots) {
  const struct {
    const char* file;
    // In these lines s0 is the topic row and s1 to s4 are the hours from 08.00 to 11.00, the last
    // ending at 12.00. An event of two hours takes two slots and so gives two records, as
    // Besprechung does in division.ics.
    std::vector<std::string> records;
    const char* outcomes;
    const char* reason;
  } cases[] = {
      {"floating.ics",
       {"19950105 0851 09.00 p163 s2 Zahnarzt Müller", "19950105 0851 09.00N p173 s2 Bohrer mitbringen"},
       "1/0/0",
       "importiert: „Zahnarzt Müller“ 05.01.1995 09.00–10.00"},
      // Berlin's clocks went forward on 26.03.1995: UTC 08.00 is 09.00 the
      // day before and 10.00 the day after; New York (EST) 04.00 is 11.00.
      {"zones.ics",
       {"19950325 0851 09.00 p160 s2 UTC vor der Umstellung",
        "19950326 0851 10.00 p160 s3 Sonntag der Zeitumstellung",
        "19950327 0851 10.00 p160 s3 UTC nach der Umstellung", "19950327 0851 11.00 p160 s4 Anruf New York"},
       "4/0/0",
       "importiert: „Anruf New York“ 27.03.1995 11.00–12.00"},
      {"allday.ics",
       {"19950106 0851 Thema p0 s0 Inventur", "19950106 0851 ThemaN p0 s0 Regale zählen",
        "19950109 0852 Thema p0 s0 Messe", "19950110 0852 Thema p0 s0 Messe"},
       "1/1/0",
       "ganztägig über 2 Tage: ein Thema je Tag"},
      {"division.ics",
       {"19950112 0851 08.00 p160 s1 Besprechung", "19950112 0851 09.00 p160 s2 Besprechung",
        "19950113 0851 10.00 p160 s3 Seminar", "19950113 0851 11.00 p160 s4 Seminar"},
       "0/2/1",
       "übersprungen: „Chorprobe“ 12.01.1995 19.00–20.00: liegt außerhalb der Zeiteinteilung (08.00 bis "
       "12.00)"},
      {"rules.ics",
       {"# 0851 05 19950104-19950630 /2 1-2 08.00 Sprechstunde",
        "# 0851 10 19950106-19950127 /1 0-0 Thema Jour fixe", "19950102 0851 09.00 p160 s2 Wartung",
        "19950206 0851 09.00 p160 s2 Wartung", "19950215 0851 11.00 p160 s4 Monatsabschluss",
        "19950315 0851 11.00 p160 s4 Monatsabschluss", "19950415 0851 11.00 p160 s4 Monatsabschluss"},
       "2/2/0",
       "ein fester Termin wiederholt sich höchstens alle 4 Wochen"},
      {"alarms.ics",
       {"19950116 0851 09.00 p160 s2 Visite alarm 0/5/525", "19950117 0851 10.00 p160 s3 OP alarm 1/30/480",
        "19950118 0851 10.00 p160 s3 Kongress"},
       "1/2/0",
       "Alarm mehr als 7 Tage vorher: nicht übernommen"},
      {"charset.ics",
       {"19950119 0851 10.00 p160 s3 Kasse: 50 € Anzahlung"},
       "1/0/1",
       "übersprungen: „Erledigt ✓“ 19.01.1995 09.00–10.00: Das Zeichen „✓“ kann in einer Termindatei nicht "
       "gespeichert werden."},
  };
  for (const auto& c : cases) {
    // The expectations are the same for all cases, so a failure needs the fixture's name to be
    // traced.
    SCOPED_TRACE(c.file);
    SetUp();  // a fresh file for each
    const IcsImportReport report = import(fixture(c.file));
    // The error text is for a file refused whole. Events that are skipped or adjusted leave it
    // empty and appear in the report's lines instead.
    EXPECT_EQ(report.error, "");
    EXPECT_EQ(records(), c.records);
    EXPECT_EQ(outcomes(report), c.outcomes) << report.text();
    // Looks only for a part of the report, so other lines may change their wording without
    // breaking this case.
    EXPECT_NE(report.text().find(c.reason), std::string::npos) << report.text();
    TearDown();
  }
}

// What a real peer writes: Debian's python3-icalendar names the zone by its
// abbreviation (TZID=CET) and sends no VTIMEZONE.
TEST_F(IcsImportTest, ReadsWhatPythonIcalendarWrites) {
  const fs::path dir = orbilo::testing::freshDirectory("peer");
  const std::string script =
      (orbilo::testing::sourceDir() / "tests/appointments/ical/ics_peer_write.py").string();
  // The probe only imports the modules. If it fails the machine lacks them and the test is
  // skipped; after that a failing script is a real failure and is asserted below.
  if (orbilo::testing::runToFile({"/usr/bin/python3", "-c", "import icalendar, zoneinfo"}, "/dev/null") != 0)
    GTEST_SKIP() << "python3-icalendar is missing (scripts/install-deps)";
  ASSERT_EQ(orbilo::testing::runToFile({"/usr/bin/python3", script}, dir / "peer.ics"), 0);
  const IcsImportReport report = import(orbilo::testing::fileText(dir / "peer.ics"));
  EXPECT_EQ(report.error, "");
  // The weekly series runs on Fridays across the change of clocks on 26.03.1995 and must keep its
  // local 09.00, or it could not be one fixed appointment. Its alarm starts at minute 510, which
  // is 08.30, half an hour before.
  EXPECT_EQ(records(), (std::vector<std::string>{
                           "# 0851 10 19950324-19950428 /1 2-2 09.00 Kaffee mit Jürgen alarm 0/15/510",
                           "19950417 0851 Thema p0 s0 Ostermontag"}))
      << report.text();
  EXPECT_EQ(report.count(ImportOutcome::Skipped), 0) << report.text();
}

// Control characters never reach the file or the report: an escape
// sequence in an invitation is left out with a note, a line break or tab in
// the title becomes a blank; an event without a readable title is named by
// its line and UID.
TEST_F(IcsImportTest, ControlCharactersAreLeftOutWithANote) {
  const IcsImportReport report = import(fixture("controls.ics"));
  EXPECT_EQ(report.error, "");
  // Only the control characters themselves go. The printable rest of an escape sequence, such as
  // "]0;gekapert", stays in the text. A note may keep its line break, a title may not. The event
  // of 25.01. has no text left to store and so has no record.
  EXPECT_EQ(records(), (std::vector<std::string>{
                           "19950123 0851 09.00 p160 s2 Einladung]0;gekapert [2JBesprechung",
                           "19950123 0851 09.00N p170 s2 Raum 3\nbitte pnktlich",
                           "19950124 0851 09.00 p160 s2 Zwei Zeilen und Tab",
                           "19950126 0851 09.00 p160 s2 AnrufBank",
                       }));
  // Compares the whole body, so a missing, extra or reordered line fails. Three adjusted events
  // give four records because the first one also writes a note.
  EXPECT_EQ(
      report.body(),
      "0 importiert, 3 angepasst, 1 übersprungen (4 Datensätze geschrieben).\n"
      "angepasst: „Einladung]0;gekapert [2JBesprechung“ 23.01.1995 09.00–10.00: "
      "Steuerzeichen (U+001B) weggelassen; Steuerzeichen (U+009B) weggelassen\n"
      "angepasst: „Zwei Zeilen und Tab“ 24.01.1995 09.00–10.00: Zeilenumbruch oder Tabulator im Text durch "
      "Leerzeichen ersetzt\n"
      "übersprungen: Ereignis ohne Titel ab Zeile 17 (UID leer@example.com) 25.01.1995 09.00–10.00: "
      "ohne Text (SUMMARY und DESCRIPTION leer)\n"
      "angepasst: „AnrufBank“ 26.01.1995 09.00–10.00: Steuerzeichen (U+0085) weggelassen\n");
  // The characters are taken as unsigned: as signed ones the UTF-8 bytes of an umlaut could be
  // negative and fail the test against 0x20. The line break is allowed for the sake of the note.
  for (const std::string& r : records())
    for (unsigned char c : r) EXPECT_TRUE(c >= 0x20 || c == '\n') << r;
}

// A file whose frame is damaged is refused whole, whatever part of it could
// be read, and the message says what and where; the file stays as it was.
TEST_F(IcsImportTest, ADamagedFrameRefusesTheWholeFileAndSaysWhere) {
  const std::string head = "BEGIN:VCALENDAR\r\nVERSION:2.0\r\n";
  // Left without its END:VEVENT on purpose: each case closes the event itself or does the damage
  // at this point.
  const std::string first =
      "BEGIN:VEVENT\r\nUID:eins@example.com\r\nDTSTART:19950105T090000\r\nSUMMARY:Eins\r\n";
  const struct {
    // A std::string and not a C string, because one case carries a null byte in the middle and a C
    // string would end there.
    std::string text;
    const char* error;
  } cases[] = {
      {head + first + "END:VEVENT\r\nBEGIN:VEVENT\r\nUID:zwei\r\nDTSTART:1995",
       "Die Datei ist unvollständig: das Ereignis ab Zeile 8 (UID zwei) endet nicht (END:VEVENT fehlt)."},
      {head + first + "END:VEVENT\r\n",
       "Die Datei ist unvollständig: der Kalender ab Zeile 1 endet nicht (END:VCALENDAR fehlt)."},
      {head + first + "BEGIN:VEVENT\r\nUID:zwei\r\nEND:VEVENT\r\nEND:VCALENDAR\r\n",
       "Zeile 7: BEGIN:VEVENT, bevor das Ereignis ab Zeile 3 (UID eins@example.com) mit END:VEVENT geendet "
       "hat; die Datei ist beschädigt."},
      {head + first + "BEGIN:VALARM\r\nTRIGGER:-PT5M\r\nEND:VEVENT\r\nEND:VCALENDAR\r\n",
       "Zeile 9: END:VEVENT, bevor der Alarm ab Zeile 7 mit END:VALARM geendet hat; die Datei ist "
       "beschädigt."},
      {head + "END:VEVENT\r\n" + first + "END:VEVENT\r\nEND:VCALENDAR\r\n",
       "Zeile 3: END:VEVENT ohne BEGIN:VEVENT; die Datei ist beschädigt."},
      {head + first + "DESCRIPTION:Null" + std::string(1, '\0') + "byte\r\nEND:VEVENT\r\nEND:VCALENDAR\r\n",
       "Zeile 7 enthält ein Nullbyte; betroffen: das Ereignis ab Zeile 3 (UID eins@example.com). Die Datei "
       "ist "
       "beschädigt."},
      {head + "BEGIN:VCALENDAR\r\nEND:VCALENDAR\r\nEND:VCALENDAR\r\n",
       "Zeile 3: BEGIN:VCALENDAR, bevor der Kalender ab Zeile 1 mit END:VCALENDAR geendet hat; die Datei ist "
       "beschädigt."},
  };
  // All cases share one file without a new SetUp. That works only because a refused import writes
  // nothing, which the last expectation of each round confirms.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.error);
    const IcsImportReport report = import(c.text);
    EXPECT_EQ(report.error, c.error);
    // No line at all: the first event would be readable in several of these texts, but must not be
    // reported as taken when the file is refused.
    EXPECT_TRUE(report.lines.empty()) << report.text();
    EXPECT_TRUE(records().empty());
  }
  // Folded lines, lower-case names, LF line ends and a VTIMEZONE after the
  // event that names it are no damage (09.00 at +0200 is 08.00 in Berlin).
  const IcsImportReport folded = import(
      "begin:vcalendar\nversion:2.0\nbegin:vevent\nUID:gef\n altet\nDTSTART;TZID=Fern/Ost:19950105T090000\n"
      "SUMMARY:Gef\n altet\nend:vevent\nBEGIN:VTIMEZONE\nTZID:Fern/Ost\nBEGIN:STANDARD\n"
      "DTSTART:19700101T000000\nTZOFFSETFROM:+0200\nTZOFFSETTO:+0200\nEND:STANDARD\nEND:VTIMEZONE\n"
      "end:vcalendar\n");
  EXPECT_EQ(folded.error, "");
  // The line end and the one blank after it belong to the fold and vanish, so "Gef" and "altet"
  // join to "Gefaltet". 09.00 at +0200 is 07.00 UTC, and Berlin in January is one hour ahead of
  // that: 08.00, slot 1.
  EXPECT_EQ(records(), (std::vector<std::string>{"19950105 0851 08.00 p160 s1 Gefaltet"})) << folded.text();
}

// Three imports of the same text build on one another in one file: refused by an occupied slot,
// then allowed to replace it, then finding its own records there. The order matters, since the
// last step needs what the second wrote.
TEST_F(IcsImportTest, OccupiedSlotsStayUnlessOverwriteIsAskedAndTheSameEventIsNotStoredTwice) {
  // Occupies 09.00, slot 2, the very slot that the event in floating.ics wants.
  put("05.01.1995", 851, 2, "Bank");
  const std::string ics = fixture("floating.ics");
  const IcsImportReport kept = import(ics);
  EXPECT_EQ(outcomes(kept), "0/0/1");
  EXPECT_NE(kept.text().find("belegt: 05.01.1995 09.00 „Bank“ bleibt"), std::string::npos) << kept.text();
  EXPECT_EQ(records(), (std::vector<std::string>{"19950105 0851 09.00 p160 s2 Bank"})) << "not even the note";
  // The changed flag must stay false when all events are skipped, since no record was touched.
  EXPECT_FALSE(kept.changed);

  IcsImportRequest overwrite;
  overwrite.overwrite = true;
  const IcsImportReport replaced = import(ics, overwrite);
  // An event that replaces another counts as adjusted and not as imported, so the user sees in the
  // report that something had to give way.
  EXPECT_EQ(outcomes(replaced), "0/1/0") << replaced.text();
  EXPECT_EQ(records(), (std::vector<std::string>{"19950105 0851 09.00 p163 s2 Zahnarzt Müller",
                                                 "19950105 0851 09.00N p173 s2 Bohrer mitbringen"}));

  // Overwriting is off again. The slot is taken, but by the same event, so the reason must be that
  // it is already there and not that the slot is occupied.
  const IcsImportReport again = import(ics);
  EXPECT_EQ(again.records, 0);
  EXPECT_NE(again.text().find("schon vorhanden"), std::string::npos) << again.text();
  EXPECT_EQ(records().size(), 2u);
}

TEST_F(IcsImportTest, ObjectOptionRangeAndWhatIsNoCalendar) {
  IcsImportRequest to852;
  to852.object = 852;
  // A day is given as year, month and day without separators. The start is left open, so only
  // later days are cut off: Wartung on 02.01. stays, the one on 06.02. goes, and Monatsabschluss,
  // whose first day is 15.02., goes altogether.
  to852.toDay = "19950131";
  EXPECT_EQ(import(fixture("rules.ics"), to852).error, "");
  // The option puts every event in 852, although the same fixture lands in 851 without it. The
  // first fixed rule keeps its end on 30.06.1995, well past the range, because a rule is one
  // record and is not cut.
  EXPECT_EQ(records(), (std::vector<std::string>{"# 0852 05 19950104-19950630 /2 1-2 08.00 Sprechstunde",
                                                 "# 0852 10 19950106-19950127 /1 0-0 Thema Jour fixe",
                                                 "19950102 0852 09.00 p160 s2 Wartung"}))
      << "the fixed rules whole, the expanded ones within the range";
  // Two different refusals: a text that is no calendar at all, and a well-formed calendar without
  // a single event.
  EXPECT_EQ(import("Hallo").error, "Die Datei ist keine iCalendar-Datei (BEGIN:VCALENDAR fehlt).");
  EXPECT_EQ(import("BEGIN:VCALENDAR\nVERSION:2.0\nEND:VCALENDAR\n").error,
            "Die Datei enthält keine Termine (VEVENT).");
}

// A plan made on a file opened for reading is written only while the file
// is as the plan found it: the command-line import plans before it takes
// the write lock.
TEST_F(IcsImportTest, APlanHoldsOnlyWhileTheFileIsAsItWasPlanned) {
  put("05.01.1995", 851, 2, "Bank");
  IcsImportRequest overwrite;
  overwrite.overwrite = true;
  // Two complete calendars one after the other in one text are read as one import, so the plan
  // covers the slots of both.
  const std::string ics = fixture("floating.ics") + fixture("division.ics");
  // Planning reads the file and works out the records without writing them, so the plan holds when
  // asked straight away.
  const IcsImportPlan plan = planIcsImport(access, appointmentFile, labels, ics, overwrite);
  ASSERT_EQ(plan.report.error, "");
  EXPECT_TRUE(planStillHolds(access, appointmentFile, plan));
  // Slot 4 on 13.01.1995 is 11.00, the second hour of Seminar in division.ics. It was free when
  // the plan was made.
  put("13.01.1995", 851, 4, "Dazwischen");  // a slot the plan takes, written meanwhile
  EXPECT_FALSE(planStillHolds(access, appointmentFile, plan));
  // A new plan is made against the file as it is now, including the record just put in, so it
  // holds until the next change.
  const IcsImportPlan again = planIcsImport(access, appointmentFile, labels, ics, overwrite);
  EXPECT_TRUE(planStillHolds(access, appointmentFile, again));
  // The slot stays occupied and only the text of its record differs. That alone must void the
  // plan, because it was made to replace the earlier record.
  put("05.01.1995", 851, 2, "Bank, verlegt");  // the record a replacement found is no longer there
  EXPECT_FALSE(planStillHolds(access, appointmentFile, again));
}

// The planner's own records, exported and imported into a fresh file with
// the same time division and object names, come back byte for byte.
TEST_F(IcsImportTest, ExportThenImportGivesBackTheSameRecordsByteForByte) {
  // Writes a record straight through the key builders, past the importer, so that the original
  // does not depend on the code under test. The row is the slot number and 0 the topic row. An
  // ASSERT inside a lambda leaves only the lambda; the test itself goes on.
  const auto putAt = [&](const char* date, int object, int row, const std::string& text, int priority,
                         std::uint32_t alarm, bool note = false) {
    calendar::DateCalc d;
    const int weekday = d.parse(date);
    // The work record is shared by all calls. Without clearing it, the alarm or text of the
    // previous record could end up in this one and in the expected bytes.
    work.clear();
    work.setDateText(d.sortTextView());
    work.setTimeText(labels[static_cast<std::size_t>(row)]);
    if (note)
      buildNoteKey(work, object, weekday, row, priority);
    else
      buildAppointmentKey(work, object, weekday, row, priority);
    work.setAlarmWord(alarm);
    ASSERT_TRUE(work.setTextUtf8(text));
    ASSERT_EQ(writeOrAdd(access, appointmentFile, work, probe), 1);
  };
  // Does the same for a fixed appointment. The time text is the label of the rule's first slot, so
  // a rule in slot 0 carries the topic label.
  const auto putRule = [&](const FixedRule& rule, const std::string& text, std::uint32_t alarm) {
    work.clear();
    buildFixedKey(work, rule);
    work.setTimeText(labels[static_cast<std::size_t>(rule.firstSlot)]);
    work.setAlarmWord(alarm);
    ASSERT_TRUE(work.setTextUtf8(text));
    ASSERT_EQ(writeOrAdd(access, appointmentFile, work, probe), 1);
  };
  // The packed alarm holds days before, interval in minutes and starting minute of the day: here
  // one day before, every 60 minutes from 18.00.
  putAt("29.12.1994", 851, 0, "Inventur", 0, AlarmWord::pack(1, 60, 18 * 60).raw());
  putAt("29.12.1994", 851, 0, "Regale zählen", 0, 0, true);
  // The same text stands in slots 1 and 2, with the alarm and the note on the first only. They
  // have to return on that slot and not on both.
  putAt("29.12.1994", 851, 1, "Zahnarzt Müller", kPriorityMoreImportant,
        AlarmWord::pack(0, 15, 7 * 60).raw());
  putAt("29.12.1994", 851, 2, "Zahnarzt Müller", kPriorityMoreImportant, 0);
  putAt("29.12.1994", 851, 1, "Bohrer mitbringen", kPriorityMoreImportant + kNotePriorityOffset, 0, true);
  // Semicolon and comma are escaped in iCalendar text, so this one checks that export and import
  // undo each other's escapes.
  putAt("29.12.1994", 852, 4, "Bank; 50% Anzahlung, bar", kPriorityVeryImportant, 0);
  // The alarm falls two days earlier, on 25.03.1995, while the clocks go forward on the 26th.
  // Appointment and alarm thus lie on different sides of the change, and both must keep their
  // local time.
  putAt("27.03.1995", 852, 3, "Nach der Zeitumstellung", kPriorityImportant,
        AlarmWord::pack(2, 120, 9 * 60).raw());
  // A note in a slot that has no appointment, which must not gain one on the way.
  putAt("28.03.1995", 851, 2, "Nur eine Notiz", kPriorityNormal + kNotePriorityOffset, 0, true);
  // One text over four slots that one event cannot carry whole: the
  // second slot's own alarm, the third's own note, the fourth's priority.
  putAt("02.01.1995", 852, 1, "Visite", kPriorityNormal, 0);
  putAt("02.01.1995", 852, 2, "Visite", kPriorityNormal, AlarmWord::pack(0, 15, 8 * 60).raw());
  putAt("02.01.1995", 852, 3, "Visite", kPriorityNormal, 0);
  putAt("02.01.1995", 852, 3, "Röntgenbild mitbringen", kPriorityNormal + kNotePriorityOffset, 0, true);
  putAt("02.01.1995", 852, 4, "Visite", kPriorityImportant, 0);
  // This test gives neither 856 here nor 853 below a name. Both must still come back under their
  // own object code.
  putRule({856, 0x08, "19940106", "19951228", 1, 3, 3}, "Teamsitzung", 0);
  putRule({851, 0x05, "19950104", "19950630", 2, 1, 2}, "Sprechstunde", AlarmWord::pack(0, 15, 7 * 60).raw());
  putRule({853, 0x10, "19950106", "19950331", 1, 0, 0}, "Jour fixe", AlarmWord::pack(1, 60, 18 * 60).raw());
  // Taken before the export, with the name records included. The copy must therefore be given the
  // same names, or the comparison at the end fails on them.
  const std::vector<std::string> original = recordBytes(access.ops(), appointmentFile);

  IcsExportRequest out;
  out.fileName = "praxis";
  const IcsExport ics = exportIcs(access, appointmentFile, labels, out);
  ASSERT_TRUE(ics.ok);

  // A second file with the same names (the export names objects by them).
  const int original_ = appointmentFile;
  const std::string copyBase = orbilo::testing::freshBase("kopie");
  ASSERT_EQ(createAppointmentStore(engine, copyBase), 1);
  // The helpers import and putName work on appointmentFile, so the handle is exchanged for the
  // time of the copy and put back at the end.
  appointmentFile = access.recOpen(copyBase);
  ASSERT_GT(appointmentFile, 0);
  putName(851, "Dr. Berger");
  putName(852, "Raum 2, Süd");
  const IcsImportReport report = import(ics.text);
  EXPECT_EQ(report.error, "");
  // Checked apart from the bytes, since a skipped event would otherwise show only as a long
  // difference in hex.
  EXPECT_EQ(report.count(ImportOutcome::Skipped), 0) << report.text();
  EXPECT_EQ(recordBytes(access.ops(), appointmentFile), original) << report.text() << ics.text;
  access.recClose(appointmentFile);
  appointmentFile = original_;
}

// A disk that fails the Nth write of the import: whatever N, the import
// says so, and the file holds what it held before, in this run and after a
// restart.
TEST(IcsImportFailure, AFailedWriteLeavesTheFileAsItWas) {
  const std::vector<std::string> labels{"Thema", "08.00", "09.00", "10.00", "11.00"};
  // Three calendars in one import, so that there are enough writes to fail and the failure can hit
  // fixed rules, single appointments or alarms.
  const std::string ics = fixture("rules.ics") + fixture("division.ics") + fixture("alarms.ics");
  // A file without object names takes an import for one object; a file
  // that names its object takes it there by itself, and its name record
  // lies among the slots the import's undo frees and reuses.
  // The planner imports through its damage watch, which gathers the
  // appends as the engine does.
  struct Layout {
    const char* what;
    bool named;
    bool watched;
  };
  for (const Layout& layout : {Layout{"no object names", false, false}, Layout{"a named object", true, false},
                               Layout{"a named object, through the planner's watch", true, true}}) {
    SCOPED_TRACE(layout.what);
    // Counted anew for each layout, so each has to prove by itself that writes really failed.
    int failedRuns = 0;
    // Every write: the import's appends go out in runs, so it makes few.
    for (int n = 1; n <= 60; ++n) {
      SCOPED_TRACE("write " + std::to_string(n));
      // A new disk for each round, so the count of writes and the fault start afresh.
      store::testing::FaultyFileSystem disk;
      const std::string base = orbilo::testing::freshBase("damaged-import");
      // Both outlive the block below. Its end destroys the engine, which stands for the restart,
      // and the second half then compares the file with what was there and what the message
      // promised.
      std::vector<std::string> before;
      std::string error;
      {
        store::StoreEngine engine(disk);
        store::EngineStoreOps direct(engine);
        shell::StoreDamageWatch watch(engine);
        store::RecordingSink sink;
        // The access is the same either way. Only the layer under it changes: the bare engine
        // operations, or the watch around the same engine.
        store::RecordAccess access(layout.watched ? static_cast<store::StoreOps&>(watch) : direct, sink,
                                   [&] { return static_cast<int>(labels.size()); });
        ASSERT_EQ(createAppointmentStore(engine, base), 1);
        const int h = access.recOpen(base);
        ASSERT_GT(h, 0);
        AppointmentRecord work, probe;
        work.setDateText("19950112");
        work.setTimeText("10.00");
        // 12.01.1995 is a Thursday, weekday 3 counted from Monday as 0, and 10.00 is row 3 of the
        // labels. Besprechung in division.ics takes rows 1 and 2 that day, so this record does not
        // stand in the way of the import.
        buildAppointmentKey(work, 851, 3, 3, kPriorityNormal);
        ASSERT_TRUE(work.setTextUtf8("Schon da"));
        ASSERT_EQ(writeOrAdd(access, h, work, probe), 1);
        IcsImportRequest to851;
        if (layout.named) {
          AppointmentRecord name;
          name.setPrimaryKey(objectNameKey(851));
          ASSERT_TRUE(name.setTextUtf8("Dr. Berger"));
          ASSERT_EQ(writeOrAdd(access, h, name, probe), 1);
        } else {
          // Without a named object in the file the import would be refused before it wrote
          // anything, and no write could fail.
          to851.object = 851;
        }
        before = recordBytes(access.ops(), h);
        // A new store holds no records of its own, so only the appointment and, where given, the
        // name are here. An empty list would make the comparisons below meaningless.
        ASSERT_EQ(before.size(), layout.named ? 2U : 1U);
        // Armed only now, so that the writes for the file and its first records do not count: n is
        // the number of a write made by the import itself.
        disk.arm(n);
        const IcsImportReport report = importIcs(access, h, labels, ics, to851);
        if (report.error.empty()) {
          // An import that reports no error must be complete: seven records from rules.ics, four
          // from division.ics and three from alarms.ics make 14.
          EXPECT_EQ(report.records, 14) << report.text();
          disk.arm(0);
          (void)access.recClose(h);  // the restart below judges what reached the disk
          continue;                  // the failing write came after the import's last
        }
        ++failedRuns;
        EXPECT_NE(report.error.find("Der Import ist beim Schreiben gescheitert"), std::string::npos);
        // A failed flush keeps the store marked for the rest of the run: the
        // undo is done, but only the planner's repair can declare it clean.
        const bool unchanged = report.error.find("die Termindatei ist unverändert") != std::string::npos;
        const bool repair = report.error.find("im Planer geprüft und repariert") != std::string::npos;
        EXPECT_TRUE(unchanged || repair) << report.error;
        // This word belongs to an undo that could not be finished. Here only one write fails, so
        // the undo has to succeed.
        EXPECT_EQ(report.error.find("zurücknehmen"), std::string::npos) << report.error;
        // The changed flag goes with the message: false when the file is said to be unchanged,
        // true when it is left for repair.
        EXPECT_EQ(report.changed, repair);
        // The fault is switched off before reading back, so the comparison judges the undo and not
        // a further failure of the disk.
        disk.arm(0);
        EXPECT_EQ(recordBytes(access.ops(), h), before) << "taken back in this run";
        (void)access.recClose(h);  // likewise
        error = report.error;
      }
      // A new engine without the faulty disk, so it knows nothing of the run before and sees only
      // what was really written.
      store::StoreEngine engine;
      int h = engine.btOpen(base);
      // A store left marked does not open. It is repaired first and then opened again, as the
      // message to the user announces.
      if (h <= 0) {
        ASSERT_EQ(engine.btRepair(base), 1) << engine.btError();
        h = engine.btOpen(base);
      }
      ASSERT_GT(h, 0);
      store::EngineStoreOps ops(engine);
      // After a repair, records of the import may be back: nothing of the old
      // file is lost, and each one back is named in the message.
      std::vector<std::string> after = recordBytes(ops, h);
      for (const std::string& r : before) EXPECT_NE(std::find(after.begin(), after.end(), r), after.end());
      // If the message promised an unchanged file, nothing may have come back. Only the repair
      // case is allowed additional records.
      if (error.find("unverändert") != std::string::npos) {
        EXPECT_EQ(after, before) << "after a restart";
      }
      for (const std::string& bytes : after) {
        AppointmentRecord r;
        // The text is needed to look for the name in the message, so the hex is turned back into a
        // record: byte i stands at characters 2i and 2i+1.
        for (std::size_t i = 0; i < AppointmentRecord::kSize; ++i)
          r.data()[i] = static_cast<std::uint8_t>(std::stoi(bytes.substr(2 * i, 2), nullptr, 16));
        if (std::find(before.begin(), before.end(), bytes) == before.end()) {
          // The two code points are the German opening and closing quotation marks, in which the
          // message sets each title. With them the whole title must match and not just a part of a
          // longer one.
          EXPECT_NE(error.find("\u201E" + r.textUtf8() + "\u201C"), std::string::npos)
              << r.textUtf8() << " unnamed:\n"
              << error;
        }
      }
      ASSERT_EQ(engine.btClose(h), 1);
    }
    // Guards the test itself: if the fault never reached the import, every round would end in the
    // success branch and prove nothing.
    EXPECT_GT(failedRuns, 5);
  }
}

// The planner's import goes through its damage watch: its appends go out
// in the same few runs as straight over the engine.
TEST(IcsImportBatching, ThePlannersWatchGathersTheAppendsAsTheEngineDoes) {
  const std::vector<std::string> labels{"Thema", "08.00", "09.00", "10.00", "11.00"};
  // Index 0 holds the writes of the plain engine, index 1 those through the watch.
  int writes[2] = {};
  for (const bool watched : {false, true}) {
    SCOPED_TRACE(watched ? "through the watch" : "straight");
    store::testing::FaultyFileSystem disk;
    store::StoreEngine engine(disk);
    store::EngineStoreOps direct(engine);
    shell::StoreDamageWatch watch(engine);
    store::RecordingSink sink;
    store::RecordAccess access(watched ? static_cast<store::StoreOps&>(watch) : direct, sink,
                               [&] { return static_cast<int>(labels.size()); });
    const std::string base = orbilo::testing::freshBase("gathered");
    ASSERT_EQ(createAppointmentStore(engine, base), 1);
    const int h = access.recOpen(base);
    ASSERT_GT(h, 0);
    IcsImportRequest to851;
    to851.object = 851;
    disk.arm(0);  // counts from here, fails nothing
    const IcsImportReport report = importIcs(access, h, labels, fixture("rules.ics"), to851);
    ASSERT_EQ(report.error, "");
    // With only a record or two there would be nothing to gather, and the two counts could agree
    // without saying anything.
    ASSERT_GT(report.records, 5);
    // Read before the file is closed, so that only the writes of the import are compared and not
    // those of closing.
    writes[watched ? 1 : 0] = disk.writesSeen();
    ASSERT_EQ(access.recClose(h), 1);
  }
  // Compared with each other and not with a fixed number, so the engine may change how it gathers
  // as long as the watch follows it. More writes through the watch mean that it passes appends on
  // one by one.
  EXPECT_EQ(writes[1], writes[0]);
}

// When the disk goes away for good the undo cannot reach it either: the
// report names what may be left and that the planner repairs the file.
TEST(IcsImportFailure, AnUndoThatFailsTooIsToldExactly) {
  const std::vector<std::string> labels{"Thema", "08.00", "09.00", "10.00", "11.00"};
  store::testing::FaultyFileSystem disk;
  const std::string base = orbilo::testing::freshBase("damaged-undo");
  store::StoreEngine engine(disk);
  store::RecordingSink sink;
  store::RecordAccess access(engine, sink, [&] { return static_cast<int>(labels.size()); });
  ASSERT_EQ(createAppointmentStore(engine, base), 1);
  const int h = access.recOpen(base);
  ASSERT_GT(h, 0);
  // From here on everything fails, and not just one write as in the test above, so the undo meets
  // the same dead disk as the import.
  disk.failEverything(true);
  IcsImportRequest to851;
  to851.object = 851;
  const IcsImportReport report = importIcs(access, h, labels, fixture("division.ics"), to851);
  EXPECT_NE(report.error.find("Der Import ist beim Schreiben gescheitert"), std::string::npos);
  // The message must not claim an unchanged file here; it has to send the user to the planner's
  // repair.
  EXPECT_NE(report.error.find("beim nächsten Öffnen im Planer geprüft und repariert"), std::string::npos)
      << report.error;
  // The disk works again before the close, so that tidying up does not run into the fault.
  disk.failEverything(false);
  (void)engine.btClose(h);  // the store stays marked; only the report is under test
}

// The report's lines after its summary line.
std::vector<std::string> reportLines(const IcsImportReport& report) {
  std::vector<std::string> lines;
  std::istringstream in(report.body());
  std::string line;
  // Reads the summary line and drops it. The body ends with a line break, after which getline
  // yields nothing more, so no empty entry is left at the end.
  std::getline(in, line);
  while (std::getline(in, line)) lines.push_back(line);
  return lines;
}

// One fixture for each way other calendars' files went wrong before: what
// lands in an empty file and every line of the report.
TEST_F(IcsImportTest, EachKindOfTroubleInOtherCalendarsFilesGivesItsRecordsAndReportLines) {
  const struct {
    const char* file;
    // In zone_times.ics New York changes to summer time on 14.03.2027 and Berlin on 28.03. The
    // call thus stands at 10.00 on 08.03., at 09.00 on 15.03. and 22.03., and at 10.00 again on
    // 29.03. A fixed appointment has a single time, so five separate ones are written.
    std::vector<std::string> records;
    // The full list in its order, so an event that disappears without a line fails the case. An
    // event whose rule cannot be read is not taken with its first day alone: unreadable_rules.ics
    // leaves no record and twelve lines.
    std::vector<std::string> lines;
  } cases[] = {
      // Moved, cancelled, retitled and from-then-on changed occurrences,
      // one before its series, one whose series is not in the file.
      {"series_changes.ics",
       {"20270104 0851 10.00 p160 s3 Team", "20270112 0851 08.00 p160 s1 Team (verschoben)",
        "20270201 0851 09.00 p160 s2 Kurs", "20270202 0851 09.00 p160 s2 Kurs mit Test",
        "20270203 0851 09.00 p160 s2 Kurs", "20270303 0851 08.00 p160 s1 Sprechstunde",
        "20270310 0851 08.00 p160 s1 Sprechstunde", "20270317 0851 10.00 p160 s3 Sprechstunde neu",
        "20270324 0851 10.00 p160 s3 Sprechstunde neu", "20270405 0851 11.00 p160 s4 Ohne Serie"},
       {"angepasst: „Kurs mit Test“ 02.02.2027 09.00–10.00: geänderter Termin der Serie „Kurs“ (statt "
        "02.02.2027 09.00)",
        "angepasst: „Team“ 04.01.2027 10.00–11.00: Serie mit einzeln geänderten Terminen (RECURRENCE-ID); "
        "als "
        "einzelne Termine übernommen; 1 Termin angelegt; 1 Termin einzeln geändert; 1 abgesagt",
        "angepasst: „Team (verschoben)“ 12.01.2027 08.00–09.00: geänderter Termin der Serie „Team“ (statt "
        "11.01.2027 10.00)",
        "übersprungen: „Team“ 18.01.2027 10.00–11.00: abgesagter Termin der Serie „Team“ am 18.01.2027 "
        "10.00: "
        "entfällt",
        "angepasst: „Kurs“ 01.02.2027 09.00–10.00: Serie mit einzeln geänderten Terminen (RECURRENCE-ID); "
        "als "
        "einzelne Termine übernommen; 2 Termine angelegt; 1 Termin einzeln geändert",
        "angepasst: „Sprechstunde“ 03.03.2027 08.00–09.00: Serie mit einzeln geänderten Terminen "
        "(RECURRENCE-ID); als einzelne Termine übernommen; 3 Termine angelegt; 1 Termin einzeln geändert",
        "angepasst: „Sprechstunde neu“ 17.03.2027 10.00–11.00: geänderter Termin der Serie „Sprechstunde“ "
        "(statt 17.03.2027 08.00); gilt auch für alle späteren Termine der Serie (RANGE=THISANDFUTURE)",
        "angepasst: „Ohne Serie“ 05.04.2027 11.00–12.00: geänderter Termin einer Serie, die in der Datei "
        "fehlt "
        "oder nicht übernommen wurde (RECURRENCE-ID); als einzelner Termin übernommen"}},
      // New York and UTC keep their hour, Berlin's moves with the summer
      // time; a cut-short Europe/Berlin VTIMEZONE gives way to the real zone.
      {"zone_times.ics",
       {"# 0851 01 20270705-20270712 /1 3-3 10.00 Sommerkurs", "20270301 0851 10.00 p160 s3 Anruf New York",
        "20270308 0851 10.00 p160 s3 Anruf New York", "20270315 0851 09.00 p160 s2 Anruf New York",
        "20270322 0851 09.00 p160 s2 Anruf New York", "20270323 0851 09.00 p160 s2 Telefonkonferenz UTC",
        "20270329 0851 10.00 p160 s3 Anruf New York", "20270330 0851 10.00 p160 s3 Telefonkonferenz UTC"},
       {"angepasst: „Anruf New York“ 01.03.2027 10.00–11.00: die Uhrzeit in Europe/Berlin wechselt im Lauf "
        "der "
        "Serie (andere Zeitzone); als einzelne Termine übernommen; 5 Termine angelegt",
        "angepasst: „Telefonkonferenz UTC“ 23.03.2027 09.00–10.00: die Uhrzeit in Europe/Berlin wechselt im "
        "Lauf der Serie (andere Zeitzone); als einzelne Termine übernommen; 2 Termine angelegt",
        "importiert: „Sommerkurs“ 05.07.2027 10.00–11.00"}},
      {"unreadable_rules.ics",
       {},
       {"übersprungen: „Count und Until“ 04.01.2027 10.00–10.00: Wiederholungsregel unlesbar "
        "(RRULE:FREQ=WEEKLY;COUNT=3;UNTIL=20270301T000000): nicht übernommen",
        "übersprungen: „Intervall null“ 04.01.2027 10.00–10.00: Wiederholungsregel unlesbar "
        "(RRULE:FREQ=WEEKLY;INTERVAL=0): nicht übernommen",
        "übersprungen: „Unbekannte Frequenz“ 04.01.2027 10.00–10.00: Wiederholungsregel unlesbar "
        "(RRULE:FREQ=FORTNIGHTLY): nicht übernommen",
        "übersprungen: „X-Teil“ 04.01.2027 10.00–10.00: Wiederholungsregel unlesbar "
        "(RRULE:FREQ=WEEKLY;X-NAME=1): nicht übernommen",
        "übersprungen: „Montag 99“ 04.01.2027 10.00–10.00: Wiederholungsregel unlesbar "
        "(RRULE:FREQ=MONTHLY;BYDAY=99MO): nicht übernommen",
        "übersprungen: „Monatstag null“ 04.01.2027 10.00–10.00: Wiederholungsregel unlesbar "
        "(RRULE:FREQ=MONTHLY;BYMONTHDAY=0): nicht übernommen",
        "übersprungen: „Anderer Kalender“ 04.01.2027 10.00–10.00: Wiederholungsregel unlesbar "
        "(RRULE:RSCALE=HEBREW;FREQ=YEARLY): nicht übernommen",
        "übersprungen: „Monat 13“ 04.01.2027 10.00–10.00: Wiederholungsregel unlesbar "
        "(RRULE:FREQ=YEARLY;BYMONTH=13): nicht übernommen",
        "übersprungen: „Woche 54“ 04.01.2027 10.00–10.00: Wiederholungsregel unlesbar "
        "(RRULE:FREQ=YEARLY;BYWEEKNO=54): nicht übernommen",
        "übersprungen: „Erster Montag der Woche“ 04.01.2027 10.00–10.00: Wiederholungsregel unlesbar "
        "(RRULE:FREQ=WEEKLY;BYDAY=1MO): nicht übernommen",
        "übersprungen: „Ausnahme unlesbar“ 04.01.2027 10.00–10.00: Wiederholungsregel unlesbar "
        "(EXDATE:morgen): nicht übernommen",
        "übersprungen: „Tag 367“ 04.01.2027 10.00–10.00: Wiederholungsregel unlesbar "
        "(RRULE:FREQ=YEARLY;BYYEARDAY=367): nicht übernommen"}},
      {"components.ics",
       {"20270405 0851 08.00 p160 s1 Wartung", "20270406 0851 10.00 p160 s3 Wartung",
        "20270406 0851 11.00 p160 s4 Wartung", "20270503 0851 08.00 p160 s1 Zwei Regeln",
        "20270505 0851 08.00 p160 s1 Zwei Regeln", "20270510 0851 08.00 p160 s1 Zwei Regeln",
        "20270601 0851 09.00 p160 s2 Doppelt"},
       {"übersprungen: VTODO „Steuererklärung“: Aufgabe (VTODO): Aufgaben übernimmt der Terminplaner nicht",
        "übersprungen: VJOURNAL „Protokoll“: Journaleintrag (VJOURNAL): wird nicht übernommen",
        "importiert: „Wartung“ 05.04.2027 08.00–09.00",
        "angepasst: „Zwei Regeln“ 03.05.2027 08.00–09.00: mehrere Wiederholungsregeln (RRULE); als einzelne "
        "Termine übernommen; 3 Termine angelegt",
        "importiert: „Doppelt“ 01.06.2027 09.00–10.00",
        "übersprungen: „Doppelt“ 01.06.2027 09.00–10.00: gleicht einem Ereignis weiter oben in dieser Datei: "
        "nicht doppelt übernommen",
        "übersprungen: „Draußen“: steht außerhalb von BEGIN:VCALENDAR … END:VCALENDAR: nicht übernommen"}},
      {"impossible.ics",
       {"20270106 0851 10.00 p160 s3 Richtig", "20270107 0851 10.00 p160 s3 Ende unlesbar"},
       {"übersprungen: „Dreizehnter Monat“: Datum oder Uhrzeit unlesbar oder "
        "unmöglich (DTSTART:20271332T256161): nicht übernommen",
        "übersprungen: „Ende vor Beginn“: Ende (DTEND) liegt vor dem Beginn: nicht übernommen",
        "übersprungen: „Dreißigster Februar“: Datum oder Uhrzeit unlesbar oder "
        "unmöglich (DTSTART:20270230T100000): nicht übernommen",
        "übersprungen: „Negative Dauer“: Ende (DTEND) liegt vor dem Beginn: nicht übernommen",
        "importiert: „Richtig“ 06.01.2027 10.00–11.00",
        "übersprungen: „Beginn unlesbar“: Datum oder Uhrzeit unlesbar oder unmöglich (DTSTART:morgen früh): "
        "nicht übernommen",
        "angepasst: „Ende unlesbar“ 07.01.2027 10.00–10.00: Angabe DTEND unlesbar: weggelassen; auf die "
        "Zeitabschnitte gerundet"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    SetUp();
    const IcsImportReport report = import(fixture(c.file));
    EXPECT_EQ(report.error, "");
    // The records come in index order, by date, whereas the report's lines keep their own order;
    // the two lists therefore do not run in parallel.
    EXPECT_EQ(records(), c.records) << report.text();
    EXPECT_EQ(reportLines(report), c.lines);
    TearDown();
  }
}

// Files that kept libical busy for minutes: zones and rules that repeat by
// the minute or second, or that never match. Each gives its one event as
// the table says (the benchmark icsreadbench times them).
TEST_F(IcsImportTest, HostileZonesAndRulesAreBoundedAndSaySo) {
  const struct {
    const char* file;
    // A daily event without a practical end becomes one fixed appointment and not thousands of
    // records. Its mask 7f has all seven weekday bits set, and its last day is 31.12.2100.
    std::vector<std::string> records;
    const char* reason;  // in the report; empty: the event came in as it stands
  } cases[] = {
      {"hostile/zone_minutely.ics",
       {"20270705 0851 10.00 p160 s3 Zone im Minutentakt"},
       "Zeitzone Beispiel/Minutentakt unbrauchbar"},
      {"hostile/berlin_secondly.ics", {"20270705 0851 10.00 p160 s3 Berlin im Sekundentakt"}, ""},
      {"hostile/zone_yearly_dense.ics",
       {"20270705 0851 10.00 p160 s3 Zone mit täglichen Wechseln"},
       "Zeitzone Beispiel/Dicht unbrauchbar"},
      {"hostile/rule_secondly_never.ics",
       {},
       "nur die ersten 50000 Schritte gelesen; die Wiederholungsregel ergibt keinen Termin"},
      {"hostile/rule_hourly_never.ics", {}, "die Wiederholungsregel ergibt keinen Termin"},
      {"hostile/rule_count_huge.ics", {"# 0851 7f 20270104-21001231 /1 3-3 10.00 Täglich für immer"}, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    SetUp();
    const IcsImportReport report = import(fixture(c.file));
    EXPECT_EQ(report.error, "");
    EXPECT_EQ(records(), c.records) << report.text();
    // A time zone gets no line of its own. That it could not be used is told on the line of the
    // event that names it.
    ASSERT_EQ(report.lines.size(), 1u);
    // An empty reason asks for more than silence: the event must count as imported without any
    // adjustment.
    if (*c.reason == 0)
      EXPECT_EQ(report.lines[0].outcome, ImportOutcome::Imported) << report.text();
    else
      EXPECT_NE(report.text().find(c.reason), std::string::npos) << report.text();
    TearDown();
  }
  // A damaged zone is treated differently from an unusable one. The cases above still bring their
  // event in, while here the whole file is refused and nothing is written.
  const IcsImportReport damaged = import(fixture("hostile/damaged_zone.ics"));
  EXPECT_NE(damaged.error, "");
  EXPECT_EQ(records(), std::vector<std::string>{});
}

// A file without object names or time division is refused once, before
// any event, instead of a reason on every event.
TEST(IcsImportEmptyFile, WhatTheFileLacksIsSaidOnceUpFront) {
  store::StoreEngine engine;
  store::RecordingSink sink;
  std::vector<std::string> labels{"Thema", "08.00", "09.00", "10.00", "11.00"};
  store::RecordAccess access(engine, sink, [&] { return static_cast<int>(labels.size()); });
  const std::string base = orbilo::testing::freshBase("leer");
  ASSERT_EQ(createAppointmentStore(engine, base), 1);
  const int h = access.recOpen(base);
  ASSERT_GT(h, 0);
  const std::string ics = fixture("division.ics");
  // The request names no object and the file has none, so there is nowhere to put any event.
  const IcsImportReport noNames = importIcs(access, h, labels, ics, {});
  EXPECT_EQ(noNames.error,
            "Die Termindatei hat noch keine Terminobjekte. Legen Sie mindestens eines an "
            "(Termine → Terminobjekte).");
  EXPECT_TRUE(noNames.lines.empty());
  EXPECT_EQ(noNames.records, 0);
  // Only the topic label is passed, so there is no hour to put anything in. The object names are
  // still missing too, but the time division is the one complained about: it is checked first.
  const IcsImportReport noDivision = importIcs(access, h, {"Thema"}, ics, {});
  EXPECT_EQ(
      noDivision.error,
      "Die Termindatei hat noch keine Zeiteinteilung. Legen Sie zuerst eine an (Termine → Zeiteinteilung).");
  EXPECT_TRUE(dump(access.ops(), h).empty()) << "nothing written";

  // With exactly one named object the choice is clear. The same fixture goes to 851 in the tests
  // above, so the 0852 expected below can only come from this name.
  orbilo::testing::AppointmentWriter(access, h, labels).objectName(852, "Labor");
  const IcsImportReport named = importIcs(access, h, labels, fixture("rules.ics"), {});
  EXPECT_EQ(named.error, "");
  EXPECT_EQ(named.text().find("0851"), std::string::npos) << named.text();
  for (const std::string& line : dump(access.ops(), h))
    EXPECT_NE(line.find("0852"), std::string::npos) << "the one named object takes what names none: " << line;
  (void)access.recClose(h);
}

// The public test calendars of Debian's python3-icalendar.
std::vector<fs::path> publicCalendars() {
  std::vector<fs::path> files;
  const fs::path dir = "/usr/lib/python3/dist-packages/icalendar/tests";
  // With an error code the iterator does not throw. If the directory is missing the loop ends at
  // once, the list stays empty and the tests that use it are skipped.
  std::error_code ec;
  for (fs::recursive_directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec))
    if (it->path().extension() == ".ics") files.push_back(it->path());
  // The order in which a directory is walked is not defined. Sorting keeps the output of the tests
  // the same from run to run.
  std::sort(files.begin(), files.end());
  return files;
}

// The components a report must name: all but the calendar, its time zones
// and alarms.
int componentsOf(const std::string& text) {
  // Counts on the raw text, independently of the importer's own reader, so that it can serve as a
  // check on it. A calendar with a time zone, an event with an alarm and a task gives 2: the event
  // and the task.
  int n = 0;
  std::istringstream in(text);
  std::string line;
  while (std::getline(in, line)) {
    // Splitting at the line feed leaves the carriage return of a CRLF file in place, and "VALARM"
    // with one behind it would not match the names below.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    // Only at the very start of a line. A folded continuation begins with a blank or tab and so is
    // not counted.
    if (line.rfind("BEGIN:", 0) != 0) continue;
    const std::string kind = line.substr(6);
    if (kind != "VCALENDAR" && kind != "VTIMEZONE" && kind != "STANDARD" && kind != "DAYLIGHT" &&
        kind != "VALARM")
      ++n;
  }
  return n;
}

class IcsPublicCalendars : public printing::testing::PrintFixture {
 protected:
  void SetUp() override {
    PrintFixture::SetUp();
    // One name is enough: it is needed for the import to start, and every event that names no
    // other place goes to it.
    putName(851, "Kalender");
  }
  // A day of hours: every start has its slot.
  const std::vector<std::string> hours = [] {
    std::vector<std::string> h{"Thema"};
    // Slot 0 is the topic row, so hour i is slot i + 1 and 09.00 is slot 10. Together this makes
    // 25 labels.
    for (int i = 0; i < 24; ++i) h.push_back(calendar::clockText(i * 60));
    return h;
  }();
};

TEST_F(IcsPublicCalendars, EveryComponentIsNamedInTheReportAndNothingIsDroppedSilently) {
  const std::vector<fs::path> files = publicCalendars();
  if (files.empty()) GTEST_SKIP() << "python3-icalendar's test calendars are missing (scripts/install-deps)";
  for (const fs::path& file : files) {
    SCOPED_TRACE(file.string());
    SetUp();
    const std::string text = orbilo::testing::fileText(file);
    const IcsImportReport report = importIcs(access, appointmentFile, hours, text, {});
    // A report without lines is acceptable only together with an error for the whole file.
    if (report.lines.empty()) {
      EXPECT_NE(report.error, "") << "a file that gives no line says why";
    } else {
      // One line for each component, no more and no less: a recurring event has one line however
      // many records it writes.
      EXPECT_EQ(static_cast<int>(report.lines.size()), componentsOf(text)) << report.text();
    }
    // Whatever was not taken as it stood must give at least one reason.
    for (const ImportLine& l : report.lines)
      EXPECT_TRUE(l.outcome == ImportOutcome::Imported || !l.reasons.empty()) << l.event;
    TearDown();
  }
}

// Day and hour of every occurrence of each recurring event over a year,
// against python3-recurring-ical-events.
TEST_F(IcsPublicCalendars, RecurringEventsFallOnTheDaysAndHoursRecurringIcalEventsGives) {
  const std::vector<fs::path> files = publicCalendars();
  if (files.empty()) GTEST_SKIP() << "python3-icalendar's test calendars are missing (scripts/install-deps)";
  if (orbilo::testing::runToFile({"/usr/bin/python3", "-c", "import recurring_ical_events"}, "/dev/null") !=
      0)
    GTEST_SKIP() << "python3-recurring-ical-events is missing (scripts/install-deps)";
  const std::string script =
      (orbilo::testing::sourceDir() / "tests/appointments/ical/ics_recurrence_peer.py").string();
  const fs::path dir = orbilo::testing::freshDirectory("peer");
  int compared = 0, agreed = 0;
  std::string disagreements;
  for (const fs::path& file : files) {
    ASSERT_EQ(orbilo::testing::runToFile({"/usr/bin/python3", script, file.string()}, dir / "peer.txt"), 0);
    std::istringstream peer(orbilo::testing::fileText(dir / "peer.txt"));
    // Keyed by the title, since that is all a stored record still tells of its event: the expected
    // days with their hours, and below it the range of days to compare.
    std::map<std::string, std::set<std::string>> expected;
    std::map<std::string, std::pair<std::string, std::string>> window;
    std::string line, current;
    while (std::getline(peer, line)) {
      std::vector<std::string> f;
      std::istringstream fields(line);
      // The script's lines are split at tabs, so titles with blanks stay whole. A SERIES line
      // gives title, first and last day; each AT line after it gives one day and its hour.
      for (std::string part; std::getline(fields, part, '\t');) f.push_back(part);
      if (f[0] == "SERIES") {
        current = f[1];
        window[current] = {f[2], f[3]};
        // Creates the entry even when no AT line follows, so a series without occurrences is
        // compared too and must then be empty on this side.
        expected[current];
      } else if (f[0] == "AT") {
        expected[current].insert(f[1] + " " + f[2]);
      }
    }
    for (const auto& [summary, at] : expected) {
      // A fresh file for each series, because the whole calendar is imported again each time, cut
      // to the range of this one series.
      SetUp();
      IcsImportRequest request;
      request.fromDay = window[summary].first;
      request.toDay = window[summary].second;
      const IcsImportReport report =
          importIcs(access, appointmentFile, hours, orbilo::testing::fileText(file), request);
      // Our side: the first hour of the text on each day (a slot after the
      // first is the same occurrence), fixed appointments day by day.
      std::map<std::string, int> firstHour;
      AppointmentRecord r;
      store::StoreOps& ops = access.ops();
      if (ops.btSelect(appointmentFile, kPrimaryIndex) >= 0 && ops.btStart(appointmentFile, r.data()) == 1) {
        std::int32_t previous = -1;
        do {
          if (ops.currentRecord(appointmentFile) == previous) break;
          previous = ops.currentRecord(appointmentFile);
          // The import brings in the other events of the calendar as well; only those with this
          // title count.
          if (r.textUtf8() != summary) continue;
          const RecordKind kind = recordKindOf(r);
          if (kind == RecordKind::Appointment || kind == RecordKind::Topic) {
            // An event from 09.00 to 11.00 fills slots 10 and 11. The smallest slot of the day is
            // kept, so it counts once, with the hour it starts.
            auto [it, fresh] = firstHour.try_emplace(r.dateText(), r.slotIndexByte());
            if (!fresh) it->second = std::min(it->second, static_cast<int>(r.slotIndexByte()));
          } else if (kind == RecordKind::Fixed) {
            const FixedRule rule = *fixedRuleOf(r);
            const auto from = calendar::CalendarDay::fromSortText(request.fromDay);
            // The days are compared as text, which works because year, month and day in this order
            // sort by date. Each day of the range is put to the rule, which turns one fixed record
            // into its single occurrences.
            for (calendar::CalendarDay d = *from; d.sortText() <= request.toDay; d = d.plusDays(1))
              if (alarms::ruleOccursOn(rule, d.dateText(), d.weekday()))
                firstHour[d.sortText()] = rule.firstSlot;
          }
        } while (ops.btNext(appointmentFile, r.data()) == 1 && ops.btStatus() != store::kStatusEnd);
      }
      // Brought into the form of the peer's entries: the day, a blank, and the two digits of the
      // hour or T for the topic row. Slot 10 with its label 09.00 becomes "09".
      std::set<std::string> ours;
      for (const auto& [date, slot] : firstHour)
        ours.insert(date + " " +
                    (slot == 0 ? std::string("T") : hours[static_cast<std::size_t>(slot)].substr(0, 2)));
      ++compared;
      if (ours == at)
        ++agreed;
      else {
        std::vector<std::string> onlyHere, onlyThere;
        // set_difference needs sorted input, which std::set provides. The message then shows the
        // first entry found on one side only, and how many there are.
        std::set_difference(ours.begin(), ours.end(), at.begin(), at.end(), std::back_inserter(onlyHere));
        std::set_difference(at.begin(), at.end(), ours.begin(), ours.end(), std::back_inserter(onlyThere));
        disagreements += file.filename().string() + " „" + summary + "“: only here " +
                         (onlyHere.empty() ? "-" : onlyHere.front()) + " (" +
                         std::to_string(onlyHere.size()) + "), only there " +
                         (onlyThere.empty() ? "-" : onlyThere.front()) + " (" +
                         std::to_string(onlyThere.size()) + ")\n" + report.text();
      }
      TearDown();
    }
  }
  // If no series was compared at all, the share below would be met by 0 against 0.
  ASSERT_GT(compared, 0) << "no comparable series in the public calendars";
  std::cout << agreed << " of " << compared << " series agree\n";
  // At least 95 of 100 series must agree, reckoned in whole numbers: of 40 compared, 38 are
  // enough, as 3800 is not below 3800. The differences collected above are printed only when this
  // fails.
  EXPECT_GE(agreed * 100, compared * 95) << disagreements;
}

}  // namespace
}  // namespace orbilo::appointments::ical
