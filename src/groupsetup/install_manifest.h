#pragma once
// What the group set-up made, kept beside the programs so that
// `start --entfernen` can take exactly that away again.
//
// File layout ("installation.lst" in the installation directory), UTF-8,
// one line each, fields separated by a tab:
//   # comment
//   Datei<TAB>ABSOLUTE PATH<TAB>SIZE<TAB>SHA-256       a file made, as it was
//                                                      made (size in bytes,
//                                                      hash in lower-case hex)
//   Eintrag<TAB>INI FILE<TAB>SECTION<TAB>KEY<TAB>VALUE    an entry written
// Lists written before the size and hash were kept have "Datei<TAB>PATH"
// lines; they are read as files whose origin cannot be proven, which the
// removal leaves alone. Lines of another form are passed over. A later
// set-up in the same directory adds to the list; nothing is listed twice,
// and a file made again is listed as it was made last.

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <optional>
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

// What a file held when it was made: its size and its SHA-256.
struct FileFingerprint {
  qint64 size = 0;
  QByteArray sha256;  // lower-case hex
  friend bool operator==(const FileFingerprint&, const FileFingerprint&) = default;
};

// The fingerprint of the regular file at `path` now; std::nullopt when it is
// missing, a symbolic link, not a regular file or unreadable.
[[nodiscard]] std::optional<FileFingerprint> fingerprintOf(const QString& path);

struct MadeFile {
  QString path;
  std::optional<FileFingerprint> made;  // none: listed by an older set-up
  friend bool operator==(const MadeFile&, const MadeFile&) = default;
};

struct InstallManifest {
  std::vector<MadeFile> files;
  std::vector<ProfileEntry> entries;

  // Lists the file at `path` as it is now, just after it was written.
  void addFile(const QString& path);
  void addFiles(const QStringList& paths);
  void add(const MadeFile& file);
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
