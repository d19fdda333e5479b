/*
 * Keeps the list of files and profile entries a set-up made, and turns it into tab-separated lines
 * and back. Direct, merged and parsed additions all go through add() and addEntry(), which drop
 * fields that would break a line and update a known item instead of doubling it. Recording reads
 * the old list, merges the new one over it and replaces the file, so newer values win.
 */
#include "groupsetup/install_manifest.h"

#include <QCryptographicHash>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace orbilo::groupsetup {
namespace {

const QString kFileTag = QStringLiteral("Datei");
const QString kEntryTag = QStringLiteral("Eintrag");
constexpr QChar kTab = QLatin1Char('\t');
// A SHA-256 is 32 bytes, each written as two hex digits.
constexpr qsizetype kHashHexLength = 64;

// A field may hold neither a tab nor a line break, or the line would not
// read back as written.
bool fits(const QString& field) {
  return !field.contains(kTab) && !field.contains(QLatin1Char('\n')) && !field.contains(QLatin1Char('\r'));
}

// The size and hash fields of a "Datei" line; std::nullopt unless both are
// well formed.
std::optional<FileFingerprint> parseFingerprint(const QString& size, const QString& hash) {
  bool ok = false;
  const qint64 bytes = size.toLongLong(&ok);
  if (!ok || bytes < 0 || hash.size() != kHashHexLength) return std::nullopt;
  for (const QChar c : hash)
    if (!((c >= QLatin1Char('0') && c <= QLatin1Char('9')) ||
          (c >= QLatin1Char('a') && c <= QLatin1Char('f'))))
      return std::nullopt;
  return FileFingerprint{bytes, hash.toLatin1()};
}

}  // namespace

std::optional<FileFingerprint> fingerprintOf(const QString& path) {
  const QFileInfo info(path);
  // isFile() follows a link to its target, so links have to be ruled out separately.
  if (info.isSymLink() || !info.isFile()) return std::nullopt;
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return std::nullopt;
  QCryptographicHash hash(QCryptographicHash::Sha256);
  qint64 size = 0;
  while (!file.atEnd()) {
    // Reads 64 KiB at a time, so a large file is never held in memory whole. The size is summed
    // from the same blocks as the hash, so both describe the same bytes.
    const QByteArray block = file.read(1 << 16);
    if (block.isEmpty()) return std::nullopt;  // a read error, not the end
    size += block.size();
    hash.addData(block);
  }
  return FileFingerprint{size, hash.result().toHex()};
}

void InstallManifest::addFile(const QString& path) { add({path, fingerprintOf(path)}); }

void InstallManifest::addFiles(const QStringList& paths) {
  for (const QString& path : paths) addFile(path);
}

void InstallManifest::add(const MadeFile& file) {
  if (file.path.isEmpty() || !fits(file.path)) return;
  for (MadeFile& f : files)
    if (f.path == file.path) {
      // An addition without a fingerprint leaves the known one in place.
      if (file.made) f.made = file.made;  // the file as it was made last
      return;
    }
  files.push_back(file);
}

void InstallManifest::addEntry(const ProfileEntry& entry) {
  if (!fits(entry.iniFile) || !fits(entry.section) || !fits(entry.key) || !fits(entry.value)) return;
  for (ProfileEntry& e : entries)
    if (e.iniFile == entry.iniFile && e.section.compare(entry.section, Qt::CaseInsensitive) == 0 &&
        e.key.compare(entry.key, Qt::CaseInsensitive) == 0) {
      e.value = entry.value;  // the value written last is the one there
      return;
    }
  entries.push_back(entry);
}

void InstallManifest::merge(const InstallManifest& other) {
  for (const MadeFile& f : other.files) add(f);
  for (const ProfileEntry& e : other.entries) addEntry(e);
}

QString InstallManifest::text() const {
  // This line holds no tab and no tag, so parse() passes over it and rewriting the list does not
  // pile up copies.
  QString out = QStringLiteral("# Von start angelegt; start --entfernen nimmt genau das wieder weg.\n");
  for (const MadeFile& f : files) {
    QStringList fields{kFileTag, f.path};
    if (f.made) fields << QString::number(f.made->size) << QString::fromLatin1(f.made->sha256);
    out += fields.join(kTab) + QLatin1Char('\n');
  }
  for (const ProfileEntry& e : entries)
    out += QStringList{kEntryTag, e.iniFile, e.section, e.key, e.value}.join(kTab) + QLatin1Char('\n');
  return out;
}

InstallManifest InstallManifest::parse(const QString& text) {
  InstallManifest m;
  for (const QString& line : text.split(QLatin1Char('\n'))) {
    const QStringList f = line.split(kTab);
    // split() yields at least one field even for the empty piece after the last line break, so
    // f[0] exists. Four fields with a malformed size or hash, such as "-1", still list the path,
    // but without a fingerprint; three fields are skipped.
    if (f[0] == kFileTag && (f.size() == 2 || f.size() == 4))
      m.add({f[1], f.size() == 4 ? parseFingerprint(f[2], f[3]) : std::nullopt});
    if (f.size() == 5 && f[0] == kEntryTag) m.addEntry({f[1], f[2], f[3], f[4]});
  }
  return m;
}

InstallManifest readManifest(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return {};
  return InstallManifest::parse(QString::fromUtf8(file.readAll()));
}

bool recordInManifest(const QString& path, const InstallManifest& made) {
  InstallManifest all = readManifest(path);
  all.merge(made);
  // QSaveFile writes to a temporary file that replaces the list only on commit(). A failed write
  // makes commit() return false and leaves the old list as it was, so write() needs no check of
  // its own.
  QSaveFile file(path);
  if (!file.open(QIODevice::WriteOnly)) return false;
  file.write(all.text().toUtf8());
  return file.commit();
}

}  // namespace orbilo::groupsetup
