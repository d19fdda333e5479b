#pragma once
// B-tree of order 7 over one index file: at most 14 keys a page, at least 7
// in every page but the root, all leaves at one depth. Every key carries the
// number of its data record. The split and merge rules decide which page
// holds which key and are part of the file format: other programs read
// these files.
//
// Each index file keeps a position (search path + current key, in its file
// entry) that lioNext and lioPrev continue from. A damaged page (impossible
// key count, child beyond the file, a path deeper than 10 pages, a cycle)
// ends the operation with -1 (lioFindRecord: 0); nothing loops or reads
// outside a page.

#include <cstdint>

#include "store/engine/file_layer.h"
#include "store/engine/index_node.h"
#include "store/engine/key_compare.h"

namespace orbilo::store {

class BTree {
 public:
  explicit BTree(FileLayer& files) : files_(files) {}

  // The record stored under the key: the given one, or in an index without
  // duplicates whose key exists, the existing key's record; -1 failure.
  [[nodiscard]] int lioInsert(int file, const std::uint8_t* key, std::uint32_t record);
  // Removes the key (or, with key == nullptr, the current key): its record;
  // 0 empty index or key not present; -1 failure. Leaves no position.
  [[nodiscard]] int lioDelete(int file, const std::uint8_t* key);
  // First key whose prefix equals the key's prefix: its record, 0 none, -1.
  [[nodiscard]] int lioFind(int file, const std::uint8_t* key);
  // The record if a key with that prefix belongs to it, else 0 (also on
  // failure); record 0 acts as lioFind.
  [[nodiscard]] int lioFindRecord(int file, const std::uint8_t* key, std::uint32_t record);
  // out (61 bytes) receives the landing key's prefix, NUL-terminated.
  [[nodiscard]] int lioFindAtLeast(int file, const std::uint8_t* key, std::uint8_t* out);
  [[nodiscard]] int lioFirst(int file, std::uint8_t* out);
  [[nodiscard]] int lioLast(int file, std::uint8_t* out);
  [[nodiscard]] int lioNext(int file, std::uint8_t* out);
  [[nodiscard]] int lioPrev(int file, std::uint8_t* out);

 private:
  // Per-operation working state.
  void begin(int file);
  // Ends a changing operation: a failure after a change leaves the index
  // inconsistent in memory, so it is marked broken.
  int finish(bool ok, int result);
  [[nodiscard]] Node* decode(std::uint32_t page);
  [[nodiscard]] Node* fresh(std::uint32_t page);
  [[nodiscard]] bool write(const Node& node);
  [[nodiscard]] bool push(std::uint32_t page);
  [[nodiscard]] bool validChild(std::uint32_t page) const;
  void landOn(const Node& node, int i, std::uint8_t* out);

  // Search and insertion (btree_insert.cpp).
  void locate(const Node& a, int& k, int& r, int& c);
  [[nodiscard]] bool runSearch(const std::uint8_t* key, bool inserting, bool zeroSuffix);
  [[nodiscard]] bool descend(Node& a, Item& up);
  void belowLeaf(Item& up);
  [[nodiscard]] bool insertItem(Node& a, int r, const Item& u, Item& up);

  // Deletion (btree_delete.cpp).
  [[nodiscard]] bool deleteIn(Node& a);
  [[nodiscard]] bool replaceByPredecessor(Node& p, Node& a, int k);
  [[nodiscard]] bool underflow(Node& c, Node& a, int s);
  [[nodiscard]] bool borrowFromRight(Node& c, Node& a, int s);
  [[nodiscard]] bool borrowFromLeft(Node& c, Node& a, int s);

  // Navigation (btree_navigate.cpp).
  [[nodiscard]] int descendToEdge(std::uint32_t page, bool first, std::uint8_t* out);
  [[nodiscard]] int step(bool forward, std::uint8_t* out);
  // Whether the keys of a page ascend, as in every sound page.
  [[nodiscard]] bool ascending(const Node& a) const;

  FileLayer& files_;
  NodePool pool_;
  FileEntry* e_ = nullptr;
  int file_ = -1;
  KeyFormat format_;
  KeyBytes searchKey_{};
  bool inserting_ = false;
  bool grow_ = false;  // h: the item passed up, or the page left undersized
  bool found_ = false;
  std::uint32_t insertRecord_ = 0;
  int result_ = 0;
  bool modified_ = false;  // a page was changed, allocated or freed
};

}  // namespace orbilo::store
