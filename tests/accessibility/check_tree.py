#!/usr/bin/python3
"""Walks the planner's accessible tree as a screen reader sees it (AT-SPI)
and fails on what such a user would meet:

  - a focusable control without a name, or with the name of another
    focusable control of the same window (menus are their own context and
    are left out);
  - a planner row whose picture says something its spoken text does not
    (every row with an appointment names its priority, "Alarm", "Notiz",
    "fester Termin", "Geburtstag" or "Thema");
  - a month or year calendar that does not expose its days: one list item
    per day, named like "Montag, 4. Januar 2027, 3 Termine", the planner's
    day selected, today saying how many appointments it holds (the demo
    file has some today) and every count in good German ("1 Termin",
    "2 Termine");

  - a window with the role "filler", which a screen reader does not
    announce as a window;
  - a graphic overview without its cells named by day.

Usage: check_tree.py  (the planner runs on the AT-SPI bus of this session)
       check_tree.py --dialog TITLE
With --dialog only the window titled TITLE (opened by --show-dialog) is
checked.
Exit 0 when all holds, 1 with each fault on stderr, 77 when the planner never
appeared on the bus.
"""
import argparse
import re
import sys
import time

import pyatspi

MARKERS = ("normal", "wichtig", "wichtiger", "sehr wichtig", "Alarm", "Notiz", "fester Termin",
           "Geburtstag", "Thema")
MENU_ROLES = {pyatspi.ROLE_MENU, pyatspi.ROLE_MENU_ITEM, pyatspi.ROLE_MENU_BAR, pyatspi.ROLE_POPUP_MENU,
              pyatspi.ROLE_CHECK_MENU_ITEM, pyatspi.ROLE_RADIO_MENU_ITEM}
# Parts of a control that are no control of their own: a combo box's list.
PART_ROLES = {pyatspi.ROLE_LIST_ITEM, pyatspi.ROLE_TABLE_CELL}


def find_app(name, seconds=20):
    end = time.time() + seconds
    while time.time() < end:
        desktop = pyatspi.Registry.getDesktop(0)
        for i in range(desktop.childCount):
            app = desktop.getChildAtIndex(i)
            if app is not None and app.name == name:
                return app
        time.sleep(0.2)
    return None


def children(node):
    for i in range(node.childCount):
        child = node.getChildAtIndex(i)
        if child is not None:
            yield child


def spoken_name(node):
    """What a screen reader says a control is called. Qt names a combo box
    on Linux by its current value and says what it is through its label
    (labelled-by) and its description, so all three count."""
    if node.getRole() != pyatspi.ROLE_COMBO_BOX:
        return node.name
    parts = []
    for relation in node.getRelationSet():
        if relation.getRelationType() == pyatspi.RELATION_LABELLED_BY:
            parts += [relation.getTarget(i).name for i in range(relation.getNTargets())]
    parts += [node.description, node.name]
    return ", ".join(part for part in parts if part)


def focusable_controls(window):
    """(role, name) of every focusable control below window, menus left out."""
    found = []

    def walk(node):
        role = node.getRole()
        if role in MENU_ROLES:
            return
        states = node.getState()
        if (states.contains(pyatspi.STATE_FOCUSABLE) and states.contains(pyatspi.STATE_SHOWING)
                and role not in PART_ROLES):
            found.append((node.getRoleName(), spoken_name(node)))
        if role == pyatspi.ROLE_COMBO_BOX:
            return  # its list is a part of it
        for child in children(node):
            walk(child)

    walk(window)
    return found


def window_faults(window):
    faults = []
    if window.getRole() == pyatspi.ROLE_FILLER:
        faults.append(f"„{window.name}“: Fenster mit der Rolle „filler“")
    controls = focusable_controls(window)
    names = [name for _, name in controls]
    for role, name in controls:
        if not name.strip():
            faults.append(f"„{window.name}“: {role} ohne Namen")
        elif names.count(name) > 1:
            faults.append(f"„{window.name}“: {role} „{name}“ heißt wie ein anderes Steuerelement")
    return sorted(set(faults))


def row_faults(window):
    faults = []
    lists = []

    def walk(node):
        if node.getRole() in (pyatspi.ROLE_LIST, pyatspi.ROLE_LIST_BOX) and node.name == "Termine des Tages":
            lists.append(node)
        for child in children(node):
            walk(child)

    walk(window)
    if not lists:
        return ["die Liste „Termine des Tages“ fehlt"]
    rows = [row.name for row in children(lists[0])]
    if not rows:
        return ["die Liste „Termine des Tages“ zeigt keine Zeile"]
    for text in rows:
        label, _, rest = text.partition(" ")
        shows_something = rest.strip() != "" or not label[:1].isdigit()
        if shows_something and not any(marker in text for marker in MARKERS):
            faults.append(f"Zeile „{text}“ sagt nicht, was ihr Bild zeigt")
    return faults


