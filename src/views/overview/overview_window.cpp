/*
 * Keeps a scrollable grid of days and slots in step with its window and scroll bars. A scroll,
 * resize or refresh ends in rebuild(), which lays out the geometry, reads the grid, sets the bars
 * to match and asks for a repaint; painting, hit tests and the accessible cells then work from
 * that one result. Keys and wheel scroll through the bars' actions, so stepping follows one path.
 * Two flags break loops: settingBars_ while rebuild() moves the bars, clicking_ while the planner
 * is being moved.
 */
#include "views/overview/overview_window.h"

#include <QAccessible>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QToolTip>
#include <QWheelEvent>

#include "appstate/app_state.h"
#include "calendar/date_tables.h"
#include "views/calendars/calendar_look.h"
#include "views/calendars/spoken_day.h"
#include "views/colours/calendar_palette.h"
#include "views/colours/readable_ink.h"
#include "views/layout/overview_scroll.h"
#include "views/overview/overview_painter.h"

namespace orbilo::views {

namespace {

constexpr int kObjectNameChars = 29;

TextMetrics metricsOf(const QWidget& widget) {
  const QFontMetrics fm = widget.fontMetrics();
  return TextMetrics{
      [fm](std::string_view text) {
        return fm.horizontalAdvance(QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size())));
      },
      fm.height()};
}

// Actions outside these four, such as dragging the slider, give no step, and Qt's own slider
// position then stands.
std::optional<ScrollStep> stepOf(int action) {
  switch (action) {
    case QAbstractSlider::SliderSingleStepSub: return ScrollStep::LineBack;
    case QAbstractSlider::SliderSingleStepAdd: return ScrollStep::LineForward;
    case QAbstractSlider::SliderPageStepSub: return ScrollStep::PageBack;
    case QAbstractSlider::SliderPageStepAdd: return ScrollStep::PageForward;
    default: return std::nullopt;
  }
}

}  // namespace

GRAFIK::GRAFIK(shell::AppState& state, const std::string& plannerDate, QWidget* owner)
    : QAbstractScrollArea(owner), state_(state), plannerDate_(plannerDate) {
  setWindowFlag(Qt::Window);
  setAttribute(Qt::WA_DeleteOnClose);
  setObjectName(QStringLiteral("GRAFIK"));
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  // While the slider is dragged, valueChanged waits for its release; otherwise the grid would be
  // read again for the days passed over.
  horizontalScrollBar()->setTracking(false);
  viewport()->setMouseTracking(false);
  connect(horizontalScrollBar(), &QScrollBar::actionTriggered, this, &GRAFIK::dayAction);
  connect(verticalScrollBar(), &QScrollBar::actionTriggered, this, &GRAFIK::slotAction);
  connect(horizontalScrollBar(), &QScrollBar::valueChanged, this, &GRAFIK::daySet);
  connect(verticalScrollBar(), &QScrollBar::valueChanged, this, &GRAFIK::slotSet);
  setFocusPolicy(Qt::StrongFocus);
  // The cells first: naming the viewport may already ask for its interface.
  exposeCells(*viewport(), *this, [this] { return cells(); });
  viewport()->setAccessibleName(QStringLiteral("Tage und Zeitabschnitte"));
  resize(800, 300);
  refresh();
}

GRAFIK::~GRAFIK() = default;

void GRAFIK::setPlannerDate(const std::string& plannerDate) {
  calendar::DateCalc probe;
  if (probe.parse(plannerDate) >= 0) plannerDate_ = plannerDate;
}

void GRAFIK::refresh() {
  if (clicking_) return;
  base_ = dayOfDateText(plannerDate_);
  offset_ = 0;
  firstSlot_ = firstSlotAt(firstSlot_, state_.slotCount);
  rebuild();
}

CalendarDay GRAFIK::firstDay() const {
  HolidayYears holidays;
  return dayAfter(base_, offset_, holidays);
}

QString GRAFIK::titleText() const {
  const CalendarDay first = firstDay();
  QString object = state_.planner ? state_.planner->currentObjectName() : QString();
  // The object name is filled in last, since a later arg() would replace a %1 or the like inside
  // the name.
  return QStringLiteral("Grafische Übersicht ab %1. %2 %3 für %4")
      .arg(first.day)
      .arg(QString::fromLatin1(calendar::monthNames[static_cast<std::size_t>(first.month - 1)]))
      .arg(first.year)
      .arg(object.left(kObjectNameChars));
}

