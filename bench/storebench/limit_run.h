#pragma once
// The limit row: the fastest durable save this disk allows one program, a
// 1-byte write in place followed by fdatasync, `saves` times over, in a
// file of its own in dir. Only the durable-saves phase is measured.

#include <cstdint>
#include <filesystem>

#include "measure.h"

namespace orbilo::storebench {

[[nodiscard]] RunResult runOneSyncLimit(std::uint32_t saves, const std::filesystem::path& dir);

}  // namespace orbilo::storebench
