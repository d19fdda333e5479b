#pragma once
// The record store: keyed files of fixed-size records with B-tree indexes.
//
// A store named by a base name is the data file BASE.dt plus one index file
// BASE.nx0 ... BASE.nx9 per key. All program-wide state of the store (file
// table, store table, page cache, iteration status, key buffer, error text)
// lives in one StoreEngine object; the program creates one, tests create fresh
// ones.
//
// Results follow the store's convention: 1 success, 0 not found / refused /
// nothing there, -1 error; the message of the last failure is in btError().
// Handles run from 1 to 15. A record buffer passed in is dataSize(handle)
// bytes long.
//
// This header is the contract other subsystems build on: signatures here are
// frozen; additions are fine.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace orbilo::store {

struct KeyDescriptor {
  std::int16_t offset;
  std::int16_t length;
};

class FileSystem;

// Page cache counters, for tests and benchmarks.
struct CacheStats {
  std::uint64_t hits = 0;     // hand-outs served from a slot
  std::uint64_t reads = 0;    // pages read from an index file
  std::uint64_t writes = 0;   // changed pages written back to an index file
  std::uint64_t flushes = 0;  // cache flushes (one per index-file flush)
};

class StoreEngine {
 public:
  StoreEngine();
  // cacheSlots: number of page-cache slots; 5 is the designed size, other
  // counts exist to be measured and change no result.
  explicit StoreEngine(int cacheSlots);
  // All file access through the given seam (tests put a failing double
  // here); it must outlive the engine.
  explicit StoreEngine(FileSystem& fileSystem, int cacheSlots = 5);
  ~StoreEngine();
  StoreEngine(const StoreEngine&) = delete;
  StoreEngine& operator=(const StoreEngine&) = delete;

  // keys: pairs {offset, length} in index order, ended by a negative value
  // where the next offset would stand. 1 created; 0 the data file could not
  // be created (exists?); -1 any other failure.
  [[nodiscard]] int btCreate(const std::string& base, int dataSize, const std::int16_t* keys,
                             bool duplicates);
  // Handle 1..15; 0 no free entry or data file not openable (also: open mark
  // set on the data file); -1 any other failure.
  [[nodiscard]] int btOpen(const std::string& base);
  // Commits the store: index pages, then per file a sync, the header with its
  // open mark cleared, and a sync. 1 flushed; -1 bad handle or any failed
  // flush (the data file's included), the open marks then stay set.
  int btSync(int handle);
  // Flushes and closes every file, frees the handle: 1; -1 bad handle or a
  // failed flush (the handle is freed all the same).
  int btClose(int handle);

  [[nodiscard]] int btAdd(int handle, const std::uint8_t* rec);
  [[nodiscard]] int btRead(int handle, std::uint8_t* rec);
  [[nodiscard]] int btFind(int handle, std::uint8_t* rec);
  [[nodiscard]] int btWrite(int handle, const std::uint8_t* rec);
  [[nodiscard]] int btDelete(int handle);
  [[nodiscard]] int btStart(int handle, std::uint8_t* rec);
  [[nodiscard]] int btEnd(int handle, std::uint8_t* rec);
  [[nodiscard]] int btNext(int handle, std::uint8_t* rec);
  [[nodiscard]] int btPrev(int handle, std::uint8_t* rec);
  [[nodiscard]] int btSelect(int handle, int index);
  [[nodiscard]] std::int16_t btStatus() const;
  [[nodiscard]] std::int32_t btCount(int handle);
  [[nodiscard]] int btAddInx(int handle, int offset, int length);
  [[nodiscard]] int btDelInx(int handle, int index);
  [[nodiscard]] const std::string& btError() const;

  // Rebuilds a store whose open mark is set (the program was killed): every
  // index rebuilt from the records in the data file, counters and free list
  // recomputed, open marks cleared. Records stay in their slots; a slot is
  // free when it holds zeros after a 4-byte link and its links lead through
  // such slots to 0 (slot_census.h); equal keys are ordered by record number.
  // 1 repaired; -1 with btError() otherwise (the store is left marked and can
  // be repaired again). The store must not be open in this engine.
  [[nodiscard]] int btRepair(const std::string& base);

  // Introspection of an open store (for tools and the access layer).
  [[nodiscard]] int dataSize(int handle) const;                            // -1 bad handle
  [[nodiscard]] int keyCount(int handle) const;                            // -1 bad handle
  [[nodiscard]] KeyDescriptor keyDescriptor(int handle, int index) const;  // {-1,-1} when out of range
  [[nodiscard]] std::int32_t currentRecord(int handle) const;              // 0 none, -1 bad handle
  [[nodiscard]] int currentIndex(int handle) const;                        // -1 bad handle
  // The duplicates flag the store was created with (it applies to every
  // index), as index 0's header has it: true equal keys allowed; false not,
  // or a bad handle.
  [[nodiscard]] bool allowsDuplicates(int handle) const;
  [[nodiscard]] CacheStats cacheStats() const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace orbilo::store
