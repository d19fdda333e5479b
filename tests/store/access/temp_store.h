#pragma once
// A small store on disk for tests against the real engine: one 32-byte
// record with a text key at offset 0, in a fresh directory of the sandbox.

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include "store/engine/store_engine.h"
#include "tests/support/sandbox.h"

namespace orbilo::testing {

// The engine keeps base names of at most 64 characters: name stores
// relative to the sandbox, which is the working directory.
inline std::string freshBase(const std::string& hint) {
  const auto dir = freshDirectory(hint);
  return (std::filesystem::relative(dir, std::filesystem::current_path()) / "s").string();
}

struct SmallRecord {
  std::uint8_t bytes[32] = {};
  explicit SmallRecord(const char* key = "") { std::strncpy(reinterpret_cast<char*>(bytes), key, 15); }
  [[nodiscard]] std::string key() const { return reinterpret_cast<const char*>(bytes); }
};

inline constexpr std::int16_t kSmallKeys[] = {0, 16, -1};

// The open mark of a store file (header offset 89, 16-bit little-endian):
// 1 while changes have not been flushed.
inline int openMark(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  unsigned char b[2] = {};
  in.seekg(89);
  in.read(reinterpret_cast<char*>(b), 2);
  return b[0] | b[1] << 8;
}

}  // namespace orbilo::testing
