#pragma once
// The tools' own raw check of a store (another reading of the format than
// raw_index.h), when it is part of the build.

#include <string>
#include <vector>

namespace orbilo::store::testing {

// Violation lines; empty when sound.
std::vector<std::string> independentCheck(const std::string& base);

}  // namespace orbilo::store::testing
