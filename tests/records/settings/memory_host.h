#pragma once
// A settings host in memory that can be told to fail: refuse to open, or cut
// the next write short after a number of bytes.

#include <algorithm>
#include <cstdint>
#include <vector>

#include "records/settings/settings_host.h"

namespace orbilo::shell::testing {

class MemoryHost final : public SettingsHost {
 public:
  std::vector<std::uint8_t> bytes;
  bool refuseOpen = false;
  long shortWriteAfter = -1;  // >= 0: the next write stops after this many bytes
  int opens = 0;
  bool isOpen = false;

  bool open() override {
    if (refuseOpen) return false;
    ++opens;
    isOpen = true;
    return true;
  }
  void close() override { isOpen = false; }
  std::optional<std::uint64_t> size() override { return bytes.size(); }
  std::size_t readAt(std::uint64_t offset, std::span<std::uint8_t> out) override {
    if (offset >= bytes.size()) return 0;
    const std::size_t n = std::min<std::size_t>(out.size(), bytes.size() - offset);
    std::copy_n(bytes.begin() + static_cast<long>(offset), n, out.begin());
    return n;
  }
  std::size_t writeAt(std::uint64_t offset, std::span<const std::uint8_t> data) override {
    std::size_t n = data.size();
    if (shortWriteAfter >= 0) {
      n = std::min<std::size_t>(n, static_cast<std::size_t>(shortWriteAfter));
      shortWriteAfter = -1;
    }
    if (bytes.size() < offset + n) bytes.resize(offset + n);
    std::copy_n(data.begin(), n, bytes.begin() + static_cast<long>(offset));
    return n;
  }
  bool truncate(std::uint64_t size) override {
    bytes.resize(size);
    return true;
  }
  bool sync() override { return true; }
};

}  // namespace orbilo::shell::testing
