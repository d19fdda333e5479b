#pragma once
// Where a planner row's label, picture and text go, and which picture and
// colour it has. Kept apart from the painting so tests can check positions
// and texts without a screen.
//
//   | label "12.00" | ½ char | picture | 1 char | text ........ (elided…) |
//   ^ left edge     ^ w                        ^ w + b
//
// w is the width of "12.00" in the list's font, or of "Thema" where that is
// wider (the fixed-appointment list uses an indent of 1 instead, it has no
// labels); b is the picture's width
// plus one character. An empty slot keeps the picture's place blank, so the
// texts of all rows start in one column. The text is cut with an ellipsis
// where it would run past the row's right edge: a row never paints over its
// neighbour.

#include <QRect>
#include <QString>

class QFontMetrics;

namespace orbilo::planner {

// The row picture's name for a row kind; empty for 0 and unknown kinds.
[[nodiscard]] QString rowBitmapName(int rowKind);

// What the kind's picture says, in German words ("wichtig, Notiz",
// "fester Termin", "Geburtstag"); empty for 0 and unknown kinds.
[[nodiscard]] QString rowKindWords(int rowKind);

// The row as a screen reader speaks it: the text it shows, then the words of
// its picture ("11.00 Familie Weiß, Impfung, wichtig").
[[nodiscard]] QString spokenRow(const QString& shown, int rowKind);

// Topics and notes on the topic are drawn blue, everything else black.
[[nodiscard]] bool isBlueRow(int rowKind);

enum class RowIndent { TimeLabel, One };

struct RowLayout {
  QRect labelRect;   // empty for birthday rows, which show no label
  QRect bitmapRect;  // empty when the kind has no picture
  QRect textRect;
  QString text;  // the row's text, elided to fit textRect
};

[[nodiscard]] RowLayout layoutRow(const QFontMetrics& metrics, const QRect& itemRect, int rowKind,
                                  const QString& text, RowIndent indent);

// Height of one row: the taller of a text line and a picture, plus a margin.
[[nodiscard]] int rowHeight(const QFontMetrics& metrics);

}  // namespace orbilo::planner
