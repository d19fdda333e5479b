#pragma once
// Hex fixtures: a record is described by the non-zero byte runs it must hold,
// every other byte being 0, and compared as readable hex.

#include <cstdint>
#include <cstdio>
#include <initializer_list>
#include <span>
#include <string>
#include <vector>

namespace orbilo::testing {

struct ByteRun {
  std::size_t offset;
  std::vector<std::uint8_t> bytes;
};

inline std::vector<std::uint8_t> ascii(const std::string& s) { return {s.begin(), s.end()}; }

inline std::vector<std::uint8_t> expectedImage(std::size_t size, std::initializer_list<ByteRun> runs) {
  std::vector<std::uint8_t> image(size, 0);
  for (const auto& run : runs)
    for (std::size_t i = 0; i < run.bytes.size(); ++i) image.at(run.offset + i) = run.bytes[i];
  return image;
}

// "0008: 32 30 ..." lines of 16 bytes, for failure messages that show where.
inline std::string hexDump(std::span<const std::uint8_t> bytes) {
  std::string out;
  char buf[24];
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    if (i % 16 == 0) {
      std::snprintf(buf, sizeof buf, "\n%04zx:", i);
      out += buf;
    }
    std::snprintf(buf, sizeof buf, " %02x", bytes[i]);
    out += buf;
  }
  return out;
}

}  // namespace orbilo::testing
