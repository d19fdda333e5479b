/*
 * Presents self-painted day cells to assistive technology as a list with items. Qt asks
 * canvasFactory for a widget's interface; it answers for a PaintCanvas with a cell source and for
 * a widget on which exposeCells has hung a CellHolder. The list interface fetches its cells from
 * that source and creates item interfaces on demand, whose ids it keeps and finally deletes. An
 * item knows just its index and asks the list again for its answers, so it stands for a place in
 * the list, not for a fixed day.
 */
#include "views/calendars/canvas_accessible.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QPointer>
#include <optional>
#include <utility>

#include "views/calendars/paint_canvas.h"

namespace orbilo::views {

namespace {

class CanvasAccessible;

// What exposeCells hangs on a painted widget: found among its children.
class CellHolder final : public QObject {
 public:
  // As a child of painted, the holder is destroyed with it. The focus owner is merely watched,
  // since it may be gone earlier; the QPointer then turns null and ownerHasFocus says false.
  CellHolder(QWidget& painted, const QWidget& focusOwner, CellSource source)
      : QObject(&painted), focusOwner_(&focusOwner), source_(std::move(source)) {}
  [[nodiscard]] const CellSource& source() const { return source_; }
  [[nodiscard]] bool ownerHasFocus() const { return focusOwner_ && focusOwner_->hasFocus(); }

 private:
  QPointer<const QWidget> focusOwner_;
  CellSource source_;
};

// Uses dynamic_cast because CellHolder has no meta-object, so qobject_cast could not tell it from
// other children. Returns the first match, null if there is none.
CellHolder* holderOf(const QObject& painted) {
  for (QObject* child : painted.children())
    if (auto* holder = dynamic_cast<CellHolder*>(child)) return holder;
  return nullptr;
}

// One day cell: a child without a QObject of its own, answered from the
// canvas's cell source by its index.
class CellAccessible final : public QAccessibleInterface {
 public:
  // Keeps a reference, so the list must outlive its items; its destructor deletes them.
  CellAccessible(CanvasAccessible& canvas, int index) : canvas_(canvas), index_(index) {}

  [[nodiscard]] bool isValid() const override;
  [[nodiscard]] QObject* object() const override { return nullptr; }
  [[nodiscard]] QAccessibleInterface* childAt(int, int) const override { return nullptr; }
  [[nodiscard]] QAccessibleInterface* parent() const override;
  [[nodiscard]] QAccessibleInterface* child(int) const override { return nullptr; }
  [[nodiscard]] int childCount() const override { return 0; }
  [[nodiscard]] int indexOfChild(const QAccessibleInterface*) const override { return -1; }
  [[nodiscard]] QString text(QAccessible::Text t) const override;
  void setText(QAccessible::Text, const QString&) override {}
  [[nodiscard]] QRect rect() const override;
  [[nodiscard]] QAccessible::Role role() const override { return QAccessible::ListItem; }
  [[nodiscard]] QAccessible::State state() const override;

 private:
  [[nodiscard]] std::optional<AccessibleCell> cell() const;
  CanvasAccessible& canvas_;
  int index_;
};

// The canvas as a list of its cells.
class CanvasAccessible final : public QAccessibleWidget {
 public:
  explicit CanvasAccessible(QWidget* canvas) : QAccessibleWidget(canvas, QAccessible::List) {}
  ~CanvasAccessible() override {
    // The items belong to no QObject whose end would remove them from Qt's registry, so the list
    // must do it.
    for (const QAccessible::Id id : ids_) QAccessible::deleteAccessibleInterface(id);
  }
  CanvasAccessible(const CanvasAccessible&) = delete;
  CanvasAccessible& operator=(const CanvasAccessible&) = delete;

  [[nodiscard]] QWidget* canvas() const { return widget(); }
  // A PaintCanvas answers from its own source, any other widget from its holder. An unset source
  // gives an empty list, since calling an empty std::function would throw.
  [[nodiscard]] std::vector<AccessibleCell> cells() const {
    if (const auto* paint = dynamic_cast<const PaintCanvas*>(canvas()))
      return paint->cells ? paint->cells() : std::vector<AccessibleCell>{};
    const CellHolder* holder = holderOf(*canvas());
    return holder && holder->source() ? holder->source()() : std::vector<AccessibleCell>{};
  }
  [[nodiscard]] bool hasFocus() const {
    const CellHolder* holder = holderOf(*canvas());
    return holder ? holder->ownerHasFocus() : canvas()->hasFocus();
  }

