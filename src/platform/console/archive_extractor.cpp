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

bool climbsOrIsAbsolute(const std::string& name) {
  if (name.empty() || name[0] == '/' || name[0] == '\\') return true;
  if (name.size() >= 2 && name[1] == ':') return true;  // "c:..." names a drive
  for (const auto& part : partsOf(name)) {
    if (part == "..") return true;
  }
  return false;
}

bool looksLikeProgram(const std::vector<char>& data) {
  return (data.size() >= 4 && data[0] == 0x7F && data[1] == 'E' && data[2] == 'L' && data[3] == 'F') ||
         (data.size() >= 2 && data[0] == '#' && data[1] == '!');
}

mode_t permissionsFor(mode_t stored, const std::vector<char>& data) {
  mode_t mode = (stored & 0777 & ~mode_t{022}) | 0600;
  if ((mode & 0111) == 0 && looksLikeProgram(data)) mode |= 0755;
  if ((mode & 0100) != 0) mode |= 0755 & ~mode_t{022};
  return mode;
}

// A fresh temporary name in the target directory, created exclusively.
int makeTemporary(const std::filesystem::path& directory, const std::string& name, std::string& tempPath) {
  tempPath = (directory / ("." + name + ".install-XXXXXX")).string();
  const int fd = ::mkstemp(tempPath.data());
  return fd;
}

int writeAll(int fd, const std::vector<char>& data) {
  std::size_t done = 0;
  while (done < data.size()) {
    const ssize_t n = ::write(fd, data.data() + done, data.size() - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      return errno;
    }
    done += static_cast<std::size_t>(n);
  }
  return 0;
}

int placeFile(const std::filesystem::path& directory, const std::string& name, const std::vector<char>& data,
              mode_t mode, time_t mtime) {
  std::string temp;
  const int fd = makeTemporary(directory, name, temp);
  if (fd < 0) return errno;
  int error = writeAll(fd, data);
  if (error == 0 && ::fchmod(fd, mode) != 0) error = errno;
  if (error == 0 && mtime > 0) {
    const struct timespec times[2] = {{mtime, 0}, {mtime, 0}};
    (void)::futimens(fd, times);  // a missing time stamp is no reason to fail
  }
  if (::close(fd) != 0 && error == 0) error = errno;
  if (error == 0 && ::rename(temp.c_str(), (directory / name).c_str()) != 0) error = errno;
  if (error != 0) ::unlink(temp.c_str());
  return error;
}

int placeLink(const std::filesystem::path& directory, const std::string& name, const std::string& target,
              bool hard) {
  const std::string temp = (directory / ("." + name + ".install-link")).string();
  ::unlink(temp.c_str());
  const int made =
      hard ? ::link((directory / target).c_str(), temp.c_str()) : ::symlink(target.c_str(), temp.c_str());
  if (made != 0) return errno;
  if (::rename(temp.c_str(), (directory / name).c_str()) != 0) {
    const int error = errno;
    ::unlink(temp.c_str());
    return error;
  }
  return 0;
}

class Extraction {
 public:
  Extraction(const std::filesystem::path& target, const CriticalErrorHook& hook,
             const ExtractOptions& options, ExtractReport& report)
      : target_(target), hook_(hook), options_(options), report_(report) {}

  void entry(struct archive* reader, struct archive_entry* entry);

 private:
  void refuse(const std::string& stored) { report_.refused.push_back(stored); }
  bool readData(struct archive* reader, std::vector<char>& data);
  void guarded(const std::string& name, const std::function<int()>& access);

  const std::filesystem::path& target_;
  const CriticalErrorHook& hook_;
  const ExtractOptions& options_;
  ExtractReport& report_;
};

bool Extraction::readData(struct archive* reader, std::vector<char>& data) {
  char chunk[16384];
  for (;;) {
    const la_ssize_t n = archive_read_data(reader, chunk, sizeof chunk);
    if (n < 0) return false;
    if (n == 0) return true;
    if (data.size() + static_cast<std::size_t>(n) > options_.maxEntryBytes) return false;
    data.insert(data.end(), chunk, chunk + n);
  }
}

void Extraction::guarded(const std::string& name, const std::function<int()>& access) {
  const int error = hook_.guard(options_.driveLetter, true, access);
  if (error == 0) {
    report_.extracted.push_back(name);
  } else if (report_.writeError == 0) {
    report_.writeError = error;
    report_.errorText = name + ": " + std::strerror(error);
  }
}

void Extraction::entry(struct archive* reader, struct archive_entry* entry) {
  const char* storedName = archive_entry_pathname(entry);
  const std::string stored = storedName != nullptr ? storedName : "";
  const mode_t type = archive_entry_filetype(entry);
  if (type == AE_IFDIR) return;  // "e" drops directories
  const std::string name = safeFileName(stored);
  if (name.empty()) return refuse(stored);
  if (const char* hardTarget = archive_entry_hardlink(entry)) {
    const std::string linked = safeFileName(hardTarget);
    if (linked.empty()) return refuse(stored);
    return guarded(name, [&] { return placeLink(target_, name, linked, true); });
  }
  if (type == AE_IFLNK) {
    const char* linkTarget = archive_entry_symlink(entry);
    if (linkTarget == nullptr || !safeLinkTarget(linkTarget)) return refuse(stored);
    const std::string target = linkTarget;
    return guarded(name, [&] { return placeLink(target_, name, target, false); });
  }
  if (type != AE_IFREG) return refuse(stored);
  std::vector<char> data;
  if (!readData(reader, data)) {
    if (report_.errorText.empty())
      report_.errorText =
          stored + ": " + (archive_error_string(reader) ? archive_error_string(reader) : "zu groß");
    report_.complete = false;
    return refuse(stored);
  }
  const mode_t mode = permissionsFor(archive_entry_perm(entry), data);
  const time_t mtime = archive_entry_mtime_is_set(entry) ? archive_entry_mtime(entry) : 0;
  guarded(name, [&] { return placeFile(target_, name, data, mode, mtime); });
}

}  // namespace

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
  ArchivePtr reader(archive_read_new(), &archive_read_free);
  archive_read_support_format_lha(reader.get());
  archive_read_support_filter_none(reader.get());
  if (archive_read_open_filename(reader.get(), archive.c_str(), 65536) != ARCHIVE_OK) {
    report.errorText = archive.string() + ": " +
                       (archive_error_string(reader.get()) ? archive_error_string(reader.get()) : "");
    return report;
  }
  report.opened = true;
  report.complete = true;
  Extraction extraction(targetDirectory, hook, options, report);
  for (;;) {
    struct archive_entry* entry = nullptr;
    const int status = archive_read_next_header(reader.get(), &entry);
    if (status == ARCHIVE_EOF) break;
    if (status != ARCHIVE_OK && status != ARCHIVE_WARN) {
      report.complete = false;
      if (report.errorText.empty())
        report.errorText = archive_error_string(reader.get()) ? archive_error_string(reader.get()) : "";
      break;
    }
    extraction.entry(reader.get(), entry);
  }
  return report;
}

}  // namespace orbilo::console
