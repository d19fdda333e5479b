// The access layer over the real engine: the edge cases where the store's
// own behaviour decides what the user sees.

#include <gtest/gtest.h>

#include "store/access/record_access.h"
#include "tests/store/access/temp_store.h"

namespace orbilo::store {
namespace {

using testing::SmallRecord;

// The tests call create() first, which makes a store and opens it through the access layer. What
// the layer would show the user is collected in the sink.
class AccessOverEngine : public ::testing::Test {
 protected:
  void create(bool duplicates = true) {
    base = testing::freshBase("access");
    ASSERT_EQ(engine.btCreate(base, 32, testing::kSmallKeys, duplicates), 1);
    handle = access.recOpen(base);
    ASSERT_GT(handle, 0);
  }
  void add(const char* key) {
    SmallRecord r(key);
    ASSERT_EQ(access.recSave(handle, r.bytes), 1) << key;
  }

  StoreEngine engine;
  RecordingSink sink;
  int slotCount = 11;
  // The layer is built on the engine and the sink, so they are declared before it. It asks for the
  // slot count through the function each time, so a test can change slotCount between two calls.
  RecordAccess access{engine, sink, [this] { return slotCount; }};
  std::string base;
  int handle = 0;
};

TEST_F(AccessOverEngine, NextOnTheLastRecordIsQuietAndOnlyTheStatusTellsTheEnd) {
  create();
  add("a");
  add("b");
  SmallRecord r;
  ASSERT_EQ(access.recFirst(handle, r.bytes), 1);
  ASSERT_EQ(access.recNext(handle, r.bytes), 1);
  EXPECT_EQ(r.key(), "b");
  // The third step finds nothing after "b", yet it returns 1 and leaves "b" in the buffer. A loop
  // that looks only at the result would never stop.
  EXPECT_EQ(access.recNext(handle, r.bytes), 1);
  EXPECT_EQ(r.key(), "b");
  EXPECT_EQ(access.status(), -1);
  EXPECT_TRUE(sink.messages.empty());
}

TEST_F(AccessOverEngine, FirstOnAnEmptyStoreDependsOnTheTimeDivision) {
  create();
  SmallRecord r("untouched");
  EXPECT_EQ(access.recFirst(handle, r.bytes), 0);
  EXPECT_EQ(sink.messages, std::vector<std::string>{"Dateianfang ?"});

  sink.messages.clear();
  // Without a time division recFirst() returns 1 and does not touch the store. The added "x"
  // proves it: a real read would have replaced "untouched".
  slotCount = 0;
  SmallRecord s("untouched");
  add("x");
  SmallRecord probe("x");
  // This read gives the engine a known status, which recFirst() must then leave alone.
  ASSERT_EQ(access.recRead(handle, probe.bytes), 1);
  const auto statusBefore = access.status();
  EXPECT_EQ(access.recFirst(handle, s.bytes), 1);
  EXPECT_EQ(s.key(), "untouched");
  EXPECT_EQ(access.status(), statusBefore);
  EXPECT_TRUE(sink.messages.empty());
}

TEST_F(AccessOverEngine, CloseOfAHandleNotOpenIsReported) {
  create();
  EXPECT_EQ(access.recClose(handle), 1);
  EXPECT_TRUE(sink.messages.empty());
  EXPECT_EQ(access.recClose(handle), 0);
  // Handle 16 was never opened, whereas the one before was open and is closed already; both get
  // the same message.
  EXPECT_EQ(access.recClose(16), 0);
  EXPECT_EQ(sink.messages, (std::vector<std::string>{"Datei konnte nicht geschlossen werden!",
                                                     "Datei konnte nicht geschlossen werden!"}));
}

TEST_F(AccessOverEngine, OpenOfAMissingFileLeavesTheMessageToTheCaller) {
  EXPECT_EQ(access.recOpen(testing::freshBase("missing")), 0);
  EXPECT_TRUE(sink.messages.empty());
}

TEST_F(AccessOverEngine, SaveAndOverwriteFlushButDeleteDoesNot) {
  create();
  add("a");
  EXPECT_EQ(testing::openMark(base + ".dt"), 0);
  EXPECT_EQ(testing::openMark(base + ".nx0"), 1) << "a save leaves the index's mark held until the close";
  SmallRecord r("a");
  // Overwriting and deleting work on the current record, which this read sets.
  ASSERT_EQ(access.recRead(handle, r.bytes), 1);
  // Byte 20 lies outside the key, so the record changes but its place in the index does not.
  r.bytes[20] = 7;
  ASSERT_EQ(access.recOverwrite(handle, r.bytes), 1);
  EXPECT_EQ(testing::openMark(base + ".dt"), 0);
  ASSERT_EQ(access.recDelete(handle), 1);
  EXPECT_EQ(testing::openMark(base + ".dt"), 1) << "the deletion waits for the next flush";
  EXPECT_TRUE(sink.messages.empty());
}

TEST_F(AccessOverEngine, OverwriteWithoutCurrentRecordIsReported) {
  create();
  // The record is only filled in memory. Nothing was read, so the store has no current record to
  // change.
  SmallRecord r("a");
  EXPECT_EQ(access.recOverwrite(handle, r.bytes), 0);
  EXPECT_EQ(access.recDelete(handle), 0);
  EXPECT_EQ(sink.messages, (std::vector<std::string>{"Der Datensatz konnte nicht ueberschrieben werden!",
                                                     "Datensatz konnte nicht geloescht werden"}));
}

TEST_F(AccessOverEngine, EqualKeyRefusedWithoutDuplicatesIsAQuietSuccess) {
  create(false);
  ASSERT_FALSE(engine.allowsDuplicates(handle));
  add("same");
  SmallRecord again("same");
  again.bytes[20] = 1;
  // The result says success although nothing was stored; the count of 1 below is the only sign
  // that the second record was refused.
  EXPECT_EQ(access.recSave(handle, again.bytes), 1);
  EXPECT_TRUE(sink.messages.empty());
  EXPECT_EQ(engine.btCount(handle), 1);
}

}  // namespace
}  // namespace orbilo::store
