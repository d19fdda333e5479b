// The sync as a user runs it (orbilo-termine sync) against a real CalDAV
// server: Radicale on 127.0.0.1, started here with a config of its own, and
// python3-caldav playing the phone that edits the same calendar.
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <random>
#include <regex>
#include <set>
#include <sstream>
#include <thread>

#include "calendar/date_calc.h"
#include "records/appointments/appointment_store.h"
#include "records/appointments/record_keys.h"
#include "records/appointments/settings_records.h"
#include "store/access/message_sink.h"
#include "store/access/record_access.h"
#include "store/access/record_walk.h"
#include "store/engine/store_engine.h"
#include "tests/appointments/sync/radicale_server.h"
#include "tests/support/appointment_writer.h"
#include "tests/support/run_program.h"
#include "tests/support/sandbox.h"

extern char** environ;

namespace orbilo::appointments {
namespace {

namespace fs = std::filesystem;

// The index is the slot number the tests pass to put() and remove(): 0 is the topic line, and slot
// n from 1 on is the hour 7 + n, so slot 2 is 09.00 and slot 10, the last, is 17.00. Expected
// values throughout the tests rest on this order.
const std::vector<std::string> kLabels = {"Thema", "08.00", "09.00", "10.00", "11.00", "12.00",
                                          "13.00", "14.00", "15.00", "16.00", "17.00"};

// What one run of the sync left behind: its exit code and its output, standard and error together.
// The scenarios below expect 0 for a plain success, 1 when something was in conflict or skipped,
// and 2 for an error that stopped the sync.
struct Ran {
  int code = -1;
  std::string out;
};

// One user's machine: a HOME of its own, an appointment file, the password file.
class Machine {
 public:
  // Builds a machine that is ready for its first sync. The password file gets mode 0600 because
  // the sync refuses one that others may read, and the time division record is written before any
  // appointment, with the same first and last hour as kLabels.
  explicit Machine(const std::string& name) : home_(testing::freshDirectory(name)) {
    password_ = home_ / "passwort";
    std::ofstream(password_) << "geheim\n";
    ::chmod(password_.c_str(), 0600);
    base_ = (home_ / "termine").string();
    EXPECT_EQ(createAppointmentStore(engine_, base_), 1);
    withFile([&](testing::AppointmentWriter&) {
      AppointmentRecord work, probe;
      makeTimeDivisionRecord(work, {"1.00", "08.00", "17.00"});
      EXPECT_EQ(writeOrAdd(access_, handle_, work, probe), 1);
    });
  }

  // Opens the appointment file for writing around `edit`, as the planner would.
  void withFile(const std::function<void(testing::AppointmentWriter&)>& edit) {
    // handle_ is valid only while `edit` runs, so code that uses it belongs inside a withFile()
    // call, and such calls must not be nested. A failed ASSERT or a plain return inside `edit`
    // leaves only the lambda, and the close below still happens. It has to: the sync runs as a
    // process of its own and refuses a file that is still open for writing.
    handle_ = access_.recOpen(base_);
    ASSERT_GT(handle_, 0);
    testing::AppointmentWriter writer(access_, handle_, kLabels);
    edit(writer);
    EXPECT_EQ(access_.recClose(handle_), 1);
    handle_ = 0;
  }

  // Writes one appointment into a slot, or replaces the text already there: the scenarios call it
  // twice for the same day and slot to change a text. put("20270104", 2, "Zahnarzt") gives the
  // 09.00 appointment of that day.
  void put(const std::string& sortDay, int slot, const std::string& text, int object = 851) {
    withFile([&](testing::AppointmentWriter& w) {
      w.appointment(sortDay, kLabels[static_cast<std::size_t>(slot)], slot, text, kPriorityNormal, 0, object,
                    false);
    });
  }

  void remove(const std::string& sortDay, int slot, int object = 851) {
    withFile([&](testing::AppointmentWriter&) {
      AppointmentRecord rec;
      // The key is day, object code and label in one string, so the same day and slot can be taken
      // once per object. For slot 3 on 20270105 the label part is 10.00.
      rec.setPrimaryKey(sortDay + objectCodeText(object) + kLabels[static_cast<std::size_t>(slot)]);
      ASSERT_EQ(access_.select(handle_, kPrimaryIndex), 0);
      // The delete below is given no key: it acts on the record this search has just found, so
      // nothing may move the position in between.
      ASSERT_EQ(access_.recFind(handle_, rec.data()), 1);
      ASSERT_EQ(access_.ops().btDelete(handle_), 1);
      ASSERT_EQ(access_.ops().btSync(handle_), 1);
    });
  }

  // A sync killed while it wrote leaves the file marked as not closed: the
  // planner repairs it when it opens the file, and so does this.
  void repairIfLeftOpen() {
    // Probes first and repairs only a file marked as left open, so calling this after a sync that
    // had finished or not yet begun to write changes nothing.
    if (engine_.probe(base_).state == store::StoreState::LeftOpen) {
      EXPECT_EQ(engine_.btRepair(base_), 1) << engine_.btError();
    }
  }

