/*
 * Builds a menu bar from a flat table in which Popup and EndPopup lines bracket the items between
 * them, and finds an action again by its id to read its check mark.
 */
#include "views/calendars/calendar_menu.h"

#include <QAction>
#include <QKeySequence>
#include <QMenu>
#include <QMenuBar>
#include <vector>

#include "platform/qt/control_id.h"

namespace orbilo::views {

QMenuBar* buildCalendarMenu(QWidget* window, std::initializer_list<CalendarMenuLine> lines,
                            const std::function<void(int)>& run) {
  auto* bar = new QMenuBar(window);
  // Items go to the popup at the back, so a table needs a Popup before its first item and before
  // each EndPopup.
  std::vector<QMenu*> open;
  for (const CalendarMenuLine& line : lines) {
    switch (line.kind) {
      case CalendarMenuLine::Popup: open.push_back(bar->addMenu(QString::fromUtf8(line.text))); break;
      case CalendarMenuLine::EndPopup: open.pop_back(); break;
      case CalendarMenuLine::Item:
      case CalendarMenuLine::Check: {
        QAction* action = open.back()->addAction(QString::fromUtf8(line.text));
        platform::setControlId(action, line.id);
        action->setCheckable(line.kind == CalendarMenuLine::Check);
        if (*line.keys)
          action->setShortcut(QKeySequence(QString::fromLatin1(line.keys), QKeySequence::PortableText));
        // Copied, since the table line may be gone when the action fires.
        const int id = line.id;
        QObject::connect(action, &QAction::triggered, window, [run, id] { run(id); });
        break;
      }
    }
  }
  return bar;
}

bool isCalendarItemChecked(const QWidget* window, int id) {
  const QAction* action = platform::control<QAction>(window, id);
  // An id without an action counts as unchecked.
  return action && action->isChecked();
}

}  // namespace orbilo::views
