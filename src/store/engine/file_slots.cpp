// Reading, writing, allocating and freeing the numbered slots of a file.

#include <algorithm>
#include <cstring>

#include "store/engine/file_layer.h"

namespace orbilo::store {

namespace {

// A data-file write of these bytes may tear when they cross a page boundary.
void noteTear(FileEntry& e, std::uint64_t from, std::size_t length) {
  e.mayTear = e.mayTear || from / kTearPage != (from + length - 1) / kTearPage;
}

}  // namespace

bool FileLayer::markOpen(FileEntry& e) {
  std::uint8_t mark[2];
  putLe16(mark, 1);
  if (fs_.writeAt(e.handle, mark, 2, FileHeader::kOpenMarkOffset) != 2) return false;
  e.header.setOpenMark(1);
  return true;
}

bool FileLayer::makeMarkDurable(FileEntry& e) {
  // Before a slot the clean header describes changes, the mark must be on
  // stable storage: else a power loss could leave a clean-looking header
  // over changed slots.
  if (!sync(e)) return false;
  e.markDurable = true;
  return true;
}

bool FileLayer::sync(FileEntry& e) {
  if (fs_.sync(e.handle)) return true;
  syncFailed(e);
  return false;
}

void FileLayer::syncFailed(FileEntry& e) {
  // After a failed sync the system may have dropped the pages it could not
  // write and report the next sync as a success, so nothing written before
  // can count as on disk: the file is never declared clean again in this
  // run, and the mark, which may be among the dropped pages, is written
  // anew before the next change.
  e.broken = true;
  e.changed = false;
  e.markDurable = false;
  e.markHeld = false;
  e.header.setOpenMark(0);
}

int FileLayer::lioRead(int file, std::uint32_t n, std::uint8_t* buffer) {
  FileEntry& e = entry(file);
  if (n < 1 || n > e.highestSlot) return 0;
  const auto size = static_cast<std::size_t>(e.slotSize);
  if (!e.batch.empty() && n >= e.batchFirst && n - e.batchFirst < e.batch.size() / size) {
    std::memcpy(buffer, e.batch.data() + (n - e.batchFirst) * size, size);
    return e.slotSize;
  }
  if (!e.frees.empty()) {
    if (const auto freed = e.frees.find(n); freed != e.frees.end()) {
      freeImage(e, freed->second, buffer);
      return e.slotSize;
    }
  }
  const long want = e.slotSize;
  return fs_.readAt(e.handle, buffer, static_cast<std::size_t>(want), slotOffset(e, n)) == want ? e.slotSize
                                                                                                : 0;
}

bool FileLayer::beginChange(FileEntry& e, bool inPlace) {
  if (!holdChange(e)) return false;
  if (!e.changed) {
    if (e.header.openMark() == 0 && !markOpen(e)) return false;
    e.changed = true;
  }
  return !inPlace || e.markDurable || makeMarkDurable(e);
}

bool FileLayer::lioMarkChanged(int file) { return beginChange(entry(file), true); }

int FileLayer::lioWrite(int file, std::uint32_t n, const std::uint8_t* buffer) {
  return lioWriteRun(file, n, 1, buffer) ? entry(file).slotSize : 0;
}

bool FileLayer::lioWriteRun(int file, std::uint32_t first, std::uint32_t count, const std::uint8_t* buffer) {
  FileEntry& e = entry(file);
  if (first < 1 || count < 1 || count > e.highestSlot || first > e.highestSlot - count + 1) return false;
  // The lowest slot decides: a run that starts in the flushed part writes in place.
  if (!beginChange(e, first <= e.flushedSlots)) return false;
  const auto size = static_cast<std::size_t>(e.slotSize);
  const std::size_t want = size * count;
  if (e.kind == FileKind::Data) {
    noteTear(e, slotOffset(e, first), want);
    // What is written now supersedes a free image still waiting.
    for (std::uint32_t n = first; !e.frees.empty() && n - first < count; ++n) e.frees.erase(n);
  }
  if (count == 1 && !e.batch.empty() && first >= e.batchFirst &&
      first - e.batchFirst < e.batch.size() / size) {
    std::memcpy(e.batch.data() + (first - e.batchFirst) * size, buffer, size);
    return true;
  }
  // An append: the slot after the last one of the file (and of the batch).
  if (e.batchAppends && count == 1 && first > e.flushedSlots && first == e.highestSlot) {
    const bool follows = !e.batch.empty() && first == e.batchFirst + e.batch.size() / size;
    if (!follows && !writeBatch(e)) return false;
    if (e.batch.empty()) e.batchFirst = first;
    e.batch.insert(e.batch.end(), buffer, buffer + size);
    return e.batch.size() < kBatchBytes || writeBatch(e);
  }
  return fs_.writeAt(e.handle, buffer, want, slotOffset(e, first)) == static_cast<long>(want);
}

void FileLayer::freeImage(const FileEntry& e, std::uint32_t link, std::uint8_t* buffer) {
  std::memset(buffer, 0, static_cast<std::size_t>(e.slotSize));
  putLe32(buffer, link);
}

bool FileLayer::writeFrees(FileEntry& e) {
  std::vector<std::uint32_t> slots;
  slots.reserve(e.frees.size());
  for (const auto& freed : e.frees) slots.push_back(freed.first);
  std::sort(slots.begin(), slots.end());
  const auto size = static_cast<std::size_t>(e.slotSize);
  std::vector<std::uint8_t> run;
  for (std::size_t i = 0; i < slots.size();) {
    std::size_t j = i + 1;
    while (j < slots.size() && slots[j] == slots[j - 1] + 1 && (j - i) * size < kBatchBytes) ++j;
    run.resize((j - i) * size);
    for (std::size_t k = i; k < j; ++k) freeImage(e, e.frees[slots[k]], run.data() + (k - i) * size);
    if (fs_.writeAt(e.handle, run.data(), run.size(), slotOffset(e, slots[i])) !=
        static_cast<long>(run.size()))
      return false;  // what is left still reads as freed
    for (std::size_t k = i; k < j; ++k) e.frees.erase(slots[k]);
    i = j;
  }
  return true;
}

bool FileLayer::writeBatch(FileEntry& e) {
  if (!e.frees.empty() && !writeFrees(e)) {
    e.broken = true;
    return false;
  }
  if (e.batch.empty()) return true;
  const bool ok = fs_.writeAt(e.handle, e.batch.data(), e.batch.size(), slotOffset(e, e.batchFirst)) ==
                  static_cast<long>(e.batch.size());
  // On failure the batch stays, so that this run still reads (and can take
  // back) what it added, but nothing may declare the file clean over slots
  // that never reached it: the next open asks for a repair.
  if (!ok)
    e.broken = true;
  else
    e.batch.clear();
  return ok;
}

bool FileLayer::lioBatchAppends(int file, bool on) {
  FileEntry& e = entry(file);
  e.batchAppends = on && e.kind == FileKind::Data && !e.readOnly;
  return e.batchAppends || writeBatch(e);
}

bool FileLayer::looksFree(const FileEntry& e, std::uint32_t n, const std::uint8_t* slot) const {
  const std::uint32_t link = getLe32(slot);
  if (link == n || link > e.highestSlot) return false;
  return std::all_of(slot + 4, slot + e.slotSize, [](std::uint8_t b) { return b == 0; });
}

std::int64_t FileLayer::lioAlloc(int file) {
  FileEntry& e = entry(file);
  slotAllocated = true;
  if (e.readOnly) return -1;
  if (e.freeHead == 0) {
    // With the free list empty every existing slot is in use (checked at
    // open): a count below them would hand out a live slot.
    if (e.usedCount >= kMaxSlotNumber || e.usedCount < e.highestSlot) return -1;
    ++e.usedCount;
    e.highestSlot = std::max(e.highestSlot, e.usedCount);
    return e.usedCount;
  }
  const std::uint32_t n = e.freeHead;
  const std::uint8_t* slot = nullptr;
  if (e.kind == FileKind::Index) {
    slot = cache_.acquireRead(file, n);
  } else if (lioRead(file, n, scratch_.data()) != 0) {
    slot = scratch_.data();
  }
  // A slot that does not look free means a damaged free list: refuse rather
  // than hand out a slot that may hold a live record.
  if (slot == nullptr || !looksFree(e, n, slot)) return -1;
  ++e.usedCount;
  e.freeHead = getLe32(slot);
  return n;
}

int FileLayer::lioFree(int file, std::uint32_t n) {
  FileEntry& e = entry(file);
  if (e.readOnly || n < 1 || n > e.highestSlot || e.usedCount == 0) return -1;
  const std::size_t size = static_cast<std::size_t>(e.slotSize);
  if (e.kind == FileKind::Index) {
    std::uint8_t* page = cache_.acquireWrite(file, n);
    if (page == nullptr) return -1;
    std::memset(page, 0, size);
    putLe32(page, e.freeHead);
  } else if (e.batchAppends && n <= e.flushedSlots) {
    // Freed in place: the image waits for the batch's write, the mark is
    // made durable now, as the write in place would.
    if (!beginChange(e, true)) return -1;
    noteTear(e, slotOffset(e, n), size);
    e.frees[n] = e.freeHead;
  } else {
    freeImage(e, e.freeHead, scratch_.data());
    if (lioWrite(file, n, scratch_.data()) == 0) return -1;
  }
  --e.usedCount;
  e.freeHead = n;
  return 0;
}

}  // namespace orbilo::store
