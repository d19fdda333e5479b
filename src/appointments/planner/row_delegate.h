#pragma once
// Paints the rows of the planner's list 851 (and of the fixed-appointment
// list, which shares the row table) from AppState::plannerRows. Each list
// item carries its row number in Qt::UserRole.

#include <QStyledItemDelegate>

#include "appointments/planner/row_layout.h"

namespace orbilo::shell {
class AppState;
}

namespace orbilo::planner {

inline constexpr int kRowNumberRole = Qt::UserRole;

class RowDelegate final : public QStyledItemDelegate {
 public:
  RowDelegate(const shell::AppState& state, RowIndent indent, QObject* parent = nullptr);

  void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
  [[nodiscard]] QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

 private:
  const shell::AppState& state_;
  RowIndent indent_;
};

}  // namespace orbilo::planner
