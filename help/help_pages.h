#pragma once
// The pages of the help file "orbilo.hlp" as compiled into the resources
// (":/help/<name>"), see CMakeLists.txt beside this file.

#include <QStringList>

namespace orbilo::help {

// File names of every compiled page ("102.html", "index.html", ...), sorted.
[[nodiscard]] QStringList pageNames();

}  // namespace orbilo::help
