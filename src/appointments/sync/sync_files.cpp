/*
 * Writes and reads whole files for the sync, tells file versions apart and turns bytes into hex
 * text and back. writeDurably fills a temporary file beside the target and renames it over the
 * target; it and removeDurably end with syncFolder, because a changed folder entry is sure to last
 * through a crash only once the folder is synced. contentHash brings a calendar text into one
 * canonical form and passes that to hashText. No state is kept between calls.
 */
#include "appointments/sync/sync_files.h"

#include <fcntl.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <random>
#include <vector>

namespace orbilo::appointments::sync {
namespace {

// A target without a folder part has an empty parent path, which stands for the current folder.
bool syncFolder(const std::filesystem::path& folder) {
  const int fd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return false;
  const bool ok = ::fsync(fd) == 0;
  ::close(fd);
  return ok;
}

// write may take less than it was given: if 6 of 10 bytes go out, the next round starts at byte 6
// with 4 left. A result of 0 counts as failure, or the loop could spin.
bool writeAll(int fd, std::string_view content) {
  std::size_t done = 0;
  while (done < content.size()) {
    const ssize_t n = ::write(fd, content.data() + done, content.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    done += static_cast<std::size_t>(n);
  }
  return true;
}

bool ignoredProperty(std::string_view line) {
  static constexpr std::string_view kIgnored[] = {"DTSTAMP", "LAST-MODIFIED", "CREATED", "SEQUENCE",
                                                  "PRODID"};
  const std::size_t end = line.find_first_of(":;");
  const std::string_view name = line.substr(0, end);
  return std::find(std::begin(kIgnored), std::end(kIgnored), name) != std::end(kIgnored);
}

}  // namespace

std::optional<FileStamp> stampOf(const std::filesystem::path& path) {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) return std::nullopt;
  return FileStamp{static_cast<std::int64_t>(st.st_size),
                   static_cast<std::int64_t>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec,
                   static_cast<std::uint64_t>(st.st_ino)};
}

bool writeDurably(const std::filesystem::path& target, std::string_view content, unsigned mode) {
  const std::filesystem::path part = target.string() + ".tmp";
  const int fd = ::open(part.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, mode);
  if (fd < 0) return false;
  // fchmod is needed because open's mode is cut by the umask and has no effect on a .tmp left from
  // before. The fsync comes before the rename, so that the target's name does not point to
  // contents not yet on disk.
  bool ok = ::fchmod(fd, mode) == 0 && writeAll(fd, content) && ::fsync(fd) == 0;
  // close stands first in the condition so that it runs even after a failed step.
  ok = ::close(fd) == 0 && ok;
  if (!ok || ::rename(part.c_str(), target.c_str()) != 0) {
    ::unlink(part.c_str());
    return false;
  }
  return syncFolder(target.parent_path());
}

bool removeDurably(const std::filesystem::path& target) {
  if (::unlink(target.c_str()) != 0 && errno != ENOENT) return false;
  return syncFolder(target.parent_path());
}

std::optional<std::string> readWhole(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (in.bad()) return std::nullopt;
  return text;
}

// The start value and the factor must stay as they are: textHashOf results are kept in the
// identity file and compared on later runs. The product wraps at 64 bits.
std::string hashText(std::string_view bytes) {
  std::uint64_t h = 1469598103934665603ull;
  for (unsigned char c : bytes) {
    h ^= c;
    h *= 1099511628211ull;
  }
  char buf[20];
  std::snprintf(buf, sizeof buf, "%016llx", static_cast<unsigned long long>(h));
  return buf;
}

std::string contentHash(std::string_view ics) {
  // Unfold: a line that starts with a blank or tab continues the one before.
  std::vector<std::string> lines;
  std::size_t at = 0;
  while (at < ics.size()) {
    std::size_t end = ics.find('\n', at);
    if (end == std::string_view::npos) end = ics.size();
    std::string_view line = ics.substr(at, end - at);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    // Only the one leading blank goes: SUMMARY:Team followed by a line of two blanks and lunch
    // becomes SUMMARY:Team lunch.
    if (!line.empty() && (line.front() == ' ' || line.front() == '\t') && !lines.empty())
      lines.back().append(line.substr(1));
    else if (!line.empty())
      lines.emplace_back(line);
    at = end + 1;
  }
  // Each component's properties sorted, components in their order.
  std::string canonical;
  std::vector<std::vector<std::string>> open;
  int skipping = 0;
  for (const std::string& line : lines) {
    if (line.rfind("BEGIN:", 0) == 0) {
      // Counts the depth, as a VTIMEZONE holds components of its own: BEGIN:VTIMEZONE makes it 1,
      // BEGIN:STANDARD 2, and after both ENDs it is 0 again.
      if (skipping > 0 || line == "BEGIN:VTIMEZONE") {
        ++skipping;
        continue;
      }
      open.push_back({line});
      continue;
    }
    if (line.rfind("END:", 0) == 0) {
      if (skipping > 0) {
        --skipping;
        continue;
      }
      if (open.empty()) continue;
      std::vector<std::string> props = std::move(open.back());
      open.pop_back();
      std::sort(props.begin() + 1, props.end());
      std::string block;
      for (const std::string& p : props) block += p + "\n";
      block += line + "\n";
      // Two VEVENTs in one VCALENDAR hash alike in either order, since each is one string in the
      // parent's sorted list; outermost components keep their order.
      if (open.empty())
        canonical += block;
      else
        open.back().push_back(block);  // a child sorts with the properties
      continue;
    }
    if (skipping > 0 || open.empty() || ignoredProperty(line)) continue;
    open.back().push_back(line);
  }
  return hashText(canonical);
}

std::string hexOf(const std::uint8_t* bytes, std::size_t n) {
  static const char* digits = "0123456789abcdef";
  std::string out;
  for (std::size_t i = 0; i < n; ++i) {
    out += digits[bytes[i] >> 4];
    out += digits[bytes[i] & 0xF];
  }
  return out;
}

std::optional<std::string> unhex(const std::string& hex) {
  if (hex.size() % 2) return std::nullopt;
  // Upper-case digits are refused, so that a key has one spelling and hex texts can be compared as
  // strings. For "3a" the byte is 3 * 16 + 10 = 58.
  const auto digit = [](char c) {
    return c >= '0' && c <= '9' ? c - '0' : c >= 'a' && c <= 'f' ? c - 'a' + 10 : -1;
  };
  std::string out;
  for (std::size_t i = 0; i < hex.size(); i += 2) {
    const int hi = digit(hex[i]), lo = digit(hex[i + 1]);
    if (hi < 0 || lo < 0) return std::nullopt;
    out += static_cast<char>(hi * 16 + lo);
  }
  return out;
}

std::string randomHex() {
  unsigned char bytes[16];
  std::size_t got = 0;
  // getrandom may deliver fewer bytes than asked or be interrupted, so the loop goes on from
  // `got`; the fallback fills the whole array anew.
  while (got < sizeof bytes) {
    const ssize_t n = ::getrandom(bytes + got, sizeof bytes - got, 0);
    if (n > 0) {
      got += static_cast<std::size_t>(n);
    } else if (errno != EINTR) {
      std::random_device device;  // getrandom is missing: the library's source
      for (unsigned char& b : bytes) b = static_cast<unsigned char>(device());
      got = sizeof bytes;
    }
  }
  return hexOf(bytes, sizeof bytes);
}

}  // namespace orbilo::appointments::sync
