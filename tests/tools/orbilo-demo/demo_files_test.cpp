// The demo files: made with the record code, readable by the planner's
// lookups, and never touched again once they exist.

#include "tools/orbilo-demo/demo_files.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "calendar/date_clock.h"
#include "platform/codec/codec.h"
#include "records/addresses/address_record.h"
#include "records/addresses/address_store.h"
#include "records/appointments/appointment_store.h"
#include "records/appointments/record_keys.h"
#include "records/appointments/record_kinds.h"
#include "records/appointments/settings_records.h"
#include "records/fixed/fixed_appointments.h"
#include "store/access/record_access.h"
#include "tests/support/sandbox.h"
#include "tools/orbilo-demo/demo_content.h"
#include "tools/orbilo-demo/demo_days.h"

extern char** environ;

namespace orbilo::demo {
namespace {

namespace fs = std::filesystem;
using appointments::AppointmentRecord;
using appointments::RecordKind;

// Both data files with all their index files. contents() compares exactly this list, so a file
// added to a store has to be added here to be covered.
const char* const kFiles[] = {"demo.dt",      "demo.nx0",     "demo.nx1",    "adressen.dt",
                              "adressen.nx0", "adressen.nx1", "adressen.nx2"};

// Wednesday 06.03.2024, 10:00.
calendar::ManualClock wednesday() { return calendar::ManualClock({2024, 3, 6, 10, 0, 0}); }

fs::path relativeFresh(const char* hint) {
  return fs::relative(orbilo::testing::freshDirectory(hint), fs::current_path());
}

// Reads the files as raw bytes, keyed by name. A file that cannot be opened gets an empty entry,
// so the map has the same keys whatever the directory holds.
std::map<std::string, std::string> contents(const fs::path& dir) {
  std::map<std::string, std::string> out;
  for (const char* name : kFiles) {
    std::ifstream in(dir / name, std::ios::binary);
    out[name] = std::string(std::istreambuf_iterator<char>(in), {});
  }
  return out;
}

class DemoFiles : public ::testing::Test {
 protected:
  void make() {
    dir = relativeFresh("demo");
    const auto result = createDemoFiles(engine, sink, dir, clock);
    ASSERT_TRUE(result.ok()) << result.error;
    ASSERT_EQ(result.appointments, FileOutcome::Created);
    ASSERT_EQ(result.addresses, FileOutcome::Created);
  }
  // Takes the name without extension, "demo" or "adressen". The caller closes the handle with
  // recClose.
  int open(const char* name) {
    const int h = access.recOpen((dir / name).string());
    EXPECT_GT(h, 0) << name;
    return h;
  }
  // Looks a record up by its primary key. The same buffer serves both ways: it carries the key
  // into recRead and holds the whole record afterwards.
  AppointmentRecord read(int h, const std::string& key) {
    AppointmentRecord rec;
    rec.setPrimaryKey(key);
    // select gives 0 while no record is current yet; -1 means a damaged index.
    EXPECT_GE(access.select(h, appointments::kPrimaryIndex), 0);
    EXPECT_EQ(access.recRead(h, rec.data()), 1) << key;
    return rec;
  }
  // Walks the file in primary key order from recFirst on. A record is kept before recNext
  // overwrites the buffer, and the walk stops when recNext does not give 1 or the status says the
  // end was reached, so the buffer is not added again there.
  std::vector<AppointmentRecord> all(int h) {
    std::vector<AppointmentRecord> out;
    AppointmentRecord rec;
    EXPECT_GE(access.select(h, appointments::kPrimaryIndex), 0);
    if (access.recFirst(h, rec.data()) != 1) return out;
    do out.push_back(rec);
    while (access.recNext(h, rec.data()) == 1 && access.status() != store::kStatusEnd);
    return out;
  }

