#pragma once
// An index page in memory, kept in its file layout so that decoding and
// encoding are plain copies. All page numbers and record numbers are 24-bit
// big-endian. Stored in files: never move a field.
//
// OFFSET            SIZE CONTENTS
//      0               1 m, keys in the page (0..14)
//      1               3 leftmost child page, 0 in a leaf
//      4 + i*(L+6)     L key i, ascending
//      4 + i*(L+6)+L   3 right child of key i (keys between key i and i+1)
//      4 + i*(L+6)+L+3 3 data record of key i
//      4 + m*(L+6)       not significant (written as zeros)

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "store/engine/byte_order.h"

namespace orbilo::store {

inline constexpr int kMaxKeysPerPage = 14;
inline constexpr int kMinKeysPerPage = 7;
inline constexpr int kMaxItemSize = 60 + 6;
inline constexpr int kItemsOffset = 4;

// One item (key, right child, record) in page layout.
struct Item {
  std::array<std::uint8_t, kMaxItemSize> bytes{};
};

class Node {
 public:
  void setFormat(int keyLength) {
    keyLength_ = keyLength;
    stride_ = keyLength + 6;
  }
  std::uint32_t page = 0;  // the page this node belongs to
  int m = 0;
  std::uint32_t left = 0;

  std::uint8_t* item(int i) {
    return bytes_.data() + kItemsOffset + static_cast<std::ptrdiff_t>(i) * stride_;
  }
  const std::uint8_t* item(int i) const {
    return bytes_.data() + kItemsOffset + static_cast<std::ptrdiff_t>(i) * stride_;
  }
  const std::uint8_t* key(int i) const { return item(i); }
  std::uint32_t right(int i) const { return getBe24(item(i) + keyLength_); }
  void setRight(int i, std::uint32_t v) { putBe24(item(i) + keyLength_, v); }
  std::uint32_t record(int i) const { return getBe24(item(i) + keyLength_ + 3); }

  void getItem(int i, Item& out) const { std::memcpy(out.bytes.data(), item(i), size()); }
  void putItem(int i, const Item& in) { std::memcpy(item(i), in.bytes.data(), size()); }
  void copyItem(int to, const Node& from, int i) { std::memcpy(item(to), from.item(i), size()); }
  // Items pos..m-1 move one place up, the new item goes to pos.
  void insertAt(int pos, const Item& in);
  // Items after pos move one place down.
  void removeAt(int pos);
  // Moves items [from, from + count) to start at to (ranges may overlap).
  void moveItems(int to, int from, int count);

  // Takes a page image; false when its key count is impossible.
  [[nodiscard]] bool decode(const std::uint8_t* pageBytes, int pageSize);
  void encode(std::uint8_t* pageBytes, int pageSize) const;

 private:
  std::size_t size() const { return static_cast<std::size_t>(stride_); }
  int keyLength_ = 0;
  int stride_ = 6;
  std::array<std::uint8_t, 4 + kMaxKeysPerPage * kMaxItemSize + 1> bytes_{};
};

inline void itemSetRight(Item& it, int keyLength, std::uint32_t v) {
  putBe24(it.bytes.data() + keyLength, v);
}
inline std::uint32_t itemRight(const Item& it, int keyLength) { return getBe24(it.bytes.data() + keyLength); }

// Decoded nodes of one index operation. A fixed number of nodes is held at
// once; an operation that would need more fails instead of going on.
class NodePool {
 public:
  static constexpr int kNodes = 20;
  NodePool() : nodes_(kNodes) {}
  Node* take() { return used_ < kNodes ? &nodes_[static_cast<std::size_t>(used_++)] : nullptr; }
  int mark() const { return used_; }
  void release(int mark) { used_ = mark; }

 private:
  std::vector<Node> nodes_;
  int used_ = 0;
};

// Gives back every node taken in a scope.
class PoolScope {
 public:
  explicit PoolScope(NodePool& pool) : pool_(pool), mark_(pool.mark()) {}
  ~PoolScope() { pool_.release(mark_); }
  PoolScope(const PoolScope&) = delete;
  PoolScope& operator=(const PoolScope&) = delete;

 private:
  NodePool& pool_;
  int mark_;
};

}  // namespace orbilo::store
