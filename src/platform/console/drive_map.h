#pragma once
// Drive letters of the installer, mapped to directories of this machine.
//
// The installer asks for a drive C to M. Each letter stands for a directory
// (its "root"); "c" is the user's home directory unless the map says
// otherwise, every other letter exists only when the map names it.
// The map is the file "laufwerke.ini" in the configuration directory
// ($XDG_CONFIG_HOME/orbilo/, else ~/.config/orbilo/), one letter a line:
//
//   # Laufwerke des Installationsprogramms
//   c = /home/anna
//   d = ~/usb-stick
//
// Letters are case-insensitive, a trailing colon after the letter is
// allowed, "~/" stands for the home directory, blank lines and lines that
// start with '#' or ';' are comments, "[...]" section lines are ignored.
// A line that names a letter outside C to M or a relative path is skipped:
// a letter must never end up meaning "wherever the installer was started".

#include <filesystem>
#include <map>
#include <optional>
#include <string_view>

namespace orbilo::console {

class DriveMap {
 public:
  static constexpr char kFirst = 'c';
  static constexpr char kLast = 'm';
  static constexpr const char* kFileName = "laufwerke.ini";

  // An empty map: only "c", the home directory (if known).
  explicit DriveMap(std::filesystem::path home);

  // Reads the map text over the defaults; returns how many lines it skipped.
  int parse(std::string_view text);
  // Reads the file when it exists; false when it exists but cannot be read.
  [[nodiscard]] bool load(const std::filesystem::path& file);

  // The directory of a drive letter (either case), or nothing.
  [[nodiscard]] std::optional<std::filesystem::path> rootOf(char letter) const;

  // Where the map lives for the current user (environment as given).
  [[nodiscard]] static std::filesystem::path defaultFile();
  // The home directory as HOME names it (empty when unset).
  [[nodiscard]] static std::filesystem::path homeDirectory();

 private:
  [[nodiscard]] bool parseLine(std::string_view line);

  std::filesystem::path home_;
  std::map<char, std::filesystem::path> roots_;
};

}  // namespace orbilo::console
