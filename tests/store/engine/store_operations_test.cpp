// Record operations of an open store: results, current record, iteration
// status and the messages left in the error text.

#include <functional>

#include "tests/store/engine/raw_index.h"

namespace orbilo::store::testing {
namespace {

using StoreOps = SmallStore;

// The third btNext has nowhere to go: it returns 1 and gives "c" again, and only status -1 tells
// that the end was reached. A loop must therefore test the status, not just the result.
TEST_F(StoreOps, IterationStatusRunsStartMovedMovedEnd) {
  createOpen();
  for (const char* k : {"b", "a", "c"}) ASSERT_EQ(add(k), 1);
  ASSERT_EQ(engine.btStart(h, buf.data()), 1);
  EXPECT_EQ(field(buf, 0, 8), "a");
  EXPECT_EQ(engine.btStatus(), -2);
  const char* expected[] = {"b", "c", "c"};
  const int status[] = {-3, -3, -1};
  for (int i = 0; i < 3; ++i) {
    ASSERT_EQ(engine.btNext(h, buf.data()), 1);
    EXPECT_EQ(field(buf, 0, 8), expected[i]) << "step " << i;
    EXPECT_EQ(engine.btStatus(), status[i]) << "step " << i;
  }
}

// btPrev on the first record succeeds without moving. Reopening leaves no current record, and
// btNext then acts like btStart: it gives the first record with status -2, not -3.
TEST_F(StoreOps, PrevOnFirstStaysAndNextWithoutCurrentStartsOver) {
  createOpen();
  for (const char* k : {"a", "b"}) ASSERT_EQ(add(k), 1);
  ASSERT_EQ(engine.btStart(h, buf.data()), 1);
  ASSERT_EQ(engine.btPrev(h, buf.data()), 1);
  EXPECT_EQ(field(buf, 0, 8), "a");
  EXPECT_EQ(engine.btStatus(), -2);
  reopen();
  ASSERT_EQ(engine.currentRecord(h), 0);
  ASSERT_EQ(engine.btNext(h, buf.data()), 1);
  EXPECT_EQ(field(buf, 0, 8), "a");
  EXPECT_EQ(engine.btStatus(), -2);
}

// A read that finds nothing returns 0, leaves the caller's buffer as it was and keeps the position
// on "b", from where btNext reaches "c".
TEST_F(StoreOps, MissingKeyLeavesRecordAndPositionAlone) {
  createOpen();
  for (const char* k : {"a", "b", "c"}) ASSERT_EQ(add(k), 1);
  Bytes probe = rec("b");
  ASSERT_EQ(engine.btRead(h, probe.data()), 1);
  Bytes missing = rec("bb", "", "untouched");
  EXPECT_EQ(engine.btRead(h, missing.data()), 0);
  EXPECT_EQ(engine.btError(), "btRead: key 'bb' not found.");
  EXPECT_EQ(missing, rec("bb", "", "untouched"));
  ASSERT_EQ(engine.btNext(h, buf.data()), 1);
  EXPECT_EQ(field(buf, 0, 8), "c");
}

TEST_F(StoreOps, DuplicatesComeBackInInsertionOrder) {
  // Reading a key gives the first of its equals, so stepping forward from there meets all the
  // others.
  createOpen();
  for (const char* tail : {"first", "second", "third"}) ASSERT_EQ(add("same", "", tail), 1);
  Bytes probe = rec("same");
  ASSERT_EQ(engine.btRead(h, probe.data()), 1);
  EXPECT_EQ(field(probe, 16, 16), "first");
  for (const char* tail : {"second", "third"}) {
    ASSERT_EQ(engine.btNext(h, buf.data()), 1);
    EXPECT_EQ(field(buf, 16, 16), tail);
  }
}

TEST_F(StoreOps, FindBeyondEveryKeyGivesTheLast) {
  createOpen();
  Bytes probe = rec("x");
  EXPECT_EQ(engine.btFind(h, probe.data()), 0) << "empty store";
  EXPECT_EQ(engine.btError(), "btFind: Search partial failed (?\?)");
  for (const char* k : {"a", "m", "f"}) ASSERT_EQ(add(k), 1);
  EXPECT_EQ(engine.btFind(h, probe.data()), 1);
  EXPECT_EQ(field(probe, 0, 8), "m");
  // "g" lies between "f" and "m", so the search goes up to the next key and not down to the
  // nearest one below.
  Bytes mid = rec("g");
  EXPECT_EQ(engine.btFind(h, mid.data()), 1);
  EXPECT_EQ(field(mid, 0, 8), "m");
}

TEST_F(StoreOps, DeleteOnlyRecordLeavesNoCurrentAndCountZero) {
  createOpen();
  EXPECT_EQ(engine.btCount(h), 0);
  ASSERT_EQ(add("a", "z"), 1);
  EXPECT_EQ(engine.btCount(h), 1);
  // No read is needed first, since btAdd makes the new record current.
  ASSERT_EQ(engine.btDelete(h), 1);
  EXPECT_EQ(engine.currentRecord(h), 0);
  EXPECT_EQ(engine.btCount(h), 0);
  EXPECT_EQ(engine.btDelete(h), 0);
  EXPECT_EQ(engine.btError(), "btDelete: Current record is undefined");
}

TEST_F(StoreOps, DeleteMovesToTheFollowingRecord) {
  createOpen();
  for (const char* k : {"a", "b", "c"}) ASSERT_EQ(add(k), 1);
  Bytes probe = rec("b");
  ASSERT_EQ(engine.btRead(h, probe.data()), 1);
  ASSERT_EQ(engine.btDelete(h), 1);
  ASSERT_EQ(engine.btNext(h, buf.data()), 1);
  EXPECT_EQ(field(buf, 0, 8), "c");
  // A move from "b" to "c" would give -3, so -1 shows that the delete itself had made "c" current.
  EXPECT_EQ(engine.btStatus(), -1) << "c became current, next stays on it";
}

// The position a delete leaves (the next record of the index) is found by
// whichever call comes next and uses it.
TEST_F(StoreOps, EveryCallAfterADeleteFindsThePositionOnTheNextRecord) {
  // Each case runs on a store of its own, where record 3 ("b") was just deleted and record 4 ("c")
  // is the next in index 0.
  struct Case {
    const char* name;
    std::function<void()> check;
  };
  const std::vector<Case> cases = {
      {"currentRecord", [this] { EXPECT_EQ(engine.currentRecord(h), 4); }},
      {"btNext",
       [this] {
         // Steps on from "c", the record the delete moved to, and so gives "d" and not "c".
         ASSERT_EQ(engine.btNext(h, buf.data()), 1);
         EXPECT_EQ(field(buf, 0, 8), "d");
       }},
      {"btRead not found, then btNext",
       [this] {
         Bytes probe = rec("zz");
         // The failed search must not drop the position the delete left, which the next two calls
         // check.
         EXPECT_EQ(engine.btRead(h, probe.data()), 0);
         EXPECT_EQ(engine.currentRecord(h), 4);
         ASSERT_EQ(engine.btNext(h, buf.data()), 1);
         EXPECT_EQ(field(buf, 0, 8), "d");
       }},
      {"btSelect, then btNext in index 1",
       [this] {
         // Carries the current record "c" over to index 1. Its order was d, c, b, a before the
         // delete, so "a" now follows "c".
         EXPECT_EQ(engine.btSelect(h, 1), 1);
         ASSERT_EQ(engine.btNext(h, buf.data()), 1);
         EXPECT_EQ(field(buf, 0, 8), "a") << "index 1 runs d, c, a";
       }},
      {"btWrite",
       [this] {
         // Overwrites "c" in place: key 0 becomes "cc", but the record keeps its number 4.
         Bytes changed = rec("cc", "2");
         ASSERT_EQ(engine.btWrite(h, changed.data()), 1);
         Bytes probe = rec("cc");
         ASSERT_EQ(engine.btRead(h, probe.data()), 1);
         EXPECT_EQ(engine.currentRecord(h), 4);
       }},
      {"btDelete",
       [this] {
         // Removes "c", the record the first delete moved to, so "a" and "d" are left.
         ASSERT_EQ(engine.btDelete(h), 1);
         Bytes probe = rec("c");
         EXPECT_EQ(engine.btRead(h, probe.data()), 0);
         EXPECT_EQ(engine.btCount(h), 2);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // GoogleTest calls SetUp once per test, so every further case must call it again before it
    // creates its store.
    SetUp();
    createOpen();
    // Records 2..5; index 1 orders them backwards.
    for (const auto& [k0, k1] : {std::pair{"a", "4"}, {"b", "3"}, {"c", "2"}, {"d", "1"}})
      ASSERT_EQ(add(k0, k1), 1);
    Bytes probe = rec("b");
    ASSERT_EQ(engine.btRead(h, probe.data()), 1);
    ASSERT_EQ(engine.btDelete(h), 1);
    // A failed ASSERT in the check returns only from its lambda, so the remaining cases still run.
    c.check();
    ASSERT_EQ(engine.btClose(h), 1);
  }
}

// Deleting the only record succeeds with 1 and yet leaves a message, because there is no next
// record to move to. Only the result tells whether the delete worked. btCount keeps that text,
// while the later btRead puts its own in its place.
TEST_F(StoreOps, DeletingTheLastRecordSaysSoUntilTheNextCallEmptiesTheText) {
  createOpen();
  ASSERT_EQ(add("a"), 1);
  ASSERT_EQ(engine.btDelete(h), 1);
  EXPECT_EQ(engine.btCount(h), 0) << "keeps the text";
  EXPECT_EQ(engine.btError(), "btDelete: Search partial failed (?\?)");
  ASSERT_EQ(add("b"), 1);
  ASSERT_EQ(engine.btDelete(h), 1);
  Bytes probe = rec("b");
  EXPECT_EQ(engine.btRead(h, probe.data()), 0);
  EXPECT_EQ(engine.btError(), "btRead: key 'b' not found.");
}

// Zero has two meanings here: the index was selected but no record is current, or the number is
// out of range. The error text and currentIndex tell them apart.
TEST_F(StoreOps, SelectWithoutCurrentMakesIndexCurrentAndGivesZero) {
  createOpen();
  EXPECT_EQ(engine.btSelect(h, 1), 0);
  EXPECT_EQ(engine.currentIndex(h), 1);
  EXPECT_EQ(engine.btSelect(h, 2), 0);
  EXPECT_EQ(engine.btError(), "btSelect: key given is out of range (0 <= keyNum < 2");
  ASSERT_EQ(add("a", "2"), 1);
  ASSERT_EQ(add("b", "1"), 1);
  ASSERT_EQ(engine.btStart(h, buf.data()), 1);
  EXPECT_EQ(field(buf, 0, 8), "b") << "index 1 orders by the second key";
  EXPECT_EQ(engine.btSelect(h, 0), 1);
  ASSERT_EQ(engine.btNext(h, buf.data()), 1);
  // Without a position in index 0 btNext would start over and give "a".
  EXPECT_EQ(field(buf, 0, 8), "b") << "positioned on the current record in index 0";
}

// Key "c" is free in index 0 and only "1" clashes in index 1, so the refused add must leave
// nothing behind in either. An entry "c" left in index 0 would let the btNext below move on with
// status -3 instead of staying on "b".
TEST_F(StoreOps, UniqueIndexRefusesEqualKeyAndChangesNothing) {
  create(false);
  open();
  ASSERT_EQ(add("a", "1"), 1);
  ASSERT_EQ(add("b", "2"), 1);
  EXPECT_EQ(add("c", "1"), 0);
  EXPECT_EQ(engine.btError(), "btAdd: could not insert key #1");
  EXPECT_EQ(engine.btCount(h), 2);
  Bytes cur(kSize);
  ASSERT_EQ(engine.btNext(h, cur.data()), 1);
  EXPECT_EQ(engine.btStatus(), -1) << "still positioned on the record added before";
  EXPECT_EQ(field(cur, 0, 8), "b");
}

TEST_F(StoreOps, DuplicatesFlagIsTheOneTheStoreWasCreatedWith) {
  for (const bool duplicates : {false, true}) {
    SCOPED_TRACE(duplicates);
    base = (orbilo::testing::freshDirectory("flag") / "s").string();
    create(duplicates);
    open();
    EXPECT_EQ(engine.allowsDuplicates(h), duplicates);
    reopen();
    EXPECT_EQ(engine.allowsDuplicates(h), duplicates) << "read back from the header";
    ASSERT_EQ(engine.btClose(h), 1);
    EXPECT_FALSE(engine.allowsDuplicates(h)) << "a closed handle";
  }
  // Handles that are out of range give false, just as closed ones do.
  EXPECT_FALSE(engine.allowsDuplicates(0));
  EXPECT_FALSE(engine.allowsDuplicates(16));
}

TEST_F(StoreOps, WriteMovesOnlyTheChangedKey) {
  createOpen();
  ASSERT_EQ(add("a", "y"), 1);
  ASSERT_EQ(add("b", "x"), 1);
  // Hits and reads together count the page lookups, cached or not. The sum stays the same when
  // only the tail changes, since neither key has to move.
  const CacheStats before = engine.cacheStats();
  Bytes changed = rec("b", "x", "new tail");
  ASSERT_EQ(engine.btWrite(h, changed.data()), 1);
  const CacheStats after = engine.cacheStats();
  EXPECT_EQ(after.hits + after.reads, before.hits + before.reads) << "no index page touched";
  // Key 1 goes from "x" to "z", which takes the record from the first place in index 1, before
  // "y", to the last. Key 0 stays the same.
  Bytes moved = rec("b", "z", "new tail");
  ASSERT_EQ(engine.btWrite(h, moved.data()), 1);
  ASSERT_EQ(engine.btSelect(h, 1), 1);
  ASSERT_EQ(engine.btEnd(h, buf.data()), 1);
  EXPECT_EQ(field(buf, 8, 8), "z");
  ASSERT_EQ(engine.btSelect(h, 0), 1);
  Bytes probe = rec("b");
  ASSERT_EQ(engine.btRead(h, probe.data()), 1);
  EXPECT_EQ(field(probe, 16, 16), "new tail");
  EXPECT_EQ(engine.btCount(h), 2);
}

// Two kinds of bad handle: 0 and 16 are out of range and reported less one, as -1 and 15, while h
// + 1 is in range but not open and reported as given. The 2 in the last text relies on h being 1,
// the first handle of a new engine.
TEST_F(StoreOps, BadHandlesAreRefused) {
  createOpen();
  struct Case {
    int handle;
    const char* text;
  } cases[] = {{0, "btAdd: fd out of range (-1)"},
               {16, "btAdd: fd out of range (15)"},
               {h + 1, "btAdd: bad fd given (2)"}};
  for (const Case& c : cases) {
    EXPECT_EQ(engine.btAdd(c.handle, buf.data()), -1) << c.handle;
    EXPECT_EQ(engine.btError(), c.text);
  }
}

// Keys are compared as text that ends at the first NUL, although all eight bytes are stored. The
// byte at index 3 therefore changes no comparison and serves to show which record came back.
TEST_F(StoreOps, KeysAgreeingUpToANulAreEqual) {
  create(false);
  open();
  Bytes first = rec("ab");
  first[3] = 'x';  // "ab\0x": the bytes after the NUL do not count
  ASSERT_EQ(engine.btAdd(h, first.data()), 1);
  Bytes second = rec("ab", "other");
  second[3] = 'y';
  EXPECT_EQ(engine.btAdd(h, second.data()), 0) << "equal in a unique index";
  Bytes probe = rec("ab");
  ASSERT_EQ(engine.btRead(h, probe.data()), 1);
  EXPECT_EQ(probe[3], 'x');
  Bytes shorter = rec("a");
  EXPECT_EQ(engine.btFind(h, shorter.data()), 1) << "ab is the first key not below a";
  EXPECT_EQ(shorter[3], 'x');
}

// The write applies to "b", current since it was added last. Index 0 accepts "c" before index 1
// refuses "1", which "a" holds, so the change in index 0 has to be taken back or the record could
// no longer be read by its old key. A clash gives -1 here, where btAdd gives 0.
TEST_F(StoreOps, FailingWriteUndoesItsIndexChanges) {
  create(false);
  open();
  ASSERT_EQ(add("a", "1"), 1);
  ASSERT_EQ(add("b", "2"), 1);
  // Both keys change; the second clashes in its unique index.
  Bytes clash = rec("c", "1");
  EXPECT_EQ(engine.btWrite(h, clash.data()), -1);
  EXPECT_EQ(engine.btError(), "btWrite: system error inserting '1'");
  EXPECT_EQ(engine.btCount(h), 2) << engine.btError();
  Bytes old = rec("b");
  EXPECT_EQ(engine.btRead(h, old.data()), 1) << "the old key 0 is back";
  EXPECT_EQ(field(old, 8, 8), "2");
  Bytes gone = rec("c");
  EXPECT_EQ(engine.btRead(h, gone.data()), 0) << "the new key 0 was taken out again";
  ASSERT_EQ(engine.btSelect(h, 1), 1);
  // Key 0 is left empty, as index 1 is selected and only the second key is searched.
  Bytes two = rec("", "2");
  EXPECT_EQ(engine.btRead(h, two.data()), 1);
  EXPECT_EQ(field(two, 0, 8), "b");
  ASSERT_EQ(engine.btClose(h), 1);
  expectSound(base);
}

// An index whose key count disagrees with the data file's record count is
// refused at open, naming the index.
TEST_F(StoreOps, OpenRefusesIndexesOutOfStep) {
  damagedOnPurpose("count");
  createOpen();
  ASSERT_EQ(add("a", "1"), 1);
  // Closed before its file is edited, so that the engine does not write over the changed count.
  ASSERT_EQ(engine.btClose(h), 1);
  Bytes ix = readFile(file(".nx1"));
  // The store has one record and so one key per index; the 2 puts index 1 out of step while the
  // data file and index 0 stay as they were.
  putLe32(ix, kKeyCount, 2);
  writeFile(file(".nx1"), ix);
  // Damage gives -1 from btOpen, unlike the 0 for a store locked by another writer.
  EXPECT_EQ(engine.btOpen(base), -1);
  EXPECT_EQ(engine.lastOpen().state, StoreState::Damaged);
  EXPECT_EQ(engine.btError(),
            "btOpen: index file does not fit the data file (" + file(".nx1").string() + ")");
}

}  // namespace
}  // namespace orbilo::store::testing
