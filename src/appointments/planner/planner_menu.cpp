/*
 * Builds the planner's menu bar from one flat table and finds its actions again by command id.
 * buildPlannerMenu walks the table with a stack of open popups, and addItem puts the id on each
 * action. menuAction looks actions up by that id, and the two mark functions go through it, so the
 * bar has to be built before marks are read or set. Nothing here connects an action to its
 * command.
 */
#include "appointments/planner/planner_menu.h"

#include <QAction>
#include <QKeySequence>
#include <QMenu>
#include <QMenuBar>
#include <array>
#include <vector>

#include "appointments/planner/planner_ids.h"
#include "platform/qt/autostart.h"
#include "platform/qt/control_id.h"

namespace orbilo::planner {

namespace {

// Popup and EndPopup work like brackets and must pair up. Items, checks and separators have to
// stand between them, because they are added to the innermost open popup.
enum class Entry { Popup, EndPopup, Item, Check, Separator };

struct MenuLine {
  Entry entry;
  // Read for Item and Check lines only; the other kinds carry 0.
  int id;
  const char* text;
  const char* keys = "";  // shortcut in portable text, shown in the menu's shortcut column
};

// The menu as the user sees it, top to bottom. Texts keep their "&" mnemonics.
// The shortcuts are listed on the help page "Bedienung ohne Maus" (tastatur.html).
constexpr std::array kMenu{
    MenuLine{Entry::Popup, 0, "&Datei"},
    MenuLine{Entry::Item, kCmdOpenFile, "&Datei öffnen / neu", "Ctrl+O"},
    MenuLine{Entry::Item, kCmdPrint, "&Termine drucken", "Ctrl+P"},
    MenuLine{Entry::Separator, 0, ""},
    MenuLine{Entry::Item, kCmdAddressExport, "&Adressen Steuerdatei"},
    MenuLine{Entry::Separator, 0, ""},
    MenuLine{Entry::Item, kCmdExportIcs, "&Exportieren (iCalendar)…"},
    MenuLine{Entry::Item, kCmdImportIcs, "&Importieren (iCalendar)…"},
    MenuLine{Entry::Item, kCmdSync, "&Synchronisieren…"},
    MenuLine{Entry::Item, kCmdSyncSettings, "Synchronisation ein&richten…"},
    MenuLine{Entry::Separator, 0, ""},
    MenuLine{Entry::Item, kCmdQuit, "&Beenden", "Ctrl+Q"},
    MenuLine{Entry::EndPopup, 0, ""},

    MenuLine{Entry::Popup, 0, "&Termine"},
    MenuLine{Entry::Item, kCmdObjects, "&Terminobjekte"},
    MenuLine{Entry::Item, kCmdFixedAppointments, "&Feste Termine"},
    MenuLine{Entry::Item, kCmdTimeDivision, "&Zeiteinteilung"},
    MenuLine{Entry::Separator, 0, ""},
    MenuLine{Entry::Item, kCmdAddresses, "&Adressen"},
    MenuLine{Entry::EndPopup, 0, ""},

    MenuLine{Entry::Popup, 0, "&Ansicht"},
    MenuLine{Entry::Item, kCmdMonthCalendar, "&Monatskalender", "Ctrl+M"},
    MenuLine{Entry::Item, kCmdYearCalendar, "&Jahreskalender", "Ctrl+J"},
    MenuLine{Entry::Item, kCmdOverviewMenu, "&Grafische Übersicht", "Ctrl+G"},
    MenuLine{Entry::Item, kCmdHolidays, "&Feiertage"},
    MenuLine{Entry::Separator, 0, ""},
    MenuLine{Entry::Item, kCmdColours, "Fa&rben"},  // F is Feiertage's
    MenuLine{Entry::EndPopup, 0, ""},

    MenuLine{Entry::Popup, 0, "&Optionen"},
    MenuLine{Entry::Check, kCmdAlarmOn, "Alarm ein"},
    MenuLine{Entry::Check, kCmdAlarmOff, "Alarm aus"},
    MenuLine{Entry::Separator, 0, ""},
    MenuLine{Entry::Popup, 0, "T&erminsuche"},
    MenuLine{Entry::Check, kCmdSearchOn, "Ein"},
    MenuLine{Entry::Check, kCmdSearchOff, "Aus"},
    MenuLine{Entry::EndPopup, 0, ""},
    MenuLine{Entry::Check, kCmdAllSlots, "&Alle Zeiten anzeigen"},
    MenuLine{Entry::Check, kCmdIsoWeeks, "&Kalenderwochen nach ISO 8601"},
    MenuLine{Entry::Check, kCmdStartAtLogin, "Beim Anmelden &starten"},
    MenuLine{Entry::Popup, 0, "&Breite der Grafik"},
    MenuLine{Entry::Check, kCmdWidth2, "&2 Zeichen"},
    MenuLine{Entry::Check, kCmdWidth2 + 1, "&3 Zeichen"},
    MenuLine{Entry::Check, kCmdWidth2 + 2, "&4 Zeichen"},
    MenuLine{Entry::Check, kCmdWidth2 + 3, "&5 Zeichen"},
    MenuLine{Entry::Check, kCmdWidth2 + 4, "&6 Zeichen"},
    MenuLine{Entry::Check, kCmdWidth2 + 5, "&7 Zeichen"},
    MenuLine{Entry::Check, kCmdWidth2 + 6, "&8 Zeichen"},
    MenuLine{Entry::EndPopup, 0, ""},
    MenuLine{Entry::EndPopup, 0, ""},

    MenuLine{Entry::Popup, 0, "&Hilfe"},
    MenuLine{Entry::Item, kCmdHelp, "&Terminplaner", "F1"},
    MenuLine{Entry::Separator, 0, ""},
    MenuLine{Entry::Item, kCmdInfo, "&Info"},
    MenuLine{Entry::EndPopup, 0, ""},
};

// The menu owns the new action; the returned pointer is only borrowed.
QAction* addItem(QMenu& menu, const MenuLine& line) {
  QAction* action = menu.addAction(QString::fromUtf8(line.text));
  platform::setControlId(action, line.id);
  // A checkable action flips its own mark when clicked, before triggered is emitted, so a handler
  // already sees the new state.
  action->setCheckable(line.entry == Entry::Check);
  // Portable text keeps "Ctrl+O" readable to Qt whatever the interface language calls the key. An
  // empty string leaves the action without a shortcut.
  if (*line.keys)
    action->setShortcut(QKeySequence(QString::fromLatin1(line.keys), QKeySequence::PortableText));
  return action;
}

}  // namespace

// Appends to the bar without clearing it, so a second call on the same bar would add every menu
// again.
void buildPlannerMenu(QMenuBar& bar) {
  // The popups still open, innermost last. "Terminsuche" is pushed while "Optionen" is open and
  // becomes its submenu; its EndPopup pops it, so "Alle Zeiten anzeigen" lands in "Optionen"
  // again. The bar and the menus own the popups, not this vector.
  std::vector<QMenu*> open;
  for (const MenuLine& line : kMenu) {
    switch (line.entry) {
      case Entry::Popup: {
        const QString title = QString::fromUtf8(line.text);
        open.push_back(open.empty() ? bar.addMenu(title) : open.back()->addMenu(title));
        break;
      }
      case Entry::EndPopup: open.pop_back(); break;
      case Entry::Separator: open.back()->addSeparator(); break;
      case Entry::Item:
      case Entry::Check: {
        QAction* action = addItem(*open.back(), line);
        // Kept in the autostart entry itself, not in the settings block.
        if (line.id == kCmdStartAtLogin) action->setChecked(platform::isStartedAtLogin());
        break;
      }
    }
  }
}

QAction* menuAction(const QObject& bar, int id) { return platform::control<QAction>(&bar, id); }

// False means either unchecked or that no action with this id was found.
bool isMenuChecked(const QObject& bar, int id) {
  const QAction* action = menuAction(bar, id);
  return action && action->isChecked();
}

// Marks are independent, as no action group ties them: for a pair such as "Alarm ein" and "Alarm
// aus" the caller has to set one and clear the other. Setting a mark emits toggled when it
// changes, but not triggered.
void setMenuChecked(const QObject& bar, int id, bool checked) {
  if (QAction* action = menuAction(bar, id)) action->setChecked(checked);
}

}  // namespace orbilo::planner
