/*
 * Keeps the record of what a set-up made as tab-separated text and turns that text back into a
 * record. Building, merging and parsing all go through addFile and addEntry, so every path gets
 * the same checks on fields and duplicates. To record a run, recordInManifest reads the old list,
 * merges the new one into it and writes the whole text back.
 */
#include "groupsetup/install_manifest.h"

#include <QFile>
#include <QSaveFile>

namespace orbilo::groupsetup {
namespace {

const QString kFileTag = QStringLiteral("Datei");
const QString kEntryTag = QStringLiteral("Eintrag");
constexpr QChar kTab = QLatin1Char('\t');

// A field may hold neither a tab nor a line break, or the line would not
// read back as written.
bool fits(const QString& field) {
  return !field.contains(kTab) && !field.contains(QLatin1Char('\n')) && !field.contains(QLatin1Char('\r'));
}

}  // namespace

void InstallManifest::addFile(const QString& path) {
  if (!path.isEmpty() && fits(path) && !files.contains(path)) files.append(path);
}

// Section and key match without regard to case, the ini file name exactly. A match changes only
// the stored value: after [Ext] dt=a, adding [ext] DT=b leaves one entry, still spelled [Ext] dt,
// with the value b.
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
  for (const QString& f : other.files) addFile(f);
  for (const ProfileEntry& e : other.entries) addEntry(e);
}

QString InstallManifest::text() const {
  QString out = QStringLiteral("# Von start angelegt; start --entfernen nimmt genau das wieder weg.\n");
  for (const QString& f : files) out += kFileTag + kTab + f + QLatin1Char('\n');
  for (const ProfileEntry& e : entries)
    out += QStringList{kEntryTag, e.iniFile, e.section, e.key, e.value}.join(kTab) + QLatin1Char('\n');
  return out;
}

InstallManifest InstallManifest::parse(const QString& text) {
  InstallManifest m;
  for (const QString& line : text.split(QLatin1Char('\n'))) {
    // split keeps empty parts, so an entry with an empty value still has five fields.
    const QStringList f = line.split(kTab);
    if (f.size() == 2 && f[0] == kFileTag) m.addFile(f[1]);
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
  QSaveFile file(path);
  if (!file.open(QIODevice::WriteOnly)) return false;
  // The result of write needs no check here: commit fails if an earlier write failed, and the old
  // file then stays.
  file.write(all.text().toUtf8());
  return file.commit();
}

}  // namespace orbilo::groupsetup