  [[nodiscard]] int childCount() const override { return static_cast<int>(cells().size()); }
  [[nodiscard]] QAccessibleInterface* child(int index) const override {
    if (index < 0 || index >= childCount()) return nullptr;
    // Fills up to the index asked for, so that a position in ids_ is the item's index: asking for
    // 4 first registers 0 to 4. The ids never shrink. If 31 cells become 28, items 28 to 30 stay
    // registered but report themselves invalid until the list grows again.
    while (static_cast<int>(ids_.size()) <= index) {
      auto* cell = new CellAccessible(const_cast<CanvasAccessible&>(*this), static_cast<int>(ids_.size()));
      ids_.push_back(QAccessible::registerAccessibleInterface(cell));
    }
    return QAccessible::accessibleInterface(ids_[static_cast<std::size_t>(index)]);
  }
  [[nodiscard]] int indexOfChild(const QAccessibleInterface* child) const override {
    // Finds items already created by child; a pointer to anything else gives -1.
    for (std::size_t i = 0; i < ids_.size(); ++i)
      if (QAccessible::accessibleInterface(ids_[i]) == child) return static_cast<int>(i);
    return -1;
  }
  [[nodiscard]] QAccessibleInterface* focusChild() const override {
    const auto all = cells();
    // The source's flag alone is not enough: the month calendar flags its keyboard day even while
    // the canvas lacks the focus.
    for (std::size_t i = 0; i < all.size(); ++i)
      if (all[i].focused && hasFocus()) return child(static_cast<int>(i));
    return nullptr;
  }
  [[nodiscard]] QAccessibleInterface* childAt(int x, int y) const override {
    // Qt asks in screen coordinates, while the cells are in the canvas's own.
    const QPoint local = canvas()->mapFromGlobal(QPoint(x, y));
    const auto all = cells();
    for (std::size_t i = 0; i < all.size(); ++i)
      if (all[i].rect.contains(local)) return child(static_cast<int>(i));
    return nullptr;
  }

 private:
  mutable std::vector<QAccessible::Id> ids_;
};

std::optional<AccessibleCell> CellAccessible::cell() const {
  const auto all = canvas_.cells();
  // The list may have become shorter since this item was created; callers must handle the empty
  // result.
  if (index_ >= static_cast<int>(all.size())) return std::nullopt;
  return all[static_cast<std::size_t>(index_)];
}

bool CellAccessible::isValid() const { return canvas_.isValid() && cell().has_value(); }

QAccessibleInterface* CellAccessible::parent() const { return &canvas_; }

QString CellAccessible::text(QAccessible::Text t) const {
  if (t != QAccessible::Name) return {};
  const auto c = cell();
  return c ? c->name : QString();
}

QRect CellAccessible::rect() const {
  const auto c = cell();
  if (!c) return {};
  return QRect(canvas_.canvas()->mapToGlobal(c->rect.topLeft()), c->rect.size());
}

QAccessible::State CellAccessible::state() const {
  QAccessible::State s;
  const auto c = cell();
  if (!c) {
    s.invalid = true;
    return s;
  }
  s.selectable = true;
  s.focusable = true;
  s.selected = c->selected;
  s.focused = c->focused && canvas_.hasFocus();
  return s;
}

// Qt tries the object's own class name and then those of its base classes, so a more specific name
// is declined here and QWidget comes up later.
QAccessibleInterface* canvasFactory(const QString& className, QObject* object) {
  // PaintCanvas has no meta-object of its own, and a viewport is a plain
  // widget: both are asked for as a QWidget.
  if (className != QLatin1String("QWidget")) return nullptr;
  auto* widget = static_cast<QWidget*>(object);
  auto* canvas = dynamic_cast<PaintCanvas*>(object);
  // A PaintCanvas needs its own source, any other widget a holder. Null leaves the widget to Qt's
  // usual interface.
  if (canvas != nullptr ? !canvas->cells : holderOf(*object) == nullptr) return nullptr;
  return new CanvasAccessible(widget);
}

}  // namespace

void exposeCells(QWidget& painted, const QWidget& focusOwner, CellSource source) {
  // An earlier holder must go first: holderOf returns the first it finds and would go on answering
  // from the old source.
  delete holderOf(painted);
  new CellHolder(painted, focusOwner, std::move(source));
}

void installCanvasAccessibility() {
  QAccessible::removeFactory(canvasFactory);  // installed once, however often asked
  QAccessible::installFactory(canvasFactory);
}

}  // namespace orbilo::views
