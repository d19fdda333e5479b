#include "limit_run.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <vector>

#include "sync_counter.h"
#include "workload.h"

namespace orbilo::storebench {

namespace {

// `saves` times a write of `length` bytes and fdatasync; each write at
// `step` times its number (0: always in place at the start).
RunResult syncLoop(const char* store, std::uint32_t saves, const std::filesystem::path& dir,
                   std::size_t length, std::size_t step) {
  RunResult result;
  result.store = store;
  const std::string path = (dir / "sync-loop").string();
  const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) {
    result.failure = path + ": " + std::strerror(errno);
    return result;
  }
  // The first bytes exist and are on disk before the clock runs: the loop
  // in place then changes no length and no block allocation.
  std::vector<char> bytes(length, 'x');
  if (::pwrite(fd, bytes.data(), length, 0) != static_cast<ssize_t>(length) || ::fdatasync(fd) != 0)
    result.failure = std::strerror(errno);
  announce(result.store, kPhaseNames[0]);
  Phase p{kPhaseNames[0], saves};
  const std::uint64_t syncsAtStart = syncCalls();
  const PhaseClock t;
  for (std::uint32_t i = 0; i < saves && result.failure.empty(); ++i) {
    bytes[0] = static_cast<char>('a' + i % 26);
    const auto at = static_cast<off_t>(step * (i + 1));
    if (::pwrite(fd, bytes.data(), length, at) != static_cast<ssize_t>(length) || ::fdatasync(fd) != 0)
      result.failure = std::strerror(errno);
    else
      ++p.results;
  }
  p.seconds = t.seconds();
  p.syncs = syncCalls() - syncsAtStart;
  ::close(fd);
  result.phases.push_back(p);
  return result;
}

}  // namespace

RunResult runOneSyncLimit(std::uint32_t saves, const std::filesystem::path& dir) {
  return syncLoop(kOneSyncLimit, saves, dir, 1, 0);
}

RunResult runAppendSyncLimit(std::uint32_t saves, const std::filesystem::path& dir) {
  return syncLoop(kAppendSyncLimit, saves, dir, kRecordSize, kRecordSize);
}

}  // namespace orbilo::storebench