  // "yyyymmdd label text" of every appointment of `object`, in key order.
  std::vector<std::string> appointments(int object = 851) {
    std::vector<std::string> out;
    withFile([&](testing::AppointmentWriter&) {
      AppointmentRecord rec;
      // "0" sorts before any key that starts with a year, so the search lands on the first dated
      // record or an earlier one, and the walk goes forward from there. A search that finds
      // nothing means an empty list.
      rec.setPrimaryKey("0");
      ASSERT_GE(access_.select(handle_, kPrimaryIndex), 0);
      if (access_.recFind(handle_, rec.data()) != 1) return;
      do {
        const std::string text = rec.primaryKey();
        const auto key = parseDatedKey(text);
        // Passes over notes, other objects and keys that are not dated ones. Fixed appointments do
        // not show up in this list either, as the scenario with "Teamsitzung" relies on.
        if (key && !key->note && key->objectCode == object)
          out.push_back(key->day.sortText() + " " + std::string(key->label) + " " + rec.textUtf8());
      } while (store::stepForward(access_, handle_, rec.data()));
    });
    return out;
  }

  std::vector<std::string> syncArgs(const std::string& url, const std::string& calendar,
                                    const std::vector<std::string>& more = {}) const {
    std::vector<std::string> args = {
        ORBILO_TERMINE,    "sync", base_, "--url", url, "--benutzer", "anna", "--passwort-datei",
        password_.string()};
    // An empty calendar name leaves the option out altogether. Extra arguments go last, which is
    // how the tests add --objekt.
    if (!calendar.empty()) args.insert(args.end(), {"--kalender", calendar});
    args.insert(args.end(), more.begin(), more.end());
    return args;
  }

  // Runs `f` with HOME and the XDG directories of this machine.
  template <typename F>
  auto withHome(const F& f) {
    // The sync inherits the environment of this test process, so the variables are changed here
    // for as long as `f` runs. The XDG directories are set along with HOME, because values from
    // the user's own session would otherwise lead the sync to state outside this machine.
    const struct {
      const char* name;
      fs::path value;
    } vars[] = {
        {"HOME", home_}, {"XDG_CONFIG_HOME", home_ / ".config"}, {"XDG_DATA_HOME", home_ / ".local/share"}};
    std::vector<std::pair<std::string, std::string>> saved;
    for (const auto& v : vars) {
      saved.emplace_back(v.name, std::getenv(v.name) ? std::getenv(v.name) : "");
      ::setenv(v.name, v.value.c_str(), 1);
    }
    // The result is held until the old values are back. `f` therefore has to return something; a
    // process it starts keeps the environment it was started with, even after the values change
    // back.
    auto result = f();
    for (const auto& [name, value] : saved) ::setenv(name.c_str(), value.c_str(), 1);
    return result;
  }

  Ran sync(const std::string& url, const std::string& calendar, const std::vector<std::string>& more = {}) {
    // The same file serves each run of this machine, so the text is read into the result at once,
    // before a later sync can overwrite it.
    const fs::path out = home_ / "sync.out";
    Ran r;
    r.code = withHome([&] {
      return testing::runToFile(syncArgs(url, calendar, more), out, testing::ErrorOutput::IntoTheFile);
    });
    r.out = testing::fileText(out);
    return r;
  }

  void putFixed(const FixedRule& rule, const std::string& text) {
    withFile([&](testing::AppointmentWriter& w) { w.fixed(rule, text); });
  }

  // The appointment file taken to another machine: copied into a fresh HOME
  // without any sync state, with its identity file or without it. This
  // machine works there from now on.
  void copyToAnotherMachine(const std::string& name, bool withIdentityFile) {
    // The state of earlier syncs stays in the old home, so the next sync has only the appointment
    // file, the calendar and perhaps the identity file to go by. The file keeps its name, and
    // copy_file carries over the 0600 mode of the password file. Members change only after all the
    // copying, since the copies still read from the old paths.
    const fs::path home = testing::freshDirectory(name);
    const std::string base = (home / fs::path(base_).filename()).string();
    std::vector<std::string> exts = {".dt", ".nx0", ".nx1"};
    if (withIdentityFile) exts.emplace_back(".uid");
    for (const std::string& ext : exts) fs::copy_file(base_ + ext, base + ext);
    fs::copy_file(password_, home / "passwort");
    home_ = home;
    base_ = base;
    password_ = home / "passwort";
  }

  void rename(const std::string& newName) {
    // HOME stays the same, so unlike after a copy the state of the earlier sync is still within
    // reach; only the name it was made under no longer fits.
    const std::string newBase = (home_ / newName).string();
    for (const char* ext : {".dt", ".nx0", ".nx1"}) fs::rename(base_ + ext, newBase + ext);
    base_ = newBase;  // the identity file stays behind, under the old name
  }

  [[nodiscard]] const fs::path& home() const { return home_; }
  [[nodiscard]] const std::string& base() const { return base_; }
  [[nodiscard]] const fs::path& passwordFile() const { return password_; }

 private:
  fs::path home_, password_;
  std::string base_;
  store::StoreEngine engine_;
  store::RecordingSink sink_;
  // Built from engine_ and sink_, which therefore have to be declared before it. The function
  // reports the number of labels, 11, topic line included.
  store::RecordAccess access_{engine_, sink_, [] { return static_cast<int>(kLabels.size()); }};
  // 0 while the file is closed.
  int handle_ = 0;
};

// Gives each test a server of its own with an empty store. When the tools are missing or the
// server does not come up, the skip in SetUp() keeps the test body from running, so the bodies can
// rely on server.root().
class CalDavSync : public ::testing::Test {
 public:
  void SetUp() override {
    std::string why;
    if (!server.start(why)) GTEST_SKIP() << why;
  }

