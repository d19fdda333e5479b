// orbilo-store run in-process against stores made by the engine: the
// commands, their messages and exit codes, and that inspecting a store never
// changes a byte of it.

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>

#include "store/engine/store_engine.h"
#include "tests/support/sandbox.h"
#include "tests/tools/orbilo-store/tool_store_fixture.h"
#include "tools/orbilo-store/hex_text.h"
#include "tools/orbilo-store/store_check.h"
#include "tools/orbilo-store/tool.h"

namespace orbilo::storetools {
namespace {

// Drives the store tool's command function with string streams and compares exit code, output and
// messages, while the engine and the checker are also called directly to build or judge stores. A
// test usually creates a store, runs one or more commands on it and then reads the result through
// dump, check or the raw bytes. Commands share nothing but the files on disk, because each run
// gets its own engine. Record numbers in the expected output start at 2, as record 1 holds the key
// description.
struct ToolRun {
  int exit;
  std::string out;
  std::string err;
};

class StoreTool : public ::testing::Test {
 protected:
  // Only names the store; its files do not exist until a test creates them.
  void SetUp() override { base_ = (orbilo::testing::freshDirectory("tool") / "termine").string(); }
  // For tests that leave a store damaged on purpose: such directories are
  // left out when the stores a test run leaves behind are checked.
  void workOnDamagedCopy() { base_ = (orbilo::testing::freshDirectory("damaged") / "termine").string(); }

  // The engine lives for a single command, so the command sees what is in the files and not what
  // an earlier engine held in memory. It also stands for a second program when a test keeps an
  // engine of its own open.
  ToolRun run(const std::vector<std::string>& args, const std::string& input = "") {
    std::istringstream in(input);
    std::ostringstream out, err;
    store::StoreEngine engine;
    const int code = runStoreTool(engine, args, {in, out, err});
    return {code, out.str(), err.str()};
  }

  // Records of 12 bytes, key 0 = bytes 0..3, key 1 = bytes 4..7.
  void createSmall(bool duplicates = true) {
    // The last 4 of the 12 bytes belong to no key. With duplicates allowed, each index key grows
    // by a 3-byte number, from 4 to 7 bytes.
    std::vector<std::string> args{"create", base_, "--size", "12", "--key", "0:4", "--key", "4:4"};
    if (duplicates) args.push_back("--duplicates");
    ASSERT_EQ(run(args).exit, kExitOk);
  }
  // Builds one input line for add: the hex text of the bytes and a newline. The three parts
  // together must give the record length, 12 bytes with the default rest; they need not end where
  // the keys end.
  static std::string record(const std::string& key0, const std::string& key1,
                            const std::string& rest = "....") {
    const std::string text = key0 + key1 + rest;
    return toHex(std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size())) + "\n";
  }

  // Reads the data file (number -1) and the indexes 0 and 1, so it fits stores with exactly two
  // keys.
  std::vector<std::vector<std::uint8_t>> snapshot() const {
    std::vector<std::vector<std::uint8_t>> files;
    for (int i = -1; i < 2; ++i) files.push_back(testing::readAll(storeFileName(base_, i)));
    return files;
  }

