#pragma once
// The engine's program-wide state: file table and page cache (FileLayer),
// the B-tree's working state, the store table, iteration status, key buffer
// and error text. One object per engine; nothing static.
//
// A store handle is its table index + 1. Record 1 of every data file is the
// key-descriptor record (layout in key_descriptors.h); application records
// are 2, 3, ...

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "store/engine/btree.h"
#include "store/engine/error_text.h"
#include "store/engine/file_layer.h"
#include "store/engine/file_system.h"
#include "store/engine/key_descriptors.h"
#include "store/engine/store_engine.h"

namespace orbilo::store {

inline constexpr int kMaxStores = 15;

struct StoreEntry {
  bool inUse = false;
  std::string base;
  int dataFile = -1;
  int dataSize = 0;
  int keys = 0;
  std::array<int, kMaxKeys> indexFiles{};
  std::array<KeyDescriptor, kMaxKeys> descriptors{};
  int currentIndex = 0;
  std::uint32_t currentRecord = 0;
  // An index change failed half-way: the files on disk no longer match
  // record 1 and the data file keeps its open mark, so only btClose is
  // accepted; the next open asks for a repair.
  bool unusable = false;
  bool readOnly = false;             // btOpenReadOnly: every change refused
  std::vector<std::uint8_t> buffer;  // copy of the current record
  // btDelete leaves the position on the next record of the index; finding
  // it is left to the first call that needs it (settle()), since most
  // deletes are followed by a read that positions anew. While set, buffer
  // still holds the deleted record and nothing of the store has changed
  // since the delete; errorClears is the error text's clear count then.
  bool settlePending = false;
  std::uint64_t errorClears = 0;
  std::vector<std::uint8_t> scratch;  // reads land here before they are accepted
};

struct StoreEngine::Impl {
  Impl(FileSystem* fs, int cacheSlots);

  // Handle check of every operation: the entry, or nullptr with the message.
  // Only closing accepts an unusable store. The position is settled, unless
  // the call finds its own (Position::Own) or the store closes.
  enum class Position { Settled, Own };
  StoreEntry* check(int handle, bool closing = false, Position position = Position::Settled);
  // Finds the position a btDelete left, as the delete would have found it,
  // its failure text included where no later call has emptied the text.
  void settle(StoreEntry& s);
  // settle() for every open store: before calls that keep the error text.
  void settleAll();
  // check() for a call that changes the store: a read-only store refuses.
  // With newChange a change begins here, so an earlier reader's refusal is
  // forgotten.
  StoreEntry* checkWritable(int handle, bool newChange = true);
  // The store's CHANGE lock, taken before a change alters anything in memory
  // or on disk: a change that readers keep off then leaves the store exactly
  // as it was, and the same call succeeds once they have closed. False with
  // the error text (result -1) when refused.
  [[nodiscard]] bool holdChange(StoreEntry& s);
  // Key `index` of a record, zero-padded in the key buffer.
  const std::uint8_t* keyOf(const StoreEntry& s, int index, const std::uint8_t* rec);
  void keyInto(const StoreEntry& s, int index, const std::uint8_t* rec, KeyBytes& out) const;
  // Indexes in update order: all but the current one ascending, then it.
  int updateOrder(const StoreEntry& s, int position) const;
  std::string fileName(const std::string& base, int index) const;

  int openStore(const std::string& base, bool readOnly);
  // Removes what a create cut off left of the store `base`
  // (store_half_made.cpp): true when no file of that name is left, false
  // when something there is, or may be, more than that (nothing removed).
  [[nodiscard]] bool clearHalfMade(const std::string& base);
  // Whether the data file's bytes and the index files make a sound store
  // that holds no record.
  [[nodiscard]] bool wholeEmptyStore(const std::vector<std::uint8_t>& data, const std::string& base);
  // Records why an open failed (lastOpen) and the error text; gives result.
  int refuseOpen(StoreState state, int result, const char* format, const std::string& path);
  // The same from the file layer's reason for the file at path.
  int refuseFile(bool dataFile, const std::string& path);
  void clearCurrent(StoreEntry& s);
  [[nodiscard]] bool readRecord(StoreEntry& s, std::int64_t r, std::uint8_t* into);
  [[nodiscard]] int reposition(StoreEntry& s, std::uint32_t r);
  [[nodiscard]] int takeFound(StoreEntry& s, int r, std::uint8_t* rec);
  [[nodiscard]] int findAtLeast(StoreEntry& s, std::uint8_t* rec);
  [[nodiscard]] int first(StoreEntry& s, std::uint8_t* rec, bool fromStart);
  [[nodiscard]] int stepRecord(StoreEntry& s, std::uint8_t* rec, bool forward);
  [[nodiscard]] bool removeKey(StoreEntry& s, int index, const std::uint8_t* key, std::uint32_t r);
  [[nodiscard]] bool writeDescriptors(StoreEntry& s);
  void closeFiles(StoreEntry& s, bool* flushFailed);
  // After an undo that did not succeed the file can no longer be trusted.
  void markBroken(int file) { files.entry(file).broken = true; }
  void undoInsert(StoreEntry& s, int index, const std::uint8_t* key, std::uint32_t r);
  void undoRemove(StoreEntry& s, int index, const std::uint8_t* key, std::uint32_t r);

  std::unique_ptr<PosixFileSystem> ownFileSystem;
  FileLayer files;
  BTree tree;
  ErrorText error;
  StoreProbe opened;  // why the last open failed
  std::array<StoreEntry, kMaxStores> stores;
  std::int16_t status = kStatusNone;
  KeyBytes keyBuffer{};
  std::array<KeyBytes, kMaxKeys> oldKeys{};
  std::array<KeyBytes, kMaxKeys> newKeys{};
};

}  // namespace orbilo::store
