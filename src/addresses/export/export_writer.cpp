/*
 * Turns the address file into export bytes, puts them on disk and reads them back as lines.
 * writeExport controls the path: buildExport collects the whole content in memory through
 * walkAddresses, the content is converted if UTF-8 is wanted, and replaceFile swaps it in. Nothing
 * reaches the disk before the walk has come to its end.
 */
#include "addresses/export/export_writer.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <iterator>

#include "addresses/export/address_filter.h"
#include "addresses/export/export_line.h"
#include "addresses/export/export_walk.h"
#include "platform/codec/codec.h"

namespace orbilo::addresses {

namespace {

constexpr std::size_t kMaxCheckLine = 255;

std::string reasonOf(int error) {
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

std::string directoryOf(const std::string& path) {
  const auto slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

// The mode of a file the user creates here: what the umask allows, or the
// mode of the file being replaced.
mode_t newFileMode(const std::string& path) {
  struct stat st {};
  if (::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode)) return st.st_mode & 07777;
  // umask can be read just by setting it, so the old value is put back at once. With a mask of 022
  // the result is 0666 & ~022 = 0644.
  const mode_t mask = ::umask(0);
  ::umask(mask);
  return 0666 & ~mask;
}

}  // namespace

bool ExportFileOps::writeAll(int fd, const char* data, std::size_t size) {
  while (size > 0) {
    // write may take fewer bytes than asked; data and size then move on by n and the loop sends
    // the rest. A call broken off by a signal (EINTR) is repeated, not reported.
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

bool ExportFileOps::sync(int fd) {
  while (::fsync(fd) != 0) {
    if (errno != EINTR) return false;
  }
  return true;
}

std::string replaceFile(const std::string& path, const std::string& bytes, ExportFileOps* ops) {
  ExportFileOps posix;
  ExportFileOps& io = ops ? *ops : posix;
  const mode_t mode = newFileMode(path);
  // The temporary file lies in the target's own directory because rename cannot move a file
  // between file systems. mkstemp replaces the six X in place, so temp afterwards holds the real
  // name.
  std::string temp = directoryOf(path) + "/.adressen-XXXXXX";
  const int fd = ::mkstemp(temp.data());
  if (fd < 0) return reasonOf(errno);
  int error = 0;
  // mkstemp creates the file with mode 0600, hence the fchmod. EIO stands in when a failing step
  // left errno at 0, since an error of 0 would count as success below.
  if (!io.writeAll(fd, bytes.data(), bytes.size()) || ::fchmod(fd, mode) != 0 || !io.sync(fd))
    error = errno ? errno : EIO;
  // The descriptor is closed after a failure too, and an earlier error wins over one from close.
  // The rename runs just when all steps before it succeeded.
  if (::close(fd) != 0 && error == 0) error = errno;
  if (error == 0 && ::rename(temp.c_str(), path.c_str()) != 0) error = errno;
  if (error != 0) {
    ::unlink(temp.c_str());
    return reasonOf(error);
  }
  return {};
}

bool buildExport(store::RecordAccess& access, int handle, int index, AddressRecord& buffer,
                 const ExportSettings& settings, std::string& content, int& addresses) {
  content.clear();
  addresses = 0;
  if (!settings.controlRecord.empty())
    content += settings.controlRecord.substr(0, kMaxSettingText) + std::string(kLineEnd);
  const WalkEnd end = walkAddresses(access, handle, index, buffer, [&](const AddressRecord& rec) {
    if (settings.applyFilters && !passesFilters(settings, rec)) return;
    content += exportLine(settings, rec);
    ++addresses;
  });
  return end == WalkEnd::Complete;
}

ExportResult writeExport(store::RecordAccess& access, int handle, int index, AddressRecord& buffer,
                         const ExportSettings& settings, const std::string& path, ExportFileOps* ops) {
  ExportResult result;
  const std::string failed = "Die Datei " + path + " konnte nicht geschrieben werden: ";
  if (handle < 1) {
    result.error = failed + "Die Adressen-Datei ist nicht geöffnet.";
    return result;
  }
  std::string content;
  if (!buildExport(access, handle, index, buffer, settings, content, result.addresses)) {
    // The walk may have counted lines before it failed, and none of them was written.
    result.addresses = 0;
    result.error = failed + "Die Adressen-Datei konnte nicht vollständig gelesen werden.";
    return result;
  }
  const std::string bytes = settings.charset == Charset::Utf8 ? codec::cp1252ToUtf8(content) : content;
  const std::string reason = replaceFile(path, bytes, ops);
  if (!reason.empty()) {
    result.addresses = 0;
    result.error = failed + reason;
    return result;
  }
  result.ok = true;
  return result;
}

std::vector<std::string> readBackLines(const std::string& path, Charset charset) {
  std::vector<std::string> lines;
  std::ifstream in(path, std::ios::binary);
  if (!in) return lines;
  const std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  std::size_t start = 0;
  while (start < bytes.size()) {
    std::size_t end = bytes.find('\n', start);
    if (end == std::string::npos) end = bytes.size();
    std::string line = bytes.substr(start, end - start);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    std::string text = charset == Charset::Utf8 ? line : codec::cp1252ToUtf8(line);
    // The limit counts decoded characters, so a cut never splits a UTF-8 sequence; text that does
    // not decode stays at full length.
    if (auto chars = codec::decodeUtf8(text); chars && chars->size() > kMaxCheckLine)
      text = codec::encodeUtf8(chars->substr(0, kMaxCheckLine));
    lines.push_back(std::move(text));
    start = end + 1;
  }
  return lines;
}

}  // namespace orbilo::addresses
