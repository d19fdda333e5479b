#pragma once
// The Info box "INFO": the program's name (control 100) and version (101)
// with an OK button (1). Shown at every start and from the planner's menu
// item "&Info". OK, Enter, Escape and the window's close button all end it
// with result 1. Callers run it with dialogkit::runWindowModal.

#include <QDialog>
#include <memory>

class QPushButton;

namespace Ui {
class INFO;
}

namespace orbilo::shell {

class INFO final : public QDialog {
 public:
  explicit INFO(QWidget* owner = nullptr);
  ~INFO() override;

  void reject() override { done(1); }

 private:
  // The controls by name; they keep their ids as object names (control_id.h).
  [[nodiscard]] QPushButton* okButton() const;

  std::unique_ptr<Ui::INFO> ui_;
};

}  // namespace orbilo::shell
