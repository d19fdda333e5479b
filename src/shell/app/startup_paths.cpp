/*
 * Cuts paths into parts by string search alone, without touching the disk; dots count only after
 * the last '/', so "/opt/v1.2/orbilo" has no extension.
 */
#include "shell/app/startup_paths.h"

#include <QString>

#include "platform/codec/ascii_case.h"

namespace orbilo::shell {

namespace {

constexpr std::string_view kAddressStore = "adressen";

std::string_view fileNamePart(std::string_view path) {
  const std::size_t slash = path.rfind('/');
  return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

// The file-name part cut at its first '.'.
std::string_view stem(std::string_view fileName) { return fileName.substr(0, fileName.find('.')); }

}  // namespace

PathParts splitPath(std::string_view path) {
  PathParts parts;
  const std::size_t slash = path.rfind('/');
  const std::size_t nameStart = slash == std::string_view::npos ? 0 : slash + 1;
  parts.directory = std::string(path.substr(0, nameStart));
  const std::string_view name = path.substr(nameStart);
  const std::size_t dot = name.rfind('.');
  // Without a dot, npos makes substr take the whole name; ".orbilo" leaves the base name empty.
  parts.baseName = std::string(name.substr(0, dot));
  if (dot != std::string_view::npos) parts.extension = std::string(name.substr(dot));
  return parts;
}

std::optional<std::string> storeNameToOpen(std::string_view commandLine, std::string_view lastFileName) {
  // A command line refused below does not fall back to the last file.
  const std::string_view path = commandLine.empty() ? lastFileName : commandLine;
  const std::string_view file = fileNamePart(path);
  const std::string directory(path.substr(0, path.size() - file.size()));
  const std::string_view name = stem(file);
  // The stem is also empty for a path ending in '/' or a name like ".dat"; "Adressen.dat" is
  // refused through the lower-casing.
  if (name.empty() || codec::asciiLower(name) == kAddressStore) return std::nullopt;
  return directory + std::string(name);
}

}  // namespace orbilo::shell
