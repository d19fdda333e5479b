/*
 * Loads store files whole into memory and judges them from those bytes alone. checkStore takes the
 * data file first, because its slot count and free list decide which records an index may name;
 * then it loads each index as a RawIndex, descends from the root and holds the keys against the
 * fields of the records. Findings are gathered as text lines instead of being asserted on the
 * spot, so the expect functions can drop the ones a test tolerates before the rest fail it.
 */
#pragma once
// Reads store files byte by byte, without the engine, and checks what the
// format promises: header fields, free lists, the B-tree invariants (keys in
// order, 7..14 keys per non-root page, leaves at one depth, every page used
// once) and every record in every index exactly once.

#include <algorithm>
#include <functional>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "tests/store/engine/store_fixture.h"

#ifdef ORBILO_HAVE_STORE_CHECK
#include "tests/store/engine/independent_check.h"
#endif

namespace orbilo::store::testing {

// One entry of a page: right is the page whose keys follow this key, 0 in a leaf, and record is
// the number of a slot in the data file.
struct RawItem {
  Bytes key;
  std::uint32_t right = 0;
  std::uint32_t record = 0;
};

// m is the count as stored, even when it is impossible, while items never holds more than 14. left
// leads to the keys before the first item; 0 marks a leaf.
struct RawPage {
  int m = 0;
  std::uint32_t left = 0;
  std::vector<RawItem> items;
};

class RawIndex {
 public:
  explicit RawIndex(const std::filesystem::path& p) : bytes(readFile(p)) {}
  std::uint32_t header32(std::size_t at) const { return le32(bytes, at); }
  std::uint16_t header16(std::size_t at) const { return le16(bytes, at); }
  int keyLength() const { return header16(kKeyLength); }
  int pageSize() const { return header16(kSlotSize); }
  bool duplicates() const { return header16(kDuplicates) == 1; }
  // The file must be at least as long as its header, or the unsigned subtraction wraps; checkStore
  // tests that before it asks.
  std::uint32_t pages() const {
    return static_cast<std::uint32_t>((bytes.size() - kHeaderSize) / static_cast<std::size_t>(pageSize()));
  }
  const std::uint8_t* slot(std::uint32_t n) const {
    return bytes.data() + kHeaderSize + (n - 1) * static_cast<std::size_t>(pageSize());
  }
  // A page is a count byte, a 3-byte left link, then entries of L + 6 bytes. With L = 8 the second
  // entry starts at 4 + 14 = 18, its right link at 26 and its record number at 29.
  RawPage page(std::uint32_t n) const {
    RawPage p;
    Bytes b(slot(n), slot(n) + pageSize());
    const int L = keyLength();
    p.m = b[0];
    p.left = be24(b, 1);
    for (int i = 0; i < p.m && i < 14; ++i) {
      const std::size_t at = 4 + static_cast<std::size_t>(i) * (L + 6);
      const auto key = b.begin() + static_cast<std::ptrdiff_t>(at);
      p.items.push_back({Bytes(key, key + L), be24(b, at + L), be24(b, at + L + 3)});
    }
    return p;
  }
  // Keys with their records in tree order.
  void walk(std::uint32_t n, std::vector<RawItem>& out, int depth = 0) const {
    // Page 0 means no child. The depth limit ends the descent when damaged links lead in a circle.
    if (n == 0 || depth > 12) return;
    RawPage p = page(n);
    walk(p.left, out, depth + 1);
    for (const RawItem& it : p.items) {
      out.push_back(it);
      walk(it.right, out, depth + 1);
    }
  }
  // The leaf pages in key order.
  std::vector<std::uint32_t> leaves() const {
    std::vector<std::uint32_t> out;
    const std::function<void(std::uint32_t, int)> visit = [&](std::uint32_t n, int depth) {
      if (n == 0 || depth > 12) return;
      const RawPage p = page(n);
      // A leaf has no left child, so it is noted and its items' links are not followed.
      if (p.left == 0) return out.push_back(n);
      visit(p.left, depth + 1);
      for (const RawItem& it : p.items) visit(it.right, depth + 1);
    };
    visit(header32(kRoot), 0);
    return out;
  }
  // Where page n begins in bytes.
  std::size_t pageAt(std::uint32_t n) const {
    return kHeaderSize + (n - 1) * static_cast<std::size_t>(pageSize());
  }
  std::vector<RawItem> inOrder() const {
    std::vector<RawItem> out;
    walk(header32(kRoot), out);
    return out;
  }

