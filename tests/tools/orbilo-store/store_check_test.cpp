// The checker against hand-made files: a sound store passes, and each kind of
// damage a crash, a bad copy or a faulty engine can leave is named.

#include "tools/orbilo-store/store_check.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "tests/support/sandbox.h"
#include "tests/tools/orbilo-store/tool_store_fixture.h"

namespace orbilo::storetools {
namespace {

using testing::patchHex;
using testing::writeSparseHex;

// Data size 8, one key {0, 4} without duplicates, records "aaaa1" (2) and
// "bbbb2" (3); the index is one leaf page holding both keys.
constexpr const char* kDataFile = R"(
0000: 74 2e 64 74                          # name t.dt
0041: 07 00 06 00 08 00 00 00 00 00 08 00  # constant, kind 6, record size 8, freeHead 0, slotSize 8
0055: 03 00 00 00                          # usedCount 3
009d: 01 00 00 00 04 00 00 00              # record 1: one key at 0, length 4
00a5: 61 61 61 61 31 00 00 00              # record 2
00ad: 62 62 62 62 32 00 00 00              # record 3
)";
// A header of 157 bytes (0x9d), then slots of 8 bytes. Slot n starts at 157 + (n - 1) * 8, so
// record 2 is at 0xa5 and record 3 at 0xad, the offsets the patches below rely on.
constexpr std::size_t kDataLength = 157 + 3 * 8;

// An item of a page takes 10 bytes: 4 of key, 3 of child page and 3 of record number, with the
// high byte first, unlike the header fields. The second item starts at 0xab, so its child ends at
// 0xb1 and its record number at 0xb4; a patch of that single byte redirects the key.
constexpr const char* kIndexFile = R"(
0000: 74 2e 6e 78 30                       # name t.nx0
0041: 07 00 01 00 04 00 00 00 00 00 91 00  # constant, kind 1, key length 4, freeHead 0, page size 145
004d: 01 00 00 00 02 00 00 00 01 00 00 00  # root 1, keyCount 2, usedCount 1
009d: 02 00 00 00                          # page 1: two keys, leaf
00a1: 61 61 61 61 00 00 00 00 00 02        # aaaa -> record 2
00ab: 62 62 62 62 00 00 00 00 00 03        # bbbb -> record 3
)";
// The header and a single page: 157 + 145 = 302 bytes.
constexpr std::size_t kIndexLength = 157 + 145;

class StoreCheck : public ::testing::Test {
 protected:
  void SetUp() override {
    // Damaged on purpose: the directory name keeps the leftover check away.
    dir_ = orbilo::testing::freshDirectory("damaged");
    // The path without an extension, as checkStore takes it; the tests add ".dt" or ".nx0" to
    // reach one of the files.
    base_ = (dir_ / "t").string();
    writeSparseHex(base_ + ".dt", kDataLength, kDataFile);
    writeSparseHex(base_ + ".nx0", kIndexLength, kIndexFile);
  }

  // Runs the checker anew on each call and joins its lines, so a test can damage the files further
  // and ask again. Notes are not included.
  [[nodiscard]] std::string violations() const {
    const CheckReport report = checkStore(base_);
    std::string all;
    for (const auto& line : report.violations.lines()) all += line + "\n";
    return all;
  }

  std::filesystem::path dir_;
  std::string base_;
};

TEST_F(StoreCheck, HandMadeStoreIsSoundAndSummarized) {
  const CheckReport report = checkStore(base_);
  EXPECT_TRUE(report.sound()) << violations();
  // Slot 1 holds the key description and is counted as well, so two records make three slots.
  EXPECT_EQ(report.data.slots, 3u);
  ASSERT_EQ(report.indexes.size(), 1u);
  EXPECT_EQ(report.indexes[0].tree.keys, 2u);
  // A root that is itself a leaf counts as depth 1.
  EXPECT_EQ(report.indexes[0].tree.depth, 1);
  EXPECT_EQ(report.indexes[0].tree.pages, 1u);
}

