#pragma once
#include <filesystem>

#include "measure.h"
#include "workload.h"

namespace orbilo::storebench {

// Runs the workload on the record store in dir with a page cache of
// cacheSlots slots; saves is the number of durable saves of the first phase.
[[nodiscard]] RunResult runEngine(const Workload& w, std::uint32_t saves, const std::filesystem::path& dir,
                                  int cacheSlots);

}  // namespace orbilo::storebench
