#pragma once
// What a screen reader gets of a painted calendar: the canvas as a list of
// its day cells, each with a spoken name ("Freitag, 1. Januar 2027,
// Feiertag Neujahr, 3 Termine"), its place on screen, and whether it is the
// planner's day (selected) and the keyboard's day (focused).
//
// The canvas paints its cells itself, so Qt knows nothing of them: the
// factory installed by installCanvasAccessibility gives every PaintCanvas
// that has a cell source this interface. The cells are asked for afresh on
// every question, so a repaint never leaves the reader with stale days.

#include <QRect>
#include <QString>
#include <functional>
#include <vector>

class QWidget;

namespace orbilo::views {

struct AccessibleCell {
  QRect rect;  // in the canvas's coordinates
  QString name;
  bool selected = false;
  bool focused = false;
};

using CellSource = std::function<std::vector<AccessibleCell>()>;

// Once at start-up (and in tests that ask the accessible tree).
void installCanvasAccessibility();

// A painted widget that is no PaintCanvas (the overview's viewport) exposes
// its cells the same way; a cell counts as focused while focusOwner has the
// focus (a scroll area keeps it for its viewport). The source lives as long
// as painted.
void exposeCells(QWidget& painted, const QWidget& focusOwner, CellSource source);

}  // namespace orbilo::views