// One way to spoil the sound store. The patch has lines of a hex offset and the bytes to put
// there; expected is a part of the checker's output, which may name further consequences of the
// same damage.
struct Damage {
  const char* name;
  const char* file;  // "dt" or "nx0"
  const char* patch;
  const char* expected;
};

// GoogleTest finds this by argument-dependent lookup and prints the name of a case instead of the
// raw bytes of the struct.
void PrintTo(const Damage& d, std::ostream* os) { *os << d.name; }

class DamagedStore : public StoreCheck, public ::testing::WithParamInterface<Damage> {};

// SetUp writes a sound store for each case, so the patches never add up.
TEST_P(DamagedStore, IsFlagged) {
  const Damage& d = GetParam();
  patchHex(base_ + "." + d.file, d.patch);
  const std::string found = violations();
  EXPECT_NE(found.find(d.expected), std::string::npos) << d.name << " gave:\n" << found;
}

// Many patches change one field and keep the rest consistent so that the intended fault is
// reached. KeyDiffersFromRecord turns "aaaa" into "aaab", still below "bbbb", so the order holds
// and just the comparison with record 2 fails. FreeSlotNotZeroed puts slot 3 on the free list and
// also lowers usedCount from 3 to 2. RecordTwice and RecordMissing share a patch: pointing the
// second key at record 2 makes that record appear twice and leaves record 3 without a key.
const Damage kDamages[] = {
    {"IndexOpenMark", "nx0", "0059: 01", "t.nx0: Kopf: Öffnungsmarke gesetzt"},
    {"DataOpenMark", "dt", "0059: 01", "t.dt: Kopf: Öffnungsmarke gesetzt"},
    {"OpenMarkGarbage", "dt", "0059: 05", "ungültigen Wert 5"},
    {"IndexKind", "nx0", "0043: 06", "Dateiart ist 6 statt 1"},
    {"Constant", "dt", "0041: 08", "Konstante ist 8 statt 7"},
    {"Reserved", "nx0", "0070: ff", "reservierte Bytes"},
    {"NameUnterminated", "dt",
     "0000: 41 41 41 41 41 41 41 41 41 41 41 41 41 41 41 41 41 41 41 41 41 41 41 41 41 41 41 41 41 41 41 41\n"
     "0020: 41 41 41 41 41 41 41 41 41 41 41 41 41 41 41 41 41 41 41 41 41 41 41 41 41 41 41 41 41 41 41 41\n"
     "0040: 41",
     "Name ohne abschließendes NUL"},
    {"KeyCountHigh", "nx0", "0051: 03", "keyCount ist 3, der Baum hat 2"},
    {"DataUsedCount", "dt", "0055: 04", "usedCount ist 4, t.nx0 hat keyCount 2"},
    {"DataRootSet", "dt", "004d: 01", "root ist 1 statt 0"},
    {"KeysOutOfOrder", "nx0", "00a1: 63 63 63 63", "Schlüssel nicht aufsteigend"},
    {"KeyDiffersFromRecord", "nx0", "00a4: 62", "Schlüssel passt nicht zu Satz 2"},
    {"DuplicateWithoutPermission", "nx0", "00ab: 61 61 61 61", "doppelter Schlüssel"},
    {"RecordTwice", "nx0", "00b4: 02", "Satz 2: steht mehrfach"},
    {"RecordMissing", "nx0", "00b4: 02", "Satz 3: fehlt im Index"},
    {"KeyOnDescriptor", "nx0", "00b4: 01", "verweist auf die Schlüsselbeschreibung (1)"},
    {"KeyBeyondData", "nx0", "00b4: 09", "außerhalb der Datendatei (9)"},
    {"PageCountTooHigh", "nx0", "009d: 0f", "15 Schlüssel (erlaubt 1 bis 14)"},
    {"EmptyRootPage", "nx0", "009d: 00", "0 Schlüssel (erlaubt 1 bis 14)"},
    {"RootBeyondFile", "nx0", "004d: 02", "verweist auf Seite 2 außerhalb der Datei"},
    {"RootOnFreeList", "nx0", "0047: 01", "die auf der Freiliste steht"},
    {"ChildInLeaf", "nx0", "00a7: 01", "Blatt- und Kindverweise gemischt"},
    {"FreeListCycle", "dt", "0047: 03\n00ad: 03 00 00 00 00 00 00 00", "Freiliste: Zyklus bei Slot 3"},
    {"FreeListBeyondFile", "dt", "0047: 07", "Freiliste: verweist auf Slot 7 außerhalb"},
    {"SlotTooSmallForFreeList", "dt", "004b: 02\n0047: 01", "zu klein für die Freiliste"},
    {"FreeSlotNotZeroed", "dt", "0047: 03\n0055: 02", "hinter der Verkettung nicht null"},
    {"FreeRecordIndexed", "dt", "0047: 03\n0055: 02\n00ad: 00 00 00 00 00 00 00 00",
     "verweist auf einen freien Satz (3)"},
    {"TooManyKeys", "dt", "009d: 0b", "Schlüsselzahl 11 unbrauchbar"},
    {"KeyLengthBeyondLimit", "dt", "00a1: 3d", "Schlüssel 0 (Offset 0, Länge 61) liegt nicht im Satz"},
    {"KeyOutsideRecord", "dt", "009f: 06", "Schlüssel 0 (Offset 6, Länge 4) liegt nicht im Satz"},
    {"DescriptorTailNotZero", "dt", "00a4: 01", "hinter den Schlüsselbeschreibungen"},
    {"PageSizeWrong", "nx0", "004b: 92", "Seitengröße 146 statt 145"},
    {"KeyLengthMismatch", "nx0", "0045: 05\n004b: a0", "passt nicht zur Feldlänge 4"},
    {"DupCounterWithoutDuplicates", "nx0", "0099: 05", "dupCounter ist 5 ohne erlaubte Duplikate"},
};

