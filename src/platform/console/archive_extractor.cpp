/*
 * Unpacks the files and links of an LHA archive into one directory, without its subdirectories.
 * The archive is opened twice: a first pass adds up the declared sizes, and only if they fit does
 * a second pass hand each entry to Extraction. A regular file is streamed into a temporary file in
 * the target directory, given its mode and time, and renamed to its final name. Creating, writing
 * and renaming run through the critical error hook and may be repeated, so those steps are built
 * to be run again. Results collect in one ExtractReport; a refused entry or a write error does not
 * stop the run, while an unreadable header or an exceeded total does.
 */
#include "platform/console/archive_extractor.h"

#include <archive.h>
#include <archive_entry.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <functional>
#include <memory>

namespace orbilo::console {
namespace {

using ArchivePtr = std::unique_ptr<struct archive, decltype(&archive_read_free)>;

// Stored names use '/' or the old '\' between parts.
std::vector<std::string> partsOf(const std::string& name) {
  // The last part is always pushed, even when empty, so the result has at least one element and
  // callers may use back(). "a//b" gives "a", "" and "b"; "docs/" gives "docs" and "".
  std::vector<std::string> parts;
  std::string part;
  for (const char c : name) {
    if (c == '/' || c == '\\') {
      parts.push_back(part);
      part.clear();
    } else {
      part += c;
    }
  }
  parts.push_back(part);
  return parts;
}

// Looks at whole parts, so "a..b" passes while "x/../y" is refused. An empty name counts as
// refused too.
bool climbsOrIsAbsolute(const std::string& name) {
  if (name.empty() || name[0] == '/' || name[0] == '\\') return true;
  if (name.size() >= 2 && name[1] == ':') return true;  // "c:..." names a drive
  for (const auto& part : partsOf(name)) {
    if (part == "..") return true;
  }
  return false;
}

// Recognises the ELF signature or a "#!" script line. The sizes are tested first because the first
// chunk may be shorter than either.
bool looksLikeProgram(const char* head, std::size_t size) {
  return (size >= 4 && head[0] == 0x7F && head[1] == 'E' && head[2] == 'L' && head[3] == 'F') ||
         (size >= 2 && head[0] == '#' && head[1] == '!');
}

mode_t permissionsFor(mode_t stored, bool program) {
  // Drops write permission for group and others, and makes sure the owner can read and write: 0666
  // becomes 0644, and 0 becomes 0600.
  mode_t mode = (stored & 0777 & ~mode_t{022}) | 0600;
  // An archive may carry no execute bits at all, so a recognised program gets them here: 0644
  // becomes 0755.
  if ((mode & 0111) == 0 && program) mode |= 0755;
  // A file its owner may run becomes readable and runnable for everyone: 0700 becomes 0755.
  if ((mode & 0100) != 0) mode |= 0755 & ~mode_t{022};
  return mode;
}

// A fresh temporary name in the target directory, created exclusively.
int makeTemporary(const std::filesystem::path& directory, const std::string& name, std::string& tempPath) {
  // The temporary file lies in the target directory so that the later rename stays within one file
  // system. mkstemp replaces the X characters in tempPath itself, which is how the caller learns
  // the name.
  tempPath = (directory / ("." + name + ".install-XXXXXX")).string();
  const int fd = ::mkstemp(tempPath.data());
  return fd;
}

// Writes the whole chunk at its offset: positional, so a retry after a
// critical error writes the same bytes to the same place again.
int writeChunkAt(int fd, const char* data, std::size_t size, off_t offset) {
  std::size_t done = 0;
  // pwrite may write less than asked, so the loop goes on from where it stopped; a call
  // interrupted by a signal is simply repeated.
  while (done < size) {
    const ssize_t n = ::pwrite(fd, data + done, size - done, offset + static_cast<off_t>(done));
    if (n < 0) {
      if (errno == EINTR) continue;
      return errno;
    }
    done += static_cast<std::size_t>(n);
  }
  return 0;
}

// Makes the link under a temporary name and renames it over the final one, because link and
// symlink fail when the name already exists. A hard link's target is looked up inside the
// directory; a symbolic link keeps its target text as given.
int placeLink(const std::filesystem::path& directory, const std::string& name, const std::string& target,
              bool hard) {
  const std::string temp = (directory / ("." + name + ".install-link")).string();
  ::unlink(temp.c_str());
  const int made =
      hard ? ::link((directory / target).c_str(), temp.c_str()) : ::symlink(target.c_str(), temp.c_str());
  if (made != 0) return errno;
  if (::rename(temp.c_str(), (directory / name).c_str()) != 0) {
    // Saved before the cleanup, since unlink may overwrite errno.
    const int error = errno;
    ::unlink(temp.c_str());
    return error;
  }
  return 0;
}

// Why an entry's data could not be written.
enum class DataOutcome { Written, ReadFailed, EntryTooLarge, ArchiveTooLarge, WriteFailed };

// Holds the state of one extraction run. It keeps references only, so the target, hook, options
// and report must outlive it.
class Extraction {
 public:
  Extraction(const std::filesystem::path& target, const CriticalErrorHook& hook,
             const ExtractOptions& options, ExtractReport& report)
      : target_(target), hook_(hook), options_(options), report_(report) {}

