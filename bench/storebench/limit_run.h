#pragma once
// The limit row: the fastest durable save this disk allows one program, a
// 1-byte write in place followed by fdatasync, `saves` times over, in a
// file of its own in dir. Only the durable-saves phase is measured.

#include <cstdint>
#include <filesystem>

#include "measure.h"

namespace orbilo::storebench {

[[nodiscard]] RunResult runOneSyncLimit(std::uint32_t saves, const std::filesystem::path& dir);
// The same for a save that appends: one record's bytes written after the
// file's end and fdatasync, so that every sync also commits the new length
// (on a journalling file system, a journal commit besides the data).
[[nodiscard]] RunResult runAppendSyncLimit(std::uint32_t saves, const std::filesystem::path& dir);

}  // namespace orbilo::storebench
