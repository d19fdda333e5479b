// Reads through the file mapping (file_mappings.h): what this program and
// others write is seen, a file that grows is mapped further, and a file
// truncated underneath gives a read error instead of a crash.

#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "store/engine/file_system.h"
#include "tests/store/engine/store_fixture.h"

namespace orbilo::store::testing {
namespace {

constexpr std::size_t kPage = 4096;

class PosixFile : public ::testing::Test {
 protected:
  void SetUp() override {
    path = (orbilo::testing::freshDirectory("mapping") / "f").string();
    handle = fs.create(path);
    ASSERT_GE(handle, 0);
    // A second, independent descriptor: what another program does to the file.
    other = ::open(path.c_str(), O_RDWR | O_CLOEXEC);
    ASSERT_GE(other, 0);
  }
  void TearDown() override {
    ::close(other);
    EXPECT_TRUE(fs.close(handle));
  }
  static std::vector<std::uint8_t> pattern(std::size_t n, std::uint8_t seed) {
    std::vector<std::uint8_t> b(n);
    for (std::size_t i = 0; i < n; ++i) b[i] = static_cast<std::uint8_t>(seed + i * 7);
    return b;
  }
  long read(std::vector<std::uint8_t>& into, std::uint64_t offset) {
    return fs.readAt(handle, into.data(), into.size(), offset);
  }