DAY_NAME = re.compile(r"^(Montag|Dienstag|Mittwoch|Donnerstag|Freitag|Samstag|Sonntag), \d{1,2}\. "
                      r"(Januar|Februar|März|April|Mai|Juni|Juli|August|September|Oktober|November|Dezember) "
                      r"\d{4}(, .+)?$")


COUNT = re.compile(r", (\d+) (Termine?)(,|$)")


def day_faults(calendar, cells, fewest, most):
    """What is wrong with the day cells of a calendar: their number, their
    names, the selected day, and what they say of the appointments."""
    faults = []
    if not fewest <= len(cells) <= most:
        faults.append(f"der {calendar} zeigt {len(cells)} Tage")
    for cell in cells:
        if not DAY_NAME.match(cell.name):
            faults.append(f"Tag „{cell.name}“ ist nicht wie ein Tag benannt")
        count = COUNT.search(cell.name)
        if count and (int(count.group(1)) == 1) != (count.group(2) == "Termin"):
            faults.append(f"Tag „{cell.name}“: „{count.group(1)} {count.group(2)}“")
        if count and int(count.group(1)) == 0:
            faults.append(f"Tag „{cell.name}“ nennt 0 Termine")
    selected = [c.name for c in cells if c.getState().contains(pyatspi.STATE_SELECTED)]
    today = [c.name for c in cells if c.name.endswith(", heute")]
    busy = sum(1 for c in cells if COUNT.search(c.name))
    print(f"check_tree: {calendar} mit {len(cells)} Tagen, {busy} mit Terminen, gewählt: {', '.join(selected)}")
    if len(selected) != 1:
        faults.append(f"im {calendar} sind {len(selected)} Tage gewählt statt des Planertages")
    if len(today) != 1:
        faults.append(f"im {calendar} ist {len(today)}-mal heute")
    elif not COUNT.search(today[0]):
        faults.append(f"im {calendar} sagt heute nicht, wie viele Termine: „{today[0]}“")
    return faults


def find_named(window, name):
    found = []

    def walk(node):
        if node.name == name:
            found.append(node)
        for child in children(node):
            walk(child)

    walk(window)
    return found[0] if found else None


def month_faults(windows):
    for window in windows:
        days = find_named(window, "Tage des Monats")
        if days is not None:
            return day_faults("Monatskalender", list(children(days)), 28, 31)
    return ["der Monatskalender zeigt keine Tage („Tage des Monats“ fehlt)"]


def year_faults(window):
    days = find_named(window, "Tage des Jahres")
    if days is None:
        return ["der Jahreskalender zeigt keine Tage („Tage des Jahres“ fehlt)"]
    return day_faults("Jahreskalender", list(children(days)), 365, 366)


def find_window(app, title, seconds=20):
    end = time.time() + seconds
    while time.time() < end:
        for window in children(app):
            if window.name.startswith(title) and window.getState().contains(pyatspi.STATE_SHOWING):
                return window
        time.sleep(0.2)
    return None


# Painted windows and the list of cells each exposes.
CELL_LISTS = {"Grafische Übersicht": "Tage und Zeitabschnitte"}


def cell_faults(window, list_name):
    cells_list = find_named(window, list_name)
    if cells_list is None:
        return [f"„{window.name}“ zeigt keine Zellen („{list_name}“ fehlt)"]
    cells = list(children(cells_list))
    bad = [cell.name for cell in cells if not DAY_NAME.match(cell.name)]
    faults = [f"„{list_name}“: Zelle „{name}“ ist nicht wie ein Tag benannt" for name in bad[:3]]
    if not cells:
        faults.append(f"„{list_name}“ hat keine Zellen")
    return faults


def dialog_faults(app, title):
    window = find_window(app, title)
    if window is None:
        return [f"das Fenster „{title}“ erscheint nicht"]
    print(f"check_tree: „{window.name}“ geprüft, {len(focusable_controls(window))} Steuerelemente")
    faults = window_faults(window)
    for painted, list_name in CELL_LISTS.items():
        if window.name.startswith(painted):
            faults += cell_faults(window, list_name)
    if window.name.startswith("Jahreskalender"):
        faults += year_faults(window)
    return faults


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--dialog")
    args = parser.parse_args()
    app = find_app("orbilo")
    if app is None:
        print("check_tree: der Planer erscheint nicht auf dem Accessibility-Bus", file=sys.stderr)
        return 77
    if args.dialog:
        faults = dialog_faults(app, args.dialog)
        for fault in faults:
            print("check_tree: " + fault, file=sys.stderr)
        return 1 if faults else 0
    faults = []
    planner = None
    for window in children(app):
        faults += window_faults(window)
        if window.name.startswith("Orbilo"):
            planner = window
    if planner is None:
        faults.append("das Planerfenster fehlt")
    else:
        faults += row_faults(planner)
    faults += month_faults(list(children(app)))
    for fault in faults:
        print("check_tree: " + fault, file=sys.stderr)
    print(f"check_tree: {len(list(children(app)))} Fenster geprüft, {len(faults)} Fehler")
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
