/*
 * Builds two forms of the installation directory from one form text: the DOS spelling for the
 * commands and the host path below the drive's root. Only the host path has "." and ".." resolved;
 * the DOS text keeps them as typed.
 */
#include "installer/flow/target_path.h"

#include <vector>

#include "installer/flow/screen_text.h"

namespace orbilo::installer {
namespace {

// Splits at both separators and resolves dots on the way: "a\..\..\b" gives just "b", because ".."
// on an empty list does nothing.
std::vector<std::string> partsOf(std::string_view text) {
  std::vector<std::string> parts;
  std::string part;
  auto finish = [&] {
    if (part == "..") {
      if (!parts.empty()) parts.pop_back();
    } else if (!part.empty() && part != ".") {
      parts.push_back(part);
    }
    part.clear();
  };
  for (const char c : text) {
    if (c == '\\' || c == '/') {
      finish();
    } else {
      part += c;
    }
  }
  // The last part has no separator behind it and would be lost without this call.
  finish();
  return parts;
}

std::string trimSeparators(std::string_view text) {
  const auto first = text.find_first_not_of("\\/");
  if (first == std::string_view::npos) return {};
  const auto last = text.find_last_not_of("\\/");
  return std::string(text.substr(first, last - first + 1));
}

}  // namespace

TargetPath targetPath(char driveLetter, const std::filesystem::path& driveRoot,
                      std::string_view directoryCp437) {
  TargetPath target;
  const std::string inner = trimSeparators(directoryCp437);
  // For drive c, "\orbilo\" becomes "c:\orbilo\", while an empty text or separators alone give
  // "c:\" without a second backslash.
  target.dosText = std::string(1, driveLetter) + ":\\" + inner + (inner.empty() ? "" : "\\");
  target.directory = driveRoot;
  for (const auto& part : partsOf(directoryCp437)) target.directory /= fromScreenText(part);
  return target;
}

}  // namespace orbilo::installer
