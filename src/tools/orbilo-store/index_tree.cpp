/*
 * Walks an index tree depth first from the header's root page and hands each key to the caller's
 * visitor between its two child subtrees. Each page is loaded, checked for key count and child
 * links, and only then descended into. Damage is recorded and the walk goes on with whatever is
 * still usable. The reached flags, shared with the caller, keep it from entering a page twice.
 */
#include "tools/orbilo-store/index_tree.h"

#include <vector>

#include "tools/orbilo-store/index_page.h"

namespace orbilo::storetools {
namespace {

std::string num(std::uint64_t v) { return std::to_string(v); }

class TreeWalk {
 public:
  TreeWalk(SlotFile& f, Violations& out, const KeyVisitor& visit, std::vector<bool>& reached)
      : f_(f), out_(out), visit_(visit), reached_(reached) {}

  TreeShape run() {
    reached_.assign(static_cast<std::size_t>(f_.slots) + 1, false);
    visitPage(f_.header.root(), 1, 0);
    shape_.depth = leafDepth_ > 0 ? leafDepth_ : 0;
    return shape_;
  }

 private:
  // Loads page p reached from parent (0 for the root); false when it cannot
  // be used.
  bool enter(std::uint32_t p, std::uint32_t parent, std::vector<std::uint8_t>& bytes) {
    const std::string from = parent == 0 ? atHeader() : atPage(parent);
    if (!f_.validSlot(p)) {
      out_.add(f_.label, from, "verweist auf Seite " + num(p) + " außerhalb der Datei");
      return false;
    }
    if (f_.isFree[p]) {
      out_.add(f_.label, from, "verweist auf Seite " + num(p) + ", die auf der Freiliste steht");
      return false;
    }
    if (reached_[p]) {
      out_.add(f_.label, from, "verweist auf Seite " + num(p) + ", die schon erreicht wurde (Zyklus)");
      return false;
    }
    // Marked before the read, so an unreadable page still counts as reached and is not tried
    // twice.
    reached_[p] = true;
    ++shape_.pages;
    bytes.resize(f_.header.slotSize());
    if (!f_.readSlot(p, bytes)) {
      out_.add(f_.label, atPage(p), "nicht lesbar");
      return false;
    }
    return true;
  }

  void checkCount(std::uint32_t p, int m, bool root) {
    if (m < 1 || m > kPageItems)
      out_.add(f_.label, atPage(p), num(m) + " Schlüssel (erlaubt 1 bis 14)");
    else if (!root && m < kMinPageItems)
      out_.add(f_.label, atPage(p), "nur " + num(m) + " Schlüssel (mindestens 7 außer in der Wurzel)");
  }

  // A page is a leaf when its leftmost child is 0; then every child must be.
  bool checkChildren(std::uint32_t p, const IndexPageView& page, int m, int depth) {
    const bool leaf = page.leftChild() == 0;
    for (int i = 0; i < m; ++i) {
      if ((page.child(i) == 0) != leaf) {
        out_.add(f_.label, atPage(p), "Blatt- und Kindverweise gemischt (Schlüssel " + num(i) + ")");
        break;
      }
    }
    if (leaf) {
      // Depths start at 1, so 0 means no leaf yet; the first leaf met sets the depth expected of
      // the others.
      if (leafDepth_ == 0)
        leafDepth_ = depth;
      else if (depth != leafDepth_)
        out_.add(f_.label, atPage(p),
                 "Blatt in Tiefe " + num(depth) + ", andere Blätter in Tiefe " + num(leafDepth_));
    } else if (depth >= kMaxPathDepth) {
      out_.add(f_.label, atPage(p), "Baum ist tiefer als 10 Ebenen");
      return false;
    }
    return !leaf;
  }

  void visitPage(std::uint32_t p, int depth, std::uint32_t parent) {
    std::vector<std::uint8_t> bytes;
    if (!enter(p, parent, bytes)) return;
    const IndexPageView page(bytes, f_.header.keyLength());
    const int m = page.count();
    checkCount(p, m, parent == 0);
    // Items past 13 would lie outside the page buffer, so none of this page's keys or children are
    // used.
    if (m > kPageItems) return;
    const bool descend = checkChildren(p, page, m, depth);
    // m keys have m + 1 children: with m = 2 the order is child, key 0, child, key 1, child.
    for (int i = 0; i <= m; ++i) {
      const std::uint32_t child = page.childBefore(i);
      // A 0 child in an inner page is skipped here because checkChildren has already reported the
      // page.
      if (descend && child != 0) visitPage(child, depth + 1, p);
      if (i == m) break;
      ++shape_.keys;
      // The key is a view into this call's bytes, so a visitor must copy what it wants to keep.
      visit_(page.key(i), page.record(i), p);
    }
  }

  SlotFile& f_;
  Violations& out_;
  const KeyVisitor& visit_;
  std::vector<bool>& reached_;
  TreeShape shape_;
  int leafDepth_ = 0;
};

}  // namespace

TreeShape walkIndexTree(SlotFile& f, Violations& out, const KeyVisitor& visit, std::vector<bool>& reached) {
  // Root 0 means an empty index, not a bad page number; reached is still sized so the caller can
  // index it.
  if (f.header.root() == 0) {
    reached.assign(static_cast<std::size_t>(f.slots) + 1, false);
    return {};
  }
  return TreeWalk(f, out, visit, reached).run();
}

}  // namespace orbilo::storetools
