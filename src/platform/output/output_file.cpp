/*
 * Replaces a user-named file by way of a temporary one, after refusing targets that are not
 * regular files or that belong to a store. The path check runs first, in the constructor of the
 * pending output; only when it finds no problem is the temporary file made and its path entered in
 * a fixed table. Writing, syncing, closing and renaming follow in that order, and the first
 * failure becomes the German reason. The table is the state shared with the signal handler, which
 * unlinks the paths marked ready there.
 */
#include "platform/output/output_file.h"

#include <fcntl.h>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdlib>
#include <cstring>

namespace orbilo::platform {
namespace {

std::string directoryOf(const std::string& path) {
  const auto slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  // For "/x" the slash is at 0 and the part before it is empty, so the root is named explicitly.
  return slash == 0 ? "/" : path.substr(0, slash);
}

std::string nameOf(const std::string& path) {
  const auto slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The directory as the system resolves it (symbolic links followed); empty
// when it cannot be resolved.
std::string resolvedDirectory(const std::string& path) {
  char buffer[PATH_MAX];
  return ::realpath(directoryOf(path).c_str(), buffer) ? std::string(buffer) : std::string();
}

const char* kindOf(mode_t mode) {
  if (S_ISLNK(mode)) return "eine symbolische Verknüpfung";
  if (S_ISFIFO(mode)) return "eine benannte Pipe (FIFO)";
  if (S_ISCHR(mode) || S_ISBLK(mode)) return "eine Gerätedatei";
  if (S_ISSOCK(mode)) return "ein Socket";
  return "eine Datei besonderer Art";
}

// ".dt" or ".nx0" .. ".nx9", in any letter case.
bool storeExtension(const std::string& ext) {
  if (::strcasecmp(ext.c_str(), ".dt") == 0) return true;
  // ".NX3" passes; ".nx10" has five characters and does not.
  return ext.size() == 4 && ::strncasecmp(ext.c_str(), ".nx", 3) == 0 && ext[3] >= '0' && ext[3] <= '9';
}

std::vector<std::string> storeFiles(const std::string& base) {
  std::vector<std::string> files{base + ".dt"};
  for (char k = '0'; k <= '9'; ++k) files.push_back(base + ".nx" + k);
  return files;
}

// Whether `path` is one of the files of the store `base`: by its name in
// the store's directory, or as the same file under another name.
bool belongsToStore(const std::string& path, const struct stat* target, const std::string& base) {
  const std::string name = nameOf(path);
  const std::string baseName = nameOf(base);
  // With base "/d/plan", the path "/d/PLAN.NX3" matches on its first four letters and leaves
  // ".NX3" as the extension. The name must be longer than the base name, or no extension would
  // remain.
  if (name.size() > baseName.size() && ::strncasecmp(name.c_str(), baseName.c_str(), baseName.size()) == 0 &&
      storeExtension(name.substr(baseName.size()))) {
    const std::string here = resolvedDirectory(path);
    // Two directories that both fail to resolve give empty strings, which must not count as the
    // same place.
    if (!here.empty() && here == resolvedDirectory(base)) return true;
  }
  if (target == nullptr) return false;
  for (const std::string& file : storeFiles(base)) {
    struct stat st {};
    // Device and inode together identify a file, so a hard link under an unrelated name is still
    // recognised.
    if (::stat(file.c_str(), &st) == 0 && st.st_dev == target->st_dev && st.st_ino == target->st_ino)
      return true;
  }
  return false;
}

// Pending temporary files, for the signal handler: fixed storage, so the
// handler reads nothing that may be moving.
constexpr int kSlots = 8;
// `taken` claims the slot for one output; `ready` is set only once the path is completely copied,
// so the handler skips a half-written path.
struct Slot {
  std::atomic<bool> taken{false};
  std::atomic<bool> ready{false};
  std::array<char, PATH_MAX> path{};
};
std::array<Slot, kSlots> gSlots;

int takeSlot(const std::string& path) {
  // A path of PATH_MAX bytes or more would leave no room for the terminating zero.
  if (path.size() >= PATH_MAX) return -1;
  for (int i = 0; i < kSlots; ++i) {
    bool expected = false;
    Slot& s = gSlots[static_cast<std::size_t>(i)];
    if (!s.taken.compare_exchange_strong(expected, true)) continue;
    std::memcpy(s.path.data(), path.c_str(), path.size() + 1);
    s.ready.store(true);
    return i;
  }
  return -1;  // more pending outputs than slots: only the signal path loses them
}

void releaseSlot(int slot) {
  if (slot < 0) return;
  Slot& s = gSlots[static_cast<std::size_t>(slot)];
  s.ready.store(false);
  s.taken.store(false);
}

// Uses only calls allowed in a signal handler. The signal is blocked while its handler runs, so
// the raised one takes effect with the default action on return, and the parent sees a death by
// that signal.
extern "C" void removePendingAndEnd(int signal) {
  for (Slot& s : gSlots)
    if (s.ready.load()) ::unlink(s.path.data());
  struct sigaction fallback {};
  fallback.sa_handler = SIG_DFL;
  ::sigaction(signal, &fallback, nullptr);
  ::raise(signal);
}

mode_t newFileMode(const std::string& path) {
  struct stat st {};
  if (::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode)) return st.st_mode & 07777;
  // The umask can be read only by setting it, hence the second call that puts it back. A mask of
  // 022 gives 0666 & ~022 = 0644.
  const mode_t mask = ::umask(0);
  ::umask(mask);
  return 0666 & ~mask;
}

}  // namespace

std::string writeErrorReason(int error) {
  switch (error) {
    case ENOSPC: return "Der Datenträger ist voll.";
    case EDQUOT: return "Das Speicherkontingent ist erschöpft.";
    case EACCES:
    case EPERM: return "Keine Berechtigung.";
    case EROFS: return "Das Dateisystem ist schreibgeschützt.";
    case ENOENT:
    case ENOTDIR: return "Das Verzeichnis gibt es nicht.";
    case EISDIR: return "Unter diesem Namen steht ein Verzeichnis.";
    default: return std::string("Systemfehler ") + std::to_string(error) + ".";
  }
}

std::string outputPathProblem(const std::string& path, const std::vector<std::string>& storeBases) {
  if (path.empty()) return "Es ist kein Dateiname angegeben.";
  struct stat st {};
  // lstat rather than stat, so that a symbolic link is seen as itself and refused instead of being
  // followed to its target.
  const bool exists = ::lstat(path.c_str(), &st) == 0;
  if (exists && S_ISDIR(st.st_mode)) return writeErrorReason(EISDIR);
  if (exists && !S_ISREG(st.st_mode))
    return std::string("Unter diesem Namen steht ") + kindOf(st.st_mode) +
           "; ersetzt wird nur eine gewöhnliche Datei.";
  if (!exists) {
    // ENOENT may mean a missing file or a missing directory; only the first is acceptable, so the
    // directory is looked up next.
    if (errno != ENOENT) return writeErrorReason(errno);
    struct stat dir {};
    if (::stat(directoryOf(path).c_str(), &dir) != 0 || !S_ISDIR(dir.st_mode))
      return writeErrorReason(ENOENT);
  }
  for (const std::string& base : storeBases)
    if (!base.empty() && belongsToStore(path, exists ? &st : nullptr, base))
      return "Die Datei gehört zu " + base + ".dt und wird nicht überschrieben.";
  return {};
}

bool OutputFileOps::writeAll(int fd, const char* data, std::size_t size) {
  while (size > 0) {
    // write() may accept fewer bytes than asked: of 10000 with 4096 taken, the loop goes on with
    // the remaining 5904.
    const ssize_t n = ::write(fd, data, size);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    data += n;
    size -= static_cast<std::size_t>(n);
  }
  return true;
}

bool OutputFileOps::sync(int fd) {
  while (::fsync(fd) != 0) {
    if (errno != EINTR) return false;
  }
  return true;
}

PendingOutput::PendingOutput(const std::string& path, const std::vector<std::string>& storeBases,
                             OutputFileOps* ops)
    : path_(path), ops_(ops) {
  problem_ = outputPathProblem(path, storeBases);
  if (!problem_.empty()) return;
  mode_ = newFileMode(path);
  // The same directory as the target keeps both on one file system, which rename() needs. A bare
  // "x" gives "./.orbilo-XXXXXX".
  std::string temporary = directoryOf(path) + "/.orbilo-XXXXXX";
  fd_ = ::mkstemp(temporary.data());
  if (fd_ < 0) {
    problem_ = writeErrorReason(errno);
    return;
  }
  temporary_ = temporary;
  slot_ = takeSlot(temporary_);
}

PendingOutput::~PendingOutput() { discard(); }

// May be called repeatedly: each member is reset to its empty value, so a later call, such as the
// destructor's, finds nothing to do. The slot is released after the unlink, so a signal in between
// still finds the path.
void PendingOutput::discard() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
  if (!temporary_.empty()) ::unlink(temporary_.c_str());
  temporary_.clear();
  releaseSlot(slot_);
  slot_ = -1;
}