  std::string base_;
};

TEST_F(StoreTool, CreateAddDumpInKeyOrder) {
  createSmall();
  // The records get numbers 2 to 5 in input order: cccc 2, aaaa 3, bbbb 4, aaaa 5. The extra
  // newline makes an empty line, which is skipped and not counted.
  const ToolRun added = run({"add", base_}, record("cccc", "0001") + record("aaaa", "0003") + "\n" +
                                                record("bbbb", "0002") + record("aaaa", "0000"));
  ASSERT_EQ(added.exit, kExitOk) << added.err;
  EXPECT_EQ(added.out, "4 Sätze hinzugefügt.\n");
  // Equal keys stay in the order they were added.
  EXPECT_EQ(run({"dump", base_}).out, "aaaa\t3\naaaa\t5\nbbbb\t4\ncccc\t2\n");
  // Sorted by the second key, the same records come out in the order 5, 2, 4, 3.
  EXPECT_EQ(run({"dump", base_, "--index", "1"}).out, "0000\t5\n0001\t2\n0002\t4\n0003\t3\n");
  const ToolRun check = run({"check", base_});
  EXPECT_EQ(check.exit, kExitOk) << check.out;
  EXPECT_EQ(check.out, base_ + ": in Ordnung.\n");
}

TEST_F(StoreTool, DumpRecordsFeedsAddOfACopy) {
  createSmall();
  // The parts have 3, 1 and 8 bytes, so key 0 takes in the backslash, the byte 01 and the x.
  ASSERT_EQ(run({"add", base_}, record("b\\\x01", "x", "zzzzzzzz") + record("aaaa", "yyyy")).exit, kExitOk);
  const ToolRun dump = run({"dump", base_, "--records"});
  ASSERT_EQ(dump.exit, kExitOk);
  // Twelve bytes make 24 hex digits; cutting there drops the newline that record() appends.
  EXPECT_EQ(dump.out.substr(0, dump.out.find('\n')), "aaaa\t3\t" + record("aaaa", "yyyy").substr(0, 24));
  // Non-printable bytes and the backslash are escaped in the key column.
  EXPECT_NE(dump.out.find("b\\\\\\x01x\t2\t"), std::string::npos) << dump.out;

  std::string records;
  std::istringstream lines(dump.out);
  // The hex column starts behind the last tab. Since dump writes in key order, aaaa is added to
  // the copy first and becomes record 2 there, though it is record 3 in the original.
  for (std::string line; std::getline(lines, line);) records += line.substr(line.rfind('\t') + 1) + "\n";
  const std::string copy = base_ + "-kopie";
  ASSERT_EQ(run({"create", copy, "--size", "12", "--key", "0:4", "--key", "4:4", "--duplicates"}).exit,
            kExitOk);
  ASSERT_EQ(run({"add", copy}, records).exit, kExitOk);
  // The copy numbers its records in index order; keys and bytes are the same.
  const auto withoutNumbers = [](const std::string& text) {
    std::string kept;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
      kept += line.substr(0, line.find('\t')) + line.substr(line.rfind('\t')) + "\n";
    return kept;
  };
  // Compares the key and hex columns, leaving out the record number between the first and the last
  // tab.
  EXPECT_EQ(withoutNumbers(run({"dump", copy, "--records"}).out), withoutNumbers(dump.out));
}

TEST_F(StoreTool, BadArgumentsAreNamedWithExitTwo) {
  createSmall();
  // The rows sit close to the limits. The 3 bytes of the duplicate number lower the longest key
  // from 60 to 57, so 58 is refused. A key 10:4 would end at byte 14 of 12. A record needs at
  // least 6 bytes because record 1 stores a 2-byte count and 4 bytes per key. The length 61 in a
  // record of 12 breaks two rules, and the message about the length is the one expected.
  const struct {
    std::vector<std::string> args;
    const char* message;
  } cases[] = {
      {{}, "Befehl fehlt."},
      {{"drop", base_}, "Unbekannter Befehl \"drop\"."},
      {{"check"}, "Zu check fehlt der Name des Speichers."},
      {{"create", base_ + "2", "--key", "0:4"}, "--size fehlt."},
      {{"create", base_ + "2", "--size", "zwölf", "--key", "0:4"}, "--size erwartet eine Satzlänge"},
      {{"create", base_ + "2", "--size", "12"}, "Es braucht 1 bis 10 Angaben --key."},
      {{"create", base_ + "2", "--size", "99", "--key", "0:58", "--duplicates"}, "Länge von 1 bis 57"},
      {{"create", base_ + "2", "--size", "12", "--key", "0:61"}, "Länge von 1 bis 60"},
      {{"create", base_ + "2", "--size", "12", "--key", "10:4"}, "reicht über das Satzende (12 Bytes)"},
      {{"create", base_ + "2", "--size", "4", "--key", "0:2"}, "mindestens 6 Bytes"},
      {{"create", base_ + "2", "--size", "12", "--key", "0:4", "--fast"},
       "Unbekannte oder unvollständige Angabe \"--fast\""},
      {{"dump", base_, "--index", "x"}, "--index erwartet eine Indexnummer"},
      {{"add", base_, "more"}, "add erwartet nur den Namen des Speichers."},
  };
  for (const auto& c : cases) {
    const ToolRun r = run(c.args);
    EXPECT_EQ(r.exit, kExitUsage) << c.message;
    EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
    // A usage error adds the call syntax on the error stream; when help is asked for, the same
    // text goes to standard output.
    EXPECT_NE(r.err.find("Aufruf: orbilo-store"), std::string::npos);
  }
  // None of the refused create calls may leave a data file behind.
  EXPECT_FALSE(std::filesystem::exists(base_ + "2.dt"));
}

TEST_F(StoreTool, HelpInAnyPlaceShowsTheUsageAndTouchesNothing) {
  // The third row would be a valid create without its last word, so it proves that help is
  // recognized before the command runs. The last row names a store that does not exist, and that
  // must not matter either.
  const std::vector<std::vector<std::string>> asks{
      {"--hilfe"},
      {"--help"},
      {"create", base_ + "2", "--size", "12", "--key", "0:4", "--hilfe"},
      {"repair", base_ + "2", "--help"}};
  for (const auto& args : asks) {
    const ToolRun r = run(args);
    EXPECT_EQ(r.exit, kExitOk) << args.back();
    EXPECT_TRUE(r.out.starts_with("Aufruf: orbilo-store")) << r.out;
    EXPECT_NE(r.out.find("--hilfe"), std::string::npos);
  }
  EXPECT_FALSE(std::filesystem::exists(base_ + "2.dt"));
}

TEST_F(StoreTool, FailuresOfFilesExitOne) {
  createSmall();
  // In the row with 61zz the first line is a valid record, yet the snapshot must stay the same:
  // all input is parsed before the first record is written. A record that the engine itself
  // refuses is handled differently, and those before it stay.
  const struct {
    std::vector<std::string> args;
    std::string input;
    const char* message;
  } cases[] = {
      {{"create", base_, "--size", "12", "--key", "0:4"},
       "",
       "lässt sich nicht anlegen (gibt es den Speicher schon?)"},
      {{"add", base_ + "-fehlt"}, "", "termine-fehlt.dt fehlt oder ist keine Datendatei."},
      {{"add", base_}, record("aaaa", "0000") + "61zz\n", "Zeile 2: kein Hex-Text"},
      {{"add", base_}, "616161\n", "Zeile 1: 3 Bytes, der Speicher hat Sätze zu 12 Bytes."},
      {{"dump", base_, "--index", "2"}, "", "hat nur die Indizes 0 bis 1"},
      {{"dump", base_ + "-fehlt"}, "", "fehlt oder hat keine lesbare Schlüsselbeschreibung"},
      {{"stat", base_ + "-fehlt"}, "", "fehlt oder ist nicht lesbar"},
  };
  // Taken once for all rows, since no row may change the store.
  const auto before = snapshot();
  for (const auto& c : cases) {
    const ToolRun r = run(c.args, c.input);
    EXPECT_EQ(r.exit, kExitFailed) << c.message;
    EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
  }
  EXPECT_EQ(snapshot(), before) << "a refused command changed the store";
}

TEST_F(StoreTool, AddStopsAtARefusedRecordAndKeepsTheOnesBefore) {
  createSmall(false);
  // Only key 0 repeats in the second record, while its key 1 is new; a clash in one index is
  // enough to refuse it. The third record is not tried, although it would fit.
  const ToolRun r =
      run({"add", base_}, record("aaaa", "0001") + record("aaaa", "0002") + record("bbbb", "0003"));
  EXPECT_EQ(r.exit, kExitFailed);
  EXPECT_NE(r.err.find("Zeile 2: Satz nicht hinzugefügt"), std::string::npos) << r.err;
  EXPECT_EQ(r.out, "1 Satz hinzugefügt.\n");
  EXPECT_EQ(run({"dump", base_}).out, "aaaa\t2\n");
  // The refused record must leave no trace in either index, or the check would report it.
  EXPECT_EQ(run({"check", base_}).exit, kExitOk);
}

TEST_F(StoreTool, InspectionNeverWritesEvenAnUncleanStore) {
  workOnDamagedCopy();
  createSmall();
  ASSERT_EQ(run({"add", base_}, record("aaaa", "0001") + record("bbbb", "0002")).exit, kExitOk);
  testing::patchHex(base_ + ".nx1", "0059: 01");  // left open by a crash
  const auto before = snapshot();
  const ToolRun check = run({"check", base_});
  EXPECT_EQ(check.exit, kExitFailed);
  EXPECT_NE(check.out.find("termine.nx1: Kopf: Öffnungsmarke gesetzt"), std::string::npos) << check.out;
  // The singular form proves that the mark is the only violation found.
  EXPECT_NE(check.out.find(": 1 Verstoß.\n"), std::string::npos) << check.out;
  // Reads through index 1, the one with the mark set: an open mark alone does not keep dump from
  // succeeding.
  EXPECT_EQ(run({"dump", base_, "--records", "--index", "1"}).exit, kExitOk);
  const ToolRun stat = run({"stat", base_});
  // stat reports the violation in its text but still exits with success, unlike check.
  EXPECT_EQ(stat.exit, kExitOk);
  EXPECT_NE(stat.out.find("Prüfung: 1 Verstoß"), std::string::npos) << stat.out;
  EXPECT_EQ(snapshot(), before);
}

TEST_F(StoreTool, StatShowsHeadersAndTreeShape) {
  createSmall();
  std::string input;
  // Key 0 runs from k100 to k139, all of the same length, and key 1 is the same in all 40 records,
  // so the second index holds nothing but duplicates.
  for (int i = 0; i < 40; ++i) input += record("k" + std::to_string(100 + i), "0000");
  ASSERT_EQ(run({"add", base_}, input).exit, kExitOk);
  const ToolRun stat = run({"stat", base_});
  ASSERT_EQ(stat.exit, kExitOk);
  // 40 records and the key description fill 41 slots. A key of 7 bytes makes items of 13, and 14
  // of them plus 5 give the page size 187. Since a page holds at most 14 keys, 40 keys need a
  // second level.
  for (const char* expected : {"Datendatei termine.dt: ", "Satzlänge 12, 41 Slots (40 Sätze, 0 frei)",
                               "Schlüssel 1: Offset 4, Länge 4",
                               "Index termine.nx0: ", "Schlüssellänge 7 mit Duplikaten, Seitengröße 187",
                               "40 Schlüssel", "Tiefe 2", "Prüfung: in Ordnung"})
    EXPECT_NE(stat.out.find(expected), std::string::npos) << expected << "\n" << stat.out;
}

TEST_F(StoreTool, DumpOfADamagedTreeGoesAsFarAsItCanAndSaysSo) {
  workOnDamagedCopy();
  createSmall();
  std::string input;
  for (int i = 0; i < 40; ++i) input += record("k" + std::to_string(100 + i), "0000");
  ASSERT_EQ(run({"add", base_}, input).exit, kExitOk);
  // Point the root's leftmost child back at the root: a cycle.
  const auto index = testing::readAll(base_ + ".nx0");
  // The root's page number is at offset 77 (0x4d), little-endian; its two low bytes are enough for
  // a tree this small.
  const std::uint32_t root = index[77] | index[78] << 8;
  char patch[64];
  // Page n starts at 157 + (n - 1) * page size, and adding 1 skips the key count. The child takes
  // 3 bytes with the highest first, so the root number is written in the opposite order to the
  // header.
  std::snprintf(patch, sizeof patch, "%zx: 00 %02x %02x", 157 + (root - 1) * testing::kTwoLevelPageSize + 1,
                root >> 8 & 0xff, root & 0xff);
  testing::patchHex(base_ + ".nx0", patch);
  const ToolRun dump = run({"dump", base_});
  EXPECT_EQ(dump.exit, kExitFailed);
  // dump counts the cycle as a violation and goes on with the keys it can still reach, which is
  // why both streams are examined.
  EXPECT_NE(dump.err.find("Der Index ist beschädigt (1 Verstoß), die Ausgabe ist unvollständig"),
            std::string::npos)
      << dump.err;
  // k100 was added as record 2, so k139 is record 41.
  EXPECT_NE(dump.out.find("k139\t41\n"), std::string::npos) << dump.out;  // the keys right of the cycle
  EXPECT_EQ(dump.out.find("k100\t"), std::string::npos) << dump.out;      // the lost leftmost leaf
}

TEST_F(StoreTool, RepairRebuildsAStoreLeftOpen) {
  createSmall();
  std::string input;
  // The first keys run downwards from r300 to r271 and the second upwards from 1000, so the two
  // indexes list the records in opposite orders.
  for (int i = 0; i < 30; ++i) input += record("r" + std::to_string(300 - i), std::to_string(1000 + i));
  ASSERT_EQ(run({"add", base_}, input).exit, kExitOk);
  const std::string dumped = run({"dump", base_}).out;
  // A crash after the first write following a flush: open marks set and the
  // index counters on disk stale.
  testing::patchHex(base_ + ".dt", "0059: 01");
  // 0x51 is the low byte of keyCount; it held 30 and now says 0.
  testing::patchHex(base_ + ".nx0", "0059: 01\n0051: 00");
  ASSERT_EQ(run({"check", base_}).exit, kExitFailed);
  const ToolRun repair = run({"repair", base_});
  ASSERT_EQ(repair.exit, kExitOk) << repair.err;
  EXPECT_EQ(repair.out, base_ + ": repariert, 30 Sätze.\n");
  EXPECT_EQ(run({"check", base_}).exit, kExitOk);
  // The dump includes record numbers, so equality also shows that the repair left the records in
  // their slots.
  EXPECT_EQ(run({"dump", base_}).out, dumped);
}

// The checker against many real stores: whatever a random mix of adds,
// overwrites and deletes leaves behind, the engine's files must pass it.
TEST_F(StoreTool, EngineStoresAfterRandomWorkPassTheCheck) {
  store::StoreEngine engine;
  // Pairs of offset and length, ended by -1: keys of 29 bytes at 136 and at 166. The second ends
  // at byte 195 of 196.
  const std::int16_t keys[] = {136, 29, 166, 29, -1};
  ASSERT_EQ(engine.btCreate(base_, 196, keys, true), 1);
  int h = engine.btOpen(base_);
  ASSERT_GT(h, 0);
  // A fixed seed makes a failing run repeatable.
  std::mt19937 rng(20011231);
  std::vector<std::uint8_t> rec(196);
  for (int step = 0; step < 3000; ++step) {
    // Six of ten steps add a record, two delete, one overwrites and one closes and checks, so the
    // store grows while freed slots are reused. A delete or overwrite whose search finds nothing
    // does nothing.
    const int op = static_cast<int>(rng() % 10);
    for (int i = 0; i < 29; ++i) {
      // Six letters out of four allow 4096 first keys and three digits out of three only 27 second
      // keys, so the second index is full of duplicates. The zeros behind them end the key early.
      rec[136 + i] = i < 6 ? static_cast<std::uint8_t>('a' + rng() % 4) : 0;
      rec[166 + i] = i < 3 ? static_cast<std::uint8_t>('0' + rng() % 3) : 0;
    }
    if (op < 6) {
      ASSERT_EQ(engine.btAdd(h, rec.data()), 1) << engine.btError();
    } else if (op < 8 && engine.btFind(h, rec.data()) == 1) {
      ASSERT_EQ(engine.btDelete(h), 1) << engine.btError();
    } else if (op == 8 && engine.btStart(h, rec.data()) == 1) {
      // Draws a new first digit for the second key, so the write often has to move the entry in
      // that index.
      rec[166] = static_cast<std::uint8_t>('0' + rng() % 3);
      ASSERT_EQ(engine.btWrite(h, rec.data()), 1) << engine.btError();
    } else if (op == 9) {
      // The store is closed before the check, so the checker reads files the engine has finished
      // with. The handle is then replaced by a new one.
      engine.btClose(h);
      ASSERT_TRUE(checkStore(base_).sound()) << run({"check", base_}).out;
      h = engine.btOpen(base_);
      ASSERT_GT(h, 0) << engine.btError();
    }
  }
  engine.btClose(h);
  const ToolRun check = run({"check", base_});
  EXPECT_EQ(check.exit, kExitOk) << check.out;
}

// Adding and removing an index renumbers files and rewrites record 1; the
// result must still be a sound store in the checker's eyes.
TEST_F(StoreTool, IndexesAddedAndRemovedLeaveASoundStore) {
  // 16 bytes: record 1 must have room for a third key descriptor (14 bytes).
  ASSERT_EQ(run({"create", base_, "--size", "16", "--key", "0:4", "--key", "4:4", "--duplicates"}).exit,
            kExitOk);
  std::string input;
  // The parts have 4, 4 and 8 bytes, 16 together. The second key takes only 7 values in 60
  // records, and the z text at offset 8 supplies the key that is added later.
  for (int i = 0; i < 60; ++i)
    input += record(std::to_string(1000 + i), std::to_string(5000 - i % 7),
                    "z" + std::to_string(100 + i) + "----");
  ASSERT_EQ(run({"add", base_}, input).exit, kExitOk);
  store::StoreEngine engine;
  int h = engine.btOpen(base_);
  ASSERT_GT(h, 0);
  // Adds a key of 4 bytes at offset 8, which becomes index 2.
  ASSERT_EQ(engine.btAddInx(h, 8, 4), 1) << engine.btError();
  engine.btClose(h);
  ToolRun check = run({"check", base_});
  EXPECT_EQ(check.exit, kExitOk) << check.out;
  h = engine.btOpen(base_);
  ASSERT_GT(h, 0);
  // Removing index 0 moves the others down: the former index 1 becomes 0 and the z keys, index 2
  // until now, become 1. This is why .nx2 must be gone and index 1 starts with z100.
  ASSERT_EQ(engine.btDelInx(h, 0), 1) << engine.btError();
  engine.btClose(h);
  check = run({"check", base_});
  EXPECT_EQ(check.exit, kExitOk) << check.out;
  EXPECT_FALSE(std::filesystem::exists(base_ + ".nx2"));
  EXPECT_EQ(run({"dump", base_, "--index", "1"}).out.substr(0, 9), "z100\t2\nz1");
}

// One index header with its duplicates flag flipped (and the key length to
// match, so every header is sound on its own): check names the disagreement.
TEST_F(StoreTool, CheckReportsIndexesDisagreeingOnDuplicates) {
  workOnDamagedCopy();
  createSmall(true);
  // No records were added, so there are no stored keys that would contradict the new key length.
  std::vector<std::uint8_t> nx1 = testing::readAll(storeFileName(base_, 1));
  nx1[151] = 0;                                      // duplicates
  nx1[69] = 4;                                       // key length without the suffix
  nx1[75] = static_cast<std::uint8_t>(14 * 10 + 5);  // its page size
  // The stream is a temporary and is closed at the end of the statement, so the file is complete
  // when check reads it.
  std::ofstream(storeFileName(base_, 1), std::ios::binary | std::ios::trunc)
      .write(reinterpret_cast<const char*>(nx1.data()), static_cast<std::streamsize>(nx1.size()));
  const ToolRun check = run({"check", base_});
  EXPECT_EQ(check.exit, kExitFailed);
  EXPECT_NE(check.out.find("termine.dt: Kopf: die Indizes sind uneins über doppelte Schlüssel: erlaubt in "
                           "termine.nx0, nicht in termine.nx1"),
            std::string::npos)
      << check.out;
}

// A store that lost most of its records has a free list running all over
// the data file; past its first slots the checker follows it from one pass in
// file order. Damage deep in such a chain is named as near its head.
TEST_F(StoreTool, DamageDeepInALongFreeListIsNamed) {
  workOnDamagedCopy();
  createSmall();
  store::StoreEngine engine;
  const int h = engine.btOpen(base_);
  ASSERT_GT(h, 0) << engine.btError();
  std::vector<std::vector<std::uint8_t>> records;
  for (int i = 0; i < 300; ++i) {
    // Two numbers of 4 digits and 4 dots make 12 characters, and the array has one more for the
    // closing NUL. The first key is different in each record.
    char text[13];
    std::snprintf(text, sizeof text, "%04d%04d....", i, i % 7);
    records.emplace_back(text, text + 12);
    ASSERT_EQ(engine.btAdd(h, records.back().data()), 1) << engine.btError();
  }
  // Deleting in mixed order makes the free list jump back and forth through the file. The order
  // std::shuffle gives can differ between standard libraries, so the chain is read from the file
  // below and not assumed.
  std::shuffle(records.begin(), records.end(), std::mt19937(19990101));
  for (int i = 0; i < 200; ++i) {
    // The first key is unique, so the search leads to the very record that is meant and 200
    // different ones are deleted.
    ASSERT_EQ(engine.btFind(h, records[i].data()), 1);
    ASSERT_EQ(engine.btDelete(h), 1) << engine.btError();
  }
  ASSERT_EQ(engine.btClose(h), 1);
  const CheckReport sound = checkStore(base_);
  EXPECT_TRUE(sound.sound()) << run({"check", base_}).out;
  EXPECT_EQ(sound.data.freeSlots, 200u);

  // The chain as the header and the slots tell it: 157-byte header, freeHead
  // at 0x47, slot size at 0x4b, slot n at 157 + (n - 1) * slot size.
  const std::string data = storeFileName(base_, -1);
  // Starting point for each damage below; it also serves as the source for reading the chain.
  const std::vector<std::uint8_t> pristine = testing::readAll(data);
  const auto le32 = [&](std::size_t at) {
    return static_cast<std::uint32_t>(pristine[at] | pristine[at + 1] << 8 | pristine[at + 2] << 16 |
                                      pristine[at + 3] << 24);
  };
  const std::size_t slotSize = pristine[0x4b] | pristine[0x4c] << 8;
  const auto slotAt = [&](std::uint32_t n) { return 157 + (n - 1) * slotSize; };
  // Begins with freeHead and follows the first 4 bytes of each free slot until a link is 0.
  std::vector<std::uint32_t> chain{le32(0x47)};
  while (le32(slotAt(chain.back())) != 0) chain.push_back(le32(slotAt(chain.back())));
  ASSERT_EQ(chain.size(), 200u);
  // The 151st of 200 links, far behind the head, where the checker no longer follows the list slot
  // by slot.
  const std::uint32_t deep = chain[150];
  const std::uint32_t slots = static_cast<std::uint32_t>((pristine.size() - 157) / slotSize);

  // The link takes the first 4 bytes of a free slot, so adding 4 hits the part that must be zero.
  // The cycle leads back to the 41st slot, which is thus the first one met twice. The last row
  // links to a slot 5 beyond the number the file holds.
  const struct {
    const char* name;
    std::size_t offset;
    std::uint32_t value;  // written as 4 bytes, little-endian
    std::string expected;
  } damages[] = {
      {"tail not zero", slotAt(deep) + 4, 1,
       "freier Slot " + std::to_string(deep) + " ist hinter der Verkettung"},
      {"cycle", slotAt(deep), chain[40], "Zyklus bei Slot " + std::to_string(chain[40])},
      {"beyond the file", slotAt(deep), slots + 5,
       "verweist auf Slot " + std::to_string(slots + 5) + " außerhalb der Datei"},
  };
  for (const auto& d : damages) {
    // Starts from the undamaged bytes, so each case contains a single damage.
    std::vector<std::uint8_t> bytes = pristine;
    // Writes the lowest byte first: 306 (0x132) becomes 32 01 00 00.
    for (int i = 0; i < 4; ++i) bytes[d.offset + i] = static_cast<std::uint8_t>(d.value >> (8 * i));
    std::ofstream(data, std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    const ToolRun check = run({"check", base_});
    EXPECT_EQ(check.exit, kExitFailed) << d.name;
    EXPECT_NE(check.out.find("termine.dt: Freiliste: " + d.expected), std::string::npos) << d.name << ":\n"
                                                                                         << check.out;
  }
}

// The planner holds the store for writing: add and repair are refused with
// the writer named, the reading commands work.
TEST_F(StoreTool, BesideAWriterReadsWorkAndWritesAreRefused) {
  createSmall();
  ASSERT_EQ(run({"add", base_}, record("aaaa", "0001")).exit, kExitOk);
  // A second engine in the same process plays the planner and keeps the store open until the end,
  // while run() uses its own.
  store::StoreEngine planner;
  const int h = planner.btOpen(base_);
  ASSERT_GT(h, 0) << planner.btError();
  const ToolRun added = run({"add", base_}, record("bbbb", "0002"));
  EXPECT_EQ(added.exit, kExitFailed);
  EXPECT_EQ(added.err,
            "orbilo-store: " + base_ +
                " wird gerade von einem anderen Programm geschrieben; add ist erst möglich, wenn es "
                "den Speicher geschlossen hat.\n");
  EXPECT_EQ(run({"repair", base_}).exit, kExitFailed);
  // Still shows one record, so the refused add has written nothing.
  EXPECT_EQ(run({"dump", base_}).out, "aaaa\t2\n");
  EXPECT_EQ(run({"check", base_}).exit, kExitOk);
  // The planner's handle must still work after the refusals and the reads.
  EXPECT_EQ(planner.btClose(h), 1);
}

// Goes through the shell to the built program, to show that the command's exit code really becomes
// the exit status of the process. The directory is one for damaged stores because the index is
// removed before the last check.
TEST(StoreToolProgram, RunsAsACommand) {
  const std::string exe = ORBILO_STORE_TOOL;
  const std::string base = (orbilo::testing::freshDirectory("damaged") / "b").string();
  // The raw result of std::system is compared here: 0 means a normal exit with status 0. The later
  // calls extract the status with WEXITSTATUS.
  EXPECT_EQ(std::system((exe + " create " + base + " --size 8 --key 0:4 >/dev/null").c_str()), 0);
  EXPECT_EQ(WEXITSTATUS(std::system((exe + " check " + base + " >/dev/null").c_str())), kExitOk);
  EXPECT_EQ(WEXITSTATUS(std::system((exe + " frobnicate " + base + " 2>/dev/null").c_str())), kExitUsage);
  std::filesystem::remove(base + ".nx0");
  EXPECT_EQ(WEXITSTATUS(std::system((exe + " check " + base + " >/dev/null").c_str())), kExitFailed);
}

}  // namespace
}  // namespace orbilo::storetools

