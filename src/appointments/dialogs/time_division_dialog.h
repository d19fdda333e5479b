#pragma once
// "Zeitraum" (template ZEITRAUM): the open file's slot length, start and end
// of the day, changed only by the six step buttons so that the values always
// make a day the slot table can hold. OK stores "**ZEITRAUM" and makes the
// new division the program's; the planner shows it with its next refill.
// Fixed appointments keep their clock times: OK moves their slot indexes
// to the new division, and refuses a division that lacks a slot of one.

#include <QDialog>
#include <QString>
#include <memory>

#include "appointments/dialogs/slot_steps.h"
#include "records/appointments/settings_records.h"

class QLabel;
class QPushButton;

namespace Ui {
class ZEITRAUM;
}
namespace orbilo::shell {
class AppState;
}

namespace orbilo::appointments {

inline constexpr int kTimeDivisionHelpContext = 108;
// Controls (frozen ids).
inline constexpr int kLengthText = 976;
inline constexpr int kStartText = 970;
inline constexpr int kEndText = 972;

// A division without the slots of a fixed appointment: its description and
// its time ("09.00" or "09.00 bis 11.00").
inline const QString kFixedMisfitMessage = QStringLiteral(
    "Der feste Termin \"%1\" (%2) hat in dieser Zeiteinteilung keinen Platz. Ändern oder löschen Sie ihn "
    "zuerst "
    "unter \"Feste Termine\", oder wählen Sie eine Zeiteinteilung mit seinen Zeiten.");

class ZEITRAUM : public QDialog {
  Q_OBJECT

 public:
  ZEITRAUM(shell::AppState& state, QWidget* owner);
  ~ZEITRAUM() override;

  // The values the three fields show.
  [[nodiscard]] TimeDivisionValues values() const;

 private:
  // The controls by name; they keep their ids as object names (control_id.h).
  [[nodiscard]] QPushButton* saveButton() const;
  [[nodiscard]] QLabel* startLabel() const;
  [[nodiscard]] QLabel* endLabel() const;
  [[nodiscard]] QLabel* lengthLabel() const;

  void showStored();
  void showTexts();
  void step(int buttonId);
  void save();

  shell::AppState& state_;
  std::unique_ptr<Ui::ZEITRAUM> ui_;
  TimeDivisionTexts texts_;
};

// Runs the dialog modally over `owner` (the planner).
void runTimeDivisionDialog(shell::AppState& state, QWidget* owner);

}  // namespace orbilo::appointments
