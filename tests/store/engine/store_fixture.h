#pragma once
// Helpers for the store tests: records built from text fields, raw file
// access for layout checks, and a small store fixture in a fresh directory.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "store/engine/store_engine.h"
#include "tests/support/sandbox.h"

namespace orbilo::store::testing {

using Bytes = std::vector<std::uint8_t>;

inline Bytes readFile(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(in), {});
}

inline void writeFile(const std::filesystem::path& p, const Bytes& b) {
  std::ofstream out(p, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(b.data()), static_cast<std::streamsize>(b.size()));
}

inline std::uint32_t le32(const Bytes& b, std::size_t at) {
  return b[at] | (b[at + 1] << 8) | (b[at + 2] << 16) | (static_cast<std::uint32_t>(b[at + 3]) << 24);
}
inline std::uint16_t le16(const Bytes& b, std::size_t at) {
  return static_cast<std::uint16_t>(b[at] | (b[at + 1] << 8));
}
inline std::uint32_t be24(const Bytes& b, std::size_t at) {
  return (b[at] << 16) | (b[at + 1] << 8) | b[at + 2];
}
inline void putLe16(Bytes& b, std::size_t at, std::uint16_t v) {
  b[at] = static_cast<std::uint8_t>(v);
  b[at + 1] = static_cast<std::uint8_t>(v >> 8);
}
inline void putLe32(Bytes& b, std::size_t at, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) b[at + i] = static_cast<std::uint8_t>(v >> (8 * i));
}
inline void putBe24(Bytes& b, std::size_t at, std::uint32_t v) {
  b[at] = static_cast<std::uint8_t>(v >> 16);
  b[at + 1] = static_cast<std::uint8_t>(v >> 8);
  b[at + 2] = static_cast<std::uint8_t>(v);
}

// Parses "00 07 a1 ..." (whitespace ignored) into bytes.
inline Bytes hex(const std::string& text) {
  Bytes out;
  std::string digits;
  for (char c : text)
    if (std::isxdigit(static_cast<unsigned char>(c))) digits += c;
  for (std::size_t i = 0; i + 1 < digits.size(); i += 2)
    out.push_back(static_cast<std::uint8_t>(std::stoi(digits.substr(i, 2), nullptr, 16)));
  return out;
}

// Header field offsets (little-endian), as the files have them.
enum HeaderField : std::size_t {
  kKind = 67,
  kKeyLength = 69,
  kFreeHead = 71,
  kSlotSize = 75,
  kRoot = 77,
  kKeyCount = 81,
  kUsedCount = 85,
  kOpenMark = 89,
  kDuplicates = 151,
  kDupCounter = 153,
};
inline constexpr std::size_t kHeaderSize = 157;

// A record of `size` bytes with text placed at given offsets.
inline Bytes record(int size, std::initializer_list<std::pair<int, std::string>> fields) {
  Bytes r(static_cast<std::size_t>(size), 0);
  for (const auto& [offset, text] : fields) std::memcpy(r.data() + offset, text.data(), text.size());
  return r;
}

inline std::string field(const Bytes& r, int offset, int length) {
  std::string s(reinterpret_cast<const char*>(r.data()) + offset, static_cast<std::size_t>(length));
  return s.substr(0, s.find('\0'));
}

// A store of 32-byte records with key 0 at (0, 8) and key 1 at (8, 8).
class SmallStore : public ::testing::Test {
 protected:
  static constexpr int kSize = 32;
  void SetUp() override {
    dir = orbilo::testing::freshDirectory("store");
    base = (dir / "s").string();
  }
  // For a test that leaves its store damaged on purpose: such stores live in
  // damaged-* directories, which the check of the stores left by a test run
  // skips. Call before create().
  void damagedOnPurpose(const std::string& what) {
    dir = orbilo::testing::freshDirectory("damaged-" + what);
    base = (dir / "s").string();
  }
  void create(bool duplicates = true, std::vector<std::int16_t> keys = {0, 8, 8, 8, -1}) {
    ASSERT_EQ(engine.btCreate(base, kSize, keys.data(), duplicates), 1) << engine.btError();
  }
  void open() {
    h = engine.btOpen(base);
    ASSERT_GT(h, 0) << engine.btError();
  }
  void createOpen(bool duplicates = true) {
    create(duplicates);
    open();
  }
  void reopen() {
    ASSERT_EQ(engine.btClose(h), 1) << engine.btError();
    open();
  }
  Bytes rec(const std::string& k0, const std::string& k1 = "", const std::string& tail = "") {
    return record(kSize, {{0, k0}, {8, k1}, {16, tail}});
  }
  int add(const std::string& k0, const std::string& k1 = "", const std::string& tail = "") {
    Bytes r = rec(k0, k1, tail);
    return engine.btAdd(h, r.data());
  }
  std::filesystem::path file(const std::string& ext) const { return dir / ("s" + ext); }

  StoreEngine engine;
  std::filesystem::path dir;
  std::string base;
  int h = 0;
  Bytes buf = Bytes(kSize, 0);
};

// Opens `base` as the next run of the program would (repaired first when its
// open mark refuses it), collects the ids (bytes 16..31) of its records in
// index order into `present`, and closes it again.
inline void idsAfterRestart(const std::string& base, int recordSize, std::set<std::string>& present) {
  StoreEngine engine;
  int h = engine.btOpen(base);
  if (h <= 0) {
    ASSERT_EQ(engine.btRepair(base), 1) << engine.btError();
    h = engine.btOpen(base);
  }
  ASSERT_GT(h, 0) << engine.btError();
  Bytes buf(static_cast<std::size_t>(recordSize));
  for (int r = engine.btStart(h, buf.data()); r == 1; r = engine.btNext(h, buf.data())) {
    present.insert(field(buf, 16, 16));
    if (engine.btStatus() == kStatusEnd) break;
  }
  ASSERT_EQ(engine.btClose(h), 1);
}

}  // namespace orbilo::store::testing