  void entry(struct archive* reader, struct archive_entry* entry);
  // False once the archive must not be read further (its entries together
  // went beyond the allowed total).
  [[nodiscard]] bool goOn() const { return !overTotal_; }

 private:
  void refuse(const std::string& stored) { report_.refused.push_back(stored); }
  void regularFile(struct archive* reader, struct archive_entry* entry, const std::string& stored,
                   const std::string& name);
  DataOutcome streamData(struct archive* reader, int fd, bool& program);
  int finishFile(int fd, const std::string& temp, const std::string& name, mode_t mode, time_t mtime);
  void noteWriteError(const std::string& name, int error);
  void guarded(const std::string& name, const std::function<int()>& access);

  const std::filesystem::path& target_;
  const CriticalErrorHook& hook_;
  const ExtractOptions& options_;
  ExtractReport& report_;
  // Set by regularFile when the archive's total is exceeded; goOn then ends the loop in
  // extractArchive.
  bool overTotal_ = false;
  // Carries the errno from streamData to regularFile, because DataOutcome says only that a write
  // failed.
  int lastWriteError_ = 0;
};

void Extraction::noteWriteError(const std::string& name, int error) {
  // Only the first write error is kept. It replaces an earlier read message in errorText, and
  // later read messages do not replace it.
  if (report_.writeError != 0) return;
  report_.writeError = error;
  report_.errorText = name + ": " + std::strerror(error);
}

// Runs the placing of a link through the hook and records the outcome. The access returns 0 or an
// errno value and must tolerate being called again.
void Extraction::guarded(const std::string& name, const std::function<int()>& access) {
  const int error = hook_.guard(options_.driveLetter, true, access);
  if (error == 0) {
    report_.extracted.push_back(name);
  } else {
    noteWriteError(name, error);
  }
}

// Copies the entry's data chunk by chunk into fd; nothing of it is held
// beyond one chunk. Every byte counts against the entry's cap and against
// what the archive may still write in all.
DataOutcome Extraction::streamData(struct archive* reader, int fd, bool& program) {
  char chunk[65536];
  std::uint64_t written = 0;
  for (;;) {
    const la_ssize_t n = archive_read_data(reader, chunk, sizeof chunk);
    if (n < 0) return DataOutcome::ReadFailed;
    if (n == 0) return DataOutcome::Written;
    const auto size = static_cast<std::uint64_t>(n);
    // Both limits are tested before the chunk is written and may be reached exactly. With a cap of
    // 100000, a first chunk of 65536 is written; a second of 34464 still fits, one of 34465 does
    // not.
    if (written + size > options_.maxEntryBytes) return DataOutcome::EntryTooLarge;
    if (report_.bytesWritten + size > options_.maxTotalBytes) return DataOutcome::ArchiveTooLarge;
    // Only the first chunk can hold the signature. An empty entry never gets here and leaves
    // program false.
    if (written == 0) program = looksLikeProgram(chunk, static_cast<std::size_t>(n));
    // Fixed before the guarded call, so every try writes this chunk at the same offset.
    const off_t at = static_cast<off_t>(written);
    lastWriteError_ = hook_.guard(options_.driveLetter, true,
                                  [&] { return writeChunkAt(fd, chunk, static_cast<std::size_t>(n), at); });
    if (lastWriteError_ != 0) return DataOutcome::WriteFailed;
    written += size;
    // Stays counted even if the entry fails later and its temporary file is removed, so the total
    // limits what is written, not what is kept.
    report_.bytesWritten += size;
  }
}

// Mode and time stamp on the open file, then the name: the file appears
// under its own name only when it is whole and closed.
int Extraction::finishFile(int fd, const std::string& temp, const std::string& name, mode_t mode,
                           time_t mtime) {
  if (::fchmod(fd, mode) != 0) return errno;
  // Zero stands for "no time stored"; the file then keeps the time of its writing.
  if (mtime > 0) {
    const struct timespec times[2] = {{mtime, 0}, {mtime, 0}};
    (void)::futimens(fd, times);  // a missing time stamp is no reason to fail
  }
  // close can still report a write that failed late, so its result decides whether the file gets
  // its final name.
  if (::close(fd) != 0) return errno;
  return ::rename(temp.c_str(), (target_ / name).c_str()) != 0 ? errno : 0;
}

void Extraction::regularFile(struct archive* reader, struct archive_entry* entry, const std::string& stored,
                             const std::string& name) {
  std::string temp;
  int fd = -1;
  // A repeated try builds a new temporary name and sets fd and temp afresh.
  const int openError = hook_.guard(options_.driveLetter, true, [&] {
    fd = makeTemporary(target_, name, temp);
    return fd < 0 ? errno : 0;
  });
  if (openError != 0) return noteWriteError(name, openError);
  bool program = false;
  const DataOutcome outcome = streamData(reader, fd, program);
  if (outcome == DataOutcome::Written) {
    const mode_t mode = permissionsFor(archive_entry_perm(entry), program);
    const time_t mtime = archive_entry_mtime_is_set(entry) ? archive_entry_mtime(entry) : 0;
    // The descriptor is closed inside the first try; a retry only renames.
    bool closed = false;
    const int error = hook_.guard(options_.driveLetter, true, [&] {
      if (closed) return ::rename(temp.c_str(), (target_ / name).c_str()) != 0 ? errno : 0;
      closed = true;
      return finishFile(fd, temp, name, mode, mtime);
    });
    if (error == 0) {
      report_.extracted.push_back(name);
      return;
    }
    ::unlink(temp.c_str());
    return noteWriteError(name, error);
  }
  ::close(fd);
  ::unlink(temp.c_str());
  switch (outcome) {
    // A write failure is reported through writeError alone; the outcomes below clear complete and
    // list the entry as refused.
    case DataOutcome::WriteFailed: return noteWriteError(name, lastWriteError_);
    case DataOutcome::ArchiveTooLarge:
      overTotal_ = true;
      report_.tooLarge = true;
      break;
    case DataOutcome::EntryTooLarge:
    case DataOutcome::ReadFailed:
    case DataOutcome::Written: break;
  }
  // The first message wins, so the report names the earliest trouble and not its consequences.
  if (report_.errorText.empty()) {
    const char* why = outcome == DataOutcome::ArchiveTooLarge ? "mehr Daten, als Platz geprüft wurde"
                      : outcome == DataOutcome::EntryTooLarge ? "zu groß"
                      : archive_error_string(reader)          ? archive_error_string(reader)
                                                              : "nicht lesbar";
    report_.errorText = stored + ": " + why;
  }
  report_.complete = false;
  refuse(stored);
}

void Extraction::entry(struct archive* reader, struct archive_entry* entry) {
  const char* storedName = archive_entry_pathname(entry);
  const std::string stored = storedName != nullptr ? storedName : "";
  const mode_t type = archive_entry_filetype(entry);
  // Directories are neither created nor reported, as the files inside them land directly in the
  // target.
  if (type == AE_IFDIR) return;  // "e" drops directories
  const std::string name = safeFileName(stored);
  // Refused for its name alone: the entry is listed, but complete stays as it is.
  if (name.empty()) return refuse(stored);
  // Tested before the file type, so that a hard link is not unpacked as a file of its own. Its
  // target is cut down to the last part like any stored name, because that is the name the file
  // was unpacked under: "BIN/A" becomes "A".
  if (const char* hardTarget = archive_entry_hardlink(entry)) {
    const std::string linked = safeFileName(hardTarget);
    if (linked.empty()) return refuse(stored);
    return guarded(name, [&] { return placeLink(target_, name, linked, true); });
  }
  if (type == AE_IFLNK) {
    const char* linkTarget = archive_entry_symlink(entry);
    // The target may name a subdirectory, but it must be relative and hold no ".." part. It is not
    // shortened as file names are.
    if (linkTarget == nullptr || !safeLinkTarget(linkTarget)) return refuse(stored);
    const std::string target = linkTarget;
    return guarded(name, [&] { return placeLink(target_, name, target, false); });
  }
  // Whatever is left, such as devices and pipes, is not created.
  if (type != AE_IFREG) return refuse(stored);
  regularFile(reader, entry, stored, name);
}

ArchivePtr openArchive(const std::filesystem::path& archive, std::string& errorText) {
  ArchivePtr reader(archive_read_new(), &archive_read_free);
  // Only the LHA format without an outer compression layer is enabled, so other archives fail to
  // open and end with an error text.
  archive_read_support_format_lha(reader.get());
  archive_read_support_filter_none(reader.get());
  if (archive_read_open_filename(reader.get(), archive.c_str(), 65536) == ARCHIVE_OK) return reader;
  errorText = archive.string() + ": " +
              (archive_error_string(reader.get()) ? archive_error_string(reader.get()) : "");
  // A null reader tells the caller that opening failed; errorText is already filled.
  return ArchivePtr(nullptr, &archive_read_free);
}

// The sizes the headers declare, added up without unpacking anything; an
// archive that declares more than may be written is refused before its
// first byte lands. (A header can lie: the copy counts the real bytes too.)
std::uint64_t declaredTotal(struct archive* reader) {
  std::uint64_t total = 0;
  struct archive_entry* entry = nullptr;
  for (;;) {
    const int status = archive_read_next_header(reader, &entry);
    // A warning still delivers a usable entry. Anything else, the regular end included, finishes
    // the count with what was added so far.
    if (status != ARCHIVE_OK && status != ARCHIVE_WARN) return total;
    if (archive_entry_filetype(entry) == AE_IFREG && archive_entry_size_is_set(entry) &&
        archive_entry_size(entry) > 0)
      total += static_cast<std::uint64_t>(archive_entry_size(entry));
    // A failed skip fails the next header read, which ends the count; the
    // copy counts the real bytes anyway.
    (void)archive_read_data_skip(reader);
  }
}

}  // namespace

// Keeps only the last part of a stored name, or returns an empty string when there is none to use.
// "BIN\PLAN.TXT" gives "PLAN.TXT", while "docs/" and "a/." give nothing. Two entries with the same
// last part end up under one name, and the later one replaces the earlier.
std::string safeFileName(const std::string& storedName) {
  if (climbsOrIsAbsolute(storedName)) return {};
  const auto parts = partsOf(storedName);
  const std::string& last = parts.back();
  if (last.empty() || last == ".") return {};
  return last;
}

bool safeLinkTarget(const std::string& target) { return !climbsOrIsAbsolute(target); }

ExtractReport extractArchive(const std::filesystem::path& archive,
                             const std::filesystem::path& targetDirectory, const CriticalErrorHook& hook,
                             const ExtractOptions& options) {
  ExtractReport report;
  {
    // The scan reads the archive to its end, so the copy needs a reader of its own; the block
    // closes this one first.
    ArchivePtr scan = openArchive(archive, report.errorText);
    if (!scan) return report;
    if (declaredTotal(scan.get()) > options.maxTotalBytes) {
      report.opened = true;
      report.tooLarge = true;
      report.errorText = archive.filename().string() + ": mehr Daten, als Platz geprüft wurde";
      return report;
    }
  }
  ArchivePtr reader = openArchive(archive, report.errorText);
  if (!reader) return report;
  report.opened = true;
  // Starts out true and is cleared when an entry's data or a header cannot be read, or when a size
  // limit stops an entry.
  report.complete = true;
  Extraction extraction(targetDirectory, hook, options, report);
  while (extraction.goOn()) {
    struct archive_entry* entry = nullptr;
    const int status = archive_read_next_header(reader.get(), &entry);
    if (status == ARCHIVE_EOF) break;
    // The position of the next entry is unknown after a bad header, so the run ends here; files
    // already unpacked stay.
    if (status != ARCHIVE_OK && status != ARCHIVE_WARN) {
      report.complete = false;
      if (report.errorText.empty())
        report.errorText = archive_error_string(reader.get()) ? archive_error_string(reader.get()) : "";
      break;
    }
    // An entry may be left unread, as refused ones are; libarchive skips the remaining data when
    // the next header is read.
    extraction.entry(reader.get(), entry);
  }
  return report;
}

}  // namespace orbilo::console
