// Deletion: a key in an inner page is replaced by its predecessor from the
// leaves; a page left with 6 keys borrows from a sibling, or merges with a
// sibling of 7. The sibling is the right one unless the page is the last
// child; (sibling keys - 6) / 2 keys move, so 8 or 9 give one, 14 give four.

#include <cstring>

#include "store/engine/btree.h"

namespace orbilo::store {

int BTree::lioDelete(int file, const std::uint8_t* key) {
  begin(file);
  if (e_->root == 0) return 0;
  if (key != nullptr) {
    const int r = lioFind(file, key);
    if (r <= 0) return r;
  }
  searchKey_ = e_->currentKey;  // the key to remove, suffix included
  modified_ = false;
  const std::uint32_t keysBefore = e_->keyCount;
  inserting_ = false;
  grow_ = false;
  result_ = 0;
  e_->depth = 0;
  PoolScope scope(pool_);
  Node* root = decode(e_->root);
  const bool ok = root != nullptr && deleteIn(*root);
  e_->depth = 0;  // the position is gone; lioNext finds its way back by the key
  if (e_->keyCount != keysBefore) modified_ = true;
  if (!ok) return finish(false, -1);
  if (grow_) {
    if (root->m == 0) {
      const std::uint32_t old = e_->root;
      e_->root = root->left;
      if (files_.lioFree(file_, old) != 0) return finish(false, -1);
    } else if (!write(*root)) {
      return finish(false, -1);
    }
  }
  return result_;
}

bool BTree::deleteIn(Node& a) {
  int k = 0, r = 0, c = 0;
  locate(a, k, r, c);
  const std::uint32_t q = r < 0 ? a.left : a.right(r);
  PoolScope scope(pool_);
  if (c == 0) {
    result_ = static_cast<int>(a.record(k));
    if (e_->keyCount > 0) --e_->keyCount;
    if (q == 0) {
      a.removeAt(k);
      grow_ = a.m < kMinKeysPerPage;
      return write(a);
    }
    Node* b = decode(q);
    if (b == nullptr || !push(q) || !replaceByPredecessor(*b, a, k)) return false;
    if (grow_ && !underflow(a, *b, r)) return false;
    return write(a);
  }
  if (q == 0) {
    grow_ = false;
    return true;
  }
  Node* b = decode(q);
  if (b == nullptr || !push(q) || !deleteIn(*b)) return false;
  if (!grow_) return true;
  return underflow(a, *b, r) && write(a);
}

// Follows the last children of p down to a leaf, whose last item takes the
// place of item k of a (keeping a's right child there).
bool BTree::replaceByPredecessor(Node& p, Node& a, int k) {
  if (p.m == 0) return false;
  const std::uint32_t q = p.right(p.m - 1);
  if (q != 0) {
    PoolScope scope(pool_);
    Node* c = decode(q);
    if (c == nullptr || !push(q) || !replaceByPredecessor(*c, a, k)) return false;
    if (!grow_) return true;
    return underflow(p, *c, p.m - 1) && write(p);
  }
  const std::uint32_t keep = a.right(k);
  a.copyItem(k, p, p.m - 1);
  a.setRight(k, keep);
  --p.m;
  grow_ = p.m < kMinKeysPerPage;
  return write(p);
}

bool BTree::underflow(Node& c, Node& a, int s) {
  return s + 1 < c.m ? borrowFromRight(c, a, s + 1) : borrowFromLeft(c, a, s);
}

// a is the child left of c's item s; its sibling b is item s's right child.
bool BTree::borrowFromRight(Node& c, Node& a, int s) {
  PoolScope scope(pool_);
  Node* b = decode(c.right(s));
  if (b == nullptr) return false;
  const int am = a.m;
  const int k = b->m >= 6 ? (b->m - 6) / 2 : 0;
  if (am + 1 + (k > 0 ? k - 1 : b->m) > kMaxKeysPerPage || k > b->m) return false;
  a.copyItem(am, c, s);
  a.setRight(am, b->left);
  if (k > 0) {
    for (int i = 0; i < k - 1; ++i) a.copyItem(am + 1 + i, *b, i);
    Item up;
    b->getItem(k - 1, up);
    b->left = itemRight(up, format_.length);
    itemSetRight(up, format_.length, b->page);
    c.putItem(s, up);
    b->moveItems(0, k, b->m - k);
    b->m -= k;
    a.m = am + k;
    grow_ = false;
    if (!write(*b)) return false;
  } else {
    for (int i = 0; i < b->m; ++i) a.copyItem(am + 1 + i, *b, i);
    a.m = am + 1 + b->m;
    c.removeAt(s);
    if (files_.lioFree(file_, b->page) != 0) return false;
    modified_ = true;
    grow_ = c.m < kMinKeysPerPage;
  }
  return write(a);
}

// a is the right child of c's item s (the last); its sibling b is the child
// left of item s.
bool BTree::borrowFromLeft(Node& c, Node& a, int s) {
  if (s < 0 || s >= c.m) return false;
  PoolScope scope(pool_);
  Node* b = decode(s == 0 ? c.left : c.right(s - 1));
  if (b == nullptr) return false;
  const int am = a.m;
  const int bm = b->m;
  const int k = bm >= 6 ? (bm - 6) / 2 : 0;
  if (am + 1 + (k > 0 ? k - 1 : bm) > kMaxKeysPerPage || k > bm) return false;
  if (k > 0) {
    a.moveItems(k, 0, am);
    a.copyItem(k - 1, c, s);
    a.setRight(k - 1, a.left);
    for (int i = 0; i < k - 1; ++i) a.copyItem(i, *b, bm - k + 1 + i);
    Item up;
    b->getItem(bm - k, up);
    a.left = itemRight(up, format_.length);
    itemSetRight(up, format_.length, a.page);
    c.putItem(s, up);
    b->m = bm - k;
    a.m = am + k;
    grow_ = false;
    if (!write(a)) return false;
  } else {
    b->copyItem(bm, c, s);
    b->setRight(bm, a.left);
    for (int i = 0; i < am; ++i) b->copyItem(bm + 1 + i, a, i);
    b->m = bm + 1 + am;
    c.removeAt(s);
    if (files_.lioFree(file_, a.page) != 0) return false;
    modified_ = true;
    grow_ = c.m < kMinKeysPerPage;
  }
  return write(*b);
}

}  // namespace orbilo::store
