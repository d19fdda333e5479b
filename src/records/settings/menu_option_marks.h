#pragma once
// OptionMarks over the planner's real menu: the checkable QActions named by
// control id ("id106", see control_id.h) anywhere below `root`. Header-only,
// so the settings library itself links no Qt; include it from Qt code only.

#include <QAction>

#include "platform/qt/control_id.h"
#include "records/settings/option_marks.h"

namespace orbilo::shell {

class MenuOptionMarks final : public OptionMarks {
 public:
  explicit MenuOptionMarks(QObject* root) : root_(root) {}
  [[nodiscard]] bool isChecked(int item) const override {
    const QAction* a = platform::control<QAction>(root_, item);
    return a && a->isChecked();
  }
  void setChecked(int item, bool checked) override {
    if (QAction* a = platform::control<QAction>(root_, item)) {
      a->setCheckable(true);
      a->setChecked(checked);
    }
  }

 private:
  QObject* root_;
};

}  // namespace orbilo::shell
