/*
 * Draws the month and the year calendar from a finished layout and a CalendarLook. Both go through
 * a day in the same order: ground, today's frame, busy dot, keyboard frame, then text, so later
 * strokes lie over earlier ones. One ink is chosen per cell and shared by dot, keyboard frame and
 * digits. The marking helpers decide for themselves whether their mark applies to the day, and
 * they save and restore the painter around their own pen and brush. The geometry functions compute
 * where a mark goes without needing a painter.
 */
#include "views/calendars/calendar_painters.h"

#include <QPainter>
#include <algorithm>

#include "calendar/date_tables.h"
#include "views/colours/readable_ink.h"

namespace orbilo::views {

namespace {

// Passes width and height, not two corners: QRect's corner constructor counts the last pixel as
// inside.
QRect toQRect(const CellRect& r) { return QRect(r.left, r.top, r.width(), r.height()); }
QString latin1(std::string_view text) {
  return QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size()));
}
// The enum's value is the index, so its order must match the array's; operator[] does not check
// the range.
QColor colourOf(const CalendarLook& look, const CalendarDay& day) {
  return look.dayColours[static_cast<std::size_t>(day.colour)];
}

bool isToday(const CalendarLook& look, const CalendarDay& day) { return look.today && *look.today == day; }

// `inset`: 2 in the month calendar's roomy cells; 1 in the year calendar,
// whose cells are one text line high and whose weekday the frame must not cut.
void frameToday(QPainter& painter, const CalendarLook& look, const CalendarDay& day, const QRect& rect,
                int inset) {
  if (!isToday(look, day)) return;
  painter.save();
  painter.setPen(QPen(kTodayFrame, 2));
  painter.setBrush(Qt::NoBrush);
  // The two-pixel pen reaches one pixel to either side of its path. A cell from 0 to 40 with inset
  // 2 gets a path from 2 to 38, so the ink stays within the cell.
  painter.drawRect(rect.adjusted(inset, inset, -inset, -inset));
  painter.restore();
}

// Dotted, two pixels wide, in the ink of the cell's digits: it reads on every
// day colour and is not mistaken for today's solid blue frame.
void frameKeyboardDay(QPainter& painter, const CalendarLook& look, const CalendarDay& day,
                      const KeyboardFrame& frame, const QColor& ink) {
  // Compares the date alone: the keyboard's day is a plain date, while the cell's day also carries
  // colour and holiday.
  if (!look.keyboardDay || *look.keyboardDay != day.date()) return;
  painter.save();
  // Flat caps keep the dots apart; QPen's default square caps would lengthen them into the gaps.
  painter.setPen(QPen(ink, frame.width, Qt::DotLine, Qt::FlatCap));
  painter.setBrush(Qt::NoBrush);
  painter.drawRect(toQRect(frame.rect));
  painter.restore();
}

void markBusy(QPainter& painter, const CalendarLook& look, const CalendarDay& day, const CellRect& mark,
              const QColor& ink) {
  if (!look.busyDays || !look.busyDays->contains(day)) return;
  painter.save();
  // Smooths the round dot alone; the restore below keeps the straight frames crisp.
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setPen(Qt::NoPen);
  painter.setBrush(ink);
  painter.drawEllipse(toQRect(mark));
  painter.restore();
}

}  // namespace

CellRect monthBusyMark(const CellRect& cell) {
  // An eighth of the shorter side, held between 5 and 10. A cell 80 wide and 60 high gives 60 / 8
  // = 7; with right 80 and bottom 60 the dot spans 68 to 75 across and 48 to 55 down.
  const int d = std::clamp(std::min(cell.width(), cell.height()) / 8, 5, 10);
  constexpr int kInset = 5;
  return CellRect{cell.right - kInset - d, cell.bottom - kInset - d, cell.right - kInset,
                  cell.bottom - kInset};
}

CellRect yearBusyMark(const CellRect& cell) {
  // A cell 20 high gives a dot of 4, one 12 high gives 2, raised to 3.
  const int d = std::clamp(cell.height() / 5, 3, 6);
  const int top = cell.centreY() - d / 2;
  return CellRect{cell.right - 2 - d, top, cell.right - 2, top + d};
}

KeyboardFrame monthKeyboardFrame(const CellRect& cell, bool today) {
  // Today's frame, inset 2, inks up to 3 pixels deep; a two-pixel line at 6 begins at 5 and leaves
  // a gap between them.
  const int inset = today ? 6 : 3;
  return {CellRect{cell.left + inset, cell.top + inset, cell.right - inset, cell.bottom - inset}, 2};
}

KeyboardFrame yearKeyboardFrame(const CellRect& cell, bool today) {
  if (today) return {CellRect{cell.left + 3, cell.top + 3, cell.right - 3, cell.bottom - 3}, 1};
  return {CellRect{cell.left + 1, cell.top + 1, cell.right - 1, cell.bottom - 1}, 2};
}

