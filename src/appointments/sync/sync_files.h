#pragma once
// The file work of the calendar sync: whole files written so that a crash
// leaves the old one or the new one (NAME.tmp, fsync, rename, fsync of the
// folder), read back whole, and told apart by their stat or a hash of what
// they say.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace orbilo::appointments::sync {

// What a file's stat says of a change: the same size, mtime and inode is
// the same file (a rewrite gives a new inode through the rename).
struct FileStamp {
  std::int64_t size = -1;
  std::int64_t mtimeNs = 0;
  std::uint64_t inode = 0;

  friend bool operator==(const FileStamp&, const FileStamp&) = default;
};

[[nodiscard]] std::optional<FileStamp> stampOf(const std::filesystem::path& path);

// Writes `content` to `target` through `target.tmp` with mode `mode`;
// false (and the old file kept) when any step fails.
[[nodiscard]] bool writeDurably(const std::filesystem::path& target, std::string_view content,
                                unsigned mode = 0644);
// Removes `target` and makes the removal durable; true when it is gone.
bool removeDurably(const std::filesystem::path& target);

[[nodiscard]] std::optional<std::string> readWhole(const std::filesystem::path& path);

// FNV-1a of the bytes, as 16 hex digits.
[[nodiscard]] std::string hashText(std::string_view bytes);

// A hash of what an iCalendar text says rather than how it is written:
// CRLF or LF, folded lines unfolded, the properties of each component in
// sorted order, without those that say when or by whom it was written
// (DTSTAMP, LAST-MODIFIED, CREATED, SEQUENCE, PRODID) and without VTIMEZONE
// components, which a server supplies as it likes.
[[nodiscard]] std::string contentHash(std::string_view ics);

// Bytes as lower-case hex, and back (nothing for text that is no hex).
[[nodiscard]] std::string hexOf(const std::uint8_t* bytes, std::size_t n);
[[nodiscard]] std::optional<std::string> unhex(const std::string& hex);

// 32 random hex digits.
[[nodiscard]] std::string randomHex();

}  // namespace orbilo::appointments::sync
