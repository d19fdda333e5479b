#pragma once
#include <ostream>
#include <vector>

#include "measure.h"

namespace orbilo::storebench {

// Prints ops/s per phase for each run, the ratio of the first run (the
// record store) to each other run, the file sizes, the goals and any
// disagreement in the results counted.
void printReport(std::ostream& out, const std::vector<RunResult>& runs);

}  // namespace orbilo::storebench
