// Hostile and damaged stores: each is told apart by probe() before anything
// opens it, none opens silently, btOpen writes nothing to any of them, and
// each that is a store at all is mended by btRepair without losing a record.

#include <sys/stat.h>

#include <algorithm>
#include <functional>
#include <map>

#include "tests/store/engine/raw_index.h"

namespace orbilo::store::testing {
namespace {

constexpr int kRecords = 60;

struct Hostile {
  const char* name;
  std::function<void(const std::filesystem::path& dir)> damage;  // the store is dir/s
  StoreState probed;
  PathType type;  // what probe() says the file is
  int openResult;
  bool repairs;  // btRepair mends it and every record is still there
};

void PrintTo(const Hostile& c, std::ostream* os) { *os << c.name; }

std::filesystem::path at(const std::filesystem::path& dir, const char* ext) {
  return dir / (std::string("s") + ext);
}

void patch32(const std::filesystem::path& p, std::size_t offset, std::uint32_t value) {
  Bytes b = readFile(p);
  putLe32(b, offset, value);
  writeFile(p, b);
}

void replaceByFifo(const std::filesystem::path& p) {
  std::filesystem::remove(p);
  ASSERT_EQ(::mkfifo(p.c_str(), 0644), 0);
}

// The number of pages of an index file of the small store.
std::uint32_t pagesOf(const std::filesystem::path& p) {
  const Bytes b = readFile(p);
  return static_cast<std::uint32_t>((b.size() - kHeaderSize) / (14 * (le16(b, kKeyLength) + 6) + 5));
}

// Free slots of the data file, from its header's free list (the fixture
// deletes records, so there are some).
std::vector<std::uint32_t> freeSlots(const std::filesystem::path& p) {
  const Bytes b = readFile(p);
  std::vector<std::uint32_t> out;
  for (std::uint32_t n = le32(b, kFreeHead); n != 0 && out.size() < 100;
       n = le32(b, kHeaderSize + (std::size_t{n} - 1) * 32))
    out.push_back(n);
  return out;
}

const Hostile kCases[] = {
    {"clean", [](const auto&) {}, StoreState::Clean, PathType::Regular, 1, true},
    {"missing", [](const auto& d) { std::filesystem::remove(at(d, ".dt")); }, StoreState::Missing,
     PathType::Missing, 0, false},
    {"dataFifo", [](const auto& d) { replaceByFifo(at(d, ".dt")); }, StoreState::NotRegular, PathType::Fifo,
     -1, false},
    {"indexFifo", [](const auto& d) { replaceByFifo(at(d, ".nx1")); }, StoreState::NotRegular, PathType::Fifo,
     -1, false},
    {"dataDirectory",
     [](const auto& d) {
       std::filesystem::remove(at(d, ".dt"));
       std::filesystem::create_directory(at(d, ".dt"));
     },
     StoreState::NotRegular, PathType::Directory, -1, false},
    {"dataLink",
     [](const auto& d) {
       std::filesystem::rename(at(d, ".dt"), d / "elsewhere.dt");
       std::filesystem::create_symlink("elsewhere.dt", at(d, ".dt"));
     },
     StoreState::NotRegular, PathType::Symlink, -1, false},
    {"indexLink",
     [](const auto& d) {
       std::filesystem::rename(at(d, ".nx0"), d / "elsewhere.nx0");
       std::filesystem::create_symlink("elsewhere.nx0", at(d, ".nx0"));
     },
     StoreState::NotRegular, PathType::Symlink, -1, false},
    {"dataRandomBytes",
     [](const auto& d) {
       Bytes b(4000);
       for (std::size_t i = 0; i < b.size(); ++i) b[i] = static_cast<std::uint8_t>(i * 7919 + 13);
       writeFile(at(d, ".dt"), b);
     },
     StoreState::NotAStore, PathType::Regular, -1, false},
    {"dataText",
     [](const auto& d) {
       const std::string text(300, 'x');
       writeFile(at(d, ".dt"), Bytes(text.begin(), text.end()));
     },
     StoreState::NotAStore, PathType::Regular, -1, false},
    {"dataWithoutKeyRecord",
     [](const auto& d) {
       Bytes b = readFile(at(d, ".dt"));
       b.resize(kHeaderSize);
       putLe32(b, kUsedCount, 0);
       putLe32(b, kFreeHead, 0);
       writeFile(at(d, ".dt"), b);
     },
     StoreState::Damaged, PathType::Regular, -1, false},
    {"dataCountZero", [](const auto& d) { patch32(at(d, ".dt"), kUsedCount, 0); }, StoreState::Damaged,
     PathType::Regular, -1, true},
    {"dataCountTooHigh",
     [](const auto& d) { patch32(at(d, ".dt"), kUsedCount, le32(readFile(at(d, ".dt")), kUsedCount) + 1); },
     StoreState::Damaged, PathType::Regular, -1, true},
    {"indexCountBelowPages",
     [](const auto& d) {
       const auto p = at(d, ".nx0");
       patch32(p, kFreeHead, 0);
       patch32(p, kUsedCount, pagesOf(p) - 1);
     },
     StoreState::Damaged, PathType::Regular, -1, true},
    {"freeListCycle",
     [](const auto& d) {
       const auto p = at(d, ".dt");
       const std::vector<std::uint32_t> list = freeSlots(p);
       ASSERT_GE(list.size(), 2u);
       patch32(p, kHeaderSize + (std::size_t{list[1]} - 1) * 32,
               list[0]);  // the second leads back to the first
     },
     StoreState::Damaged, PathType::Regular, -1, true},
    {"mixedDuplicateFlags",
     [](const auto& d) {
       Bytes b = readFile(at(d, ".nx1"));
       putLe16(b, kDuplicates, 0);
       writeFile(at(d, ".nx1"), b);
     },
     StoreState::Damaged, PathType::Regular, -1, true},
    {"leftOpen",
     [](const auto& d) {
       Bytes b = readFile(at(d, ".nx0"));
       putLe16(b, kOpenMark, 1);
       writeFile(at(d, ".nx0"), b);
     },
     StoreState::LeftOpen, PathType::Regular, -1, true},
};

class StoreHostile : public SmallStore, public ::testing::WithParamInterface<Hostile> {
 protected:
  void SetUp() override {
    SmallStore::SetUp();
    damagedOnPurpose(std::string("hostile-") + GetParam().name);
    createOpen();
    for (int i = 0; i < kRecords; ++i)
      ASSERT_EQ(add("k" + std::to_string(i % 13), "x", "t" + std::to_string(i)), 1);
    for (int i = 0; i < 4; ++i) {
      Bytes probe = rec("k" + std::to_string(i));
      ASSERT_EQ(engine.btRead(h, probe.data()), 1);
      ASSERT_EQ(engine.btDelete(h), 1);
    }
    ASSERT_EQ(engine.btClose(h), 1);
    original = tails();
    ASSERT_EQ(original.size(), static_cast<std::size_t>(kRecords - 4));
  }

