#pragma once
#include <filesystem>

#include "measure.h"
#include "workload.h"

namespace orbilo::storebench {

// Runs the workload on LMDB in dir: the records in a main database by a
// record number, and the two keys as sorted duplicate-key databases whose
// values are the record numbers (big-endian, so a key's records come in the
// order they were added, as in the record store). Commits are durable with
// LMDB's default sync.
[[nodiscard]] RunResult runLmdb(const Workload& w, std::uint32_t saves, const std::filesystem::path& dir);

}  // namespace orbilo::storebench
