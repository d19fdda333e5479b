/*
 * Lists the HTML pages under the resource directory, sorted by name.
 */
#include "help_pages.h"

#include <QDir>

namespace orbilo::help {

QStringList pageNames() {
  return QDir(QStringLiteral(":/help")).entryList({QStringLiteral("*.html")}, QDir::Files, QDir::Name);
}

}  // namespace orbilo::help
