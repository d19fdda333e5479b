/*
 * Turns outside text into safe pieces of desktop entries, menu XML and file names, and writes the
 * finished text to disk. execValue() quotes each argument first and then escapes the joined line
 * as a string value, so the two layers must stay in that order.
 */
#include "platform/qt/desktop_entry.h"

#include <QDir>
#include <QFileInfo>
#include <QSaveFile>

namespace orbilo::platform::desktop {
namespace {

// Characters that force quoting of an Exec argument.
const QString kReserved = QStringLiteral(" \t\n\"'\\><~|&;$*?#()`");
// Characters escaped with '\' inside a quoted Exec argument.
const QString kEscapedInQuotes = QStringLiteral("\"`$\\");

}  // namespace

QString escapeString(const QString& value) {
  QString out;
  out.reserve(value.size());
  for (qsizetype i = 0; i < value.size(); ++i) {
    const QChar c = value[i];
    if (c == QLatin1Char('\\'))
      out += QStringLiteral("\\\\");
    else if (c == QLatin1Char('\n'))
      out += QStringLiteral("\\n");
    else if (c == QLatin1Char('\t'))
      out += QStringLiteral("\\t");
    else if (c == QLatin1Char('\r'))
      out += QStringLiteral("\\r");
    else if (c == QLatin1Char(' ') && i == 0)
      out += QStringLiteral("\\s");
    else
      out += c;
  }
  return out;
}

QString quoteExecArgument(const QString& arg) {
  QString doubled = arg;
  doubled.replace(QLatin1Char('%'), QStringLiteral("%%"));
  // An empty argument is quoted too, as "", or it would vanish from the command line.
  bool reserved = doubled.isEmpty();
  for (QChar c : doubled) reserved = reserved || kReserved.contains(c);
  if (!reserved) return doubled;
  QString out = QStringLiteral("\"");
  for (QChar c : doubled) {
    if (kEscapedInQuotes.contains(c)) out += QLatin1Char('\\');
    out += c;
  }
  return out + QLatin1Char('"');
}

QString execValue(const QStringList& argv, const QString& fieldCode) {
  QStringList parts;
  for (const QString& a : argv) parts.append(quoteExecArgument(a));
  // A '$' in an argument becomes \$ by quoting and \\$ here. The field code is added afterwards,
  // so its '%' stays single.
  QString line = escapeString(parts.join(QLatin1Char(' ')));
  if (!fieldCode.isEmpty()) line += QLatin1Char(' ') + fieldCode;
  return line;
}

QString escapeXml(const QString& text) {
  // The apostrophe is replaced last, so the '&' of its entity is not escaped again.
  return text.toHtmlEscaped().replace(QLatin1Char('\''), QStringLiteral("&apos;"));
}

QString safeFileName(const QString& name) {
  QString out;
  for (QChar c : name) {
    // Only ASCII letters and digits stay: "Büro 1" becomes "B_ro_1".
    const bool keep =
        (c.unicode() < 128 && c.isLetterOrNumber()) || c == QLatin1Char('-') || c == QLatin1Char('_');
    out += keep ? c : QLatin1Char('_');
  }
  return out.isEmpty() ? QStringLiteral("Gruppe") : out;
}

bool writeTextFile(const QString& path, const QString& text) {
  if (!QDir().mkpath(QFileInfo(path).absolutePath())) return false;
  QSaveFile file(path);
  if (!file.open(QIODevice::WriteOnly)) return false;
  // A failed write needs no check here: QSaveFile remembers it, and commit() then returns false
  // and leaves the old file in place.
  file.write(text.toUtf8());
  return file.commit();
}

}  // namespace orbilo::platform::desktop