std::string PendingOutput::commit() {
  // Without a descriptor there is either the constructor's problem to report, or the output was
  // already committed or discarded.
  if (fd_ < 0) return problem_.empty() ? writeErrorReason(EBADF) : problem_;
  OutputFileOps posix;
  OutputFileOps& io = ops_ ? *ops_ : posix;
  int error = 0;
  // mkstemp() creates the file readable and writable by the owner only, so the intended mode is
  // set here. EIO stands in for an errno of 0, which would otherwise read as success.
  if (::fchmod(fd_, mode_) != 0 || !io.sync(fd_)) error = errno ? errno : EIO;
  if (::close(fd_) != 0 && error == 0) error = errno;
  fd_ = -1;
  if (error == 0 && ::rename(temporary_.c_str(), path_.c_str()) != 0) error = errno;
  // After the rename the temporary name is no longer ours, so discard() must not unlink it.
  if (error == 0) temporary_.clear();
  discard();
  return error == 0 ? std::string() : writeErrorReason(error);
}

std::string writeOutputFile(const std::string& path, const std::string& bytes,
                            const std::vector<std::string>& storeBases, OutputFileOps* ops) {
  PendingOutput out(path, storeBases, ops);
  if (!out.problem().empty()) return out.problem();
  OutputFileOps posix;
  OutputFileOps& io = ops ? *ops : posix;
  if (!io.writeAll(out.fd(), bytes.data(), bytes.size())) {
    // Saved before discard(), whose close and unlink may change errno.
    const int error = errno ? errno : EIO;
    out.discard();
    return writeErrorReason(error);
  }
  return out.commit();
}

void removeOutputsOnSignal() {
  for (const int signal : {SIGINT, SIGTERM, SIGHUP}) {
    struct sigaction current {};
    // The present action is queried first, so a SIGHUP ignored under nohup, for example, stays
    // ignored.
    if (::sigaction(signal, nullptr, &current) != 0 || current.sa_handler == SIG_IGN) continue;
    struct sigaction action {};
    action.sa_handler = removePendingAndEnd;
    ::sigemptyset(&action.sa_mask);
    ::sigaction(signal, &action, nullptr);
  }
}

}  // namespace orbilo::platform
