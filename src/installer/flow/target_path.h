#pragma once
// The installation directory: the directory text of the form taken relative
// to the root of the target drive.
//
// The old system wrote it "c:\orbilo\" (drive, colon, backslash, directory,
// closing backslash); that text stays for the commands. On this machine the
// drive is a directory (drive_map.h) and the path is built from its parts:
// "\" and "/" both separate, "." is dropped, ".." goes up but never above the
// drive's root (as on the old drives, where the root had no parent), so the
// text cannot lead out of the drive. The root gets no second separator.

#include <filesystem>
#include <string>
#include <string_view>

namespace orbilo::installer {

struct TargetPath {
  std::string dosText;              // "c:\orbilo\", code page 437
  std::filesystem::path directory;  // host path inside the drive's root
};

[[nodiscard]] TargetPath targetPath(char driveLetter, const std::filesystem::path& driveRoot,
                                    std::string_view directoryCp437);

}  // namespace orbilo::installer
