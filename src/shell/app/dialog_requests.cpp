/*
 * Turns dialog names into planner commands and reports on standard output when a named dialog is
 * visible. The lookup returns a number and opens nothing itself; the report polls the top-level
 * windows by timer, and writes at most one line per call.
 */
#include "shell/app/dialog_requests.h"

#include <QApplication>
#include <QString>
#include <QTimer>
#include <QWidget>
#include <array>
#include <cstdio>

namespace orbilo::shell {

namespace {

struct DialogCommand {
  const char* templateName;
  int command;
};

// One line per dialog reachable from the planner.
constexpr std::array kDialogs{
    DialogCommand{"INFO", 109},
    DialogCommand{"OPENFILE", 100},
    DialogCommand{"TERMINBOXEN", 102},
    DialogCommand{"ZEITRAUM", 271},
    DialogCommand{"PALETTEDLG", 410},
    DialogCommand{"TERMINEINGABE", 259},
    DialogCommand{"FESTE_TERMINE", 101},
    DialogCommand{"DRUCK1", 103},
    DialogCommand{"ADRESSENDB", 296},
    DialogCommand{"STEUERDATEI", 500},
    DialogCommand{"FEIERTAGE", 438},
    DialogCommand{"MONATSKALENDER", 602},
    DialogCommand{"JAHRESKALENDER", 601},
    DialogCommand{"GRAFIK", 600},
    // The calendar sync: its settings, and a sync from the menu with its
    // progress box and then its report.
    DialogCommand{"SYNCHRONISATION", 193},
    DialogCommand{"SYNCFORTSCHRITT", 192},
    DialogCommand{"SYNCBERICHT", 192},
};

}  // namespace

std::optional<int> commandForDialog(std::string_view templateName) {
  const QString wanted = QString::fromUtf8(templateName.data(), static_cast<qsizetype>(templateName.size()));
  for (const DialogCommand& d : kDialogs)
    if (wanted.compare(QLatin1String(d.templateName), Qt::CaseInsensitive) == 0) return d.command;
  return std::nullopt;
}

bool isWindowOfDialog(const QWidget& window, const QString& name) {
  const QString own = window.objectName();
  // An unnamed window would otherwise match an empty name or one that starts with an underscore.
  if (own.isEmpty()) return false;
  if (name.compare(own, Qt::CaseInsensitive) == 0) return true;
  // The size test keeps at() in range. For a window ALARMLISTE, index 10 of ALARMLISTE_NACHHOLEN
  // is the underscore, so it matches; ALARMLISTEN does not.
  return name.size() > own.size() && name.at(own.size()) == QLatin1Char('_') &&
         name.startsWith(own, Qt::CaseInsensitive);
}

void reportWhenShown(const QString& name, QObject* context) {
  auto* poll = new QTimer(context);
  QObject::connect(poll, &QTimer::timeout, poll, [poll, name] {
    for (const QWidget* window : QApplication::topLevelWidgets()) {
      if (!window->isVisible() || !isWindowOfDialog(*window, name)) continue;
      std::printf("orbilo: Dialog %s gezeigt\n", name.toUpper().toUtf8().constData());
      // Output to a pipe is buffered, so without the flush a waiting script would not see the line
      // in time.
      std::fflush(stdout);
      // Deletion waits for the event loop because the timer is still emitting the signal handled
      // here.
      poll->deleteLater();
      return;
    }
  });
  poll->start(100);
}

}  // namespace orbilo::shell