void GRAFIK::rebuild() {
  const QSize size = viewport()->size();
  geometry_ = layoutOverview(size.width(), size.height(), metricsOf(*this), state_.overviewSectionWidth,
                             state_.slotCount, firstSlot_);
  // The first row is taken back from the layout before the grid is read, so that grid and geometry
  // start at the same row even if the layout chose another.
  firstSlot_ = geometry_.firstSlot;
  const int object = state_.planner ? state_.planner->currentObject() : 0;
  const OverviewSource source{state_.engine, state_.appointmentStore, state_.slotLabels, object};
  grid_ = buildOverviewGrid(source, base_, offset_, geometry_.dayColumns, firstSlot_, geometry_.slotRows);
  if (grid_.damaged) state_.tellDamageLater(this, state_.appointmentStore);

  // setRange() and setValue() can both emit valueChanged, which would lead through daySet() or
  // slotSet() back into rebuild(); the flag makes those two return at once.
  settingBars_ = true;
  horizontalScrollBar()->setRange(0, kOverviewLastOffset);
  horizontalScrollBar()->setPageStep(std::max(1, geometry_.dayColumns));
  horizontalScrollBar()->setValue(offset_);
  // The range starts at 1, as slot 0 stands for the header in a hit test. With a slotCount of 1 or
  // less it collapses to 1..1.
  verticalScrollBar()->setRange(1, std::max(1, state_.slotCount - 1));
  verticalScrollBar()->setPageStep(std::max(1, geometry_.rows - 2));
  verticalScrollBar()->setValue(firstSlot_);
  settingBars_ = false;
  // A smaller window can leave the keyboard cell outside the grid, so it is pulled back in. The
  // inner max keeps the upper bound at 0 for an empty grid, because std::clamp needs a range that
  // is not reversed.
  keyColumn_ = std::clamp(keyColumn_, 0, std::max(0, static_cast<int>(grid_.days.size()) - 1));
  keyRow_ = std::clamp(keyRow_, 0, std::max(0, geometry_.slotRows - 1));
  setWindowTitle(titleText());
  viewport()->update();
}

// actionTriggered comes after Qt has worked out its own new slider position but before the value
// is set, so the position given here replaces it. The value change that follows reaches daySet()
// and rebuilds the grid.
void GRAFIK::dayAction(int action) {
  if (const auto step = stepOf(action))
    horizontalScrollBar()->setSliderPosition(stepDayOffset(offset_, *step, geometry_.dayColumns));
}

void GRAFIK::slotAction(int action) {
  if (const auto step = stepOf(action))
    verticalScrollBar()->setSliderPosition(
        stepFirstSlot(firstSlot_, *step, geometry_.rows, state_.slotCount));
}

void GRAFIK::daySet(int value) {
  if (settingBars_) return;
  offset_ = dayOffsetAt(value);
  rebuild();
}

void GRAFIK::slotSet(int value) {
  if (settingBars_) return;
  firstSlot_ = firstSlotAt(value, state_.slotCount);
  rebuild();
}

void GRAFIK::paintEvent(QPaintEvent*) {
  QPainter painter(viewport());
  const OverviewLook look{{paletteColor(state_, kSundayEntry), paletteColor(state_, kWeekdayEntry),
                           paletteColor(state_, kHolidayEntry)},
                          &state_.rowBitmaps,
                          readableInk(viewport()->palette().color(viewport()->foregroundRole()),
                                      viewport()->palette().color(viewport()->backgroundRole()))};
  paintOverview(painter, geometry_, grid_, state_.slotLabels, look);
  if (!hasFocus() || grid_.days.empty() || geometry_.slotRows == 0) return;
  const CellRect cell = geometry_.slotRect(keyColumn_, keyRow_);
  painter.setPen(QPen(look.ink, 1, Qt::DotLine));
  painter.setBrush(Qt::NoBrush);
  // One pixel inside the cell on each side: for a cell at left 100 and 40 wide the line runs from
  // 101 to 138, as drawRect covers one pixel more than the width of 37.
  painter.drawRect(QRect(cell.left + 1, cell.top + 1, cell.width() - 3, cell.height() - 3));
}

