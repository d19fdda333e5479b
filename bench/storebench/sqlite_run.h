#pragma once
#include <filesystem>

#include "measure.h"
#include "workload.h"

namespace orbilo::storebench {

enum class SqliteJournal { Delete, Wal };

// The same workload on SQLite: one table with the record and both keys, an
// index per key, prepared statements, synchronous=FULL in both journal modes.
[[nodiscard]] RunResult runSqlite(const Workload& w, std::uint32_t saves, const std::filesystem::path& dir,
                                  SqliteJournal journal);

}  // namespace orbilo::storebench
