#pragma once
// Writing the demo files into a directory.
//
// The appointment file "demo" (demo.dt, demo.nx0, demo.nx1) and the address
// file "adressen" (adressen.dt, .nx0 - .nx2). A file whose data file exists
// already is left exactly as it is, so the user's changes survive a second
// run. A file that cannot be filled completely is removed again, so that a
// later run does not keep a half-made file.

#include <filesystem>
#include <string>

#include "calendar/date_clock.h"
#include "store/access/message_sink.h"
#include "store/engine/store_engine.h"

namespace orbilo::demo {

enum class FileOutcome { Created, Kept, Failed };

struct DemoResult {
  FileOutcome appointments = FileOutcome::Failed;
  FileOutcome addresses = FileOutcome::Failed;
  std::string error;  // German, when something failed
  [[nodiscard]] bool ok() const {
    return appointments != FileOutcome::Failed && addresses != FileOutcome::Failed;
  }
};

inline constexpr const char* kDemoStoreName = "demo";
inline constexpr const char* kAddressStoreName = "adressen";

// Writes both files into dir. The store keeps base names of at most 64
// characters, so callers pass a short (relative) dir; orbilo-demo changes
// into its directory and passes ".".
[[nodiscard]] DemoResult createDemoFiles(store::StoreEngine& engine, store::MessageSink& sink,
                                         const std::filesystem::path& dir, const calendar::Clock& clock);

}  // namespace orbilo::demo