// Lists the cells day by day and, within a day, slot by slot; announceKeyCell() numbers them in
// this order, so the two loops cannot be swapped on their own.
std::vector<AccessibleCell> GRAFIK::cells() const {
  std::vector<AccessibleCell> out;
  const std::string todayText = todayDateText(state_);
  const std::string plannerText = dayOfDateText(plannerDate_).dateText();
  for (std::size_t column = 0; column < grid_.days.size(); ++column) {
    const OverviewDay& day = grid_.days[column];
    const QString spoken = spokenDay(day.day, day.entries, day.day.dateText() == todayText);
    for (std::size_t row = 0; row < day.cells.size(); ++row) {
      const OverviewSlot& slot = day.cells[row];
      const std::size_t label = static_cast<std::size_t>(grid_.firstSlot) + row;
      QString name =
          spoken + QStringLiteral(", ") +
          (label < state_.slotLabels.size() ? QString::fromStdString(state_.slotLabels[label]).trimmed()
                                            : QString()) +
          QStringLiteral(": ");
      QStringList said;
      if (!slot.text.empty())
        said << QString::fromStdString(slot.text).replace(QLatin1Char('\n'), QStringLiteral(", "));
      for (const char* words : {slotMarkWords(slot.mark), noteMarkWords(slot.note)})
        if (*words != '\0') said << QString::fromUtf8(words);
      name += said.isEmpty() ? QStringLiteral("frei") : said.join(QStringLiteral(", "));
      const CellRect r = geometry_.slotRect(static_cast<int>(column), static_cast<int>(row));
      out.push_back({QRect(r.left, r.top, r.width(), r.height()), name, day.day.dateText() == plannerText,
                     static_cast<int>(column) == keyColumn_ && static_cast<int>(row) == keyRow_});
    }
  }
  return out;
}

void GRAFIK::moveKeyCell(int columns, int rows) {
  const int lastColumn = static_cast<int>(grid_.days.size()) - 1;
  const int lastRow = geometry_.slotRows - 1;
  const int column = keyColumn_ + columns;
  const int row = keyRow_ + rows;
  // Past an edge the grid scrolls a line and the cell stays at that edge.
  if (column < 0) horizontalScrollBar()->triggerAction(QAbstractSlider::SliderSingleStepSub);
  if (column > lastColumn) horizontalScrollBar()->triggerAction(QAbstractSlider::SliderSingleStepAdd);
  if (row < 0) verticalScrollBar()->triggerAction(QAbstractSlider::SliderSingleStepSub);
  if (row > lastRow) verticalScrollBar()->triggerAction(QAbstractSlider::SliderSingleStepAdd);
  // A scroll above has already run through rebuild(), so the sizes are read afresh here instead of
  // using lastColumn and lastRow. With seven days shown, Right from column 6 gives 7, scrolls the
  // days forward and is clamped to 6 again: the same place on screen, now a later day.
  keyColumn_ = std::clamp(column, 0, std::max(0, static_cast<int>(grid_.days.size()) - 1));
  keyRow_ = std::clamp(row, 0, std::max(0, geometry_.slotRows - 1));
  viewport()->update();
  announceKeyCell();
}

void GRAFIK::announceKeyCell() {
  if (grid_.days.empty() || geometry_.slotRows == 0) return;
  QAccessibleEvent focus(viewport(), QAccessible::Focus);
  // Must match the position in cells(): with 10 slot rows, column 2 and row 3 give child 23. This
  // counts on each day having exactly slotRows cells.
  focus.setChild(keyColumn_ * geometry_.slotRows + keyRow_);
  QAccessible::updateAccessibility(&focus);
}

