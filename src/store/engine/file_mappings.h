#pragma once
// Read-only shared mappings of the files a PosixFileSystem has open, so that
// a read of a page or record is a copy from memory instead of a pread.
//
// Per open file descriptor the table keeps a mapping of `mapped` bytes (more
// than the file holds: the address space is reserved ahead so that a growing
// file is remapped seldom) and `known`, the length the file is known to
// have: from fstat when the mapping was made or a read went beyond it, and
// raised by this program's own writes. Only bytes below `known` are ever
// read from the mapping; anything beyond it is looked up again (the file may
// have grown by another program's writes) and else left to pread.
//
// A file truncated underneath by another program makes its vanished pages
// fault with SIGBUS. Every copy from a mapping runs under a guard: a SIGBUS
// handler, installed once per process, that finds the guard of its thread
// and jumps back out of the copy, which then fails as a read error. A SIGBUS
// outside a guarded copy goes to the handler that was there before (or the
// default action). Bytes past the new end but within the file's last memory
// page read as zeros, as the system fills that page, without a fault: so a
// copy is accepted only when the page after its last byte is still there
// (touched under the guard) or the file's length says it reaches that far,
// and else left to pread, which reads short.
//
// Not thread-safe: one table per file seam, used by one engine at a time.

#include <cstddef>
#include <cstdint>
#include <vector>

namespace orbilo::store {

class FileMappings {
 public:
  FileMappings() = default;
  ~FileMappings();
  FileMappings(const FileMappings&) = delete;
  FileMappings& operator=(const FileMappings&) = delete;

  enum class Read {
    Copied,    // all `length` bytes copied from the mapping
    Unmapped,  // not from a mapping (beyond the file's end, or it cannot be mapped): use pread
    Vanished   // the bytes were gone when copied (file truncated underneath): a read error
  };
  [[nodiscard]] Read read(int fd, void* buffer, std::size_t length, std::uint64_t offset);
  // This program wrote up to `end` (the file is at least that long now).
  void wrote(int fd, std::uint64_t end);
  // This program set the file's length.
  void resized(int fd, std::uint64_t length);
  // The descriptor is about to be closed: its mapping goes.
  void closing(int fd);

 private:
  struct Mapping {
    const std::uint8_t* base = nullptr;
    std::uint64_t mapped = 0;
    std::uint64_t known = 0;
    bool unmappable = false;  // mmap refused once: this file is read by pread
  };
  Mapping* find(int fd);
  Mapping& at(int fd);
  [[nodiscard]] bool cover(int fd, Mapping& m, std::uint64_t end);
  // After a copy up to `end` that did not fault: whether the file still
  // reaches that far (it may have been cut short underneath).
  [[nodiscard]] bool stillWithinFile(int fd, Mapping& m, std::uint64_t end);
  static void release(Mapping& m);

  std::vector<Mapping> table_;  // indexed by descriptor
};

}  // namespace orbilo::store