// The name field becomes part of the test name, so it has to be unique in the table and made of
// letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(HexPatches, DamagedStore, ::testing::ValuesIn(kDamages),
                         [](const auto& info) { return std::string(info.param.name); });

// A store copied or renamed keeps its old name until the next flush
// rewrites it: said, but no violation.
TEST_F(StoreCheck, AnotherFilesNameIsANoteNotAViolation) {
  // The second patch overwrites the whole first one. Both names agree up to "./demo.n", which is
  // why the search below stops there.
  for (const char* patch :
       {"0000: 2e 2f 64 65 6d 6f 2e 6e 78 30 00", "0000: 2e 2f 64 65 6d 6f 2e 6e 68 34 08 00"}) {
    patchHex(base_ + ".nx0", patch);
    const CheckReport report = checkStore(base_);
    EXPECT_TRUE(report.sound()) << violations();
    ASSERT_EQ(report.violations.notes().size(), 1u) << patch;
    EXPECT_NE(report.violations.notes()[0].find("t.nx0: Kopf: Name \"./demo.n"), std::string::npos)
        << report.violations.notes()[0];
    EXPECT_NE(report.violations.notes()[0].find("passt nicht zur Datei t.nx0 (kopiert oder umbenannt"),
              std::string::npos);
  }
}

// Past the preload limit each key field is read from the file when compared.
TEST_F(StoreCheck, KeyFieldsReadOnDemandGiveTheSameVerdict) {
  // A limit of 0 puts even this tiny file past the preload limit, so the reading on demand is what
  // gets tested.
  EXPECT_TRUE(checkStore(base_, 0).sound());
  patchHex(base_ + ".nx0", "00a4: 62");
  const CheckReport report = checkStore(base_, 0);
  // Exactly one violation: the changed key still sorts before the second one, so no complaint
  // about the order comes with it.
  ASSERT_EQ(report.violations.count(), 1u);
  EXPECT_EQ(report.violations.lines()[0], "t.nx0: Seite 1: Schlüssel passt nicht zu Satz 2");
}