  PosixFileSystem fs;
  std::string path;
  int handle = -1;
  int other = -1;
};

TEST_F(PosixFile, ReadsSeeOwnWritesOthersWritesAndGrowth) {
  const auto first = pattern(3 * kPage, 1);
  ASSERT_EQ(fs.writeAt(handle, first.data(), first.size(), 0), static_cast<long>(first.size()));
  std::vector<std::uint8_t> got(929);
  ASSERT_EQ(read(got, 5000), 929);
  EXPECT_TRUE(std::equal(got.begin(), got.end(), first.begin() + 5000));

  // Overwritten in place by this program, then by another one.
  const auto second = pattern(929, 99);
  ASSERT_EQ(fs.writeAt(handle, second.data(), second.size(), 5000), 929);
  ASSERT_EQ(read(got, 5000), 929);
  EXPECT_EQ(got, second);
  const auto third = pattern(929, 42);
  ASSERT_EQ(::pwrite(other, third.data(), third.size(), 5000), 929);
  ASSERT_EQ(read(got, 5000), 929);
  EXPECT_EQ(got, third);

  // Grown far beyond the first mapping, by this program and by another.
  const std::uint64_t far = std::uint64_t{5} << 20;
  ASSERT_EQ(fs.writeAt(handle, second.data(), second.size(), far), 929);
  ASSERT_EQ(read(got, far), 929);
  EXPECT_EQ(got, second);
  ASSERT_EQ(::pwrite(other, third.data(), third.size(), static_cast<off_t>(3 * far)), 929);
  ASSERT_EQ(read(got, 3 * far), 929);
  EXPECT_EQ(got, third);

  // Beyond the end: as pread answers, a short read.
  EXPECT_EQ(read(got, 3 * far + 500), 429);
  EXPECT_EQ(read(got, 4 * far), 0);
}

TEST_F(PosixFile, FileTruncatedUnderneathGivesAnErrorNotACrash) {
  const auto bytes = pattern(64 * kPage, 3);
  ASSERT_EQ(fs.writeAt(handle, bytes.data(), bytes.size(), 0), static_cast<long>(bytes.size()));
  std::vector<std::uint8_t> got(929);
  ASSERT_EQ(read(got, 40 * kPage), 929);  // mapped now, known to be this long

  ASSERT_EQ(::ftruncate(other, 4096), 0);
  EXPECT_EQ(read(got, 40 * kPage), -1);
  // The new end is known now: beyond it a short read, as pread gives; what
  // is left reads as before.
  EXPECT_EQ(read(got, 8 * kPage + 100), 0);
  ASSERT_EQ(read(got, 100), 929);
  EXPECT_TRUE(std::equal(got.begin(), got.end(), bytes.begin() + 100));

  // Grown again by the other program: read through the mapping once more.
  ASSERT_EQ(::pwrite(other, bytes.data(), bytes.size(), 0), static_cast<long>(bytes.size()));
  ASSERT_EQ(read(got, 40 * kPage), 929);
  EXPECT_TRUE(std::equal(got.begin(), got.end(), bytes.begin() + static_cast<std::ptrdiff_t>(40 * kPage)));
}

// Cut short underneath between two reads, with the read's tail in what is
// left of the new last memory page (zeros, no fault): the read answers as
// pread does, short, never with the zeros as if they were the file's.
TEST_F(PosixFile, AReadPastAnEndCutShortUnderneathIsShortNotZeros) {
  const auto bytes = pattern(64 * kPage, 9);
  const struct {
    const char* name;
    std::uint64_t cutTo;
    std::uint64_t offset;
    long expected;  // bytes of the 929 read
  } cases[] = {
      {"into the last known page", 64 * kPage - 1000, 64 * kPage - 1100, 100},
      {"into an earlier page", 10 * kPage + 300, 10 * kPage + 100, 200},
      {"wholly in the zero tail", 10 * kPage + 300, 10 * kPage + 1000, 0},
      {"ending at the new end, on a page boundary", 10 * kPage, 10 * kPage - 929, 929},
      {"ending at the new end, inside a page", 10 * kPage + 300, 10 * kPage + 300 - 929, 929},
      {"well before the new end", 10 * kPage + 300, 2 * kPage + 7, 929},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_EQ(::pwrite(other, bytes.data(), bytes.size(), 0), static_cast<long>(bytes.size()));
    std::vector<std::uint8_t> got(929);
    ASSERT_EQ(read(got, 63 * kPage), 929);  // mapped, known to be 64 pages long
    ASSERT_EQ(::ftruncate(other, static_cast<off_t>(c.cutTo)), 0);
    std::fill(got.begin(), got.end(), 0xEE);
    ASSERT_EQ(read(got, c.offset), c.expected);
    EXPECT_TRUE(std::equal(got.begin(), got.begin() + c.expected,
                           bytes.begin() + static_cast<std::ptrdiff_t>(c.offset)));
  }
}

TEST_F(PosixFile, ABusErrorOutsideAMappedReadStillEndsTheProgram) {
  // The handler catches only its own copies: any other SIGBUS keeps its
  // default action (here after the handler is installed by a mapped read).
  const auto bytes = pattern(8 * kPage, 5);
  ASSERT_EQ(fs.writeAt(handle, bytes.data(), bytes.size(), 0), static_cast<long>(bytes.size()));
  std::vector<std::uint8_t> got(16);
  ASSERT_EQ(read(got, 4 * kPage), 16);
  EXPECT_DEATH(
      {
        void* own = ::mmap(nullptr, 8 * kPage, PROT_READ, MAP_SHARED, other, 0);
        if (own == MAP_FAILED) std::_Exit(0);
        if (::ftruncate(other, 0) != 0) std::_Exit(0);
        std::printf("%d", static_cast<volatile const char*>(own)[5 * kPage]);
        std::_Exit(0);
      },
      "");
}

// The store on top: index pages and records of a store whose files another
// program truncates while it is open give errors, and the store is refused
// as damaged afterwards instead of read as empty.
TEST_F(SmallStore, StoreFilesTruncatedUnderneathGiveErrors) {
  damagedOnPurpose("truncated");
  createOpen();
  for (int i = 0; i < 3000; ++i) {
    char k0[16], k1[16];
    std::snprintf(k0, sizeof k0, "%07d", i * 7919 % 3000);
    std::snprintf(k1, sizeof k1, "b%06d", i);
    ASSERT_EQ(add(k0, k1), 1) << engine.btError();
  }
  ASSERT_EQ(engine.btSync(h), 1);
  Bytes probe = rec("0001000");
  ASSERT_EQ(engine.btRead(h, probe.data()), 1) << engine.btError();

  // Cut back to their headers. What stays of a file's first memory page
  // reads as zeros (the system fills that page); everything after it faults.
  for (const char* ext : {".nx0", ".dt"}) {
    const int fd = ::open(file(ext).c_str(), O_RDWR | O_CLOEXEC);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::ftruncate(fd, static_cast<off_t>(kHeaderSize)), 0);
    ::close(fd);
  }
  int reads = 0;
  int failures = 0;
  for (int i = 0; i < 3000; i += 97, ++reads) {
    char k0[16];
    std::snprintf(k0, sizeof k0, "%07d", i);
    Bytes r = rec(k0);
    if (engine.btRead(h, r.data()) != 1) ++failures;
  }
  // Records 2..128 lie in the first page; the reads of all others fail.
  EXPECT_GE(failures, reads * 8 / 10) << failures << " of " << reads;
  EXPECT_FALSE(engine.btError().empty());
  (void)engine.btClose(h);  // its result is the flush of a damaged store: not what is tested
  StoreEngine next;
  EXPECT_LE(next.btOpen(base), 0);
}

// A reader keeps the store open while another program cuts the data file
// short: a record in what is left of the new last memory page is a failed
// read, not a record of zeros; the records before the cut read as they are.
TEST_F(SmallStore, ARecordInTheCutTailOfTheLastPageIsAFailedRead) {
  damagedOnPurpose("cut-tail");
  createOpen();
  for (int i = 0; i < 600; ++i)
    ASSERT_EQ(add("k" + std::to_string(1000 + i), "x", "t"), 1) << engine.btError();
  ASSERT_EQ(engine.btClose(h), 1);
  h = engine.btOpenReadOnly(base);
  ASSERT_GT(h, 0) << engine.btError();
  Bytes r = rec("k1000");
  ASSERT_EQ(engine.btRead(h, r.data()), 1) << "the file is mapped and its length known";

  // Record n (1 holds the keys) lies at kHeaderSize + (n - 1) * kSize: the
  // file is cut at the start of a record two pages before its end, so that
  // the records after it up to the page's end read as zeros from the map.
  const std::uint64_t cut = (std::filesystem::file_size(file(".dt")) / kPage - 2) * kPage + 3 * kSize;
  const std::uint64_t firstCut = (cut - kHeaderSize + kSize - 1) / kSize + 1;  // record numbers
  const std::uint64_t pageEnd = (cut / kPage + 1) * kPage;
  ASSERT_LE(kHeaderSize + firstCut * kSize, pageEnd)
      << "a whole record lies between the cut and the page end";
  const int fd = ::open(file(".dt").c_str(), O_RDWR | O_CLOEXEC);
  ASSERT_GE(fd, 0);
  ASSERT_EQ(::ftruncate(fd, static_cast<off_t>(cut)), 0);
  ::close(fd);

  // Records were added in key order, record n under k(998 + n).
  const auto keyOf = [](std::uint64_t n) { return "k" + std::to_string(998 + n); };
  Bytes cutOff = rec(keyOf(firstCut));
  EXPECT_EQ(engine.btRead(h, cutOff.data()), -1) << engine.btError();
  Bytes before = rec(keyOf(firstCut - 2));
  EXPECT_EQ(engine.btRead(h, before.data()), 1) << engine.btError();
  EXPECT_EQ(field(before, 0, 8), keyOf(firstCut - 2));
  EXPECT_EQ(engine.btClose(h), 1);
  h = 0;
}

}  // namespace
}  // namespace orbilo::store::testing