  // Every regular file of the directory and its bytes.
  std::map<std::string, Bytes> snapshot() const {
    std::map<std::string, Bytes> files;
    for (const auto& e : std::filesystem::directory_iterator(dir))
      if (e.is_regular_file() && !e.is_symlink()) files[e.path().filename().string()] = readFile(e.path());
    return files;
  }

  std::set<std::string> tails() {
    std::set<std::string> present;
    idsAfterRestart(base, kSize, present);
    return present;
  }
  std::set<std::string> original;
};

TEST_P(StoreHostile, IsToldApartAndNeverOverwritten) {
  const Hostile& c = GetParam();
  ASSERT_NO_FATAL_FAILURE(c.damage(dir));
  const auto before = snapshot();

  const StoreProbe probed = engine.probe(base);
  EXPECT_EQ(probed.state, c.probed);
  if (c.probed != StoreState::Clean) {
    EXPECT_EQ(probed.type, c.type);
    EXPECT_FALSE(probed.file.empty());
  }

  h = engine.btOpen(base);
  EXPECT_EQ(h > 0 ? 1 : h, c.openResult) << engine.btError();
  if (h > 0) {
    ASSERT_EQ(engine.btClose(h), 1);
    return;
  }
  EXPECT_EQ(engine.lastOpen().state, c.probed) << engine.btError();
  EXPECT_FALSE(engine.btError().empty());
  EXPECT_EQ(engine.lastOpen().file.rfind(dir.string(), 0), 0u)
      << "names the file: " << engine.lastOpen().file;
  EXPECT_TRUE(snapshot() == before) << "a refused open writes nothing";

  EXPECT_EQ(engine.btRepair(base), c.repairs ? 1 : -1) << engine.btError();
  if (!c.repairs) {
    EXPECT_TRUE(snapshot() == before) << "a refused repair writes nothing";
    return;
  }
  EXPECT_EQ(engine.probe(base).state, StoreState::Clean);
  expectSound(base);
  // Slots on a free list that runs in a cycle count as records (the repair
  // keeps what it cannot tell from one), so more may come back: none less.
  const std::set<std::string> after = tails();
  EXPECT_TRUE(std::includes(after.begin(), after.end(), original.begin(), original.end()));
}

INSTANTIATE_TEST_SUITE_P(Cases, StoreHostile, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Repair decides the duplicates flag for the whole store: one index header
// with the flag flipped does not leave mixed flags that refuse equal keys.
TEST_F(SmallStore, RepairTakesTheStoresDuplicatesFlag) {
  damagedOnPurpose("flag");
  createOpen();
  ASSERT_EQ(add("same", "a"), 1);
  ASSERT_EQ(engine.btClose(h), 1);
  Bytes b = readFile(file(".nx0"));
  putLe16(b, kDuplicates, 0);
  putLe16(b, kOpenMark, 1);
  writeFile(file(".nx0"), b);
  ASSERT_EQ(engine.btRepair(base), 1) << engine.btError();
  open();
  EXPECT_TRUE(engine.allowsDuplicates(h));
  EXPECT_EQ(add("same", "a"), 1) << "equal keys still allowed: " << engine.btError();
  ASSERT_EQ(engine.btClose(h), 1);
  for (const char* ext : {".nx0", ".nx1"}) EXPECT_EQ(le16(readFile(file(ext)), kDuplicates), 1) << ext;
}

// A header naming another file (damaged, or a store copied under a new
// name) says nothing the engine relies on: the store opens, and the next
// flush writes the file's own path.
TEST_F(SmallStore, ForeignHeaderNameIsRewrittenByTheNextFlush) {
  createOpen();
  ASSERT_EQ(add("a", "1"), 1);
  ASSERT_EQ(engine.btClose(h), 1);
  Bytes b = readFile(file(".nx1"));
  const std::string foreign = "./demo.nh4\b";
  std::fill(b.begin(), b.begin() + 65, 0);
  std::copy(foreign.begin(), foreign.end(), b.begin());
  writeFile(file(".nx1"), b);
  EXPECT_EQ(engine.probe(base).state, StoreState::Clean);
  open();
  ASSERT_EQ(add("b", "2"), 1);
  ASSERT_EQ(engine.btClose(h), 1);
  const Bytes after = readFile(file(".nx1"));
  // The path as the header holds it: cut to the field's 64 characters.
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(after.data())), file(".nx1").string().substr(0, 64));
  expectSound(base);
}

// An index added later takes the store's flag: in a store without
// duplicates, equal keys in the new field refuse the build instead of
// leaving one index that takes them.
TEST_F(SmallStore, AddedIndexTakesTheStoresDuplicatesFlag) {
  createOpen(false);
  ASSERT_EQ(add("a", "1", "same"), 1);
  ASSERT_EQ(add("b", "2", "sole"), 1);
  ASSERT_EQ(engine.btAddInx(h, 16, 5), 1) << engine.btError();
  ASSERT_EQ(add("c", "3", "same"), 0) << "the new index refuses an equal key";
  ASSERT_EQ(engine.btClose(h), 1);
  EXPECT_EQ(le16(readFile(file(".nx2")), kDuplicates), 0);
  expectSound(base);
  open();
  EXPECT_EQ(engine.btAddInx(h, 16, 1), 0) << "\"same\" and \"sole\" differ, but not in their first byte";
  EXPECT_EQ(engine.btError(), "btAddInx: Key clash..cannot continue with build");
  ASSERT_EQ(engine.btClose(h), 1);
  expectSound(base);
}

}  // namespace
}  // namespace orbilo::store::testing