TEST_F(StoreCheck, FileLengthFaultsAreNamed) {
  // Cuts into the only page: 300 - 157 leaves 143 bytes where a page needs 145. The steps after
  // this go on damaging the same store, down to both files missing.
  std::filesystem::resize_file(base_ + ".nx0", kIndexLength - 2);
  EXPECT_NE(violations().find("Dateilänge 300 ist nicht Kopf plus ganze Slots"), std::string::npos);
  std::filesystem::resize_file(base_ + ".nx0", 100);
  EXPECT_NE(violations().find("kürzer als der Kopf (100 Bytes)"), std::string::npos);
  std::filesystem::remove(base_ + ".nx0");
  EXPECT_NE(violations().find("t.nx0: Datei: fehlt"), std::string::npos);
  std::filesystem::remove(base_ + ".dt");
  EXPECT_NE(violations().find("t.dt: Datei: fehlt"), std::string::npos);
}

TEST_F(StoreCheck, UnreferencedPageIsLost) {
  // Adds one page of zeros behind the existing one. The patch then raises usedCount to 2 to match
  // the new length, so what remains wrong is that nothing refers to page 2.
  std::filesystem::resize_file(base_ + ".nx0", kIndexLength + 145);
  patchHex(base_ + ".nx0", "0055: 02");
  EXPECT_NE(violations().find("Seite 2: weder im Baum noch auf der Freiliste"), std::string::npos);
}

// Keys compare up to a common NUL; the engine does not move an index key when
// a record changes only behind the NUL, and that store is still sound.
TEST_F(StoreCheck, BytesBehindCommonNulDoNotCount) {
  // The record's key becomes "aa", NUL, "x" and the index key "aa", NUL, "y". They differ only in
  // the fourth byte, behind the NUL both have in third place, so they count as equal.
  patchHex(base_ + ".dt", "00a7: 00 78");
  patchHex(base_ + ".nx0", "00a3: 00 79");
  EXPECT_TRUE(checkStore(base_).sound()) << violations();
}

TEST_F(StoreCheck, UpperCaseNamesFromOldDisksAreFound) {
  // base_ still ends in a lower-case "t", so the checker has to find the files regardless of case.
  std::filesystem::rename(base_ + ".dt", dir_ / "T.DT");
  std::filesystem::rename(base_ + ".nx0", dir_ / "T.NX0");
  EXPECT_TRUE(checkStore(base_).sound()) << violations();
  // Two candidates differing only in case: neither is taken.
  std::filesystem::copy_file(dir_ / "T.DT", dir_ / "t.Dt");
  // T.DT and t.Dt both match t.dt when case is ignored, but neither is spelled exactly so.
  EXPECT_NE(violations().find("t.dt: Datei: fehlt"), std::string::npos) << violations();
}

TEST_F(StoreCheck, CheckingChangesNoByte) {
  // Sets the open mark and a wrong keyCount, so there is something a repairing checker would be
  // tempted to rewrite.
  patchHex(base_ + ".nx0", "0059: 01\n0051: 07");
  const auto dataBefore = testing::readAll(base_ + ".dt");
  const auto indexBefore = testing::readAll(base_ + ".nx0");
  // The time catches a write that puts back identical bytes, which the content comparison cannot
  // see.
  const auto timeBefore = std::filesystem::last_write_time(base_ + ".nx0");
  EXPECT_FALSE(checkStore(base_).sound());
  EXPECT_EQ(testing::readAll(base_ + ".dt"), dataBefore);
  EXPECT_EQ(testing::readAll(base_ + ".nx0"), indexBefore);
  EXPECT_EQ(std::filesystem::last_write_time(base_ + ".nx0"), timeBefore);
}

