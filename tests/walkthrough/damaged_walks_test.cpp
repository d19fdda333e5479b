// Every walk over an index of a damaged store ends, and what it read either
// is what the sound store gives or the damage is told: keys out of order, an
// index rebuilt with 1-byte keys, a child page pointing back at the root.
// The damaged stores are made here from a sound one.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <sstream>

#include "addresses/book/address_lists.h"
#include "addresses/export/export_walk.h"
#include "alarms/search/alarm_search.h"
#include "alarms/search/alarm_sink.h"
#include "alarms/search/catch_up.h"
#include "appointments/dayrows/fill_rows.h"
#include "appointments/ical/ics_export.h"
#include "printing/layout/print_source.h"
#include "records/addresses/address_store.h"
#include "records/appointments/alarm_word.h"
#include "records/appointments/appointment_store.h"
#include "tests/store/engine/raw_index.h"
#include "tests/support/app_world.h"
#include "views/calendars/busy_days.h"
#include "views/overview/overview_grid.h"

namespace orbilo {
namespace {

using store::testing::Bytes;
using store::testing::RawIndex;
using store::testing::RawPage;
using store::testing::readFile;
using store::testing::writeFile;

// Keys out of order: in every leaf but the first and the last (which the
// probe at open reads), the first item changes places with item `other`.
void swapLeadingKeys(const std::filesystem::path& index, std::size_t other = 1) {
  RawIndex ix(index);
  // An item is the key and six bytes behind it. Moving them together keeps each key with its own
  // data, so only the order becomes wrong.
  const std::size_t item = static_cast<std::size_t>(ix.keyLength()) + 6;
  const std::vector<std::uint32_t> leaves = ix.leaves();
  // With fewer than three leaves the loop would change nothing. A failed ASSERT leaves only this
  // helper; the calling test runs on with an undamaged store, already marked as failed.
  ASSERT_GT(leaves.size(), 2u);
  for (std::size_t l = 1; l + 1 < leaves.size(); ++l) {
    // A leaf without an item at place `other` is left alone, which keeps the swap within the
    // page's items; `other` = 3 needs at least four.
    if (ix.page(leaves[l]).items.size() <= other) continue;
    // Items start 4 bytes into the page. With a 10-byte key an item has 16 bytes, so `other` = 3
    // exchanges bytes 4 to 19 with bytes 52 to 67.
    const auto first = ix.bytes.begin() + static_cast<std::ptrdiff_t>(ix.pageAt(leaves[l]) + 4);
    std::swap_ranges(first, first + static_cast<std::ptrdiff_t>(item),
                     first + static_cast<std::ptrdiff_t>(other * item));
  }
  writeFile(index, ix.bytes);
}

// The last child of the root's first child points back at the root (off
// the two paths the probe at open reads).
void loopToRoot(const std::filesystem::path& index) {
  RawIndex ix(index);
  const std::uint32_t root = ix.header32(store::testing::kRoot);
  // Page number 0 means no child, that is, the root is itself a leaf and there is nothing to bend
  // back.
  const std::uint32_t child = ix.page(root).left;
  ASSERT_NE(child, 0u) << "the tree must have two levels";
  const RawPage page = ix.page(child);
  const std::size_t item = static_cast<std::size_t>(ix.keyLength()) + 6;
  // The child's page number is the first three of the six bytes behind the key, high byte first.
  // With three items and a 10-byte key it lies at 4 + 2 * 16 + 10 = 46 in the page. The child must
  // hold at least one item.
  store::testing::putBe24(ix.bytes, ix.pageAt(child) + 4 + (page.items.size() - 1) * item + item - 6, root);
  writeFile(index, ix.bytes);
}

// What a walk read, and whether it told damage.
struct Outcome {
  std::string read;
  bool told = false;
};

// Gathers the reported lines in one string, so that two runs can be compared; the other two calls
// add nothing to what was read.
class Lines final : public alarms::AlarmSink {
 public:
  void clearLines() override { text.clear(); }
  [[nodiscard]] bool hasLine(const std::string& line) const override {
    return text.find(line + "\n") != std::string::npos;
  }
  void addLine(const std::string& line) override { text += line + "\n"; }
  void showNow(const std::string&) override {}
  void alarmsBuilt() override {}
  std::string text;
};

using testing::AppWorld;

// The watch has seen damage since the last walk.
bool watchTold(AppWorld& w) {
  // Read before endAction, so the answer belongs to the walk just run and the next walk starts a
  // new action.
  const bool told = w.state.damageWatch.damagedHandle() != 0;
  w.state.damageWatch.endAction();
  return told;
}

// Each walk flattens what it read into one string, so the test can compare a sound and a damaged
// run without knowing the walk's own types.
struct Walk {
  const char* name;
  std::function<Outcome(AppWorld&)> run;
};

// The list is built once and keeps its order; the test relies on this when it pairs walks()[i]
// with sound[i].
const std::vector<Walk>& walks() {
  static const std::vector<Walk> all{
      {"busy days",
       [](AppWorld& w) {
         Outcome o;
         for (int object : {851, 852}) {
           const views::BusyDays days =
               views::readBusyDays(w.state.engine, w.state.appointmentStore, object, "20010101", "20011231");
           // The blank keeps the days 1 and 2 apart from day 12.
           for (int d : days.days()) o.read += std::to_string(d) + " ";
           // This walk carries its own damage flag, so the watch is not asked; damage met for
           // either object counts.
           o.told = o.told || days.damaged();
         }
         return o;
       }},
      {"overview grid",
       [](AppWorld& w) {
         const views::OverviewSource source{w.state.engine, w.state.appointmentStore, w.state.slotLabels,
                                            851};
         views::HolidayYears holidays;
         const views::CalendarDay base = holidays.dayOf(1, 3, 2001);
         const views::OverviewGrid grid = views::buildOverviewGrid(source, base, 0, 40, 1, 10);
         Outcome o{{}, grid.damaged};
         for (const auto& day : grid.days)
           for (const auto& cell : day.cells)
             o.read += std::to_string(static_cast<int>(cell.mark)) + cell.text;
         return o;
       }},
      {"alarm catch-up",
       [](AppWorld& w) {
         alarms::AlarmSearchFlags flags;
         alarms::AlarmSearch search(w.state.access, &w.state.engine, w.state.appointmentStore, flags);
         Lines lines;
         const auto span = alarms::catchUpSpan("20011201", w.clock.now());
         // Without a span nothing is searched and the text stays empty, in the sound run as well.
         if (span) alarms::runCatchUp(search, lines, *span, w.clock.now());
         return Outcome{lines.text, watchTold(w)};
       }},
      {"iCalendar export",
       [](AppWorld& w) {
         const auto ics =
             appointments::ical::exportIcs(w.state.access, w.state.appointmentStore, w.state.slotLabels, {});
         std::istringstream in(ics.text);
         Outcome o;
         // DTSTAMP tells when the calendar entry was made, not what the store holds, so its lines
         // are left out of the comparison.
         for (std::string line; std::getline(in, line);)
           if (line.rfind("DTSTAMP", 0) != 0) o.read += line;
         // watchTold stands first: behind a true operand it would be skipped, and its endAction
         // with it.
         o.told = watchTold(w) || !ics.ok;
         return o;
       }},
      {"print source",
       [](AppWorld& w) {
         printing::PrintSource source(w.state.access, w.state.appointmentStore, w.state.addressStore,
                                      w.state.slotLabels);
         Outcome o;
         // fill puts all birthdays on days 1 to 28 of February, so this month meets every one of
         // them.
         for (int day = 1; day <= 28; ++day) {
           const std::string text = (day < 10 ? "0" : "") + std::to_string(day) + ".02.2001";
           // A day without a fixed appointment leaves a "-", so a lost one shows in the
           // comparison.
           o.read += source.fixed(text, 851, 2).value_or("-");
           for (const std::string& name : source.birthdays(2001, 2, day)) o.read += name;
         }
         o.told = watchTold(w);
         return o;
       }},
      {"planner rows",
       [](AppWorld& w) {
         Outcome o;
         // Of these days only 12.02.2001 has dated appointments from fill: it lies 42 days after 1
         // January, a multiple of 3. The others lie 35 and 152 days after it.
         for (const char* day : {"05.02.2001", "12.02.2001", "02.06.2001"}) {
           const int rows = appointments::fillPlannerRows(w.state, 851, day, false);
           for (int r = 0; r < rows; ++r) o.read += w.state.plannerRows[static_cast<std::size_t>(r)].rowText;
         }
         o.told = watchTold(w);
         return o;
       }},
      {"address walks",
       [](AppWorld& w) {
         Outcome o;
         addresses::AddressRecord buffer;
         // The three address damages below strike .nx0, .nx1 and .nx2 in turn, so each is met by
         // the walk over its own index.
         for (int index = 0; index < 3; ++index) {
           const auto end =
               addresses::walkAddresses(w.state.access, w.state.addressStore, index, buffer,
                                        [&](const addresses::AddressRecord& r) { o.read += r.name(); });
           o.told = o.told || end == addresses::WalkEnd::Failed;
         }
         for (const std::string& m :
              addresses::categoryMatchcodes(w.state.access, w.state.addressStore, buffer))
           o.read += m;
         for (const std::string& n :
              addresses::searchNames(w.state.access, w.state.addressStore, buffer, true, "M").names)
           o.read += n;
         o.told = watchTold(w) || o.told;
         return o;
       }},
  };
  return all;
}

enum class File { Appointments, Addresses };

// A damage is applied between closeAll and openAll. seenAtOpen also decides how the case ends:
// with a repair by the known layout if true, with the files removed if false.
struct Damage {
  const char* name;
  File file;
  std::function<void(AppWorld&)> apply;  // on the closed files
  bool seenAtOpen = false;               // the probe at open finds it
};

std::filesystem::path fileOf(AppWorld& w, File f, const std::string& ext) {
  return w.dir / ((f == File::Appointments ? std::string("termine") : std::string("adressen")) + ext);
}

// The key descriptor of index `key` cut to one byte, and the indexes rebuilt
// from it by the store's own repair, which knows no layout of its own.
void rebuiltWithOneByteKeys(AppWorld& w, File f, int key) {
  const auto data = fileOf(w, f, ".dt");
  Bytes b = readFile(data);
  // Each key has a descriptor of four bytes that starts with its length, low byte first. For key 1
  // it lies at kHeaderSize + 8.
  store::testing::putLe16(b, store::testing::kHeaderSize + 4 + 4 * static_cast<std::size_t>(key), 1);
  writeFile(data, b);
  const std::string base = (w.dir / (f == File::Appointments ? "termine" : "adressen")).string();
  // Without a layout the repair takes the key lengths from the data file, so the new index agrees
  // with its descriptor but not with the layout the program expects.
  ASSERT_EQ(w.state.engine.btRepair(base), 1) << w.state.engine.btError();
}

// The swap with item 3 is there because an object has two appointments on a filled day:
// neighbouring items may share a day, items 0 and 3 of the same object cannot. Only the two 1-byte
// cases are marked as seen at open.
const std::vector<Damage>& damages() {
  static const std::vector<Damage> all{
      {"dated keys out of order (index 0)", File::Appointments,
       [](AppWorld& w) { swapLeadingKeys(fileOf(w, File::Appointments, ".nx0")); }},
      {"object keys out of order (index 1)", File::Appointments,
       [](AppWorld& w) { swapLeadingKeys(fileOf(w, File::Appointments, ".nx1")); }},
      {"object keys of two days swapped (index 1)", File::Appointments,
       [](AppWorld& w) { swapLeadingKeys(fileOf(w, File::Appointments, ".nx1"), 3); }},
      {"index 0 loops to its root", File::Appointments,
       [](AppWorld& w) { loopToRoot(fileOf(w, File::Appointments, ".nx0")); }},
      {"index 1 loops to its root", File::Appointments,
       [](AppWorld& w) { loopToRoot(fileOf(w, File::Appointments, ".nx1")); }},
      {"index 1 of 1-byte keys", File::Appointments,
       [](AppWorld& w) { rebuiltWithOneByteKeys(w, File::Appointments, 1); }, true},
      {"index 0 of 1-byte keys", File::Appointments,
       [](AppWorld& w) { rebuiltWithOneByteKeys(w, File::Appointments, 0); }, true},
      {"names out of order", File::Addresses,
       [](AppWorld& w) { swapLeadingKeys(fileOf(w, File::Addresses, ".nx0")); }},
      {"matchcodes out of order", File::Addresses,
       [](AppWorld& w) { swapLeadingKeys(fileOf(w, File::Addresses, ".nx1")); }},
      {"birthdays out of order", File::Addresses,
       [](AppWorld& w) { swapLeadingKeys(fileOf(w, File::Addresses, ".nx2")); }},
  };
  return all;
}

// A year of appointments of two objects (two a day on every third day, some
// with an alarm), thirty fixed appointments and forty addresses: every index
// has two levels.
void fill(AppWorld& w) {
  w.openNewFile();
  w.setDivision();
  // One day before, every 30 minutes, from minute 480 of the day, which is 08.00.
  const auto alarm = appointments::AlarmWord::pack(1, 30, 480).raw();
  // d runs from 0 to 363, which gives 122 days and, with two objects and two entries each, 488
  // records. The alarm goes to every third of these days. swapLeadingKeys needs enough records for
  // more than two leaves.
  for (int d = 0; d < 365; d += 3) {
    calendar::CalendarDay day = calendar::CalendarDay{2001, 1, 1}.plusDays(d);
    for (int object : {851, 852}) {
      w.putAppointment(day.sortText(), "09.00", "Termin " + std::to_string(d), 160, d % 9 == 0 ? alarm : 0,
                       object);
      w.putAppointment(day.sortText(), "Thema", "Thema " + std::to_string(d), 160, 0, object);
    }
  }
  // Odd i belong to 851, which the walks ask for, even i to 856, which no walk names. The seven
  // bits are used in turn, and the last number is one above the number before it.
  for (int i = 0; i < 30; ++i)
    w.putFixed({i % 2 ? 851 : 856, static_cast<std::uint8_t>(1u << (i % 7)), "20010101", "20011231",
                1 + i % 4, 1 + i % 5, 2 + i % 5},
               "Fest " + std::to_string(i));
  w.openNewAddressFile();
  // Counting from 100 keeps the numbers at three digits, so the names sort in the order of i. The
  // days repeat after 28, so days 01 to 12 each have two birthdays.
  for (int i = 0; i < 40; ++i)
    w.putAddress("Muster" + std::to_string(100 + i) + ", Anna",
                 (i % 28 < 9 ? "0" : "") + std::to_string(i % 28 + 1) + ".02.1970");
}

// Damage, repair and removal work on the files themselves, so both stores are closed before them.
// The address handle is set to 0 so that a second call does not close it again.
void closeAll(AppWorld& w) {
  w.closeFile();
  if (w.state.addressStore > 0) (void)w.state.access.recClose(w.state.addressStore);
  w.state.addressStore = 0;
}

// Opens through the engine directly, without asking the probe, because the walks must also run on
// a store the probe has found damaged.
void openAll(AppWorld& w) {
  w.state.appointmentStore = w.state.engine.btOpen(w.base);
  w.state.addressStore = w.state.engine.btOpen((w.dir / "adressen").string());
}

const store::StoreLayout& layoutOf(File f) {
  return f == File::Appointments ? appointments::appointmentLayout() : addresses::addressLayout();
}

std::string baseOf(AppWorld& w, File f) { return fileOf(w, f, "").string(); }

TEST(DamagedWalks, EndAndReadWhatTheSoundStoreHoldsOrTellTheDamage) {
  for (const Damage& damage : damages()) {
    SCOPED_TRACE(damage.name);
    // Every damage gets a world of its own, filled afresh, so no case inherits the damage of
    // another.
    AppWorld w;
    fill(w);
    std::vector<Outcome> sound;
    for (const Walk& walk : walks()) sound.push_back(walk.run(w));
    // A sound store must not be reported as damaged, otherwise a told damage below would prove
    // nothing.
    for (std::size_t i = 0; i < sound.size(); ++i) EXPECT_FALSE(sound[i].told) << walks()[i].name;
    closeAll(w);
    damage.apply(w);
    // Keys of another layout are found before any walk: the planner offers
    // the repair, orbilo-termine refuses the file.
    const bool toldAtOpen =
        w.state.engine.probe(baseOf(w, damage.file), layoutOf(damage.file)).state != store::StoreState::Clean;
    ASSERT_EQ(toldAtOpen, damage.seenAtOpen) << "the walks must meet what the probe lets pass";
    openAll(w);
    ASSERT_GT(w.state.appointmentStore, 0) << w.state.engine.btError();
    ASSERT_GT(w.state.addressStore, 0) << w.state.engine.btError();
    int told = 0;
    for (std::size_t i = 0; i < sound.size(); ++i) {
      const Outcome o = walks()[i].run(w);  // a walk that circles never comes back here
      // A walk may read something else only if it tells the damage itself or the probe has told it
      // before; equal reading needs no report.
      EXPECT_TRUE(o.told || toldAtOpen || o.read == sound[i].read)
          << walks()[i].name << " read something else, untold";
      told += o.told ? 1 : 0;
    }
    // If no walk told anything, the damage may have missed every path read, and the equal results
    // would say nothing about damaged stores.
    EXPECT_TRUE(told > 0 || toldAtOpen) << "no walk met the damage";
    closeAll(w);
    // The test run's stores are checked afterwards: a damaged one goes.
    const auto removeDamaged = [&] {
      // remove only returns false for a file that does not exist, so one list of extensions serves
      // both stores.
      for (const char* ext : {".dt", ".nx0", ".nx1", ".nx2"})
        std::filesystem::remove(fileOf(w, damage.file, ext));
    };
    // Only damage the probe reported goes on to the repair below; for the rest the case ends here.
    if (!toldAtOpen) {
      removeDamaged();
      continue;
    }
    // The repair that knows the layout gives the store its keys back.
    ASSERT_EQ(w.state.engine.btRepair(baseOf(w, damage.file), layoutOf(damage.file)), 1)
        << w.state.engine.btError();
    EXPECT_EQ(w.state.engine.probe(baseOf(w, damage.file), layoutOf(damage.file)).state,
              store::StoreState::Clean);
    openAll(w);
    for (std::size_t i = 0; i < sound.size(); ++i) {
      const Outcome o = walks()[i].run(w);
      EXPECT_FALSE(o.told) << walks()[i].name;
      // After the repair the test is stricter: each walk must read exactly what it read from the
      // sound store, and telling damage is no longer an excuse.
      EXPECT_EQ(o.read, sound[i].read) << walks()[i].name;
    }
    closeAll(w);
  }
}

}  // namespace
}  // namespace orbilo
