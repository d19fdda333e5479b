#include "limit_run.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "sync_counter.h"

namespace orbilo::storebench {

RunResult runOneSyncLimit(std::uint32_t saves, const std::filesystem::path& dir) {
  RunResult result;
  result.store = kOneSyncLimit;
  const std::string path = (dir / "one-byte").string();
  const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) {
    result.failure = path + ": " + std::strerror(errno);
    return result;
  }
  // The byte exists and is on disk before the clock runs: the loop then
  // changes no length and no block allocation, only the byte.
  const char byte = 'x';
  if (::pwrite(fd, &byte, 1, 0) != 1 || ::fdatasync(fd) != 0) result.failure = std::strerror(errno);
  announce(result.store, kPhaseNames[0]);
  Phase p{kPhaseNames[0], saves};
  const std::uint64_t syncsAtStart = syncCalls();
  const PhaseClock t;
  for (std::uint32_t i = 0; i < saves && result.failure.empty(); ++i) {
    const char next = static_cast<char>('a' + i % 26);
    if (::pwrite(fd, &next, 1, 0) != 1 || ::fdatasync(fd) != 0)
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

}  // namespace orbilo::storebench
