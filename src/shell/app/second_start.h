#pragma once
// A start of the planner that did not get the per-user lock: it hands its
// work to the running planner and ends.
//
// With a file on the command line the running planner is asked to open it
// (with the questions "Termindatei" asks); without one, to come to the
// front. When the holder does not answer (it runs in another session, on
// another display, or hangs), the user is told once who holds the lock,
// and the start ends without opening a single store: a second planner on
// the same files would only meet refusals.

#include <QString>
#include <string>

namespace orbilo::platform {
class InstanceLock;
class MessageBoxes;
}  // namespace orbilo::platform

namespace orbilo::shell {

// %1: who holds the lock ("Prozess 4711 auf buero-pc"), %2: the lock file.
inline const QString kRunningElsewhere = QStringLiteral(
    "Orbilo läuft bereits (%1), aber nicht in dieser Sitzung, oder es antwortet nicht.\n\n"
    "Es kann nur ein Orbilo je Benutzer laufen: beenden Sie zuerst das andere.\n\n"
    "Sperrdatei: %2");

// Returns true when the running planner took the request; otherwise the
// message has been shown (and written to stderr).
bool handOverToRunning(const platform::InstanceLock& lock, const std::string& file,
                       platform::MessageBoxes& boxes);

}  // namespace orbilo::shell