void GRAFIK::keyPressEvent(QKeyEvent* event) {
  switch (event->key()) {
    case Qt::Key_Left: moveKeyCell(-1, 0); return;
    case Qt::Key_Right: moveKeyCell(1, 0); return;
    case Qt::Key_Up: moveKeyCell(0, -1); return;
    case Qt::Key_Down: moveKeyCell(0, 1); return;
    case Qt::Key_PageUp: horizontalScrollBar()->triggerAction(QAbstractSlider::SliderPageStepSub); break;
    case Qt::Key_PageDown: horizontalScrollBar()->triggerAction(QAbstractSlider::SliderPageStepAdd); break;
    case Qt::Key_Home: keyColumn_ = 0; break;
    case Qt::Key_End: keyColumn_ = std::max(0, static_cast<int>(grid_.days.size()) - 1); break;
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Space:
      if (keyColumn_ < static_cast<int>(grid_.days.size()) && state_.planner) {
        // showDate() can bring a refresh() back to this window before it returns. The flag turns
        // that away, so base_ and offset_ stay; a setPlannerDate() is still taken and counts at
        // the next refresh.
        clicking_ = true;
        state_.planner->showDate(
            QString::fromStdString(grid_.days[static_cast<std::size_t>(keyColumn_)].day.dateText()));
        clicking_ = false;
      }
      return;
    default: QAbstractScrollArea::keyPressEvent(event); return;
  }
  viewport()->update();
  announceKeyCell();
}

void GRAFIK::focusInEvent(QFocusEvent* event) {
  QAbstractScrollArea::focusInEvent(event);
  viewport()->update();
  announceKeyCell();
}

void GRAFIK::focusOutEvent(QFocusEvent* event) {
  QAbstractScrollArea::focusOutEvent(event);
  viewport()->update();
}

void GRAFIK::resizeEvent(QResizeEvent* event) {
  QAbstractScrollArea::resizeEvent(event);
  rebuild();
}

void GRAFIK::mousePressEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return;
  const QPoint p = event->position().toPoint();
  const auto hit = overviewHitAt(geometry_, p.x(), p.y());
  if (!hit || hit->column >= static_cast<int>(grid_.days.size()) || !state_.planner) return;
  clicking_ = true;
  state_.planner->showDate(
      QString::fromStdString(grid_.days[static_cast<std::size_t>(hit->column)].day.dateText()));
  clicking_ = false;
}

void GRAFIK::wheelEvent(QWheelEvent* event) {
  const QPoint delta = event->angleDelta();
  const bool days = delta.x() != 0 || (event->modifiers() & Qt::ShiftModifier);
  const int amount = delta.x() != 0 ? delta.x() : delta.y();
  // One notch is 120: 240 gives 2 steps, while a fine movement of 30 or -30 still gives 1 or -1
  // instead of being lost to the division.
  const int notches = amount / 120 != 0 ? amount / 120 : (amount > 0 ? 1 : amount < 0 ? -1 : 0);
  QScrollBar* bar = days ? horizontalScrollBar() : verticalScrollBar();
  // Turning away from the user is positive and goes back. Each step is a line action, so
  // dayAction() or slotAction() decides how far it moves.
  for (int i = 0; i < std::abs(notches); ++i)
    bar->triggerAction(notches < 0 ? QAbstractSlider::SliderSingleStepAdd
                                   : QAbstractSlider::SliderSingleStepSub);
  event->accept();
}

// Tooltips are asked for on the viewport, so they are answered here. All else has to reach the
// base class, which hands the viewport's paint, mouse and wheel events to the handlers above.
bool GRAFIK::viewportEvent(QEvent* event) {
  if (event->type() == QEvent::ToolTip) {
    auto* help = static_cast<QHelpEvent*>(event);
    const auto hit = overviewHitAt(geometry_, help->pos().x(), help->pos().y());
    QString tip;
    if (hit && hit->column < static_cast<int>(grid_.days.size())) {
      const OverviewDay& column = grid_.days[static_cast<std::size_t>(hit->column)];
      // The hit carries the slot's number, not its row: slot 12 with firstSlot 8 is row 4. Slot 0
      // is the header and gives the date instead.
      const int row = hit->slot - geometry_.firstSlot;
      if (hit->slot == 0) {
        tip = QString::fromStdString(column.day.dateText());
        if (!column.day.holidayName.empty())
          tip += QLatin1Char(' ') + QString::fromStdString(column.day.holidayName);
      } else if (row >= 0 && row < static_cast<int>(column.cells.size())) {
        tip = QString::fromStdString(column.cells[static_cast<std::size_t>(row)].text);
      }
    }
    if (tip.isEmpty())
      QToolTip::hideText();
    else
      QToolTip::showText(help->globalPos(), tip, viewport());
    return true;
  }
  return QAbstractScrollArea::viewportEvent(event);
}

}  // namespace orbilo::views
