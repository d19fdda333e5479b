#include "platform/qt/profile.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStringList>

#include "platform/qt/config_paths.h"

namespace orbilo::platform {
namespace {

// The file as lines, without line ends; std::nullopt when it exists but
// cannot be read (a missing file is an empty profile).
std::optional<QStringList> readLines(const QString& path) {
  QFile file(path);
  if (!file.exists()) return QStringList();
  // A pipe or a device in its place would block the open or the read for
  // ever: only a regular file is a profile (a link to one is fine).
  if (!QFileInfo(path).isFile()) return std::nullopt;
  if (!file.open(QIODevice::ReadOnly)) return std::nullopt;
  QString text = QString::fromUtf8(file.readAll());
  text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  QStringList lines = text.split(QLatin1Char('\n'));
  if (!lines.isEmpty() && lines.back().isEmpty()) lines.removeLast();
  return lines;
}

// The section name of a "[name]" line, or a null string.
QString sectionOf(const QString& line) {
  const QString t = line.trimmed();
  if (t.size() >= 2 && t.front() == QLatin1Char('[') && t.back() == QLatin1Char(']'))
    return t.mid(1, t.size() - 2).trimmed();
  return {};
}

// The key of a "key=value" line, or a null string for comments and others.
QString keyOf(const QString& line, QString* value = nullptr) {
  const QString t = line.trimmed();
  if (t.isEmpty() || t.front() == QLatin1Char(';')) return {};
  const qsizetype eq = line.indexOf(QLatin1Char('='));
  if (eq <= 0) return {};
  if (value) *value = line.mid(eq + 1);
  return line.left(eq).trimmed();
}

bool same(const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) == 0; }

bool validName(const QString& name) {
  if (name.trimmed().isEmpty()) return false;
  for (QChar c : name)
    if (c == QLatin1Char('=') || c == QLatin1Char('[') || c == QLatin1Char(']') || c == QLatin1Char('\n') ||
        c == QLatin1Char('\r'))
      return false;
  return true;
}

// Index of the "[section]" line, or -1.
qsizetype findSection(const QStringList& lines, const QString& section) {
  for (qsizetype i = 0; i < lines.size(); ++i)
    if (same(sectionOf(lines[i]), section)) return i;
  return -1;
}

// One past the last line of the section starting at `header`.
qsizetype sectionEnd(const QStringList& lines, qsizetype header) {
  qsizetype i = header + 1;
  while (i < lines.size() && sectionOf(lines[i]).isNull()) ++i;
  return i;
}

// Replaces the file at `path` with `lines` atomically.
bool saveLines(const QString& path, const QStringList& lines) {
  if (!ensureDirectory(QFileInfo(path).absolutePath())) return false;
  QSaveFile file(path);
  if (!file.open(QIODevice::WriteOnly)) return false;
  if (!lines.isEmpty()) file.write(lines.join(QLatin1Char('\n')).toUtf8() + '\n');
  return file.commit();
}

}  // namespace

Profile::Profile(QString path) : path_(path.isEmpty() ? defaultPath() : std::move(path)) {}

QString Profile::defaultPath() { return configDirectory() + QStringLiteral("/win.ini"); }

std::optional<QString> Profile::read(const QString& section, const QString& key) const {
  const auto lines = readLines(path_);
  if (!lines) return std::nullopt;
  const qsizetype header = findSection(*lines, section);
  if (header < 0) return std::nullopt;
  const qsizetype end = sectionEnd(*lines, header);
  for (qsizetype i = header + 1; i < end; ++i) {
    QString value;
    if (same(keyOf((*lines)[i], &value), key)) return value.trimmed();
  }
  return std::nullopt;
}

QString Profile::readString(const QString& section, const QString& key, const QString& fallback) const {
  return read(section, key).value_or(fallback);
}

bool Profile::write(const QString& section, const QString& key, const QString& value) {
  if (!validName(section) || !validName(key) || value.contains(QLatin1Char('\n')) ||
      value.contains(QLatin1Char('\r')))
    return false;
  auto lines = readLines(path_);
  if (!lines) return false;
  const QString entry = key + QLatin1Char('=') + value;
  qsizetype header = findSection(*lines, section);
  if (header < 0) {
    if (!lines->isEmpty() && !lines->back().trimmed().isEmpty()) lines->append(QString());
    lines->append(QLatin1Char('[') + section + QLatin1Char(']'));
    lines->append(entry);
  } else {
    const qsizetype end = sectionEnd(*lines, header);
    qsizetype at = -1;
    for (qsizetype i = header + 1; i < end && at < 0; ++i)
      if (same(keyOf((*lines)[i]), key)) at = i;
    if (at >= 0) {
      (*lines)[at] = keyOf((*lines)[at]) + QLatin1Char('=') + value;
    } else {
      qsizetype insertAt = end;  // after the section's last entry, before its blank lines
      while (insertAt > header + 1 && (*lines)[insertAt - 1].trimmed().isEmpty()) --insertAt;
      lines->insert(insertAt, entry);
    }
  }
  return saveLines(path_, *lines);
}

bool Profile::remove(const QString& section, const QString& key) {
  auto lines = readLines(path_);
  if (!lines) return false;
  const qsizetype header = findSection(*lines, section);
  if (header < 0) return true;
  qsizetype end = sectionEnd(*lines, header);
  qsizetype at = -1;
  for (qsizetype i = header + 1; i < end && at < 0; ++i)
    if (same(keyOf((*lines)[i]), key)) at = i;
  if (at < 0) return true;
  lines->removeAt(at);
  --end;
  bool empty = true;
  for (qsizetype i = header + 1; i < end && empty; ++i) empty = (*lines)[i].trimmed().isEmpty();
  if (empty) lines->remove(header, end - header);
  while (!lines->isEmpty() && lines->back().trimmed().isEmpty()) lines->removeLast();
  return saveLines(path_, *lines);
}

}  // namespace orbilo::platform