  calendar::ManualClock clock = wednesday();
  store::StoreEngine engine;
  store::RecordingSink sink;
  // Built from engine and sink, so it has to stay declared after them: members are constructed in
  // declaration order and destroyed in reverse.
  store::RecordAccess access{engine, sink, [] { return 11; }};
  fs::path dir;
};

TEST_F(DemoFiles, AppointmentFileHoldsTheDivisionNamesAndAFortnight) {
  make();
  const int h = open("demo");
  EXPECT_EQ(appointments::timeDivisionTextsOf(read(h, "**ZEITRAUM")),
            (appointments::TimeDivisionTexts{"1.00", "08.00", "17.00"}));
  for (int code = 851; code <= 855; ++code)
    EXPECT_FALSE(read(h, appointments::objectNameKey(code)).text().empty()) << code;

  // The keys are sort days (yyyymmdd), whose text order is date order; that makes the first and
  // last entries of the map the earliest and latest day.
  std::map<std::string, int> perDay;  // working day -> appointments
  int topics = 0, notes = 0, fixed = 0, alarms = 0;
  for (const auto& rec : all(h)) {
    const RecordKind kind = appointments::recordKindOf(rec);
    if (kind == RecordKind::Appointment) ++perDay[rec.dateText()];
    topics += kind == RecordKind::Topic;
    notes += kind == RecordKind::Note;
    fixed += kind == RecordKind::Fixed;
    alarms += rec.alarmWord() != 0;
  }
  // 28.02. to 13.03.2024 hold eleven working days.
  EXPECT_EQ(perDay.size(), 11u);
  // Seven days either side of the clock's 6 March, across the leap day: 28 and 29 February and 1
  // March, then 4 to 8 March, then 11 to 13 March, which is 3 + 5 + 3 = 11 days.
  EXPECT_EQ(perDay.begin()->first, "20240228");
  EXPECT_EQ(perDay.rbegin()->first, "20240313");
  EXPECT_GT(topics, 5);
  EXPECT_GT(notes, 5);
  EXPECT_EQ(fixed, 5);
  EXPECT_GE(alarms, 3);
  // The key is the sort day 20240306, the object 851 padded to four digits and the slot label; the
  // note of the same slot has an N after it.
  EXPECT_EQ(read(h, "202403060851Thema").textUtf8(), "Quartalsabrechnung fertigstellen");
  EXPECT_EQ(read(h, "202403060851ThemaN").textUtf8(), "Abgabe bis Freitag an die KV");
  EXPECT_TRUE(sink.messages.empty());
  access.recClose(h);
}

TEST_F(DemoFiles, FixedAppointmentsAndBirthdaysShowOnTheirDays) {
  make();
  const int h = open("demo");
  calendar::DateCalc date;
  AppointmentRecord work;
  const alarms::FixedLookup lookup{access, h, date, work};
  // A hit gives 1 and leaves the record found in work, which the next line reads; 0 means no fixed
  // appointment covers that day, object and slot.
  EXPECT_EQ(alarms::fixedAppointmentOn(lookup, "06.03.2024", 851, 5), 1);
  EXPECT_EQ(work.textUtf8(), "Mittagspause");
  EXPECT_EQ(alarms::fixedAppointmentOn(lookup, "09.03.2024", 851, 5), 0) << "Saturday";
  EXPECT_EQ(alarms::fixedAppointmentOn(lookup, "11.03.2024", 856, 2), 1);
  EXPECT_EQ(work.textUtf8(), "Teambesprechung");
  EXPECT_NE(work.alarmWord(), 0u);
  access.recClose(h);

  const int a = open("adressen");
  addresses::AddressRecord current;
  // Asks for 2027, three years past the clock the files were made with, so birthdays have to show
  // in later years too. The names come back in code page 1252 and are converted to compare with
  // the UTF-8 literals below.
  const auto names = [&](int month, int day) {
    std::vector<std::string> utf8;
    for (const auto& n : addresses::birthdaysOn(access, a, current, 2027, month, day))
      utf8.push_back(codec::cp1252ToUtf8(n));
    return utf8;
  };
  EXPECT_EQ(names(3, 6), (std::vector<std::string>{"Berger, Anna"}));
  EXPECT_EQ(names(3, 7), (std::vector<std::string>{"Hoffmann, Jörg", "Zander, Paul"}));
  EXPECT_EQ(names(3, 9), (std::vector<std::string>{"Keller, Sabine"}));
  EXPECT_TRUE(sink.messages.empty());
  access.recClose(a);
}

TEST_F(DemoFiles, SecondRunKeepsTheUsersChanges) {
  make();
  const int h = open("demo");
  AppointmentRecord work = read(h, "880");
  ASSERT_TRUE(work.setTextUtf8("Dr. Umbenannt"));
  AppointmentRecord probe;
  ASSERT_EQ(appointments::writeOrAdd(access, h, work, probe), 1);
  // Closed before the bytes are taken, so the comparison below starts from files no handle is
  // working on.
  access.recClose(h);
  const auto before = contents(dir);

  // Moves the clock from 6 March to 15 April, past the whole fortnight of the demo. A run that
  // refreshed the appointments for the current date would change the files here.
  clock.advance(std::chrono::hours(24 * 40));
  const auto again = createDemoFiles(engine, sink, dir, clock);
  EXPECT_TRUE(again.ok());
  EXPECT_EQ(again.appointments, FileOutcome::Kept);
  EXPECT_EQ(again.addresses, FileOutcome::Kept);
  // A plain comparison inside EXPECT_TRUE, because EXPECT_EQ would print the binary contents of
  // both maps on failure.
  EXPECT_TRUE(contents(dir) == before) << "no byte of the files changed";
  const int h2 = open("demo");
  EXPECT_EQ(read(h2, "880").textUtf8(), "Dr. Umbenannt");
  access.recClose(h2);
}

TEST_F(DemoFiles, FailedCreationRemovesOnlyWhatItMade) {
  // make() asserts success, so this test prepares its directory itself. The foreign index file is
  // put there first and stands in the way of the address store.
  dir = relativeFresh("teilweise");
  { std::ofstream(dir / "adressen.nx1") << "fremd"; }
  const auto result = createDemoFiles(engine, sink, dir, clock);
  EXPECT_FALSE(result.ok());
  // The two stores succeed or fail separately: the finished appointment file stays although the
  // address file could not be made.
  EXPECT_EQ(result.appointments, FileOutcome::Created);
  EXPECT_EQ(result.addresses, FileOutcome::Failed);
  EXPECT_EQ(result.error, "Die Adressen-Datei konnte nicht angelegt werden.");
  EXPECT_FALSE(fs::exists(dir / "adressen.dt")) << "a later run must not keep a half-made file";
  EXPECT_FALSE(fs::exists(dir / "adressen.nx0"));
  // The file that was there before the run must survive the cleanup with its content.
  std::ifstream in(dir / "adressen.nx1");
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "fremd");
}

// The tool itself, as `make run` calls it; in `cwd` when one is given.
int runTool(const std::vector<std::string>& args, const fs::path& out, const fs::path& cwd = {}) {
  std::vector<char*> argv;
  std::string tool = ORBILO_DEMO_TOOL;
  argv.push_back(tool.data());
  // argv needs writable character pointers, so they point into this copy. It must neither change
  // nor go away before posix_spawn has returned.
  std::vector<std::string> copy = args;
  for (auto& a : copy) argv.push_back(a.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  // File actions run in the order they were added, so the output file is opened before the
  // directory changes and a relative out still refers to the caller's directory.
  if (!cwd.empty()) posix_spawn_file_actions_addchdir_np(&actions, cwd.c_str());
  pid_t pid = 0;
  // posix_spawn does not search PATH, and the tool's path is resolved after the change of
  // directory, so it has to be absolute when cwd is given.
  const int rc = posix_spawn(&pid, tool.c_str(), &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (rc != 0) return -1;
  int status = 0;
  waitpid(pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::string fileText(const fs::path& p) {
  std::ifstream in(p);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

TEST(DemoTool, MakesTheFilesOnceAndKeepsThemAfterwards) {
  // "neu" does not exist yet, so the tool has to create the directory as well as the files.
  const fs::path dir = orbilo::testing::freshDirectory("werkzeug") / "neu";
  const fs::path out = orbilo::testing::freshDirectory("ausgabe") / "out.txt";
  ASSERT_EQ(runTool({dir.string()}, out), 0);
  EXPECT_EQ(fileText(out), "demo.dt: angelegt\nadressen.dt: angelegt\n");
  for (const char* name : kFiles) EXPECT_TRUE(fs::exists(dir / name)) << name;
  const auto before = contents(dir);

  // The output file is truncated on each run, so the text compared next comes from the second run
  // alone.
  ASSERT_EQ(runTool({dir.string()}, out), 0);
  EXPECT_EQ(fileText(out),
            "demo.dt: vorhanden, bleibt unverändert\nadressen.dt: vorhanden, bleibt unverändert\n");
  EXPECT_TRUE(contents(dir) == before);

  EXPECT_EQ(runTool({}, out), 2);
}

struct OptionCase {
  std::vector<std::string> args;
  int exitCode;
  bool showsUsage;  // the usage on standard output
};

// Help and wrong options are settled before anything is made: the directory
// the tool runs in stays empty, and no directory named after an option appears.
TEST(DemoTool, HelpAndUnknownOptionsTouchNothing) {
  // Help wins even with a directory named beside it, while an unknown option is refused before or
  // after a directory, and so is a second directory.
  const std::vector<OptionCase> cases{
      {{"--help"}, 0, true},        {{"--hilfe"}, 0, true},     {{"--hilfe", "ziel"}, 0, true},
      {{"--unbekannt"}, 2, false},  {{"-x", "ziel"}, 2, false}, {{"ziel", "--unbekannt"}, 2, false},
      {{"ziel", "zwei"}, 2, false},
  };
  for (const OptionCase& c : cases) {
    const fs::path cwd = orbilo::testing::freshDirectory("optionen");
    // Kept outside cwd, because the output file itself would make that directory fail the is_empty
    // check.
    const fs::path out = orbilo::testing::freshDirectory("ausgabe") / "out.txt";
    std::string shown;
    for (const auto& a : c.args) shown += a + " ";
    EXPECT_EQ(runTool(c.args, out, cwd), c.exitCode) << shown;
    EXPECT_TRUE(fs::is_empty(cwd)) << shown;
    // Checked in both directions: a refused call must not begin its standard output with the
    // usage.
    EXPECT_EQ(fileText(out).starts_with("Aufruf: orbilo-demo"), c.showsUsage) << shown;
  }
}

TEST(DemoTool, DoubleDashLetsADirectoryBeginWithADash) {
  const fs::path cwd = orbilo::testing::freshDirectory("strich");
  const fs::path out = orbilo::testing::freshDirectory("ausgabe") / "out.txt";
  // Without the leading "--" an argument such as "-x" is refused as an option, as the cases above
  // show.
  ASSERT_EQ(runTool({"--", "-termine"}, out, cwd), 0);
  EXPECT_TRUE(fs::exists(cwd / "-termine" / "demo.dt"));
}

}  // namespace
}  // namespace orbilo::demo
