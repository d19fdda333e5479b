#pragma once
// "Terminobjekte" (template TERMINBOXEN): the names of the file's five
// appointment objects. An object exists while it has a name; a field left
// empty keeps the stored name, so saving never removes an object. A field
// that still shows what was stored is not written again: a name stored
// longer than the field's 12 characters (by another program) stays whole.

#include <QDialog>
#include <QString>
#include <array>
#include <memory>

class QPushButton;

namespace Ui {
class TERMINBOXEN;
}
namespace orbilo::shell {
class AppState;
}

namespace orbilo::appointments {

inline constexpr int kObjectNamesHelpContext = 109;
inline constexpr int kObjectNameLimit = 12;  // characters per name

class NAMEN : public QDialog {
  Q_OBJECT

 public:
  NAMEN(shell::AppState& state, QWidget* owner);
  ~NAMEN() override;

 private:
  // The controls by name; they keep their ids as object names (control_id.h).
  [[nodiscard]] QPushButton* saveButton() const;

  void showStored();
  void save();

  shell::AppState& state_;
  std::unique_ptr<Ui::TERMINBOXEN> ui_;
  // What each field showed of its stored name (empty: none stored).
  std::array<QString, 5> shown_;
};

// Runs the dialog modally over `owner`; the caller refills its object box.
void runObjectNamesDialog(shell::AppState& state, QWidget* owner);

}  // namespace orbilo::appointments
