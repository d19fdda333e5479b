// AppState's invariants broken on purpose, one at a time: the check stops
// the program and names the rule. Built only where the rules are checked.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/app_world.h"

namespace orbilo::testing {
namespace {

using shell::AppState;

// A state as the program has it with both files open and a time division
// loaded, rows filled.
void soundState(AppWorld& world) {
  world.openNewFile();
  world.setDivision();
  world.openNewAddressFile();
  world.fillRowsWithSlots();
}

struct BrokenRule {
  const char* what;
  void (*tamper)(AppState&);
  const char* message;
};

TEST(AppStateInvariants, EveryBrokenRuleStopsTheCheckNamingIt) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  const BrokenRule cases[] = {
      {"count beside the labels", [](AppState& s) { s.slotCount = 3; }, "slotCount == slotLabels.size\\(\\)"},
      {"fewer rows than the slots need",
       [](AppState& s) { s.plannerRows.resize(static_cast<std::size_t>(s.slotCount) + 9); },
       "plannerRows has at least max\\(10, slotCount \\+ 10\\) rows"},
      {"row count past the rows",
       [](AppState& s) { s.plannerRowCount = static_cast<int>(s.plannerRows.size()) + 1; },
       "plannerRowCount lies within plannerRows"},
      {"negative row count", [](AppState& s) { s.plannerRowCount = -1; }, "plannerRowCount lies within"},
      {"handle of no open store", [](AppState& s) { s.appointmentStore = s.addressStore + 5; },
       "appointmentStore > 0 exactly while"},
      {"negative handle", [](AppState& s) { s.appointmentStore = -1; }, "appointmentStore > 0 exactly while"},
      {"data file of no open file",
       [](AppState& s) {
         s.appointmentStore = 0;
         s.appointmentDataFile = "termine.dt";
       },
       "appointmentDataFile is empty while"},
      {"address handle of no open store", [](AppState& s) { s.addressStore = s.appointmentStore + 5; },
       "addressStore > 0 while"},
  };
  for (const BrokenRule& c : cases) {
    SCOPED_TRACE(c.what);
    AppWorld world;
    soundState(world);
    world.state.checkInvariants();  // passes untouched
    // Broken only in the child that dies, so the world closes its files.
    EXPECT_DEATH(
        {
          c.tamper(world.state);
          world.state.checkInvariants();
        },
        c.message);
  }
}

TEST(AppStateInvariants, TimeDivisionSetterChecksTheLabels) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  struct Labels {
    std::vector<std::string> labels;
    const char* message;  // nullptr: the labels are sound
  };
  const Labels cases[] = {
      {{"Thema", "08.00", "08.30"}, nullptr},
      {{"Thema", "-0.30", "00.30"}, nullptr},  // a day starting before midnight
      {{}, nullptr},
      {{"08.00", "09.00"}, "slot label 0 is \"Thema\""},
      {{"Thema", "8 Uhr"}, "slot labels 1.. are clock times"},
      {{"Thema", "08.60"}, "slot labels 1.. are clock times"},
      {{"Thema", "08:00"}, "slot labels 1.. are clock times"},
  };
  for (const Labels& c : cases) {
    SCOPED_TRACE(c.labels.empty() ? std::string("(none)") : c.labels.back());
    AppWorld world;
    if (c.message == nullptr) {
      world.state.setSlotLabels(c.labels);
      EXPECT_EQ(world.state.slotCount, static_cast<int>(c.labels.size()));
    } else {
      EXPECT_DEATH(world.state.setSlotLabels(c.labels), c.message);
    }
  }
}

}  // namespace
}  // namespace orbilo::testing
