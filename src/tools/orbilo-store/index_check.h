#pragma once
// Checks one index file against the data file it belongs to.

#include "tools/orbilo-store/data_file.h"
#include "tools/orbilo-store/store_check.h"

namespace orbilo::storetools {

// key is the descriptor from record 1 (may be unusable); number is the
// index's number for messages. Returns what stat shows about the file.
[[nodiscard]] IndexSummary checkIndexFile(const std::filesystem::path& path, int number, DataFile* data,
                                          Violations& out);

[[nodiscard]] FileSummary summarize(const SlotFile& f);

}  // namespace orbilo::storetools
