#pragma once
// Where the program's own files live on the host.
//   configDirectory()       $XDG_CONFIG_HOME/orbilo (created on demand)
//   settingsHostPath(name)  the file that carries the 282-byte settings block
//                           for program file `name` (the old system appended
//                           the block to the program file itself; a running
//                           executable cannot be written here, so the block
//                           lives at the end of this dedicated file)
//   runtimeDirectory()      $XDG_RUNTIME_DIR, else configDirectory()

#include <QString>

namespace orbilo::platform {

[[nodiscard]] QString configDirectory();
[[nodiscard]] QString settingsHostPath(const QString& programFileName);
[[nodiscard]] QString runtimeDirectory();
// Creates `directory` with its parents; false on failure.
[[nodiscard]] bool ensureDirectory(const QString& directory);

}  // namespace orbilo::platform
