/*
 * Reads the open mark straight from a store's files with plain streams, without opening the store.
 * Both questions go through findFile(), where the exact name wins and another letter case is the
 * fallback; a file that is absent, unreadable or too short counts as not marked.
 */
#include "appointments/dialogs/left_open_check.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <vector>

#include "store/engine/file_header.h"

namespace orbilo::appointments {
namespace {

namespace fs = std::filesystem;

std::string lower(std::string text) {
  // tolower needs a non-negative value, hence the unsigned char for bytes above 127.
  std::transform(text.begin(), text.end(), text.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return text;
}

// The file itself, or the one entry of its directory with the same name in
// another letter case; empty when there is none.
fs::path findFile(const fs::path& path) {
  std::error_code ec;
  if (fs::exists(path, ec)) return path;
  // A bare file name has no parent path, and an empty path could not be listed.
  const fs::path dir = path.has_parent_path() ? path.parent_path() : fs::path(".");
  const std::string wanted = lower(path.filename().string());
  for (const auto& entry : fs::directory_iterator(dir, ec)) {
    if (lower(entry.path().filename().string()) == wanted) return entry.path();
  }
  return {};
}

bool marked(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::array<unsigned char, 2> word{};
  in.seekg(static_cast<std::streamoff>(store::FileHeader::kOpenMarkOffset));
  if (!in.read(reinterpret_cast<char*>(word.data()), word.size())) return false;
  // The low byte comes first: 01 00 gives 1, 00 01 gives 256, and either counts as marked.
  return (word[0] | word[1] << 8) != 0;
}

}  // namespace

bool storeLeftOpen(const std::string& base) {
  constexpr int kMaxIndexes = 10;
  std::vector<std::string> names{base + ".dt"};
  for (int i = 0; i < kMaxIndexes; ++i) names.push_back(base + ".nx" + std::to_string(i));
  return std::any_of(names.begin(), names.end(), [](const std::string& name) {
    const fs::path found = findFile(name);
    return !found.empty() && marked(found);
  });
}

bool storeDataFileExists(const std::string& base) { return !findFile(base + ".dt").empty(); }

}  // namespace orbilo::appointments
