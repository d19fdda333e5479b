/*
 * Turns typed text into a store name by pure string work, without touching the disk.
 * appointmentNameFrom judges the text and hands back a name only with the verdict Accepted;
 * storeNameFor then joins that name to a directory, and newFileLauncherCommand builds the launcher
 * entry for a new file. Names carry no extension between these steps, so ".dt" is added again
 * where a real file is meant.
 */
#include "appointments/dialogs/open_file_name.h"

#include <QString>
#include <algorithm>

#include "platform/codec/ascii_case.h"
#include "platform/codec/codec.h"

namespace orbilo::appointments {
namespace {

constexpr char kSeparator = '/';

std::string_view trimBlanks(std::string_view text) {
  while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
  while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
  return text;
}

// Cuts at the first dot of the last path component only.
std::string_view cutExtension(std::string_view text) {
  const auto slash = text.rfind(kSeparator);
  const auto start = slash == std::string_view::npos ? 0 : slash + 1;
  const auto dot = text.find('.', start);
  // The search starts behind the last separator: "praxis.alt/plan.neu.dt" becomes
  // "praxis.alt/plan", losing both endings but keeping the directory's dot.
  return dot == std::string_view::npos ? text : text.substr(0, dot);
}

}  // namespace

TypedName appointmentNameFrom(std::string_view typed) {
  const std::string_view text = trimBlanks(typed);
  // The limit counts QString units, not UTF-8 bytes: 80 times "ä" is 160 bytes and still fits.
  if (QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())).size() > kFileNameFieldLimit)
    return {NameVerdict::TooLong, {}};
  if (text.find_first_of("?*") != std::string_view::npos) return {NameVerdict::Wildcard, {}};
  const std::string_view name = cutExtension(text);
  const auto slash = name.rfind(kSeparator);
  const std::string_view base = slash == std::string_view::npos ? name : name.substr(slash + 1);
  // Catches ".dt" as well as a text ending in a separator, such as "praxis/".
  if (base.empty()) return {NameVerdict::Empty, {}};
  // Only the last component is compared, so "praxis/ADRESSEN.dt" is caught too.
  if (codec::asciiLower(base) == "adressen") return {NameVerdict::AddressFile, {}};
  return {NameVerdict::Accepted, std::string(name)};
}

std::string storeNameFor(std::string_view directory, std::string_view name) {
  if (!name.empty() && name.front() == kSeparator) return std::string(name);  // a whole path typed
  std::string out(directory);
  // "/" and "plan" give "/plan", while "/praxis" and "plan" give "/praxis/plan".
  if (out.empty() || out.back() != kSeparator) out += kSeparator;
  out += name;
  return out;
}

// Drive, directory and base name are joined without separators, so the caller must pass them with
// the separators they need.
std::string newFileLauncherCommand(std::string_view storeName, std::string_view fileTitle,
                                   std::string_view programDrive, std::string_view programDir,
                                   std::string_view programBaseName) {
  std::string command = "[AddItem(";
  command.append(storeName).append(".dt,").append(fileTitle).append(",");
  command.append(programDrive).append(programDir).append(programBaseName).append(",1)]");
  return command;
}

}  // namespace orbilo::appointments
