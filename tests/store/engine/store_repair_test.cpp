// Repair of a store left open: records in place survive, free slots are told
// apart by the rule of slot_census.h, counters, free list and indexes are
// rebuilt, and the open marks cleared.

#include "tests/store/engine/raw_index.h"

namespace orbilo::store::testing {
namespace {

// Adds to the small store two ways of looking at one from outside: a copy of its files taken while
// they are still open, and a walk through one of its indexes by a second engine.
class StoreRepair : public SmallStore {
 protected:
  // The files as a kill at this moment would leave them: copied while open.
  std::string snapshot(const std::string& name) {
    std::string copy = (dir / name).string();
    // copy_file throws when the target exists, so a test needs a new name for each snapshot. The
    // copies keep the open marks of that moment, which is why btOpen refuses them until btRepair
    // has run.
    for (const char* ext : {".dt", ".nx0", ".nx1"}) std::filesystem::copy_file(file(ext), copy + ext);
    return copy;
  }
  // Returns the 16 bytes at offset 16 of each record, in the order of the given index. It opens
  // the store with an engine of its own, so callers close a live store first. A failed open gives
  // an empty list besides the failed check.
  std::vector<std::string> tails(const std::string& store, int index = 0) {
    StoreEngine other;
    const int oh = other.btOpen(store);
    EXPECT_GT(oh, 0) << other.btError();
    std::vector<std::string> out;
    if (oh <= 0) return out;
    EXPECT_GE(other.btSelect(oh, index), 0);
    Bytes b(kSize);
    for (int r = other.btStart(oh, b.data()); r == 1;) {
      out.push_back(field(b, 16, 16));
      r = other.btNext(oh, b.data());
      // The end is taken from the status before the loop condition looks at r, so the buffer is
      // never stored a second time after the last record.
      if (other.btStatus() == kStatusEnd) break;
    }
    // A rebuilt index that lost or doubled an entry shows up here as a walk whose length differs
    // from the record count.
    EXPECT_EQ(other.btCount(oh), static_cast<std::int32_t>(out.size())) << other.btError();
    EXPECT_EQ(other.btClose(oh), 1);
    return out;
  }
  Bytes dataSlot(const std::string& store, int n) {
    const Bytes b = readFile(store + ".dt");
    // Record numbers start at 1, so record 3 begins two record sizes after the header.
    const auto at = static_cast<std::ptrdiff_t>(kHeaderSize) + static_cast<std::ptrdiff_t>(n - 1) * kSize;
    return Bytes(b.begin() + at, b.begin() + at + kSize);
  }
};

TEST_F(StoreRepair, RebuildsAKilledStoreFromItsRecords) {
  createOpen();
  // The keys repeat, k0 to k8 four times and k9 to k16 three times, so the rebuild has to cope
  // with equal keys. The tails t0 to t59 are all different and identify the single records.
  for (int i = 0; i < 60; ++i)
    ASSERT_EQ(add("k" + std::to_string(i % 17), "x" + std::to_string(i % 5), "t" + std::to_string(i)), 1);
  ASSERT_EQ(engine.btSync(h), 1);
  for (int i = 0; i < 6; ++i) {
    Bytes probe = rec("k" + std::to_string(i));
    ASSERT_EQ(engine.btRead(h, probe.data()), 1);
    ASSERT_EQ(engine.btDelete(h), 1);
  }
  ASSERT_EQ(add("late", "x", "unflushed"), 1);  // in place in the data file
  const std::string killed = snapshot("killed");
  EXPECT_EQ(StoreEngine().btOpen(killed), 0) << "refused while marked";
  StoreEngine fixer;
  ASSERT_EQ(fixer.btRepair(killed), 1) << fixer.btError();
  expectSound(killed);
  ASSERT_EQ(engine.btClose(h), 1);
  // Same records as the live store, in the same key order.
  EXPECT_EQ(tails(killed, 1).size(), tails(base, 1).size());
  // Sorting makes this a comparison of which records survived, whatever order the index gives to
  // equal keys.
  std::vector<std::string> a = tails(killed), b = tails(base);
  std::sort(a.begin(), a.end());
  std::sort(b.begin(), b.end());
  EXPECT_EQ(a, b);
  const Bytes header = readFile(killed + ".dt");
  // The used count includes record 1, which no index walk returns: 60 adds less 6 deletes plus
  // "late" make 55 tails, so 56 is expected.
  EXPECT_EQ(le32(header, kUsedCount), 1u + a.size());
  EXPECT_EQ(le16(header, kOpenMark), 0);
}

TEST_F(StoreRepair, TellsFreeSlotsFromRecordsByTheirChains) {
  createOpen();
  // Records 2..9; the tails make every record non-zero past its first 4 bytes
  // except the ones built to look free.
  for (int i = 2; i <= 9; ++i) ASSERT_EQ(add("r" + std::to_string(i), "", "tail"), 1);
  ASSERT_EQ(engine.btClose(h), 1);
  Bytes data = readFile(file(".dt"));
  // Gives slot n the look of a free one: the link to the next free slot in its first 4 bytes,
  // zeros after it. A link of 0 ends the chain.
  auto setSlot = [&](int n, std::uint32_t link) {
    const std::size_t at = kHeaderSize + static_cast<std::size_t>(n - 1) * kSize;
    const auto slot = data.begin() + static_cast<std::ptrdiff_t>(at);
    std::fill(slot, slot + kSize, 0);
    putLe32(data, at, link);
  };
  setSlot(3, 5);  // 3 -> 5 -> 0: a free chain
  setSlot(5, 0);
  setSlot(6, 7);  // 6 -> 7 -> 6: a cycle is no free list
  setSlot(7, 6);
  setSlot(8, 4);  // 8 -> 4, and 4 holds a record: no free list
  putLe16(data, kOpenMark, 1);
  // Slot 9 holds a live record, so a repair that believed this head would hand it out for the next
  // add.
  putLe32(data, kFreeHead, 9);  // stale counters, as after a kill
  putLe32(data, kUsedCount, 2);
  writeFile(file(".dt"), data);
  ASSERT_EQ(engine.btRepair(base), 1) << engine.btError();
  const Bytes after = readFile(file(".dt"));
  EXPECT_EQ(le32(after, kFreeHead), 3u);
  EXPECT_EQ(le32(dataSlot(base, 3), 0), 5u);
  EXPECT_EQ(le32(dataSlot(base, 5), 0), 0u);
  EXPECT_EQ(le32(after, kUsedCount), 1u + 6u) << "records 2, 4, 6, 7, 8, 9";
  // Slot 8 links to this record, and being linked to must not change a byte of it.
  EXPECT_EQ(dataSlot(base, 4), rec("r4", "", "tail"));
  expectSound(base);
  open();
  EXPECT_EQ(engine.btCount(h), 6);
  ASSERT_EQ(add("new"), 1);
  EXPECT_EQ(engine.currentRecord(h), 3) << "the lowest free slot is reused first";
}

TEST_F(StoreRepair, RestoresUpperCaseStoreAndIsRefusedWhileOpen) {
  createOpen();
  ASSERT_EQ(add("a"), 1);
  EXPECT_EQ(engine.btRepair(base), -1);
  EXPECT_EQ(engine.btError(), "btRepair: store is open (" + base + ")");
  const std::string killed = snapshot("OLD");
  for (const char* ext : {".dt", ".nx0", ".nx1"}) {
    std::string up = std::string(ext);
    for (char& c : up) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    std::filesystem::rename(killed + ext, killed + up);
  }
  const std::string asTyped = (dir / "old").string();
  ASSERT_EQ(engine.btRepair(asTyped), 1) << engine.btError();
  EXPECT_EQ(tails(asTyped), std::vector<std::string>{""});
}

TEST_F(StoreRepair, TornLastRecordIsCutOff) {
  createOpen();
  ASSERT_EQ(add("a", "", "kept"), 1);
  ASSERT_EQ(engine.btSync(h), 1);
  ASSERT_EQ(add("b", "", "torn"), 1);
  const std::string killed = snapshot("torn");
  ASSERT_EQ(engine.btClose(h), 1);
  Bytes data = readFile(killed + ".dt");
  // The store had no free slots, so "b" is the last record in the file and the missing 10 bytes
  // leave its slot incomplete. Only "a" is whole.
  data.resize(data.size() - 10);
  writeFile(killed + ".dt", data);
  ASSERT_EQ(engine.btRepair(killed), 1) << engine.btError();
  EXPECT_EQ(tails(killed), std::vector<std::string>{"kept"});
  expectSound(killed);
}

TEST_F(StoreRepair, AddAndDropIndexes) {
  createOpen();
  for (const char* k : {"c", "a", "b"}) ASSERT_EQ(add(k, "", std::string("z") + k), 1);
  EXPECT_EQ(engine.btAddInx(h, 16, 4), 1) << engine.btError();
  EXPECT_EQ(engine.keyCount(h), 3);
  EXPECT_EQ(engine.btStatus(), -1) << "the build ran btNext to the end";
  ASSERT_EQ(engine.btSelect(h, 2), 1);
  EXPECT_EQ(engine.btAddInx(h, 30, 4), 0);
  EXPECT_EQ(engine.btError(), "btAddInx: Key size is bad");
  EXPECT_EQ(engine.btDelInx(h, 5), 0);
  EXPECT_EQ(engine.btError(), "btDelInx: Index number out of range (keyCount==3)");
  // The later indexes move down by one: the key at offset 16, added as index 2, is now index 1,
  // and its file takes the lower number too.
  EXPECT_EQ(engine.btDelInx(h, 0), 1) << engine.btError();
  EXPECT_EQ(engine.keyDescriptor(h, 1).offset, 16);
  EXPECT_EQ(engine.currentRecord(h), 0) << "index 2 is gone: index 0 current, no record";
  ASSERT_EQ(engine.btClose(h), 1);
  EXPECT_FALSE(std::filesystem::exists(file(".nx2")));
  open();
  // btSelect gives 0 here because no record is current after reopening; it gave 1 above, with a
  // current record.
  ASSERT_EQ(engine.btSelect(h, 1), 0);
  Bytes buf(kSize);
  ASSERT_EQ(engine.btStart(h, buf.data()), 1);
  // The records were added as c, a, b, so "za" in front shows that index 1 really is the one
  // sorted by the tail.
  EXPECT_EQ(field(buf, 16, 16), "za");
  EXPECT_EQ(engine.btDelInx(h, 0), 1);
  EXPECT_EQ(engine.btDelInx(h, 0), 0);
  EXPECT_EQ(engine.btError(), "btDelInx: Cannot delete the only index!");
  ASSERT_EQ(engine.btClose(h), 1);
  std::filesystem::remove(file(".nx1"));  // not part of the store any more
  expectSound(base);
}

TEST_F(StoreRepair, NoIndexBeyondWhatRecordOneCanDescribe) {
  std::int16_t keys[] = {0, 2, -1};
  ASSERT_EQ(engine.btCreate(base, 6, keys, true), 1);  // room for exactly one descriptor
  open();
  EXPECT_EQ(engine.btAddInx(h, 2, 2), 0);
  // One descriptor fits into 6 bytes and two need 10, so each further index costs 4 bytes of
  // record 1. The refusal comes before an index file is made.
  EXPECT_EQ(engine.btError(), "btAddInx: datasize too small. minSize==10");
  EXPECT_FALSE(std::filesystem::exists(file(".nx1")));
  EXPECT_EQ(engine.keyCount(h), 1);
}

}  // namespace
}  // namespace orbilo::store::testing
