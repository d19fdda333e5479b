// Searches that land on a key, and stepping through the index in key order
// from the position the last operation left.

#include <cstring>

#include "store/engine/btree.h"

namespace orbilo::store {

int BTree::lioFind(int file, const std::uint8_t* key) {
  begin(file);
  if (e_->root == 0) return 0;
  if (!runSearch(key, false, true)) return -1;
  if (found_) return result_;
  if (!format_.duplicates) return 0;
  KeyBytes given = searchKey_;
  KeyBytes out{};
  const int r = lioNext(file, out.data());
  if (r < 0) return -1;
  return r > 0 && comparePrefix(out.data(), given.data(), format_.prefix()) == 0 ? r : 0;
}

int BTree::lioFindRecord(int file, const std::uint8_t* key, std::uint32_t record) {
  int r = lioFind(file, key);
  if (r <= 0) return 0;
  if (record == 0) return r;
  if (!format_.duplicates) return r == static_cast<int>(record) ? r : 0;
  KeyBytes given{};
  std::memcpy(given.data(), key, static_cast<std::size_t>(format_.length));
  KeyBytes out{};
  // Each step moves to a greater key, so a sound index ends within its key
  // count; a damaged one must not keep us here for ever.
  for (std::uint64_t steps = 0; steps <= e_->keyCount; ++steps) {
    if (r == static_cast<int>(record)) return r;
    const int next = lioNext(file, out.data());
    if (next <= 0 || next == r || comparePrefix(out.data(), given.data(), format_.prefix()) != 0) return 0;
    r = next;
  }
  return 0;
}

int BTree::lioFindAtLeast(int file, const std::uint8_t* key, std::uint8_t* out) {
  begin(file);
  if (e_->root == 0) return 0;
  if (!runSearch(key, false, true)) return -1;
  const int p = format_.prefix();
  while (e_->depth > 0) {
    PoolScope scope(pool_);
    const Node* a = decode(e_->path[static_cast<std::size_t>(e_->depth - 1)]);
    if (a == nullptr) return -1;
    for (int i = 0; i < a->m; ++i) {
      if (comparePrefix(a->key(i), searchKey_.data(), p) >= 0) {
        // The first key as great is the answer only in a page in order.
        if (!ascending(*a)) return -1;
        landOn(*a, i, out);
        return static_cast<int>(a->record(i));
      }
    }
    --e_->depth;
  }
  // No key on the search path is as great: the last key must be smaller too,
  // else the pages are out of order and the answer would be a wrong one.
  const int r = lioLast(file, out);
  if (r > 0 && comparePrefix(e_->currentKey.data(), searchKey_.data(), p) >= 0) return -1;
  return r;
}

bool BTree::ascending(const Node& a) const {
  for (int i = 1; i < a.m; ++i)
    if (compareKeys(a.key(i - 1), a.key(i), format_) >= 0) return false;
  return true;
}

// Pushes page and the pages below it along the leftmost (first) or last
// children, and lands on the first or last key of the leaf reached.
int BTree::descendToEdge(std::uint32_t page, bool first, std::uint8_t* out) {
  for (;;) {
    PoolScope scope(pool_);
    const Node* a = decode(page);
    if (a == nullptr || a->m == 0 || !push(page)) return -1;
    const std::uint32_t next = first ? a->left : a->right(a->m - 1);
    if (next == 0) {
      const int i = first ? 0 : a->m - 1;
      landOn(*a, i, out);
      return static_cast<int>(a->record(i));
    }
    page = next;
  }
}

int BTree::lioFirst(int file, std::uint8_t* out) {
  begin(file);
  if (e_->root == 0) return 0;
  e_->depth = 0;
  e_->currentKey.fill(0);
  return descendToEdge(e_->root, true, out);
}

int BTree::lioLast(int file, std::uint8_t* out) {
  begin(file);
  if (e_->root == 0) return 0;
  e_->depth = 0;
  e_->currentKey.fill(0);
  return descendToEdge(e_->root, false, out);
}

int BTree::lioNext(int file, std::uint8_t* out) { return (begin(file), step(true, out)); }

int BTree::lioPrev(int file, std::uint8_t* out) { return (begin(file), step(false, out)); }

// One step forward (backward) from the current key: down the subtree beside
// it, else the neighbour in its page, else up to the first ancestor with a
// greater (smaller) key; past the end the last (first) key again.
//
// Keys of a sound index are unique (equal fields differ in their suffix), so
// the step lands on a greater (smaller) key, and past the end on one that is
// not. A landing on the wrong side has met pages out of order: as an error
// it ends every walk, where a walk that went on could circle for ever.
int BTree::step(bool forward, std::uint8_t* out) {
  if (e_->root == 0) return 0;
  if (e_->depth == 0) {
    // No position (after a deletion): find the current key's place again.
    const KeyBytes key = e_->currentKey;
    if (!runSearch(key.data(), false, false)) return -1;
    e_->currentKey = key;
  }
  const KeyBytes current = e_->currentKey;
  auto cmp = [&](const std::uint8_t* k) { return compareKeys(k, current.data(), format_); };
  // Whether the position is on a key of the index (not where a search for a
  // missing key or a deletion left it): past the end it is landed on again.
  bool onKey = false;
  // r, when the key it landed on lies beyond the current one (past the end:
  // is the current key, or lies before a missing one); else -1.
  auto checked = [&](int r, bool beyond) {
    if (r <= 0) return r;
    const int c = cmp(e_->currentKey.data());
    if (beyond) return (forward ? c > 0 : c < 0) ? r : -1;
    return (onKey ? c == 0 : (forward ? c <= 0 : c >= 0)) ? r : -1;
  };
  {
    PoolScope scope(pool_);
    const Node* a = decode(e_->path[static_cast<std::size_t>(e_->depth - 1)]);
    if (a == nullptr) return -1;
    for (int i = 0; i < a->m && !onKey; ++i) onKey = cmp(a->key(i)) == 0;
    int j = 0;
    if (forward) {
      j = -1;
      while (j + 1 < a->m && cmp(a->key(j + 1)) <= 0) ++j;
    } else {
      while (j < a->m && cmp(a->key(j)) < 0) ++j;
    }
    // On a key of this page the scan stops right there; stopping at another
    // one, it has passed keys out of order (and would skip them).
    if (onKey && (j < 0 || j >= a->m || cmp(a->key(j)) != 0)) return -1;
    const int side = forward ? j : j - 1;  // item whose right child is beside the key
    const std::uint32_t child = side < 0 ? a->left : a->right(side);
    if (child != 0) return checked(descendToEdge(child, forward, out), true);
    const int near = forward ? j + 1 : j - 1;
    if (near >= 0 && near < a->m) {
      landOn(*a, near, out);
      return checked(static_cast<int>(a->record(near)), true);
    }
  }
  while (--e_->depth > 0) {
    PoolScope scope(pool_);
    const Node* a = decode(e_->path[static_cast<std::size_t>(e_->depth - 1)]);
    if (a == nullptr) return -1;
    if (forward) {
      for (int i = 0; i < a->m; ++i)
        if (cmp(a->key(i)) > 0) return (landOn(*a, i, out), static_cast<int>(a->record(i)));
    } else {
      for (int i = a->m - 1; i >= 0; --i)
        if (cmp(a->key(i)) < 0) return (landOn(*a, i, out), static_cast<int>(a->record(i)));
    }
  }
  return checked(forward ? lioLast(file_, out) : lioFirst(file_, out), false);
}

}  // namespace orbilo::store
