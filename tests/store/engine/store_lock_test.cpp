// Two programs on one store, each a real process: the helper program
// (store_lock_helper.cpp) is the other one. One writer at a time, a second
// refused at once and told who writes; readers beside a writer see only
// flushed states.

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <functional>
#include <thread>

#include "tests/store/engine/raw_index.h"

namespace orbilo::store::testing {
namespace {

using Clock = std::chrono::steady_clock;

// The helper, started with pipes on its stdin and stdout; optionally as
// another user.
class Helper {
 public:
  explicit Helper(const std::vector<std::string>& args, uid_t user = 0) {
    int in[2], out[2];
    if (pipe2(in, O_CLOEXEC) != 0 || pipe2(out, O_CLOEXEC) != 0) return;
    pid_ = fork();
    if (pid_ == 0) {
      dup2(in[0], 0);
      dup2(out[1], 1);
      if (user != 0 && (setgid(user) != 0 || setuid(user) != 0)) _exit(5);
      std::vector<char*> argv{const_cast<char*>(ORBILO_STORE_LOCK_HELPER)};
      for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
      argv.push_back(nullptr);
      execv(argv[0], argv.data());
      _exit(6);
    }
    close(in[0]);
    close(out[1]);
    in_ = in[1];
    out_ = out[0];
  }
  ~Helper() {
    endInput();
    if (pid_ > 0 && !waited_) {
      kill(pid_, SIGKILL);
      (void)finish();  // reaps the child; its status no longer matters
    }
    if (out_ >= 0) close(out_);
  }
  Helper(const Helper&) = delete;
  Helper& operator=(const Helper&) = delete;

  pid_t pid() const { return pid_; }
  std::string line() {
    std::string text;
    char c;
    while (read(out_, &c, 1) == 1 && c != '\n') text += c;
    return text;
  }
  void endInput() {
    if (in_ >= 0) close(in_);
    in_ = -1;
  }
  // The exit code, -1 when killed.
  int finish() {
    endInput();
    int status = 0;
    if (waitpid(pid_, &status, 0) != pid_) return -1;
    waited_ = true;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }

 private:
  pid_t pid_ = -1;
  int in_ = -1, out_ = -1;
  bool waited_ = false;
};

class StoreLock : public SmallStore {
 protected:
  void SetUp() override {
    SmallStore::SetUp();
    createOpen();
    for (int i = 0; i < 10; ++i) ASSERT_EQ(add("base" + std::to_string(i), "x", "t" + std::to_string(i)), 1);
    ASSERT_EQ(engine.btClose(h), 1);
    h = 0;
  }
  int recordsReadOnly() {
    StoreEngine reader;
    const int rh = reader.btOpenReadOnly(base);
    EXPECT_GT(rh, 0) << reader.btError();
    if (rh <= 0) return -1;
    const int n = reader.btCount(rh);
    EXPECT_EQ(reader.btClose(rh), 1);
    return n;
  }
};

TEST_F(StoreLock, SecondWriterIsRefusedAtOnceAndToldWhoWrites) {
  Helper writer({"hold", base});
  ASSERT_EQ(writer.line(), "ready");
  const auto start = Clock::now();
  EXPECT_EQ(engine.btOpen(base), 0);
  EXPECT_LT(Clock::now() - start, std::chrono::milliseconds(500)) << "refused without a wait";
  EXPECT_EQ(engine.lastOpen().state, StoreState::Locked) << engine.btError();
  EXPECT_EQ(engine.lastOpen().holder, writer.pid());
  EXPECT_NE(engine.btError().find(base + ".dt"), std::string::npos) << engine.btError();
  const StoreProbe probed = engine.probe(base);
  EXPECT_EQ(probed.state, StoreState::Locked);
  EXPECT_EQ(probed.holder, writer.pid());
  EXPECT_EQ(engine.btRepair(base), -1) << "no repair under a writer";

  EXPECT_EQ(writer.finish(), 0);
  EXPECT_EQ(engine.probe(base).state, StoreState::Clean);
  open();
}

// The planner has its store open; the command-line companion may read it
// but not write it.
TEST_F(StoreLock, ToolReadsButCannotWriteBesideThePlanner) {
  open();
  Helper adder({"add", base, "40"});
  EXPECT_EQ(adder.line(), "refused " + std::to_string(static_cast<int>(StoreState::Locked)) + " " +
                              std::to_string(getpid()));
  EXPECT_EQ(adder.finish(), 3);
  Helper reader({"read", base});
  EXPECT_EQ(reader.line(), "records 10 count 10");
  EXPECT_EQ(reader.finish(), 0);
  ASSERT_EQ(add("mine", "x", "planner"), 1);
  ASSERT_EQ(engine.btClose(h), 1);
  expectSound(base);
}

TEST_F(StoreLock, ReadOnlyStoreRefusesEveryChange) {
  h = engine.btOpenReadOnly(base);
  ASSERT_GT(h, 0) << engine.btError();
  Bytes r = rec("new", "x");
  EXPECT_EQ(engine.btAdd(h, r.data()), -1);
  EXPECT_EQ(engine.btError(), "btAdd: store opened read-only (" + std::to_string(h) + ")");
  ASSERT_EQ(engine.btStart(h, buf.data()), 1);
  EXPECT_EQ(engine.btWrite(h, r.data()), -1);
  EXPECT_EQ(engine.btDelete(h), -1);
  EXPECT_EQ(engine.btAddInx(h, 16, 4), -1);
  EXPECT_EQ(engine.btSync(h), 1);
  EXPECT_EQ(engine.btRest(h), 1) << "a reader holds no marks";
  EXPECT_EQ(engine.btClose(h), 1);
  expectSound(base);
}

// A writer in the middle of a change: the probe says locked (not left open,
// though the mark is set), and a reader waits for the flush and then sees
// all of it.
TEST_F(StoreLock, ReaderWaitsForTheFlushAndSeesAllOfIt) {
  Helper writer({"hold-dirty", base});
  ASSERT_EQ(writer.line(), "ready");
  EXPECT_EQ(engine.probe(base).state, StoreState::Locked);
  std::thread flushSoon([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    writer.endInput();
  });
  EXPECT_EQ(recordsReadOnly(), 11);
  flushSoon.join();
  EXPECT_EQ(writer.finish(), 0);
}

TEST_F(StoreLock, ReaderGivesUpOnAWriterThatDoesNotFlush) {
  Helper writer({"hold-dirty", base});
  ASSERT_EQ(writer.line(), "ready");
  EXPECT_EQ(engine.btOpenReadOnly(base), 0);
  EXPECT_EQ(engine.lastOpen().state, StoreState::Locked);
  EXPECT_EQ(engine.lastOpen().holder, writer.pid());
  EXPECT_EQ(writer.finish(), 0);
}

// A change that a reader keeps off past the wait changes nothing, in memory
// or on disk: once the reader has closed, the same call on the same open
// store succeeds and the store stays sound. (The reader is in this program,
// so who it is cannot be told: 0.)
TEST_F(StoreLock, AChangeAReaderKeepsOffChangesNothingAndGoesThroughOnceItCloses) {
  struct Case {
    const char* name;
    std::function<int()> change;
    int countChange;
  };
  const auto positionOn = [&](const std::string& key) {
    Bytes r = rec(key);
    EXPECT_EQ(engine.btRead(h, r.data()), 1) << key;
  };
  const Case cases[] = {
      {"btAdd", [&] { return add("new", "y", "added"); }, +1},
      {"btWrite",
       [&] {
         positionOn("base3");
         Bytes r = rec("base3", "z", "overwritten");
         return engine.btWrite(h, r.data());
       },
       0},
      {"btDelete",
       [&] {
         positionOn("base5");
         return engine.btDelete(h);
       },
       -1},
      {"btAddInx", [&] { return engine.btAddInx(h, 16, 4); }, 0},
      {"btDelInx", [&] { return engine.btDelInx(h, 2); }, 0},
  };
  open();
  const std::vector<std::string> files = {".dt", ".nx0", ".nx1", ".nx2"};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const int before = engine.btCount(h);
    {
      StoreEngine reader;
      const int rh = reader.btOpenReadOnly(base);
      ASSERT_GT(rh, 0) << reader.btError();
      std::vector<Bytes> onDisk;
      for (const std::string& ext : files) onDisk.push_back(readFile(file(ext)));
      EXPECT_EQ(c.change(), -1);
      EXPECT_EQ(engine.changeHeldOffBy(), 0);
      EXPECT_EQ(engine.btCount(h), before);
      for (std::size_t i = 0; i < files.size(); ++i)
        EXPECT_EQ(readFile(file(files[i])), onDisk[i]) << files[i] << " changed";
      ASSERT_EQ(reader.btClose(rh), 1);
    }
    EXPECT_EQ(engine.btSync(h), 1) << "a refused change leaves nothing to fail a flush: " << engine.btError();
    EXPECT_EQ(c.change(), 1) << engine.btError();
    EXPECT_EQ(engine.changeHeldOffBy(), -1);
    ASSERT_EQ(engine.btSync(h), 1) << engine.btError();
    EXPECT_EQ(recordsReadOnly(), before + c.countChange) << "a reader comes in after the flush";
  }
  ASSERT_EQ(engine.btClose(h), 1) << engine.btError();
  expectSound(base);
}

// A reader's refusal is the reason of that change only: ending the batch it
// was in keeps it told, but the next change that fails for another reason
// before it takes any lock is not told as kept off.
TEST_F(StoreLock, AFailureAfterAReadersRefusalIsNotToldAsKeptOff) {
  open();  // no current record
  StoreEngine reader;
  const int rh = reader.btOpenReadOnly(base);
  ASSERT_GT(rh, 0) << reader.btError();
  ASSERT_EQ(engine.btBatchAppends(h, true), 1);
  EXPECT_EQ(add("new", "y"), -1);
  EXPECT_EQ(engine.btBatchAppends(h, false), 1);
  EXPECT_EQ(engine.changeHeldOffBy(), 0);
  Bytes r = rec("base1");
  EXPECT_EQ(engine.btWrite(h, r.data()), 0);
  EXPECT_EQ(engine.changeHeldOffBy(), -1) << engine.btError();
  ASSERT_EQ(reader.btClose(rh), 1);
  ASSERT_EQ(engine.btClose(h), 1) << engine.btError();
  expectSound(base);
}

// After a save the writer keeps its indexes marked until it closes: a reader
// beside it opens all the same and sees the save; once the writer is gone
// without closing, the same marks ask for a repair, which keeps the save.
TEST_F(StoreLock, ReaderBesideAWriterThatSavedSeesTheSave) {
  Helper writer({"saved", base});
  ASSERT_EQ(writer.line(), "ready");
  EXPECT_EQ(le16(readFile(base + ".nx0"), kOpenMark), 1) << "the mark is held between saves";
  EXPECT_EQ(le16(readFile(base + ".dt"), kOpenMark), 0);
  EXPECT_EQ(recordsReadOnly(), 11);
  Helper reader({"read", base});
  EXPECT_EQ(reader.line(), "records 11 count 11") << "another program reads it too";
  EXPECT_EQ(reader.finish(), 0);
  EXPECT_EQ(writer.finish(), 0);
  EXPECT_EQ(le16(readFile(base + ".nx0"), kOpenMark), 0) << "cleared at close";
  expectSound(base);
}

// A writer killed after a save, as its marks stood: held ones ask for a
// repair, which keeps the save; once it had rested, the store opens as it is.
struct KilledWriter {
  const char* name;
  const char* command;  // the helper's
  StoreState found;
};

const KilledWriter kKilledWriters[] = {
    {"AfterASave", "saved", StoreState::LeftOpen},
    {"AtRestAfterASave", "rested", StoreState::Clean},
};

class StoreLockKilled : public StoreLock, public ::testing::WithParamInterface<KilledWriter> {};

TEST_P(StoreLockKilled, TheSaveSurvivesAndOnlyHeldMarksAskForARepair) {
  const KilledWriter& c = GetParam();
  Helper writer({c.command, base});
  ASSERT_EQ(writer.line(), "ready");
  kill(writer.pid(), SIGKILL);
  EXPECT_EQ(writer.finish(), -1);
  EXPECT_EQ(engine.probe(base).state, c.found);
  if (c.found == StoreState::LeftOpen) {
    EXPECT_EQ(engine.btOpenReadOnly(base), -1) << "no reader trusts a dead writer's marks";
    EXPECT_EQ(engine.lastOpen().state, StoreState::LeftOpen) << engine.btError();
    ASSERT_EQ(engine.btRepair(base), 1) << engine.btError();
  }
  EXPECT_EQ(recordsReadOnly(), 11) << "the save survives";
  open();
  EXPECT_EQ(engine.btClose(h), 1);
  h = 0;
  expectSound(base);
}

INSTANTIATE_TEST_SUITE_P(Writers, StoreLockKilled, ::testing::ValuesIn(kKilledWriters),
                         [](const auto& info) { return std::string(info.param.name); });

// Two writers started together: one writes, the other is refused; every
// record the writer flushed is there.
TEST_F(StoreLock, TwoWritersAtOnceLoseNothing) {
  Helper a({"add", base, "150"});
  Helper b({"add", base, "150"});
  const int ra = a.finish();
  const int rb = b.finish();
  EXPECT_TRUE((ra == 0 && rb == 3) || (ra == 3 && rb == 0) || (ra == 0 && rb == 0)) << ra << " " << rb;
  const int added = (ra == 0 ? 150 : 0) + (rb == 0 ? 150 : 0);
  EXPECT_EQ(recordsReadOnly(), 10 + added);
  expectSound(base);
}

// Readers open again and again while a writer adds and flushes: each sees a
// sound, growing store, and the writer's every change goes through.
TEST_F(StoreLock, ReadersDuringFlushesSeeOnlyWholeFlushes) {
  Helper writer({"add", base, "300"});
  int last = 10;
  for (int i = 0; i < 60; ++i) {
    StoreEngine reader;
    const int rh = reader.btOpenReadOnly(base);
    ASSERT_GT(rh, 0) << reader.btError();
    Bytes b(kSize);
    int walked = 0;
    // A btNext that did not move (status -1) gives the last record again.
    for (int r = reader.btStart(rh, b.data()); r == 1 && reader.btStatus() != kStatusEnd;
         r = reader.btNext(rh, b.data()))
      ++walked;
    const int count = reader.btCount(rh);
    EXPECT_EQ(walked, count) << reader.btError();
    EXPECT_GE(count, last);
    last = count;
    ASSERT_EQ(reader.btClose(rh), 1);
  }
  EXPECT_EQ(writer.finish(), 0) << "no change of the writer failed";
  EXPECT_EQ(recordsReadOnly(), 310);
  expectSound(base);
}

// Two users' planners on one shared store: the second is refused, whoever
// it is. Needs root to start the other user's process.
TEST_F(StoreLock, TwoUsersOneWriter) {
  if (geteuid() != 0) GTEST_SKIP() << "starting a process as another user needs root";
  constexpr uid_t kNobody = 65534;
  // The other user must reach the store: every directory above it passable.
  for (auto p = dir.parent_path(); p != p.root_path(); p = p.parent_path()) {
    if ((std::filesystem::status(p).permissions() & std::filesystem::perms::others_exec) ==
        std::filesystem::perms::none) {
      if (!std::filesystem::equivalent(p, orbilo::testing::sandboxRoot()) &&
          p.string().rfind(orbilo::testing::sandboxRoot().string(), 0) != 0)
        GTEST_SKIP() << p << " is closed to other users";
      std::filesystem::permissions(p, std::filesystem::perms::others_exec,
                                   std::filesystem::perm_options::add);
    }
  }
  std::filesystem::permissions(dir, std::filesystem::perms::all);
  for (const char* ext : {".dt", ".nx0", ".nx1"})
    std::filesystem::permissions(
        file(ext), std::filesystem::perms::owner_read | std::filesystem::perms::owner_write |
                       std::filesystem::perms::group_read | std::filesystem::perms::group_write |
                       std::filesystem::perms::others_read | std::filesystem::perms::others_write);
  {
    Helper other({"hold", base}, kNobody);
    const std::string said = other.line();
    if (said.empty()) GTEST_SKIP() << "the helper cannot run as another user here";
    ASSERT_EQ(said, "ready");
    EXPECT_EQ(engine.btOpen(base), 0);
    EXPECT_EQ(engine.lastOpen().state, StoreState::Locked);
    EXPECT_EQ(engine.lastOpen().holder, other.pid());
    EXPECT_EQ(other.finish(), 0);
  }
  open();
  Helper other({"add", base, "5"}, kNobody);
  EXPECT_EQ(other.finish(), 3);
  ASSERT_EQ(engine.btClose(h), 1);
  expectSound(base);
}

}  // namespace
}  // namespace orbilo::store::testing