  Bytes bytes;
};

// Compares two keys the way the index orders them.
inline int rawCompare(const Bytes& a, const Bytes& b, int L, bool duplicates) {
  // With duplicates the last three bytes are a number that tells equal keys apart, not text. For L
  // = 11 the text part is 8 bytes and the number starts at offset 8.
  const int p = duplicates ? L - 3 : L;
  for (int i = 0; i < p; ++i) {
    if (a[i] != b[i]) return a[i] - b[i];
    // Text ends at a zero byte, so whatever follows it in the field does not count for the order.
    if (a[i] == 0) break;
  }
  if (!duplicates) return 0;
  const std::uint32_t x = be24(a, p), y = be24(b, p);
  return x < y ? -1 : (x > y ? 1 : 0);
}

// All violations found in the store (empty when sound and cleanly closed).
inline std::vector<std::string> checkStore(const std::string& base) {
  std::vector<std::string> problems;
  auto report = [&](const std::string& s) { problems.push_back(s); };
  const Bytes data = readFile(base + ".dt");
  if (data.size() < kHeaderSize) return {"data file too short"};
  const int dataSize = le16(data, kSlotSize);
  if (le16(data, kOpenMark) != 0) report("data file open mark set");
  const std::uint32_t slotCount = static_cast<std::uint32_t>((data.size() - kHeaderSize) / dataSize);
  if ((data.size() - kHeaderSize) % dataSize != 0) report("data file has a torn slot");
  std::set<std::uint32_t> freeSlots;
  // The set of slots already met stops a list that runs in a circle, and the range test comes
  // before the slot is read.
  for (std::uint32_t n = le32(data, kFreeHead); n != 0;) {
    if (n > slotCount || !freeSlots.insert(n).second) {
      report("data free list broken at " + std::to_string(n));
      break;
    }
    const std::size_t at = kHeaderSize + (n - 1) * static_cast<std::size_t>(dataSize);
    // The first four bytes are left out because they hold the link to the next free slot.
    for (int i = 4; i < dataSize; ++i)
      if (data[at + i] != 0) {
        report("free slot not zeroed: " + std::to_string(n));
        break;
      }
    n = le32(data, at);
  }
  const std::uint32_t used = le32(data, kUsedCount);
  // Slot 1 counts as used although it is no record: with 10 slots and 3 free, usedCount must be 7,
  // for 6 records and slot 1.
  if (used + freeSlots.size() != slotCount) report("data usedCount + free list != slotCount");
  // Slot 1 starts with the number of keys, followed by an offset and a length of two bytes each
  // per key; for k = 1 they lie at 6 and 8.
  const int keys = le16(data, kHeaderSize);
  for (int k = 0; k < keys; ++k) {
    const std::string name = base + ".nx" + std::to_string(k);
    RawIndex ix(name);
    if (ix.bytes.size() < kHeaderSize) {
      report(name + " too short");
      continue;
    }
    const int L = ix.keyLength();
    const bool dup = ix.duplicates();
    const int off = le16(data, kHeaderSize + 2 + 4 * static_cast<std::size_t>(k));
    const int len = le16(data, kHeaderSize + 4 + 4 * static_cast<std::size_t>(k));
    if (L != len + (dup ? 3 : 0)) report(name + " key length mismatch");
    // Fourteen entries, the count byte, the left link and one more byte: L = 11 gives 14 * 17 + 5
    // = 243.
    if (ix.pageSize() != 14 * (L + 6) + 5) report(name + " page size wrong");
    if (ix.header16(kOpenMark) != 0) report(name + " open mark set");
    std::set<std::uint32_t> seen;
    std::set<int> leafDepths;
    std::uint32_t count = 0;
    std::function<void(std::uint32_t, int)> visit = [&](std::uint32_t n, int depth) {
      // A page number out of range never enters seen, and a page met twice is not descended into
      // again, so damaged links cannot keep this running.
      if (n > ix.pages() || !seen.insert(n).second || depth > 10) {
        report(name + " page reused or out of range: " + std::to_string(n));
        return;
      }
      RawPage p = ix.page(n);
      if (p.m > 14 || p.m < 1) report(name + " bad key count on page " + std::to_string(n));
      // The root is exempt from the lower limit and may hold a single key.
      if (depth > 0 && p.m < 7) report(name + " undersized page " + std::to_string(n));
      count += static_cast<std::uint32_t>(p.items.size());
      const bool leaf = p.left == 0;
      for (const RawItem& it : p.items)
        if ((it.right == 0) != leaf) report(name + " mixed leaf/inner page " + std::to_string(n));
      if (leaf) leafDepths.insert(depth);
      if (!leaf) visit(p.left, depth + 1);
      for (const RawItem& it : p.items)
        if (!leaf) visit(it.right, depth + 1);
    };
    const std::uint32_t root = ix.header32(kRoot);
    if (root != 0) visit(root, 0);
    if (leafDepths.size() > 1) report(name + " leaves at different depths");
    if (count != ix.header32(kKeyCount)) report(name + " keyCount differs from keys");
    std::vector<RawItem> items = ix.inOrder();
    // Neighbours must rise strictly: even with duplicates allowed, equal text is told apart by the
    // trailing number.
    for (std::size_t i = 1; i < items.size(); ++i)
      if (rawCompare(items[i - 1].key, items[i].key, L, dup) >= 0)
        report(name + " keys out of order at " + std::to_string(i));
    std::uint32_t freePages = 0;
    std::set<std::uint32_t> freeSeen;
    for (std::uint32_t n = ix.header32(kFreeHead); n != 0; n = le32(Bytes(ix.slot(n), ix.slot(n) + 4), 0)) {
      // A page found in the tree must not be on the free list as well, so this has to run after
      // the descent has filled seen.
      if (n > ix.pages() || !freeSeen.insert(n).second || seen.count(n)) {
        report(name + " free list broken");
        break;
      }
      ++freePages;
    }
    if (ix.header32(kUsedCount) != seen.size()) report(name + " usedCount differs from pages in tree");
    // Each page is either in the tree or free: 12 pages with 9 in the tree and 2 free means one
    // was lost.
    if (seen.size() + freePages != ix.pages()) report(name + " pages leaked");
    // Every live record exactly once, under its key.
    std::map<std::uint32_t, int> perRecord;
    for (const RawItem& it : items) {
      ++perRecord[it.record];
      if (it.record < 2 || it.record > slotCount || freeSlots.count(it.record)) {
        report(name + " key names no live record: " + std::to_string(it.record));
        // Such a number may point outside the data or at a freed slot, so there is no record to
        // compare the key with.
        continue;
      }
      const std::size_t at = kHeaderSize + (it.record - 1) * static_cast<std::size_t>(dataSize);
      const auto start = data.begin() + static_cast<std::ptrdiff_t>(at) + off;
      Bytes field(start, start + len);
      Bytes keyPrefix(it.key.begin(), it.key.begin() + len);
      // Only the field's own len bytes are compared, without the duplicate number, and as text up
      // to a zero byte.
      if (rawCompare(field, keyPrefix, len, false) != 0) report(name + " key differs from record");
    }
    // Looking up a record no key named creates a zero count, so missing records are reported as
    // well as repeated ones.
    for (std::uint32_t r = 2; r <= slotCount; ++r)
      if (!freeSlots.count(r) && perRecord[r] != 1)
        report(name + " record " + std::to_string(r) + " indexed " + std::to_string(perRecord[r]) + " times");
  }
  return problems;
}

// Both raw readings of the files must find the store sound; beside its
// writer, the marks it holds on its index files between saves are no
// finding (keep == true drops them).
inline void expectSoundKeeping(const std::string& base, const std::function<bool(const std::string&)>& keep) {
  auto own = checkStore(base);
  own.erase(std::remove_if(own.begin(), own.end(), keep), own.end());
  EXPECT_TRUE(own.empty()) << ::testing::PrintToString(own);
#ifdef ORBILO_HAVE_STORE_CHECK
  auto tools = independentCheck(base);
  tools.erase(std::remove_if(tools.begin(), tools.end(), keep), tools.end());
  EXPECT_TRUE(tools.empty()) << ::testing::PrintToString(tools);
#endif
}

inline void expectSound(const std::string& base) {
  expectSoundKeeping(base, [](const std::string&) { return false; });
}

// A store that a writer in this program holds open after a save: a reader
// comes in beside it (which it would not over marks the writer does not
// hold), and the files are sound but for the indexes' held marks.
inline void expectSoundBesideItsWriter(const std::string& base) {
  StoreEngine reader;
  const int h = reader.btOpenReadOnly(base);
  EXPECT_GT(h, 0) << "a reader beside the writer: " << reader.btError();
  // A failed open is already recorded above; the files are still examined, which can help to
  // explain it.
  if (h > 0) {
    EXPECT_EQ(reader.btClose(h), 1);
  }
  // Both parts must match, so an open mark on the data file still fails the test. Two wordings are
  // needed because the findings of both checks pass through this filter.
  expectSoundKeeping(base, [](const std::string& finding) {
    return finding.find(".nx") != std::string::npos &&
           (finding.find("open mark set") != std::string::npos ||
            finding.find("ffnungsmarke gesetzt") != std::string::npos);
  });
}

}  // namespace orbilo::store::testing
