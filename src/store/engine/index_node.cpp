/*
 * Shifts a node's items in place and copies the node from and to its page image; item offsets rest
 * on the key length given to setFormat, so that call comes first.
 */
#include "store/engine/index_node.h"

namespace orbilo::store {

void Node::insertAt(int pos, const Item& in) {
  moveItems(pos + 1, pos, m - pos);
  putItem(pos, in);
  ++m;
}

void Node::removeAt(int pos) {
  moveItems(pos, pos + 1, m - pos - 1);
  --m;
}

void Node::moveItems(int to, int from, int count) {
  if (count <= 0) return;
  std::memmove(item(to), item(from), static_cast<std::size_t>(count) * size());
}

bool Node::decode(const std::uint8_t* pageBytes, int pageSize) {
  m = pageBytes[0];
  left = getBe24(pageBytes + 1);
  // On false, m and left already hold the refused page's values.
  if (m > kMaxKeysPerPage) return false;
  std::memcpy(bytes_.data(), pageBytes, static_cast<std::size_t>(pageSize));
  return true;
}

void Node::encode(std::uint8_t* pageBytes, int pageSize) const {
  // Three items of 16 bytes end at 52; zeroing from there keeps leftovers of removed items out of
  // the page.
  const std::size_t used = kItemsOffset + static_cast<std::size_t>(m) * size();
  pageBytes[0] = static_cast<std::uint8_t>(m);
  putBe24(pageBytes + 1, left);
  std::memcpy(pageBytes + kItemsOffset, bytes_.data() + kItemsOffset, used - kItemsOffset);
  std::memset(pageBytes + used, 0, static_cast<std::size_t>(pageSize) - used);
}

}  // namespace orbilo::store
