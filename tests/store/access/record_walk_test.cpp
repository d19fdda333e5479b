// The walk's step: a new record, the end, or a step that went nowhere.

#include "store/access/record_walk.h"

#include <gtest/gtest.h>

#include "tests/store/access/scripted_store.h"

namespace orbilo::store {
namespace {

// Scripts one store answer per case, that is the result, the status and how far btNext moves the
// current record, and runs stepForward on a fresh store with it. Only the case where the record
// goes from 5 to 6 counts as a step; a result of 1 with the record still at 5 does not.
TEST(RecordWalk, StepForwardTellsANewRecordFromTheEndAndFromAStuckStore) {
  const struct {
    const char* what;
    int result;
    std::int16_t status;
    std::int32_t moves;
    bool expected;
  } cases[] = {
      {"moved to the next record", 1, -3, 1, true},
      {"end: the last record read again", 1, -1, 0, false},
      {"failed at the end", 0, -1, 0, false},
      {"failed elsewhere: the wrapper says 1, the store did not move", -1, -3, 0, false},
      {"said 1 without moving", 1, -3, 0, false},
  };
  for (const auto& c : cases) {
    testing::ScriptedStore store;
    store.result = c.result;
    store.status = c.status;
    store.current = 5;
    store.nextMoves = c.moves;
    RecordingSink sink;
    RecordAccess access(store, sink, [] { return 11; });
    std::uint8_t rec[8] = {};
    EXPECT_EQ(stepForward(access, 1, rec), c.expected) << c.what;
  }
}

}  // namespace
}  // namespace orbilo::store
