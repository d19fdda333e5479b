#pragma once
// Whether a store was left open by a program that did not end properly.
//
// Every store file begins with the store's header; the 16-bit little-endian
// word at offset 89 is 1 while the file holds changes not yet flushed. The
// store refuses to open such a file; after the user agrees it can be
// repaired. Files copied from old disks may carry upper-case names, so a
// name is also found without regard to case.

#include <string>

namespace orbilo::appointments {

// True when the data file or one of the index files of the store `base`
// (the name without extension) carries the open mark.
[[nodiscard]] bool storeLeftOpen(const std::string& base);

// True when the data file of the store `base` exists (in any letter case).
[[nodiscard]] bool storeDataFileExists(const std::string& base);

}  // namespace orbilo::appointments
