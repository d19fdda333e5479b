#pragma once
// The profile standing in for WIN.INI: "win.ini" in $XDG_CONFIG_HOME/orbilo/.
//
// File layout: UTF-8 text lines, "[Section]" headers, "key=value" entries,
// lines starting with ';' are comments. Section and key names compare without
// regard to case and values are read without surrounding blanks (as the old
// profile did); otherwise values are kept as written, backslashes and inner
// blanks included (no QSettings escaping, so "C:\ORBILO\orbilo.exe ^.dt"
// stays as it is). Lines the reader does not
// understand are kept unchanged when the file is written back.
//
// Every write re-reads the file, changes one entry and replaces the file
// atomically, so entries written by other programs are never lost.

#include <QString>
#include <optional>

namespace orbilo::platform {

class Profile {
 public:
  // The profile at `path`; defaultPath() when empty.
  explicit Profile(QString path = {});

  // $XDG_CONFIG_HOME/orbilo/win.ini
  [[nodiscard]] static QString defaultPath();
  [[nodiscard]] const QString& path() const { return path_; }

  // The value of `key` in `section`, or std::nullopt when either is missing
  // or the file cannot be read.
  [[nodiscard]] std::optional<QString> read(const QString& section, const QString& key) const;
  // The same with a default.
  [[nodiscard]] QString readString(const QString& section, const QString& key,
                                   const QString& fallback = {}) const;

  // Sets `key` in `section` (both created if missing; an existing entry keeps
  // its place and the spelling of its name). Returns false when the directory
  // or the file cannot be written; the old file is then left as it was.
  // A key or section holding '=' , '[' , ']' or a line break, and a value
  // holding a line break, are refused (false).
  [[nodiscard]] bool write(const QString& section, const QString& key, const QString& value);

  // Takes `key` out of `section`, and the section when nothing is left in it.
  // The file itself stays, empty if need be: the planner and other programs
  // keep their own entries in it. True also when there was no such entry;
  // false when the file cannot be read or written.
  [[nodiscard]] bool remove(const QString& section, const QString& key);

 private:
  QString path_;
};

}  // namespace orbilo::platform
