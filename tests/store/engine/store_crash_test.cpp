// A child process saves records (btAdd, then btSync) and reports each flushed
// one through a pipe; it is killed with SIGKILL at random moments. After every
// kill the store is repaired: no record the child had reported may be lost,
// and the files must be sound.

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <random>
#include <set>

#include "tests/store/engine/raw_index.h"

namespace orbilo::store::testing {
namespace {

constexpr int kSize = 64;

// Ids 420 apart give the same day and slot, so only the id text at offset 32 tells records apart.
// Id 5 gives "20260606" and "13.15".
Bytes saveRecord(std::uint32_t id) {
  char day[16], slot[16];
  std::snprintf(day, sizeof day, "2026%02u%02u", 1 + id % 12, 1 + id % 28);
  std::snprintf(slot, sizeof slot, "%02u.%02u", 8 + id % 10, (id % 4) * 15);
  return record(kSize, {{0, day}, {8, slot}, {16, day}, {32, std::to_string(id)}});
}

// Runs in the forked child and leaves through _exit, so the copy of the test process never runs
// the parent's exit handlers; the codes 2 to 4 show up in the parent's assertion.
[[noreturn]] void saveForever(const std::string& base, std::uint32_t firstId, int pipeOut) {
  StoreEngine engine;
  const int h = engine.btOpen(base);
  if (h <= 0) _exit(2);
  for (std::uint32_t id = firstId;; ++id) {
    const Bytes r = saveRecord(id);
    if (engine.btAdd(h, r.data()) != 1 || engine.btSync(h) != 1) _exit(3);
    // Reported only after btSync returned 1, so the pipe never names a record that was not
    // flushed.
    if (write(pipeOut, &id, sizeof id) != sizeof id) _exit(4);
  }
}

std::set<std::uint32_t> idsInStore(StoreEngine& engine, int h) {
  std::set<std::uint32_t> ids;
  Bytes buf(kSize);
  // The id is inserted before the status check, so the record that comes with the end status still
  // counts.
  for (int r = engine.btStart(h, buf.data()); r == 1; r = engine.btNext(h, buf.data())) {
    ids.insert(static_cast<std::uint32_t>(std::stoul(field(buf, 32, 16))));
    if (engine.btStatus() == kStatusEnd) break;
  }
  return ids;
}

TEST(StoreCrash, KilledSavesLoseNothingThatWasFlushed) {
  const std::string base = (orbilo::testing::freshDirectory("crash") / "termine").string();
  {
    StoreEngine engine;
    std::int16_t keys[] = {0, 13, 16, 8, -1};
    ASSERT_EQ(engine.btCreate(base, kSize, keys, true), 1);
  }
  std::mt19937 rng(4711);
  std::set<std::uint32_t> acked;
  std::uint32_t nextId = 1;
  int repaired = 0;
  for (int round = 0; round < 12; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      close(fds[0]);
      saveForever(base, nextId, fds[1]);
    }
    // While the parent held this end open, the read loop below would wait for ever instead of
    // seeing the end of the pipe.
    close(fds[1]);
    usleep(2000 + rng() % 40000);
    kill(child, SIGKILL);
    int status = 0;
    waitpid(child, &status, 0);
    ASSERT_TRUE(WIFSIGNALED(status)) << "child ended by itself with " << WEXITSTATUS(status);
    std::uint32_t id = 0;
    while (read(fds[0], &id, sizeof id) == sizeof id) {
      acked.insert(id);
      nextId = std::max(nextId, id + 1);
    }
    close(fds[0]);
    // If 57 was the last id reported, 58 may be stored too; the next round starts at 1058.
    nextId += 1000;  // ids the child may have added unreported are never reused

    StoreEngine engine;
    int h = engine.btOpen(base);
    if (h <= 0) {
      ASSERT_EQ(engine.btRepair(base), 1) << engine.btError();
      ++repaired;
      h = engine.btOpen(base);
    }
    ASSERT_GT(h, 0) << engine.btError();
    const std::set<std::uint32_t> present = idsInStore(engine, h);
    // Checked one way only: the store may hold an unreported record as well. Ids from earlier
    // rounds are checked again each time.
    for (std::uint32_t want : acked) ASSERT_TRUE(present.count(want)) << want << " lost";
    ASSERT_GE(engine.btCount(h), static_cast<std::int32_t>(acked.size())) << engine.btError();
    ASSERT_EQ(engine.btClose(h), 1);
    expectSound(base);
    if (::testing::Test::HasFailure()) return;
  }
  // Kills that all came before the first flush would otherwise let the test pass without checking
  // anything.
  EXPECT_GT(acked.size(), 0u);
  RecordProperty("repairs", repaired);
  RecordProperty("flushedRecords", static_cast<int>(acked.size()));
}

}  // namespace
}  // namespace orbilo::store::testing
