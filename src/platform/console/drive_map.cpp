/*
 * Turns drive letters into directories. The constructor seeds the first letter with the home
 * directory; load() then reads a whole file and parse() passes it line by line to parseLine().
 * That method stores a root only after all its checks, so a rejected line leaves the letter's
 * earlier root in place, and of several valid lines for one letter the last wins.
 */
#include "platform/console/drive_map.h"

#include <cstdlib>
#include <fstream>
#include <sstream>

#include "platform/codec/ascii_case.h"

namespace orbilo::console {
namespace {

// Stripping '\r' lets files with CRLF line ends work, since parse() cuts only at '\n'.
std::string_view trim(std::string_view text) {
  const auto first = text.find_first_not_of(" \t\r");
  if (first == std::string_view::npos) return {};
  const auto last = text.find_last_not_of(" \t\r");
  return text.substr(first, last - first + 1);
}

}  // namespace

DriveMap::DriveMap(std::filesystem::path home) : home_(std::move(home)) {
  if (!home_.empty()) roots_[kFirst] = home_;
}

bool DriveMap::parseLine(std::string_view raw) {
  const std::string_view line = trim(raw);
  if (line.empty() || line[0] == '#' || line[0] == ';' || line[0] == '[') return true;
  const auto equals = line.find('=');
  if (equals == std::string_view::npos) return false;
  std::string_view name = trim(line.substr(0, equals));
  // "D: = /mnt" arrives here as "D:", loses its colon and ends up as letter 'd'.
  if (!name.empty() && name.back() == ':') name.remove_suffix(1);
  if (name.size() != 1) return false;
  const char letter = codec::asciiLower(name[0]);
  if (letter < kFirst || letter > kLast) return false;
  const std::string_view value = trim(line.substr(equals + 1));
  std::filesystem::path root;
  if (value == "~" || value.starts_with("~/")) {
    if (home_.empty()) return false;
    // The size test covers a bare "~", where substr(2) would start past the end and throw.
    root = home_ / std::filesystem::path(value.size() > 2 ? value.substr(2) : std::string_view{});
  } else {
    root = std::filesystem::path(value);
  }
  // An empty value, as in "d =", gives an empty path and is refused here too.
  if (!root.is_absolute()) return false;
  roots_[letter] = root.lexically_normal();
  return true;
}

int DriveMap::parse(std::string_view text) {
  int skipped = 0;
  while (!text.empty()) {
    const auto end = text.find('\n');
    if (!parseLine(text.substr(0, end))) ++skipped;
    if (end == std::string_view::npos) break;
    text.remove_prefix(end + 1);
  }
  return skipped;
}

bool DriveMap::load(const std::filesystem::path& file) {
  std::error_code error;
  if (!std::filesystem::exists(file, error)) return true;
  std::ifstream in(file, std::ios::binary);
  if (!in) return false;
  std::ostringstream text;
  text << in.rdbuf();
  // Skipped lines do not make loading fail; their count is dropped here.
  parse(text.str());
  return true;
}

std::optional<std::filesystem::path> DriveMap::rootOf(char letter) const {
  const auto found = roots_.find(codec::asciiLower(letter));
  if (found == roots_.end()) return std::nullopt;
  return found->second;
}

std::filesystem::path DriveMap::homeDirectory() {
  const char* home = std::getenv("HOME");
  return home != nullptr ? std::filesystem::path(home) : std::filesystem::path();
}

std::filesystem::path DriveMap::defaultFile() {
  const char* config = std::getenv("XDG_CONFIG_HOME");
  // An empty or relative XDG_CONFIG_HOME is treated as if it were unset.
  std::filesystem::path base =
      (config != nullptr && *config == '/') ? std::filesystem::path(config) : homeDirectory() / ".config";
  return base / "orbilo" / kFileName;
}

}  // namespace orbilo::console
