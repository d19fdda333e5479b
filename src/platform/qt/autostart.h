#pragma once
// "Beim Anmelden starten": an XDG autostart entry that starts the planner
// when the user logs in, so alarms come without the user remembering to
// start it. The entry itself is where the choice is kept: the 282-byte
// settings block keeps its bits as they are.
//
//   $XDG_CONFIG_HOME/autostart/de.orbilo.Orbilo.desktop
//
// The entry starts the program given without the Info box (it would hold
// the start, and with it the alarm timer, until someone closes it). An
// entry the desktop has switched off (Hidden=true) counts as off.

#include <QString>

namespace orbilo::platform {

inline const QString kAutostartFileName = QStringLiteral("de.orbilo.Orbilo.desktop");

// Where the entry goes.
[[nodiscard]] QString autostartEntryPath();
// The entry's text for the program at `programPath`.
[[nodiscard]] QString autostartEntryText(const QString& programPath);
// True when the entry exists and is not hidden.
[[nodiscard]] bool isStartedAtLogin();
// Writes (on) or removes (off) the entry. False when the file could not be
// written or removed; nothing else is touched.
[[nodiscard]] bool setStartAtLogin(bool on, const QString& programPath);

}  // namespace orbilo::platform