namespace orbilo::storetools {
namespace {

// A copy under another name still carries the old name in its headers until
// the next flush: check says so and calls the store sound.
TEST_F(StoreTool, CheckOfACopiedStoreNotesTheOldNameAndPasses) {
  createSmall();
  ASSERT_EQ(run({"add", base_}, record("aaaa", "0001")).exit, kExitOk);
  const std::string copy = base_ + "-kopie";
  for (int i = -1; i < 2; ++i) std::filesystem::copy_file(storeFileName(base_, i), storeFileName(copy, i));
  // The name as a short path leaves it (a long one is cut and not judged).
  testing::patchHex(copy + ".dt", "0000: 74 65 72 6d 69 6e 65 2e 64 74 00");
  const ToolRun check = run({"check", copy});
  EXPECT_EQ(check.exit, kExitOk) << check.out;
  EXPECT_NE(check.out.find("Hinweis: termine-kopie.dt: Kopf: Name"), std::string::npos) << check.out;
  EXPECT_NE(check.out.find(copy + ": in Ordnung.\n"), std::string::npos) << check.out;
}

// A writer whose first change a reader keeps off past the wait is told so,
// not that a write failed (the reader here is in this program, so no
// process id is known).
TEST_F(StoreTool, AddHeldOffByAReaderIsToldWhoHoldsTheStore) {
  createSmall();
  store::StoreEngine reader;
  const int h = reader.btOpenReadOnly(base_);
  ASSERT_GT(h, 0) << reader.btError();
  const ToolRun added = run({"add", base_}, record("aaaa", "0001"));
  EXPECT_EQ(added.exit, kExitFailed);
  EXPECT_EQ(added.err,
            "orbilo-store: " + base_ +
                " wird gerade von einem anderen Programm gelesen; add ist erst möglich, wenn es den "
                "Speicher geschlossen hat.\n");
  ASSERT_EQ(reader.btClose(h), 1);
  EXPECT_EQ(run({"add", base_}, record("aaaa", "0001")).exit, kExitOk);
}

// The planner's two kinds of store keep their keys: a key record damaged to
// a one-byte key, rebuilt by a repair that knew no layout, is a violation
// for check, and repair builds the indexes to the kind's own keys again.
TEST_F(StoreTool, RepairAndCheckHoldThePlannersStoresToTheirOwnKeys) {
  struct Kind {
    int size;
    std::vector<std::int16_t> keys;
    const char* violation;
  };
  const Kind kinds[] = {
      {196, {136, 29, 166, 29, -1}, "Schlüssel 136/29, 166/1 statt 136/29, 166/29 einer Termindatei"},
      {445,
       {0, 27, 39, 25, 417, 27, -1},
       "Schlüssel 0/27, 39/1, 417/27 statt 0/27, 39/25, 417/27 einer Adressdatei"},
  };
  for (const Kind& kind : kinds) {
    SCOPED_TRACE(kind.size);
    workOnDamagedCopy();
    {
      store::StoreEngine engine;
      ASSERT_EQ(engine.btCreate(base_, kind.size, kind.keys.data(), true), 1);
      const int h = engine.btOpen(base_);
      std::vector<std::uint8_t> rec(static_cast<std::size_t>(kind.size));
      for (int i = 0; i < 60; ++i) {
        for (std::size_t k = 0; k + 1 < kind.keys.size(); k += 2)
          std::snprintf(reinterpret_cast<char*>(rec.data()) + kind.keys[k], 9, "%c%07d", 'a' + i % 3, 97 - i);
        ASSERT_EQ(engine.btAdd(h, rec.data()), 1);
      }
      ASSERT_EQ(engine.btClose(h), 1);
    }
    const std::string second = run({"dump", base_, "--index", "1"}).out;
    testing::patchHex(base_ + ".dt", "00a5: 01 00");  // key 1's length in record 1
    {
      store::StoreEngine engine;
      ASSERT_EQ(engine.btRepair(base_), 1) << engine.btError();
    }
    const ToolRun damaged = run({"check", base_});
    EXPECT_EQ(damaged.exit, kExitFailed) << damaged.out;
    EXPECT_NE(damaged.out.find(kind.violation), std::string::npos) << damaged.out;
    const ToolRun repair = run({"repair", base_});
    EXPECT_EQ(repair.exit, kExitOk) << repair.err;
    const ToolRun check = run({"check", base_});
    EXPECT_EQ(check.exit, kExitOk) << check.out;
    EXPECT_EQ(run({"dump", base_, "--index", "1"}).out, second);
  }
}

}  // namespace
}  // namespace orbilo::storetools
