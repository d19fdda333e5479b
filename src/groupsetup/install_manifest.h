#pragma once
// What the group set-up made, kept beside the programs so that
// `start --entfernen` can take exactly that away again.
//
// File layout ("installation.lst" in the installation directory), UTF-8,
// one line each, fields separated by a tab:
//   # comment
//   Datei<TAB>ABSOLUTE PATH                               a file made
//   Eintrag<TAB>INI FILE<TAB>SECTION<TAB>KEY<TAB>VALUE    an entry written
// Lines of another form are passed over. A later set-up in the same
// directory adds to the list; nothing is listed twice.

#include <QString>
#include <QStringList>
#include <vector>

namespace orbilo::groupsetup {

inline const QString kManifestFileName = QStringLiteral("installation.lst");

struct ProfileEntry {
  QString iniFile;
  QString section;
  QString key;
  QString value;
  friend bool operator==(const ProfileEntry&, const ProfileEntry&) = default;
};

struct InstallManifest {
  QStringList files;
  std::vector<ProfileEntry> entries;

  void addFile(const QString& path);
  void addEntry(const ProfileEntry& entry);
  void merge(const InstallManifest& other);

  [[nodiscard]] QString text() const;
  [[nodiscard]] static InstallManifest parse(const QString& text);
};

// Reads `path` (empty manifest when missing or unreadable).
[[nodiscard]] InstallManifest readManifest(const QString& path);
// Adds `made` to the manifest at `path` and writes it back atomically.
[[nodiscard]] bool recordInManifest(const QString& path, const InstallManifest& made);

}  // namespace orbilo::groupsetup
