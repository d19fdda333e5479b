#pragma once
// The names start-up works out: the parts of the program's own path and the
// appointment file to open from the command line or the last file used.
//
// Paths are the host's: there is no drive (the part stays empty), the
// directory keeps its trailing separator, and an extension is only ever cut
// in the file-name part, never at a dot in a directory name.

#include <optional>
#include <string>
#include <string_view>

namespace orbilo::shell {

struct PathParts {
  std::string drive;      // always empty on this host
  std::string directory;  // with trailing '/', empty for a bare file name
  std::string baseName;   // file name up to its last '.'
  std::string extension;  // from the last '.' of the file name, or empty
};

[[nodiscard]] PathParts splitPath(std::string_view path);

// The store name to open at start-up (directory and file name cut at the
// first '.' of the file name), or std::nullopt when nothing is to be opened:
// an empty command line with an empty last file name, or the address file
// "adressen" in any case. Both keep their directory: the last file name is
// remembered with it, so a start from another directory finds the file (a
// bare name, as older settings blocks hold, is looked for in the current
// directory).
[[nodiscard]] std::optional<std::string> storeNameToOpen(std::string_view commandLine,
                                                         std::string_view lastFileName);

}  // namespace orbilo::shell
