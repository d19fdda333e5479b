/*
 * Opens or reads a file named by the user, once its type and size have been checked on the open
 * descriptor. openChecked() makes these checks for both entry points: readInputFile() copies the
 * content into memory, openInputFile() hands the descriptor to a stream. Failures come back as
 * German text in the error field, with bytes empty or stream null.
 */
#include "platform/console/input_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <ext/stdio_filebuf.h>

namespace orbilo::console {
namespace {

std::string named(const std::string& path) { return "\u201E" + path + "\u201C"; }

std::string kindOf(mode_t mode) {
  if (S_ISDIR(mode)) return "ein Verzeichnis";
  if (S_ISFIFO(mode)) return "eine benannte Pipe";
  if (S_ISSOCK(mode)) return "ein Socket";
  if (S_ISCHR(mode) || S_ISBLK(mode)) return "ein Gerät";
  return "etwas anderes";
}

// ENOTDIR means that a part of the path before the last is not a directory, so the file is
// reported as missing too.
std::string openFailure(const std::string& path, int error) {
  switch (error) {
    case ENOENT:
    case ENOTDIR: return named(path) + " gibt es nicht.";
    case EACCES:
    case EPERM: return named(path) + " darf nicht gelesen werden: Ihnen fehlt das Recht dazu.";
    default: return named(path) + " lässt sich nicht öffnen.";
  }
}

// Closes the descriptor on every return path of readInputFile(); a negative value means there is
// nothing to close. Copying is deleted because two owners would close the same number twice.
class Descriptor {
 public:
  explicit Descriptor(int fd) : fd_(fd) {}
  ~Descriptor() {
    if (fd_ >= 0) ::close(fd_);
  }
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;
  [[nodiscard]] int get() const { return fd_; }

 private:
  int fd_;
};

std::string tooLarge(const std::string& path, std::uint64_t maxBytes);

}  // namespace

namespace {

std::string tooLarge(const std::string& path, std::uint64_t maxBytes) {
  return named(path) + " ist größer als " + sizeText(maxBytes) + " und wird nicht gelesen.";
}

}  // namespace

// Uses a larger unit only when it divides evenly: 65536 gives "64 KB", but 1536 stays "1536
// Bytes".
std::string sizeText(std::uint64_t bytes) {
  constexpr std::uint64_t kKilo = 1024, kMega = kKilo * kKilo;
  if (bytes >= kMega && bytes % kMega == 0) return std::to_string(bytes / kMega) + " MB";
  if (bytes >= kKilo && bytes % kKilo == 0) return std::to_string(bytes / kKilo) + " KB";
  return std::to_string(bytes) + (bytes == 1 ? " Byte" : " Bytes");
}

namespace {

// Opens `path` if it is a regular file within the limit: the descriptor,
// or -1 with the German reason in `error`.
int openChecked(const std::string& path, std::uint64_t maxBytes, std::string& error, std::uint64_t& size) {
  // O_NONBLOCK: opening a FIFO must not wait for its writer; the type is
  // judged on the open descriptor, so nothing can be swapped in between.
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) {
    error = openFailure(path, errno);
    return -1;
  }
  struct stat st {};
  if (::fstat(fd, &st) != 0) {
    error = named(path) + " lässt sich nicht lesen.";
  } else if (!S_ISREG(st.st_mode)) {
    error = named(path) + " ist keine gewöhnliche Datei, sondern " + kindOf(st.st_mode) + ".";
  } else if (static_cast<std::uint64_t>(st.st_size) > maxBytes) {
    error = tooLarge(path, maxBytes);
  } else {
    // Set only on success, and only a starting size: the file may still change.
    size = static_cast<std::uint64_t>(st.st_size);
    return fd;
  }
  ::close(fd);
  return -1;
}

// A stream over a descriptor it owns.
class DescriptorStream final : public std::istream {
 public:
  // The base is built before buffer_, so it starts without a buffer; rdbuf() then attaches it and
  // clears the error state that the null buffer caused.
  explicit DescriptorStream(int fd) : std::istream(nullptr), buffer_(fd, std::ios::in) { rdbuf(&buffer_); }

 private:
  __gnu_cxx::stdio_filebuf<char> buffer_;  // closes the descriptor
};

}  // namespace

InputStream openInputFile(const std::string& path, std::uint64_t maxBytes) {
  InputStream in;
  std::uint64_t size = 0;
  const int fd = openChecked(path, maxBytes, in.error, size);
  if (fd >= 0) in.stream = std::make_unique<DescriptorStream>(fd);
  return in;
}

InputFile readInputFile(const std::string& path, std::uint64_t maxBytes) {
  InputFile in;
  std::uint64_t size = 0;
  const Descriptor fd(openChecked(path, maxBytes, in.error, size));
  if (fd.get() < 0) return in;
  const std::string tooLargeText = tooLarge(path, maxBytes);
  in.bytes.resize(static_cast<std::size_t>(size));
  std::size_t done = 0;
  // The file may grow while it is read: one byte beyond the limit refuses it.
  for (;;) {
    // A full buffer does not prove the end of the file. With a limit of 100 and a file of 100
    // bytes, it grows to 101 and reads again: 0 bytes accepts the file, one more byte makes done
    // 101 and refuses it.
    if (done == in.bytes.size()) {
      if (in.bytes.size() > maxBytes) break;
      in.bytes.resize(std::min<std::uint64_t>(maxBytes + 1, in.bytes.size() + 65536));
      if (done == in.bytes.size()) break;
    }
    const ssize_t n = ::read(fd.get(), in.bytes.data() + done, in.bytes.size() - done);
    // A signal interrupted the read before any data came; done is unchanged, so the same read is
    // repeated.
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      in.bytes.clear();
      in.error = named(path) + " lässt sich nicht bis zum Ende lesen.";
      return in;
    }
    if (n == 0) break;
    done += static_cast<std::size_t>(n);
  }
  // Cuts off the unread tail, left by the last growth or by a file that shrank after fstat().
  in.bytes.resize(done);
  if (done > maxBytes) {
    in.bytes.clear();
    in.error = tooLargeText;
  }
  return in;
}

}  // namespace orbilo::console
