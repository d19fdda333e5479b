#pragma once
// Hand-made store files for the checker tests, written without the engine.
//
// Sparse hex dumps: each line "OFFSET: BYTES" (hexadecimal) sets bytes of a
// file of a given length whose other bytes are zero; text after '#' is a
// comment. Patches use the same form on an existing file.

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace orbilo::storetools::testing {

void writeSparseHex(const std::filesystem::path& file, std::size_t length, const std::string& dump);
void patchHex(const std::filesystem::path& file, const std::string& dump);
[[nodiscard]] std::vector<std::uint8_t> readAll(const std::filesystem::path& file);

// A sound two-level store: data size 8, one key at offset 0 of length 4 with
// duplicates (index key length 7, page size 187), 15 records "k00a".."k14a"
// as records 2..16. Index: leaf page 1 keys 0..6, leaf page 2 keys 8..14,
// root page 3 holds key 7. dupCounter 0, every suffix 0.
void writeTwoLevelStore(const std::string& base);

inline constexpr std::size_t kTwoLevelPageSize = 187;
inline constexpr std::size_t kTwoLevelItemSize = 13;
// Byte offset of page p, and of item i within a page, in the index file.
[[nodiscard]] constexpr std::size_t pageOffset(std::size_t p) { return 157 + (p - 1) * kTwoLevelPageSize; }
[[nodiscard]] constexpr std::size_t itemOffset(std::size_t p, std::size_t i) {
  return pageOffset(p) + 4 + i * kTwoLevelItemSize;
}

}  // namespace orbilo::storetools::testing