  // The phone's view: "UID<TAB>SUMMARY<TAB>START<TAB>END" lines, sorted.
  std::vector<std::string> phone(const std::string& calendar, const std::vector<std::string>& command) {
    return testing::phone(server, calendar, command);
  }

  // Summary and times of the phone's events, without the UIDs.
  std::vector<std::string> phoneEvents(const std::string& calendar) {
    std::vector<std::string> out;
    // The lines come sorted by their UID, which can differ from run to run. Cutting it off breaks
    // that order, so they are sorted again by summary and time before any comparison.
    for (const std::string& line : phone(calendar, {"list"})) out.push_back(line.substr(line.find('\t') + 1));
    std::sort(out.begin(), out.end());
    return out;
  }

  std::string uidOf(const std::string& calendar, const std::string& summary) {
    // The tabs on both sides make the whole summary match: "Zahnarzt" does not find "Zahnarzt Dr.
    // Weiß". With two events of the same summary the first line wins. A missing one fails the test
    // and gives an empty UID.
    for (const std::string& line : phone(calendar, {"list"}))
      if (line.find("\t" + summary + "\t") != std::string::npos) return line.substr(0, line.find('\t'));
    ADD_FAILURE() << summary << " is not on the server";
    return {};
  }

  testing::Radicale server;
};

// Each row: what happens on the machine and on the phone after a first sync
// of "Zahnarzt" (04.01.2027 09.00) and "Frisör" (05.01.2027 10.00), then
// the second sync's exit code and what both sides hold after it.
TEST_F(CalDavSync, ScenariosBetweenTheFileAndThePhone) {
  // The change gets the fixture for edits on the phone, the machine for edits in the file, and the
  // name of the calendar that belongs to this row alone. Both expected lists are compared whole
  // and in order: the server's sorted by summary, the file's by key.
  struct Row {
    const char* what;
    std::function<void(CalDavSync&, Machine&, const std::string&)> change;
    int code;
    std::vector<std::string> server;  // SUMMARY START END
    std::vector<std::string> file;    // yyyymmdd label text
    // Must appear in the second sync's output exactly once, so it has to be long enough not to
    // match the line of another appointment.
    const char* report;               // a line the report holds
    bool settled = true;              // a third sync finds nothing to do; else it names `report` again
  };
  const Row rows[] = {
      {"nothing changed",
       [](CalDavSync&, Machine&, const std::string&) {},
       0,
       {"Frisör\t20270105T1000\t20270105T1100", "Zahnarzt\t20270104T0900\t20270104T1000"},
       {"20270104 09.00 Zahnarzt", "20270105 10.00 Frisör"},
       "0 hochgeladen, 0 geändert, 0 gelöscht, 0 übernommen, 0 Konflikte"},
      {"new in the file",
       [](CalDavSync&, Machine& m, const std::string&) { m.put("20270106", 1, "Neu hier"); },
       0,
       {"Frisör\t20270105T1000\t20270105T1100", "Neu hier\t20270106T0800\t20270106T0900",
        "Zahnarzt\t20270104T0900\t20270104T1000"},
       {"20270104 09.00 Zahnarzt", "20270105 10.00 Frisör", "20270106 08.00 Neu hier"},
       "hochgeladen: „Neu hier“ 06.01.2027 08.00–09.00"},
      {"new on the phone",
       [](CalDavSync& t, Machine&, const std::string& c) {
         // An event of two hours fills two slots, 14.00 and 15.00, so the file lists it twice
         // while the server keeps one event. The other way round, neighbouring slots with the same
         // text go up as a single event, as the later row with 08.00 and 09.00 shows.
         t.phone(c, {"add", "telefon-1", "Vom Telefon", "20270107T1400", "20270107T1600"});
       },
       0,
       {"Frisör\t20270105T1000\t20270105T1100", "Vom Telefon\t20270107T1400\t20270107T1600",
        "Zahnarzt\t20270104T0900\t20270104T1000"},
       {"20270104 09.00 Zahnarzt", "20270105 10.00 Frisör", "20270107 14.00 Vom Telefon",
        "20270107 15.00 Vom Telefon"},
       "übernommen: „Vom Telefon“ 07.01.2027 14.00–16.00"},
      {"text changed in the file",
       [](CalDavSync&, Machine& m, const std::string&) { m.put("20270104", 2, "Zahnarzt Dr. Weiß"); },
       0,
       {"Frisör\t20270105T1000\t20270105T1100", "Zahnarzt Dr. Weiß\t20270104T0900\t20270104T1000"},
       {"20270104 09.00 Zahnarzt Dr. Weiß", "20270105 10.00 Frisör"},
       "geändert: „Zahnarzt Dr. Weiß“"},
      {"text changed on the phone",
       [](CalDavSync& t, Machine&, const std::string& c) {
         // Editing by UID keeps the event's identity, so the sync has to report a change and not a
         // deletion with a new event beside it.
         t.phone(c, {"edit", t.uidOf(c, "Frisör"), "Friseur"});
       },
       0,
       {"Friseur\t20270105T1000\t20270105T1100", "Zahnarzt\t20270104T0900\t20270104T1000"},
       {"20270104 09.00 Zahnarzt", "20270105 10.00 Friseur"},
       "übernommen: „Friseur“"},
      {"moved to another day and slot on the phone",
       [](CalDavSync& t, Machine&, const std::string& c) {
         // The new day and slot give the appointment another key in the file. The expected list
         // has it once, so the old record must go when the new one is written.
         t.phone(c, {"move", t.uidOf(c, "Zahnarzt"), "20270108T1500", "20270108T1600"});
       },
       0,
       {"Frisör\t20270105T1000\t20270105T1100", "Zahnarzt\t20270108T1500\t20270108T1600"},
       {"20270105 10.00 Frisör", "20270108 15.00 Zahnarzt"},
       "übernommen: „Zahnarzt“ 08.01.2027"},
      {"deleted in the file",
       [](CalDavSync&, Machine& m, const std::string&) { m.remove("20270105", 3); },
       0,
       {"Zahnarzt\t20270104T0900\t20270104T1000"},
       {"20270104 09.00 Zahnarzt"},
       "gelöscht: „Frisör“"},
      {"deleted on the phone",
       [](CalDavSync& t, Machine&, const std::string& c) {
         t.phone(c, {"delete", t.uidOf(c, "Zahnarzt")});
       },
       0,
       {"Frisör\t20270105T1000\t20270105T1100"},
       {"20270105 10.00 Frisör"},
       "übernommen: im Kalender gelöscht"},
      {"changed on both sides: the later change wins, the other is kept",
       [](CalDavSync& t, Machine& m, const std::string& c) {
         m.put("20270105", 3, "Frisör hier");
         // The wait is longer than a second because iCalendar times count whole seconds; with
         // less, both changes could carry the same time and neither would be the later one.
         std::this_thread::sleep_for(std::chrono::milliseconds(1100));  // the phone's change is the later one
         t.phone(c, {"edit", t.uidOf(c, "Frisör"), "Frisör am Telefon"});
       },
       1,
       {"Frisör am Telefon\t20270105T1000\t20270105T1100", "Zahnarzt\t20270104T0900\t20270104T1000"},
       {"20270104 09.00 Zahnarzt", "20270105 10.00 Frisör am Telefon"},
       "Konflikt: „Frisör hier“ 05.01.2027 10.00–11.00: hier und im Kalender geändert; die Fassung des "
       "Kalenders"},
      {"changed on both sides, the file's change in the second of the last upload: the phone's still wins",
       [](CalDavSync& t, Machine& m, const std::string& c) {
         // A quick first sync: the file's change falls in the second its
         // versions went up in, which the next upload's LAST-MODIFIED passes.
         const fs::path dt = m.base() + ".dt";
         // Taken before the edit and put back after it, so the file's content is new while its
         // time still says the moment before. The phone's edit follows more than a second later
         // and has to win on time, with the file's text still named as the losing side.
         const auto uploaded = fs::last_write_time(dt);
         m.put("20270105", 3, "Frisör hier");
         fs::last_write_time(dt, uploaded);
         std::this_thread::sleep_for(std::chrono::milliseconds(1100));
         t.phone(c, {"edit", t.uidOf(c, "Frisör"), "Frisör am Telefon"});
       },
       1,
       {"Frisör am Telefon\t20270105T1000\t20270105T1100", "Zahnarzt\t20270104T0900\t20270104T1000"},
       {"20270104 09.00 Zahnarzt", "20270105 10.00 Frisör am Telefon"},
       "Konflikt: „Frisör hier“ 05.01.2027 10.00–11.00: hier und im Kalender geändert; die Fassung des "
       "Kalenders"},
      {"changed on both sides, the file's change the later one",
       [](CalDavSync& t, Machine& m, const std::string& c) {
         // The same two edits as above in the other order, so now the file's text must win and go
         // up to the server. The phone's text survives in the report alone.
         t.phone(c, {"edit", t.uidOf(c, "Frisör"), "Frisör am Telefon"});
         std::this_thread::sleep_for(std::chrono::milliseconds(1100));
         m.put("20270105", 3, "Frisör hier");
       },
       1,
       {"Frisör hier\t20270105T1000\t20270105T1100", "Zahnarzt\t20270104T0900\t20270104T1000"},
       {"20270104 09.00 Zahnarzt", "20270105 10.00 Frisör hier"},
       "die hiesige Fassung ist die spätere und gilt, die des Kalenders („Frisör am Telefon“"},
      {"a neighbouring slot given the same text: one longer event, no duplicate",
       [](CalDavSync&, Machine& m, const std::string&) { m.put("20270104", 1, "Zahnarzt"); },
       0,
       {"Frisör\t20270105T1000\t20270105T1100", "Zahnarzt\t20270104T0800\t20270104T1000"},
       {"20270104 08.00 Zahnarzt", "20270104 09.00 Zahnarzt", "20270105 10.00 Frisör"},
       "geändert: „Zahnarzt“"},
      {"the file renamed between syncs (its identity file left behind)",
       [](CalDavSync&, Machine& m, const std::string&) { m.rename("praxis"); },
       0,
       {"Frisör\t20270105T1000\t20270105T1100", "Zahnarzt\t20270104T0900\t20270104T1000"},
       {"20270104 09.00 Zahnarzt", "20270105 10.00 Frisör"},
       "0 hochgeladen, 0 geändert, 0 gelöscht"},
      {"the file copied to another machine without its identity file: the calendar's events recognised",
       [](CalDavSync& t, Machine& m, const std::string& c) {
         // These times lie off the hourly slots. The file can show the event only as 14.00 and
         // 15.00, yet the server must still hold 14.10 to 15.20 afterwards: recognising an event
         // must not send it back rounded to slots.
         t.phone(c, {"add", "telefon-1", "Vom Telefon", "20270107T1410", "20270107T1520"});
         // A weekly series whose instance of 11 January moves to the 12th at 15.00 and whose
         // instance of the 18th is cancelled. The server lists it as two entries, the series and
         // the moved instance, while the file holds each remaining date on its own.
         t.phone(c, {"series", "serie-1", "Gymnastik", "20270104T1600", "20270104T1700", "20270111T1600",
                     "20270112T1500", "20270118T1600"});
         // Slot 4 is 11.00, which gives the 11.00 to 12.00 event expected on the server.
         m.putFixed(FixedRule{851, 0x01, "20270104", "20270201", 1, 4, 4}, "Teamsitzung");
         // This extra sync brings the additions to both sides before the copy is made. The copy
         // then meets Zahnarzt, Frisör and the three appointments added here, the five that the
         // report counts, and must neither upload nor fetch any of them again.
         ASSERT_EQ(m.sync(t.server.root(), c).code, 0);
         m.copyToAnotherMachine("kopie-ohne-uid", false);
       },
       0,
       {"Frisör\t20270105T1000\t20270105T1100", "Gymnastik\t20270104T1600\t20270104T1700",
        "Gymnastik\t20270112T1500\t20270112T1600", "Teamsitzung\t20270104T1100\t20270104T1200",
        "Vom Telefon\t20270107T1410\t20270107T1520", "Zahnarzt\t20270104T0900\t20270104T1000"},
       {"20270104 09.00 Zahnarzt", "20270104 16.00 Gymnastik", "20270105 10.00 Frisör",
        "20270107 14.00 Vom Telefon", "20270107 15.00 Vom Telefon", "20270112 15.00 Gymnastik",
        "20270125 16.00 Gymnastik", "20270201 16.00 Gymnastik", "20270208 16.00 Gymnastik"},
       "0 hochgeladen, 0 geändert, 0 gelöscht, 0 übernommen, 0 Konflikte, 0 übersprungen.\n5 Termine"},
      {"the file copied to another machine with its identity file",
       [](CalDavSync&, Machine& m, const std::string&) { m.copyToAnotherMachine("kopie-mit-uid", true); },
       0,
       {"Frisör\t20270105T1000\t20270105T1100", "Zahnarzt\t20270104T0900\t20270104T1000"},
       {"20270104 09.00 Zahnarzt", "20270105 10.00 Frisör"},
       "0 hochgeladen, 0 geändert, 0 gelöscht, 0 übernommen, 0 Konflikte, 0 übersprungen."},
      {"copied without its identity file and changed there before its first sync",
       [](CalDavSync&, Machine& m, const std::string&) {
         // The copy is edited before its first sync there, so no earlier state tells which side
         // changed. The differing text at 09.00 counts as a conflict, hence exit code 1, and the
         // file wins because it was written last. "Neu dort" has no counterpart in the calendar
         // and simply goes up.
         m.copyToAnotherMachine("kopie-geaendert", false);
         m.put("20270104", 2, "Zahnarzt Dr. Weiß");
         m.put("20270106", 1, "Neu dort");
       },
       1,
       {"Frisör\t20270105T1000\t20270105T1100", "Neu dort\t20270106T0800\t20270106T0900",
        "Zahnarzt Dr. Weiß\t20270104T0900\t20270104T1000"},
       {"20270104 09.00 Zahnarzt Dr. Weiß", "20270105 10.00 Frisör", "20270106 08.00 Neu dort"},
       "Konflikt: „Zahnarzt Dr. Weiß“ 04.01.2027 09.00–10.00: hier und im Kalender geändert; die hiesige "
       "Fassung ist die spätere und gilt"},
      {"copied with its identity file and changed there before its first sync",
       [](CalDavSync&, Machine& m, const std::string&) {
         // Same edits as in the row before, and the same outcome expected: the identity file says
         // which event belongs to which appointment, but not which side has changed.
         m.copyToAnotherMachine("kopie-mit-uid-geaendert", true);
         m.put("20270104", 2, "Zahnarzt Dr. Weiß");
         m.put("20270106", 1, "Neu dort");
       },
       1,
       {"Frisör\t20270105T1000\t20270105T1100", "Neu dort\t20270106T0800\t20270106T0900",
        "Zahnarzt Dr. Weiß\t20270104T0900\t20270104T1000"},
       {"20270104 09.00 Zahnarzt Dr. Weiß", "20270105 10.00 Frisör", "20270106 08.00 Neu dort"},
       "Konflikt: „Zahnarzt Dr. Weiß“ 04.01.2027 09.00–10.00: hier und im Kalender geändert; die hiesige "
       "Fassung ist die spätere und gilt"},
      {"copied without its identity file while the calendar holds an appointment twice: both stay",
       [](CalDavSync& t, Machine& m, const std::string& c) {
         // A second event with the same text and time but a UID of its own. One slot in the file
         // cannot stand for both, so one is skipped and neither is deleted. Nothing resolves this
         // by itself, so the third sync names it again and exits with 1, which is what the false
         // at the end of the row says.
         t.phone(c, {"add", "telefon-doppelt", "Zahnarzt", "20270104T0900", "20270104T1000"});
         m.copyToAnotherMachine("kopie-doppelt", false);
       },
       1,
       {"Frisör\t20270105T1000\t20270105T1100", "Zahnarzt\t20270104T0900\t20270104T1000",
        "Zahnarzt\t20270104T0900\t20270104T1000"},
       {"20270104 09.00 Zahnarzt", "20270105 10.00 Frisör"},
       "übersprungen: „Zahnarzt“ 04.01.2027 09.00–10.00: schon vorhanden",
       false},
  };
  int n = 0;
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    // The rows share one server, so each gets its own calendar and machine, k1 with m1, k2 with m2
    // and so on. Leftovers of one row cannot reach the next.
    const std::string calendar = "k" + std::to_string(++n);
    Machine m("m" + std::to_string(n));
    m.put("20270104", 2, "Zahnarzt");
    m.put("20270105", 3, "Frisör");
    // The common start: both appointments go up, and the state kept from this run is what the
    // second sync compares against. The change must therefore come after it. A failure here ends
    // the whole test, not just the row.
    const Ran first = m.sync(server.root(), calendar);
    ASSERT_EQ(first.code, 0) << first.out;
    EXPECT_NE(first.out.find("2 hochgeladen"), std::string::npos) << first.out;
    row.change(*this, m, calendar);
    const Ran second = m.sync(server.root(), calendar);
    EXPECT_EQ(second.code, row.code) << second.out;
    const std::size_t named = second.out.find(row.report);
    EXPECT_NE(named, std::string::npos) << second.out;
    // When the report is missing, named is npos and named + 1 wraps to 0, so this searches from
    // the start and again finds nothing. Only the check above fails then, not both.
    EXPECT_EQ(second.out.find(row.report, named + 1), std::string::npos) << "named twice:\n" << second.out;
    EXPECT_EQ(phoneEvents(calendar), row.server);
    EXPECT_EQ(m.appointments(), row.file);
    // A third sync finds nothing more to do on either side.
    const Ran third = m.sync(server.root(), calendar);
    // A change that was taken over but not recorded would come back here as a second upload, fetch
    // or conflict.
    EXPECT_EQ(third.code, row.settled ? 0 : 1) << third.out;
    EXPECT_NE(
        third.out.find(
            row.settled ? "0 hochgeladen, 0 geändert, 0 gelöscht, 0 übernommen, 0 Konflikte, 0 übersprungen"
                        : row.report),
        std::string::npos)
        << third.out;
    EXPECT_EQ(phoneEvents(calendar), row.server);
  }
}

TEST_F(CalDavSync, AWeeklySeriesFromThePhoneWithOneInstanceMovedAndOneCancelled) {
  Machine m("serie");
  // A first sync with an empty file, so that the calendar exists before the phone writes to it.
  ASSERT_EQ(m.sync(server.root(), "serie").code, 0);
  // After the UID and summary come start and end of the first instance, then the instance to move
  // with its new start, and last the instance to cancel.
  phone("serie", {"series", "serie-1", "Gymnastik", "20270104T1000", "20270104T1100", "20270111T1000",
                  "20270112T1500", "20270118T1000"});
  const Ran r = m.sync(server.root(), "serie");
  EXPECT_EQ(r.code, 0) << r.out;
  // Six weekly dates from 4 January to 8 February, less the cancelled 18th, with the 11th replaced
  // by the 12th at 15.00: five appointments. Neither 20270111 nor 20270118 may be left at 10.00.
  const std::vector<std::string> expected = {"20270104 10.00 Gymnastik", "20270112 15.00 Gymnastik",
                                             "20270125 10.00 Gymnastik", "20270201 10.00 Gymnastik",
                                             "20270208 10.00 Gymnastik"};
  EXPECT_EQ(m.appointments(), expected);
}

TEST_F(CalDavSync, OneCalendarFromTwoMachinesInTurn) {
  Machine a("rechner-a"), b("rechner-b");
  a.put("20270104", 2, "Von A");
  ASSERT_EQ(a.sync(server.root(), "geteilt").code, 0);
  // The second machine starts with an empty file and no state. It has to fetch the appointment,
  // not take its absence for a deletion and remove it from the calendar.
  ASSERT_EQ(b.sync(server.root(), "geteilt").code, 0);
  EXPECT_EQ(b.appointments(), std::vector<std::string>{"20270104 09.00 Von A"});
  b.put("20270105", 1, "Von B");
  // Changes an appointment that came from the other machine, so the edit has to travel back under
  // the same event. A new event instead would show as a third entry in the count at the end.
  b.put("20270104", 2, "Von A, in B geändert");
  ASSERT_EQ(b.sync(server.root(), "geteilt").code, 0);
  const Ran again = a.sync(server.root(), "geteilt");
  // Since this machine's last sync only the calendar has changed, so a conflict, and with it exit
  // code 1, would be wrong here.
  EXPECT_EQ(again.code, 0) << again.out;
  const std::vector<std::string> both = {"20270104 09.00 Von A, in B geändert", "20270105 08.00 Von B"};
  EXPECT_EQ(a.appointments(), both);
  EXPECT_EQ(b.appointments(), both);
  EXPECT_EQ(phoneEvents("geteilt").size(), 2u);
}

TEST_F(CalDavSync, TwoObjectsEachWithACalendarOfItsOwnWithoutCategories) {
  Machine m("objekte");
  m.put("20270104", 2, "Dr. Berger: Visite", 851);
  // Same day and slot as the line above. The object code is part of the key, so this is a second
  // record and does not replace the first.
  m.put("20270104", 2, "Dr. Lang: OP", 852);
  ASSERT_EQ(m.sync(server.root(), "berger", {"--objekt", "851"}).code, 0);
  ASSERT_EQ(m.sync(server.root(), "lang", {"--objekt", "852"}).code, 0);
  EXPECT_EQ(phoneEvents("berger"),
            std::vector<std::string>{"Dr. Berger: Visite\t20270104T0900\t20270104T1000"});
  EXPECT_EQ(phoneEvents("lang"), std::vector<std::string>{"Dr. Lang: OP\t20270104T0900\t20270104T1000"});
  // Nothing in the event names an object. It must land under 852 purely because the sync of this
  // calendar is run with that object, and the sync of the other calendar must not pick it up.
  phone("lang", {"add", "lang-2", "Dr. Lang: Sprechstunde", "20270105T0800", "20270105T0900"});
  ASSERT_EQ(m.sync(server.root(), "lang", {"--objekt", "852"}).code, 0);
  ASSERT_EQ(m.sync(server.root(), "berger", {"--objekt", "851"}).code, 0);
  EXPECT_EQ(m.appointments(851), std::vector<std::string>{"20270104 09.00 Dr. Berger: Visite"});
  EXPECT_EQ(m.appointments(852), (std::vector<std::string>{"20270104 09.00 Dr. Lang: OP",
                                                           "20270105 08.00 Dr. Lang: Sprechstunde"}));
  // Below the XDG_DATA_HOME that withHome() sets for the sync.
  const fs::path vdirs = m.home() / ".local/share/orbilo/sync";
  for (const auto& item : fs::recursive_directory_iterator(vdirs)) {
    // Looks only at the event files in folders named "kalender". With one calendar for each object
    // no category is needed to tell the objects apart, so none may be written.
    if (item.path().extension() == ".ics" && item.path().parent_path().filename() == "kalender") {
      EXPECT_EQ(testing::fileText(item.path()).find("CATEGORIES"), std::string::npos) << item.path();
    }
  }
}

TEST_F(CalDavSync, ErrorsExitTwoAndChangeNothing) {
  Machine m("fehler");
  m.put("20270104", 2, "Zahnarzt");
  ASSERT_EQ(m.sync(server.root(), "f").code, 0);
  // Left waiting on the server on purpose: each failing sync below has something it could fetch,
  // so an unchanged file at the end shows that it stopped before writing.
  phone("f", {"add", "neu-1", "Neu", "20270106T0800", "20270106T0900"});
  const std::vector<std::string> before = m.appointments();
  // Read after appointments(), which opens the file for writing, and compared at the end before
  // the next such call, so that only the syncs lie between the two readings.
  const std::string dt = testing::fileText(m.base() + ".dt");
  std::ofstream(m.passwordFile()) << "falsch\n";
  const Ran wrong = m.sync(server.root(), "f");
  EXPECT_EQ(wrong.code, 2) << wrong.out;
  EXPECT_NE(wrong.out.find("Passwort falsch"), std::string::npos) << wrong.out;
  // Puts the right password back so that the file mode is the one thing left to object to.
  // Rewriting the file does not alter its mode, which is why that is set separately.
  std::ofstream(m.passwordFile()) << "geheim\n";
  ::chmod(m.passwordFile().c_str(), 0644);
  const Ran open = m.sync(server.root(), "f");
  EXPECT_EQ(open.code, 2);
  EXPECT_NE(open.out.find("dürfen auch andere lesen"), std::string::npos) << open.out;
  ::chmod(m.passwordFile().c_str(), 0600);
  // The address holds "//" once, right after the scheme, so the replacement puts user and password
  // in front of the host.
  const std::string withPassword = std::regex_replace(server.root(), std::regex("//"), "//anna:geheim@");
  const Ran inUrl = m.sync(withPassword, "f");
  EXPECT_EQ(inUrl.code, 2);
  EXPECT_NE(inUrl.out.find("gehören nicht in die URL"), std::string::npos) << inUrl.out;
  // root() still gives the old port after this, so the sync calls an address where the server no
  // longer answers.
  server.stop();
  const Ran down = m.sync(server.root(), "f");
  EXPECT_EQ(down.code, 2) << down.out;
  EXPECT_NE(down.out.find("antwortet nicht"), std::string::npos) << down.out;
  EXPECT_EQ(testing::fileText(m.base() + ".dt"), dt);
  EXPECT_EQ(m.appointments(), before);
}

TEST_F(CalDavSync, RefusedWhileThePlannerHoldsTheFile) {
  Machine m("planer");
  store::StoreEngine engine;
  // A second engine in the test process plays the planner. It keeps the file open while the sync
  // runs as another process, and closes it only after the refusal has been checked.
  const int held = engine.btOpen(m.base());
  ASSERT_GT(held, 0);
  const Ran r = m.sync(server.root(), "p");
  EXPECT_EQ(r.code, 2);
  EXPECT_NE(r.out.find("zum Schreiben geöffnet"), std::string::npos) << r.out;
  engine.btClose(held);
}

// A sync killed at any moment leaves both sides so that the next sync ends
// with every appointment once on each side.
TEST_F(CalDavSync, KilledAtRandomMomentsThenSyncedAgainNothingLostNothingDoubled) {
  Machine m("kill");
  // Five appointments that both sides already know before the first kill, so the test also notices
  // if an interrupted sync loses old entries and not just new ones.
  for (int day = 4; day <= 8; ++day)
    m.put("202701" + std::string(day < 10 ? "0" : "") + std::to_string(day), 2,
          "Termin " + std::to_string(day));
  ASSERT_EQ(m.sync(server.root(), "kill").code, 0);
  // A fixed seed gives the same series of delays on each run; where in its work the sync is hit
  // still depends on the speed of the machine.
  std::mt19937 random(20270104);
  for (int round = 0; round < 8; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    // Each round adds one new entry on either side, with its own text and slot: the file's go from
    // 08.00 to 15.00 on the 11th, the phone's from 10.00 to 17.00 on the 12th. Different texts
    // keep neighbouring slots from being joined into one event.
    m.put("20270111", 1 + round, "Runde " + std::to_string(round));
    phone("kill",
          {"add", "telefon-" + std::to_string(round), "Telefon " + std::to_string(round),
           "20270112T" + std::to_string(10 + round) + "00", "20270112T" + std::to_string(11 + round) + "00"});
    const fs::path out = m.home() / "killed.out";
    // The environment is needed only at the moment of the start, so the old values may return
    // while the sync is still running.
    const pid_t pid = m.withHome([&] { return testing::spawn(m.syncArgs(server.root(), "kill"), out); });
    ASSERT_GT(pid, 0);
    // From 0 to 900 ms, so a kill may fall before the sync has touched anything, in the middle of
    // a write, or after it has finished. Each of these is a valid round.
    std::this_thread::sleep_for(
        std::chrono::milliseconds(std::uniform_int_distribution<int>(0, 900)(random)));
    ::kill(pid, SIGKILL);
    int status = 0;
    ::waitpid(pid, &status, 0);
    // vdirsyncer may outlive the killed sync for a moment.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    // Has to come before the next put(), which opens the file again and would meet the mark left
    // by the killed sync.
    m.repairIfLeftOpen();
  }
  Ran last = m.sync(server.root(), "kill");
  if (last.code != 0)
    last = m.sync(server.root(), "kill");  // a vdirsyncer left running may have held the status
  ASSERT_EQ(last.code, 0) << last.out;
  // Built from the loops above and not from what either side reports, so an entry lost on both
  // sides is noticed too: 5 from the start, 8 from the file and 8 from the phone, 21 on each side.
  std::vector<std::string> expectedFile, expectedServer;
  for (int day = 4; day <= 8; ++day) {
    expectedFile.push_back("2027010" + std::to_string(day) + " 09.00 Termin " + std::to_string(day));
    expectedServer.push_back("Termin " + std::to_string(day) + "\t2027010" + std::to_string(day) +
                             "T0900\t2027010" + std::to_string(day) + "T1000");
  }
  for (int round = 0; round < 8; ++round) {
    expectedFile.push_back("20270111 " + kLabels[static_cast<std::size_t>(1 + round)] + " Runde " +
                           std::to_string(round));
    // The start is the hour of the slot and the end the hour of the next label. Round 0 has slot
    // 1, so "08.00" and "09.00" become T0800 and T0900.
    const std::string clock = kLabels[static_cast<std::size_t>(1 + round)];
    expectedServer.push_back("Runde " + std::to_string(round) + "\t20270111T" + clock.substr(0, 2) +
                             "00\t20270111T" + kLabels[static_cast<std::size_t>(2 + round)].substr(0, 2) +
                             "00");
  }
  for (int round = 0; round < 8; ++round) {
    // Slot 3 is 10.00, the hour of the phone's first event, so round 0 meets T1000 and round 7
    // uses slot 10, the last label. More than eight rounds would run past the end of kLabels.
    const std::string clock = kLabels[static_cast<std::size_t>(3 + round)];
    expectedFile.push_back("20270112 " + clock + " Telefon " + std::to_string(round));
    expectedServer.push_back("Telefon " + std::to_string(round) + "\t20270112T" + std::to_string(10 + round) +
                             "00\t20270112T" + std::to_string(11 + round) + "00");
  }
  // The lists were filled by kind, while phoneEvents() sorts by summary, so both expected lists
  // are sorted before comparing.
  std::sort(expectedFile.begin(), expectedFile.end());
  std::sort(expectedServer.begin(), expectedServer.end());
  std::vector<std::string> file = m.appointments();
  std::sort(file.begin(), file.end());
  // Comparing the whole lists catches both faults at once: a lost entry makes one shorter, a
  // doubled one longer.
  EXPECT_EQ(file, expectedFile);
  EXPECT_EQ(phoneEvents("kill"), expectedServer);
}

}  // namespace
}  // namespace orbilo::appointments