// A two-level tree with duplicates: leaves 1 and 2, root 3.
class TwoLevelCheck : public ::testing::Test {
 protected:
  void SetUp() override {
    base_ = (orbilo::testing::freshDirectory("damaged") / "z").string();
    testing::writeTwoLevelStore(base_);
  }
  [[nodiscard]] std::string violations() const {
    const CheckReport report = checkStore(base_);
    std::string all;
    for (const auto& line : report.violations.lines()) all += line + "\n";
    return all;
  }
  // Turns a computed offset into the text form patchHex reads: patch(0x55, "04") becomes "55: 04".
  // The buffer has room for 13 hex digits, and the index file is the only one patched.
  void patch(std::size_t offset, const std::string& bytes) {
    char at[16];
    std::snprintf(at, sizeof at, "%zx: ", offset);
    patchHex(base_ + ".nx0", at + bytes);
  }
  std::string base_;
};

TEST_F(TwoLevelCheck, SoundTreeHasDepthTwo) {
  const CheckReport report = checkStore(base_);
  ASSERT_TRUE(report.sound()) << violations();
  EXPECT_EQ(report.indexes.at(0).tree.depth, 2);
  // Two leaves and the root above them.
  EXPECT_EQ(report.indexes.at(0).tree.pages, 3u);
}

TEST_F(TwoLevelCheck, StructureFaultsAreNamed) {
  using testing::itemOffset;
  using testing::pageOffset;
  struct Case {
    const char* name;
    std::size_t offset;
    const char* bytes;
    const char* expected;
  };
  // Items here are 13 bytes: 4 of key, 3 of duplicate number at +4, 3 of child page at +7 and 3 of
  // record number. A page's leftmost child follows its count byte, at +1. SharedChild therefore
  // points the root's item at page 1, already its leftmost child, and LeafRootedTooHigh clears the
  // leftmost child while the item keeps its own.
  const Case cases[] = {
      // Leaf 2 claims only 6 keys: underfull, and key 14 is lost.
      {"UnderfullLeaf", pageOffset(2), "06", "Seite 2: nur 6 Schlüssel (mindestens 7"},
      {"SharedChild", itemOffset(3, 0) + 7, "00 00 01", "Seite 1, die schon erreicht wurde"},
      {"CycleToRoot", pageOffset(3) + 1, "00 00 03", "Seite 3, die schon erreicht wurde (Zyklus)"},
      {"LeafRootedTooHigh", pageOffset(3) + 1, "00 00 00", "Blatt- und Kindverweise gemischt"},
      {"SuffixNotHandedOut", itemOffset(1, 3) + 4, "00 00 09", "Duplikatnummer größer als dupCounter"},
      {"SeparatorOutOfOrder", itemOffset(3, 0) + 1, "31", "Schlüssel nicht aufsteigend"},
  };
  for (const Case& c : cases) {
    // Written afresh for each case, because a patch left over from the one before could produce
    // the expected message or hide it.
    testing::writeTwoLevelStore(base_);
    patch(c.offset, c.bytes);
    const std::string found = violations();
    EXPECT_NE(found.find(c.expected), std::string::npos) << c.name << " gave:\n" << found;
  }
}

TEST_F(TwoLevelCheck, LeavesAtDifferentDepthsAreNamed) {
  // Grow the file by a page 4 and hang leaf 2 below it, as the root's right
  // child: page 4 holds one key (underfull), leaf 2 sits one level deeper.
  std::filesystem::resize_file(base_ + ".nx0", 157 + 4 * testing::kTwoLevelPageSize);
  // usedCount has to follow the grown file, from 3 pages to 4.
  patch(0x55, "04");
  // The root's item now leads to page 4 instead of leaf 2, which is reached again only through the
  // new page.
  patch(testing::itemOffset(3, 0) + 7, "00 00 04");
  // One key, leftmost child 2, then a single 13-byte item whose child is 0 and whose record number
  // is 0x11, that is 17.
  patch(testing::pageOffset(4), "01 00 00 02 6b 31 35 61 00 00 00 00 00 00 00 00 11");
  const std::string found = violations();
  // Leaf 1 still hangs directly below the root at depth 2, while leaf 2 is reached by way of page
  // 4 at depth 3.
  EXPECT_NE(found.find("Blatt in Tiefe 3, andere Blätter in Tiefe 2"), std::string::npos) << found;
}

}  // namespace
}  // namespace orbilo::storetools
