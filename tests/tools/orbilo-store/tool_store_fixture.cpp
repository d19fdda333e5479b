/*
 * Builds store files byte by byte for the checker tests. Sparse dumps are parsed into a byte
 * vector in memory and written out whole, so a patch is a read, an edit and a rewrite of the file.
 * The two-level store is made the same way from a zeroed buffer: header first, then records or
 * index items at computed offsets. Bytes that no step sets stay zero, and the layout relies on
 * that for terminators and key suffixes.
 */
#include "tests/tools/orbilo-store/tool_store_fixture.h"

#include <fstream>
#include <sstream>
#include <stdexcept>

#include "tools/orbilo-store/raw_integers.h"

namespace orbilo::storetools::testing {
namespace {

// Parses each line on its own: "9D: 01 04 # note" sets bytes 157 and 158. Lines without a colon
// before any '#' are skipped, so blank and pure comment lines are allowed. The vector never grows;
// a byte past its end throws, and as callers write only afterwards, the file on disk is then
// untouched.
void applyDump(std::vector<std::uint8_t>& bytes, const std::string& dump) {
  std::istringstream lines(dump);
  std::string line;
  while (std::getline(lines, line)) {
    line = line.substr(0, line.find('#'));
    const auto colon = line.find(':');
    if (colon == std::string::npos) continue;
    std::size_t at = std::stoul(line.substr(0, colon), nullptr, 16);
    std::istringstream hex(line.substr(colon + 1));
    std::string byte;
    while (hex >> byte) {
      if (at >= bytes.size()) throw std::runtime_error("hex dump beyond the file: " + line);
      bytes[at++] = static_cast<std::uint8_t>(std::stoul(byte, nullptr, 16));
    }
  }
}

void writeAll(const std::filesystem::path& file, const std::vector<std::uint8_t>& bytes) {
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  if (!out) throw std::runtime_error("cannot write " + file.string());
}

// The name field is not significant; the file's own name, cut to fit with
// its terminator, keeps it valid wherever the sandbox lies.
void putHeader(std::vector<std::uint8_t>& b, const std::string& path, std::uint16_t kind,
               std::uint16_t keyLength, std::uint16_t slotSize, std::uint32_t root, std::uint32_t keys,
               std::uint32_t used, bool dup) {
  const std::string name = std::filesystem::path(path).filename().string().substr(0, 64);
  std::copy(name.begin(), name.end(), b.begin());
  writeLe16(&b[65], 7);
  writeLe16(&b[67], kind);
  writeLe16(&b[69], keyLength);
  writeLe16(&b[75], slotSize);
  writeLe32(&b[77], root);
  writeLe32(&b[81], keys);
  writeLe32(&b[85], used);
  writeLe16(&b[151], dup ? 1 : 0);
}

// Item i takes 13 bytes: a 7-byte key, then child page and record number, 3 bytes each with the
// high byte first. Key 7 becomes "k07a" with record 9, because record 1 is not a data record.
void putItem(std::vector<std::uint8_t>& b, std::size_t page, std::size_t i, int key, std::uint32_t child) {
  const std::size_t at = itemOffset(page, i);
  const std::string text = "k" + std::string(key < 10 ? "0" : "") + std::to_string(key) + "a";
  std::copy(text.begin(), text.end(), b.begin() + static_cast<std::ptrdiff_t>(at));  // 4 bytes + suffix 0
  writeBe24(&b[at + 7], child);
  writeBe24(&b[at + 10], static_cast<std::uint32_t>(key + 2));
}

}  // namespace

void writeSparseHex(const std::filesystem::path& file, std::size_t length, const std::string& dump) {
  std::vector<std::uint8_t> bytes(length, 0);
  applyDump(bytes, dump);
  writeAll(file, bytes);
}

// A file that cannot be read comes back empty, so the first dump byte throws instead of creating a
// new file.
void patchHex(const std::filesystem::path& file, const std::string& dump) {
  std::vector<std::uint8_t> bytes = readAll(file);
  applyDump(bytes, dump);
  writeAll(file, bytes);
}

std::vector<std::uint8_t> readAll(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void writeTwoLevelStore(const std::string& base) {
  std::vector<std::uint8_t> data(157 + 16 * 8, 0);
  putHeader(data, base + ".dt", 6, 8, 8, 0, 0, 16, false);
  writeLe16(&data[157], 1);
  writeLe16(&data[161], 4);
  for (int k = 0; k < 15; ++k) {
    const std::string text = "k" + std::string(k < 10 ? "0" : "") + std::to_string(k) + "a";
    std::copy(text.begin(), text.end(), data.begin() + 157 + static_cast<std::ptrdiff_t>(k + 1) * 8);
  }
  writeAll(base + ".dt", data);

  std::vector<std::uint8_t> index(157 + 3 * kTwoLevelPageSize, 0);
  putHeader(index, base + ".nx0", 1, 7, kTwoLevelPageSize, 3, 15, 3, true);
  index[pageOffset(1)] = 7;
  index[pageOffset(2)] = 7;
  for (int i = 0; i < 7; ++i) {
    putItem(index, 1, static_cast<std::size_t>(i), i, 0);
    putItem(index, 2, static_cast<std::size_t>(i), 8 + i, 0);
  }
  // The root's one item splits the leaves: bytes 1 to 3 of the page name leaf 1 for smaller keys,
  // and the item's own child names leaf 2 for larger ones.
  index[pageOffset(3)] = 1;
  writeBe24(&index[pageOffset(3) + 1], 1);
  putItem(index, 3, 0, 7, 2);
  writeAll(base + ".nx0", index);
}

}  // namespace orbilo::storetools::testing
