// Page access shared by all B-tree operations, the search descent and the
// insertion with its split rule.

#include <cstring>

#include "store/engine/btree.h"

namespace orbilo::store {

void BTree::begin(int file) {
  file_ = file;
  e_ = &files_.entry(file);
  format_ = KeyFormat{e_->keyLength, e_->duplicates};
}

int BTree::finish(bool ok, int result) {
  if (ok) return result;
  if (modified_) e_->broken = true;
  return -1;
}

bool BTree::validChild(std::uint32_t page) const { return page >= 1 && page <= e_->highestSlot; }

Node* BTree::decode(std::uint32_t page) {
  if (!validChild(page)) return nullptr;
  Node* node = pool_.take();
  if (node == nullptr) return nullptr;
  const std::uint8_t* bytes = files_.cache().acquireRead(file_, page);
  node->setFormat(e_->keyLength);
  if (bytes == nullptr || !node->decode(bytes, e_->slotSize)) return nullptr;
  node->page = page;
  return node;
}

Node* BTree::fresh(std::uint32_t page) {
  Node* node = pool_.take();
  if (node == nullptr) return nullptr;
  node->setFormat(e_->keyLength);
  node->page = page;
  node->m = 0;
  node->left = 0;
  return node;
}

bool BTree::write(const Node& node) {
  std::uint8_t* bytes = files_.cache().acquireWrite(file_, node.page);
  if (bytes == nullptr) return false;
  modified_ = true;
  node.encode(bytes, e_->slotSize);
  return true;
}

bool BTree::push(std::uint32_t page) {
  if (e_->depth >= kMaxPathDepth) return false;  // deeper than any sound tree: a cycle
  e_->path[static_cast<std::size_t>(e_->depth++)] = page;
  return true;
}

void BTree::landOn(const Node& node, int i, std::uint8_t* out) {
  std::memcpy(e_->currentKey.data(), node.key(i), static_cast<std::size_t>(format_.length));
  e_->currentKey[static_cast<std::size_t>(format_.length)] = 0;
  const int p = format_.prefix();
  std::memcpy(out, node.key(i), static_cast<std::size_t>(p));
  out[p] = 0;
}

// Binary search of the search key in a: c is the last comparison, k where
// it was made, r the last item below the key (-1: before item 0).
void BTree::locate(const Node& a, int& k, int& r, int& c) {
  int l = 0;
  r = a.m - 1;
  k = 0;
  c = -1;
  while (l <= r) {
    k = (l + r) / 2;
    c = inserting_ ? compareForInsert(searchKey_.data(), a.key(k), format_, e_->dupCounter)
                   : compareKeys(searchKey_.data(), a.key(k), format_);
    if (c <= 0) r = k - 1;
    if (c >= 0) l = k + 1;
  }
}

void BTree::belowLeaf(Item& up) {
  e_->currentKey = searchKey_;
  grow_ = true;
  if (!inserting_) return;
  std::memcpy(up.bytes.data(), searchKey_.data(), static_cast<std::size_t>(format_.length));
  putBe24(up.bytes.data() + format_.length, 0);
  putBe24(up.bytes.data() + format_.length + 3, insertRecord_);
  ++e_->keyCount;
  result_ = static_cast<int>(insertRecord_);
}

bool BTree::descend(Node& a, Item& up) {
  int k = 0, r = 0, c = 0;
  locate(a, k, r, c);
  if (c == 0) {
    result_ = static_cast<int>(a.record(k));
    e_->currentKey = searchKey_;
    grow_ = false;
    found_ = true;
    return true;
  }
  const std::uint32_t q = r < 0 ? a.left : a.right(r);
  Item v;
  if (q == 0) {
    belowLeaf(v);
  } else {
    PoolScope scope(pool_);
    Node* b = nullptr;
    if (!push(q) || (b = decode(q)) == nullptr || !descend(*b, v)) return false;
  }
  if (!grow_) return true;
  if (!inserting_) {
    grow_ = false;
    return true;
  }
  return insertItem(a, r, v, up) && write(a);
}

// Puts u after item r of a. A full page splits: the old page keeps the seven
// smallest keys, a new page the seven largest, and the middle one of the 15
// goes up (in `up`) with the new page as its right child.
bool BTree::insertItem(Node& a, int r, const Item& u, Item& up) {
  if (a.m < kMaxKeysPerPage) {
    a.insertAt(r + 1, u);
    grow_ = false;
    return true;
  }
  const std::int64_t page = files_.lioAlloc(file_);
  if (page < 0) return false;
  PoolScope scope(pool_);
  Node* b = fresh(static_cast<std::uint32_t>(page));
  if (b == nullptr) return false;
  if (r < 7) {
    if (r == 6) {
      up = u;
    } else {
      a.getItem(6, up);
      a.moveItems(r + 2, r + 1, 5 - r);
      a.putItem(r + 1, u);
    }
    for (int i = 0; i < 7; ++i) b->copyItem(i, a, 7 + i);
  } else {
    const int rr = r - 7;
    a.getItem(7, up);
    int n = 0;
    for (int i = 8; i <= rr + 7; ++i) b->copyItem(n++, a, i);
    b->putItem(n++, u);
    for (int i = rr + 8; i <= 13; ++i) b->copyItem(n++, a, i);
  }
  a.m = 7;
  b->m = 7;
  b->left = itemRight(up, format_.length);
  itemSetRight(up, format_.length, b->page);
  return write(*b);
}

bool BTree::runSearch(const std::uint8_t* key, bool inserting, bool zeroSuffix) {
  searchKey_.fill(0);
  std::memcpy(searchKey_.data(), key, static_cast<std::size_t>(format_.length));
  if (format_.duplicates && zeroSuffix) putBe24(searchKey_.data() + format_.prefix(), 0);
  inserting_ = inserting;
  grow_ = false;
  found_ = false;
  result_ = 0;
  e_->depth = 0;
  e_->currentKey.fill(0);
  if (!push(e_->root)) return false;
  PoolScope scope(pool_);
  Item up;
  if (e_->root == 0) {
    belowLeaf(up);
  } else {
    Node* root = decode(e_->root);
    if (root == nullptr || !descend(*root, up)) return false;
  }
  if (!grow_ || !inserting_) return true;
  const std::int64_t page = files_.lioAlloc(file_);
  if (page < 0) return false;
  Node* top = fresh(static_cast<std::uint32_t>(page));
  if (top == nullptr) return false;
  top->left = e_->root;
  top->m = 1;
  top->putItem(0, up);
  if (!write(*top)) return false;
  e_->root = top->page;
  return true;
}

int BTree::lioInsert(int file, const std::uint8_t* key, std::uint32_t record) {
  begin(file);
  files_.slotAllocated = false;
  modified_ = false;
  insertRecord_ = record;
  const std::uint32_t keysBefore = e_->keyCount;
  const bool ok = runSearch(key, true, true);
  if (e_->keyCount != keysBefore || files_.slotAllocated) modified_ = true;
  if (!ok) return finish(false, -1);
  const int result = result_;
  // A split leaves the path stale; search again so that next/prev work.
  if (files_.slotAllocated && !runSearch(key, false, true)) return finish(false, -1);
  return result;
}

}  // namespace orbilo::store
