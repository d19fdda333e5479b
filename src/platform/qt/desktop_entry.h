#pragma once
// Writing freedesktop desktop entries and menu files safely. Names come from
// outside (file names, captions), so every value is escaped:
//   string values   '\' -> "\\", line break -> "\n", tab -> "\t", CR -> "\r",
//                   a leading blank -> "\s"
//   Exec arguments  an argument holding a reserved character is put in double
//                   quotes, with '"', '`', '$' and '\' escaped by '\' inside;
//                   '%' is doubled everywhere (no field codes from names);
//                   the whole Exec line is then escaped as a string value.
//   XML text        & < > " ' as entities.

#include <QString>
#include <QStringList>

namespace orbilo::platform::desktop {

[[nodiscard]] QString escapeString(const QString& value);
[[nodiscard]] QString quoteExecArgument(const QString& arg);
// The Exec value for the argument vector `argv` (escaped, ready to write).
// `fieldCode` (for example "%f") is appended unescaped when not empty.
[[nodiscard]] QString execValue(const QStringList& argv, const QString& fieldCode = {});
[[nodiscard]] QString escapeXml(const QString& text);
// `name` reduced to letters, digits, '-' and '_' (others become '_');
// "Gruppe" when nothing is left. Never holds '/' or "..".
[[nodiscard]] QString safeFileName(const QString& name);

// Writes `text` to `path` atomically, creating the directory; false on failure.
[[nodiscard]] bool writeTextFile(const QString& path, const QString& text);

}  // namespace orbilo::platform::desktop
