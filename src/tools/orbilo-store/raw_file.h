#pragma once
// Read-only access to one store file. The tools open every file they inspect
// through this class, which has no way to write: inspecting a store must never
// change it (not even the header's name or open mark).

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <span>
#include <string>
#include <vector>

namespace orbilo::storetools {

// The file a store name refers to: the exact path when it exists, else the
// one file in that directory whose name matches without regard to case (files
// copied from DOS disks carry upper-case names). Several or no matches give
// the exact path unchanged.
[[nodiscard]] std::filesystem::path resolveStoreFile(const std::filesystem::path& path);

class RawFile {
 public:
  // Opens read-only; ok() tells whether that worked.
  explicit RawFile(const std::filesystem::path& path);

  [[nodiscard]] bool ok() const { return ok_; }
  [[nodiscard]] std::uint64_t size() const { return size_; }
  [[nodiscard]] const std::filesystem::path& path() const { return path_; }

  // Fills out from byte offset; false when the file is shorter. A read that
  // starts where the last one ended, or a little after it, continues in the
  // stream's buffer without a seek, so walking the slots in order, even
  // skipping some, reads the file in large blocks.
  [[nodiscard]] bool readAt(std::uint64_t offset, std::span<std::uint8_t> out);

 private:
  static constexpr std::uint64_t kPositionUnknown = ~std::uint64_t{0};
  static constexpr std::size_t kBufferSize = std::size_t{1} << 16;

  std::filesystem::path path_;
  std::vector<char> buffer_;  // the stream's buffer, set before it opens
  std::ifstream in_;
  std::uint64_t size_ = 0;
  std::uint64_t position_ = kPositionUnknown;  // where the stream stands
  bool ok_ = false;
};

}  // namespace orbilo::storetools
