/*
 * Keeps the sync settings of each appointment file in one shared INI file, checks them, and turns
 * them into sync requests. Loading and saving find a file's group through groupOf and must use the
 * same keys. For a run, pairings() lists which object goes with which calendar, and request()
 * makes one request from each pairing. The password is in neither the INI file nor the request,
 * which carries a command that looks it up.
 */
#include "appointments/planner/sync_settings.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>

#include "records/appointments/record_keys.h"

namespace orbilo::planner {
namespace {

// The group of one appointment file: a hash of its absolute path (a path
// holds characters QSettings would take for subgroups), the path itself
// kept in the group so that a reader sees which file it belongs to.
QString groupOf(const QString& dataFile) {
  // The absolute path gives one group however the file was named. A file that is moved or renamed
  // gets another group and so starts without settings.
  const QString path = QFileInfo(dataFile).absoluteFilePath();
  // Sixteen hex digits are the first 8 bytes of the hash; they hold no slash that could split the
  // group.
  return QStringLiteral("Termindatei-") +
         QString::fromLatin1(
             QCryptographicHash::hash(path.toUtf8(), QCryptographicHash::Sha256).toHex().left(16));
}

// The object's code follows the word, so these keys never collide with the plain key "kalender" of
// the single calendar.
QString objectKey(int index) { return QStringLiteral("kalender%1").arg(appointments::kFirstObject + index); }

}  // namespace

// Object 0 stands for all objects together; its calendar may be empty, which means the URL itself.
// With one calendar per object, blank ones are skipped: "a", "", "b" gives pairs for the first and
// third object only.
std::vector<SyncPairing> SyncSettings::pairings() const {
  std::vector<SyncPairing> out;
  if (!perObject) {
    out.push_back({0, calendar});
    return out;
  }
  for (std::size_t i = 0; i < objectCalendars.size(); ++i)
    if (!objectCalendars[i].trimmed().isEmpty())
      out.push_back({appointments::kFirstObject + static_cast<int>(i), objectCalendars[i].trimmed()});
  return out;
}

// URL and user together name the entry, so changing either one leads to a different password.
platform::KeyringEntry SyncSettings::keyringEntry() const { return {url.toStdString(), user.toStdString()}; }

appointments::sync::SyncRequest SyncSettings::request(const SyncPairing& pairing) const {
  appointments::sync::SyncRequest r;
  r.url = url.toStdString();
  r.user = user.toStdString();
  r.calendar = pairing.calendar.toStdString();
  r.passwordCommand = platform::lookupCommand(keyringEntry());
  return r;
}

// Returns the first problem found, or an empty string when there is none. The order matters: the
// host test below relies on the prefix having been checked.
QString syncSettingsProblem(const SyncSettings& s) {
  if (s.url.isEmpty()) return QStringLiteral("Geben Sie die Adresse (URL) des CalDAV-Servers an.");
  if (!s.url.startsWith(QStringLiteral("http://")) && !s.url.startsWith(QStringLiteral("https://")))
    return QStringLiteral("Die URL muss mit http:// oder https:// beginnen.");
  const int host = s.url.indexOf(QStringLiteral("://")) + 3;
  const int slash = s.url.indexOf(QLatin1Char('/'), host);
  if (s.url.mid(host, slash < 0 ? -1 : slash - host).contains(QLatin1Char('@')))
    return QStringLiteral(
        "Benutzername und Passwort gehören nicht in die URL; tragen Sie sie in ihre eigenen Felder ein.");
  // The calendars of both ways are tested, since both are saved whichever is chosen.
  std::vector<QString> texts = {s.url, s.user, s.calendar};
  texts.insert(texts.end(), s.objectCalendars.begin(), s.objectCalendars.end());
  for (const QString& text : texts)
    for (const QChar c : text)
      if (c.unicode() < 0x20 || c.unicode() == 0x7F)
        return QStringLiteral("Steuerzeichen sind in URL, Benutzer und Kalender nicht erlaubt.");
  if (s.user.isEmpty()) return QStringLiteral("Geben Sie den Benutzernamen an.");
  if (s.perObject && s.pairings().empty())
    return QStringLiteral("Geben Sie mindestens einem Terminobjekt einen Kalender.");
  if (s.minutes < 0) return QStringLiteral("Die Minuten dürfen nicht negativ sein.");
  return {};
}

QString syncSettingsFile() {
  return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
         QStringLiteral("/orbilo/synchronisation.ini");
}

std::optional<SyncSettings> loadSyncSettings(const QString& dataFile) {
  QSettings file(syncSettingsFile(), QSettings::IniFormat);
  file.beginGroup(groupOf(dataFile));
  // saveSyncSettings always writes "url", so its absence means that nothing was saved for this
  // file.
  if (!file.contains(QStringLiteral("url"))) return std::nullopt;
  SyncSettings s;
  s.url = file.value(QStringLiteral("url")).toString();
  s.user = file.value(QStringLiteral("benutzer")).toString();
  // A missing, unreadable or negative number becomes 0, which turns the periodic sync off.
  s.minutes = std::max(0, file.value(QStringLiteral("minuten"), 0).toInt());
  s.perObject = file.value(QStringLiteral("jeObjekt"), false).toBool();
  s.calendar = file.value(QStringLiteral("kalender")).toString();
  for (std::size_t i = 0; i < s.objectCalendars.size(); ++i)
    s.objectCalendars[i] = file.value(objectKey(static_cast<int>(i))).toString();
  return s;
}

bool saveSyncSettings(const QString& dataFile, const SyncSettings& s) {
  const QString path = syncSettingsFile();
  // Succeeds also when the directory is there already.
  if (!QDir().mkpath(QFileInfo(path).absolutePath())) return false;
  QSettings file(path, QSettings::IniFormat);
  file.beginGroup(groupOf(dataFile));
  file.remove(QString());
  file.setValue(QStringLiteral("datei"), QFileInfo(dataFile).absoluteFilePath());
  file.setValue(QStringLiteral("url"), s.url);
  file.setValue(QStringLiteral("benutzer"), s.user);
  file.setValue(QStringLiteral("minuten"), s.minutes);
  file.setValue(QStringLiteral("jeObjekt"), s.perObject);
  file.setValue(QStringLiteral("kalender"), s.calendar);
  for (std::size_t i = 0; i < s.objectCalendars.size(); ++i)
    file.setValue(objectKey(static_cast<int>(i)), s.objectCalendars[i]);
  file.endGroup();
  // Writes to disk now, so that the status below tells whether the writing worked; otherwise it
  // would happen after the result was decided.
  file.sync();
  return file.status() == QSettings::NoError;
}

}  // namespace orbilo::planner