QColor textColourOn(const QColor& background) { return inkOn(background); }

void paintMonth(QPainter& painter, const MonthLayout& layout, const CalendarLook& look) {
  painter.setPen(look.ink);
  for (int i = 0; i < 7; ++i)
    painter.drawText(toQRect(layout.weekdayHeaders[static_cast<std::size_t>(i)]),
                     Qt::AlignLeft | Qt::AlignBottom | Qt::TextSingleLine | Qt::TextDontClip,
                     latin1(calendar::weekdayNames[static_cast<std::size_t>(i)]).trimmed());
  for (const WeekLabel& label : layout.weekLabels)
    painter.drawText(toQRect(label.rect), Qt::AlignLeft | Qt::AlignTop | Qt::TextDontClip,
                     QString::fromStdString(label.text));

  const QBrush hatch(Qt::red, Qt::DiagCrossPattern);
  for (const MonthDayCell& cell : layout.days) {
    const QRect rect = toQRect(cell.rect);
    const bool selected = look.plannerDay && *look.plannerDay == cell.day;
    // Set anew for each cell, because the one before left the pen in its own ink.
    painter.setPen(Qt::black);
    painter.setBrush(selected ? hatch : QBrush(colourOf(look, cell.day)));
    painter.drawRect(rect);
    frameToday(painter, look, cell.day, rect, 2);
    // The planner's day is hatched over the canvas, not filled: its digits stand on the canvas.
    const QColor ink = selected ? look.ink : textColourOn(colourOf(look, cell.day));
    markBusy(painter, look, cell.day, monthBusyMark(cell.rect), ink);
    frameKeyboardDay(painter, look, cell.day, monthKeyboardFrame(cell.rect, isToday(look, cell.day)), ink);
    painter.setPen(ink);
    // The texts share this rectangle and keep apart by alignment: day number top left, day of the
    // year top right, holiday name bottom left.
    const QRect text = rect.adjusted(3, 1, -3, -1);
    if (look.showHolidayNames && cell.day.colour == DayColour::Holiday)
      painter.drawText(text, Qt::AlignLeft | Qt::AlignBottom | Qt::TextSingleLine | Qt::TextDontClip,
                       latin1(cell.day.holidayName));
    painter.drawText(text, Qt::AlignLeft | Qt::AlignTop | Qt::TextDontClip, QString::number(cell.day.day));
    if (look.showDayOfYear)
      painter.drawText(text, Qt::AlignRight | Qt::AlignTop | Qt::TextDontClip,
                       QString::number(cell.day.dayOfYear));
  }
  // Keeps the last cell's fill from colouring shapes the caller draws next; the pen is not reset.
  painter.setBrush(Qt::NoBrush);
}

void paintYear(QPainter& painter, const YearLayout& layout, const CalendarLook& look) {
  painter.setPen(look.ink);
  painter.drawText(toQRect(layout.yearRect), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextDontClip,
                   QString::fromStdString(layout.yearText));
  for (int d = 0; d < static_cast<int>(layout.dayNumberRects.size()); ++d)
    painter.drawText(toQRect(layout.dayNumberRects[static_cast<std::size_t>(d)]),
                     Qt::AlignCenter | Qt::TextDontClip, QString::number(d + 1));
  // The labels still use the pen set at the top, so they must be drawn before the day cells change
  // it.
  for (const YearMonthRow& row : layout.rows) {
    QString label = QString::fromStdString(row.monthLabel);
    if (!row.yearChange.empty()) label += QLatin1Char(' ') + QString::fromStdString(row.yearChange);
    painter.drawText(toQRect(row.labelRect).adjusted(2, 0, 0, 0),
                     Qt::AlignLeft | Qt::AlignVCenter | Qt::TextDontClip, label);
  }
  for (const YearDayCell& cell : layout.days) {
    const QRect rect = toQRect(cell.rect);
    // fillRect draws no outline, so unlike the month's cells these have no black border.
    painter.fillRect(rect, colourOf(look, cell.day));
    frameToday(painter, look, cell.day, rect, 1);
    const QColor ink = textColourOn(colourOf(look, cell.day));
    markBusy(painter, look, cell.day, yearBusyMark(cell.rect), ink);
    frameKeyboardDay(painter, look, cell.day, yearKeyboardFrame(cell.rect, isToday(look, cell.day)), ink);
    painter.setPen(ink);
    painter.drawText(rect, Qt::AlignCenter | Qt::TextDontClip,
                     latin1(calendar::weekdayShortNames[static_cast<std::size_t>(cell.day.weekday)]));
  }
}

}  // namespace orbilo::views
