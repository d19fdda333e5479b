#pragma once
// Read-only view of one index page of key length L (big-endian 24-bit numbers):
//
// | Offset              | Size | Contents                                   |
// |---------------------|------|--------------------------------------------|
// | 0                   | 1    | m, keys in the page (0 to 14)              |
// | 1                   | 3    | leftmost child page, 0 in a leaf           |
// | 4 + i * (L + 6)     | L    | key i                                      |
// | 4 + i * (L + 6) + L | 3    | child right of key i, 0 in a leaf          |
// | ... + L + 3         | 3    | data record of key i                       |
//
// The view never reads past item 13, whatever m says; callers check m first.

#include <cstdint>
#include <span>

#include "tools/orbilo-store/raw_header.h"
#include "tools/orbilo-store/raw_integers.h"

namespace orbilo::storetools {

class IndexPageView {
 public:
  IndexPageView(std::span<const std::uint8_t> page, std::size_t keyLength)
      : page_(page), keyLength_(keyLength) {}

  [[nodiscard]] int count() const { return page_[0]; }
  [[nodiscard]] std::uint32_t leftChild() const { return readBe24(&page_[1]); }
  [[nodiscard]] std::span<const std::uint8_t> key(int i) const {
    return page_.subspan(itemOffset(i), keyLength_);
  }
  [[nodiscard]] std::uint32_t child(int i) const { return readBe24(&page_[itemOffset(i) + keyLength_]); }
  [[nodiscard]] std::uint32_t record(int i) const { return readBe24(&page_[itemOffset(i) + keyLength_ + 3]); }
  // The child left of key i: the leftmost child for i = 0, else key i-1's.
  [[nodiscard]] std::uint32_t childBefore(int i) const { return i == 0 ? leftChild() : child(i - 1); }

 private:
  [[nodiscard]] std::size_t itemOffset(int i) const {
    return 4 + static_cast<std::size_t>(i) * (keyLength_ + 6);
  }

  std::span<const std::uint8_t> page_;
  std::size_t keyLength_;
};

}  // namespace orbilo::storetools
