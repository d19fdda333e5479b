#pragma once
// "Drucken" (template DRUCK1): range, object, rows and layout of a print
// job, checked on OK in this order (the coded messages of the entry):
//   no row chosen, or more than 26 rows for the fold sheet   code 80
//   a day field empty                                        code 20
//   the last day before the first                            code 15
// A day field checks its date when it loses the focus (code 10, field
// emptied) and shows the normalised date with its weekday and week.
// Printing goes to the queue the profile names (or the system's default);
// "Drucker …" chooses the queue (stored back in the profile), the copies and
// the paper, "Seite …" the paper alone; "Als PDF …" saves the same pages,
// "Vorschau" shows them. A job of more than
// 62 pages (counted as they will be printed) is asked for first; while it
// runs the dialog is disabled and a progress box "Orbilo druckt.." shows
// "Seite n von N" and cancels it with "Abbrechen" or Esc. A read of the
// file that fails, in the count or the job, refuses the job: nothing is
// sent, no PDF is left at the chosen path. The rows are chosen when the
// dialog opens.

#include <QDialog>
#include <memory>
#include <optional>

#include "calendar/week_rule.h"
#include "printing/job/pdf_job.h"
#include "printing/job/print_result.h"
#include "printing/layout/print_request.h"

class QCheckBox;
class QLineEdit;
class QListWidget;
class QPushButton;
class QRadioButton;

namespace Ui {
class DRUCK1;
}
namespace orbilo::shell {
class AppState;
}
namespace orbilo::dialogkit {
class DateField;
}

namespace orbilo::printing {

class PrintQueues;

inline constexpr int kPrintHelpContext = 103;
inline constexpr int kAskAbovePages = 62;
// The detail of a job refused because a read of the file failed.
inline constexpr const char* kIncompleteRead = "Die Termindatei ließ sich nicht vollständig lesen";

class DRUCK1 : public QDialog {
  Q_OBJECT

 public:
  // `queues`: the printing system (tests pass their own); `weekRule`: the
  // week numbers the user chose, for the fields and the printout.
  DRUCK1(shell::AppState& state, PrintQueues& queues, calendar::WeekRule weekRule, QWidget* owner);
  ~DRUCK1() override;

  // The request the controls describe, or the code of the first check that
  // fails.
  [[nodiscard]] std::optional<PrintRequest> request(int* failedCode) const;

  // How the last job ended (for tests).
  [[nodiscard]] const std::optional<PrintResult>& lastResult() const { return lastResult_; }

 protected:
  void mousePressEvent(QMouseEvent* event) override;

 private:
  // The controls by name; they keep their ids as object names (control_id.h).
  [[nodiscard]] QLineEdit* fromField() const;
  [[nodiscard]] QLineEdit* toField() const;
  [[nodiscard]] QListWidget* rowList() const;
  [[nodiscard]] QRadioButton* foldSheetRadio() const;
  [[nodiscard]] QRadioButton* listRadio() const;
  [[nodiscard]] QCheckBox* notesBox() const;
  [[nodiscard]] QCheckBox* birthdaysBox() const;
  [[nodiscard]] QCheckBox* allTimesBox() const;
  [[nodiscard]] QPushButton* todayButton() const;
  [[nodiscard]] QPushButton* thisWeekButton() const;
  [[nodiscard]] QPushButton* thisMonthButton() const;
  [[nodiscard]] QPushButton* printButton() const;
  [[nodiscard]] QPushButton* pdfButton() const;
  [[nodiscard]] QPushButton* previewButton() const;
  [[nodiscard]] QPushButton* printerButton() const;
  [[nodiscard]] QPushButton* pageButton() const;

  void fillRows();
  void showObjectNames();
  // The date check of a day field, which shows the day's weekday and week.
  [[nodiscard]] dialogkit::DateField* watchDate(int fieldId, int weekdayId, int weekId);
  void chooseLayout(bool foldSheet);
  void toggleAllTimes(bool on);
  void selectAllRows();
  void setRange(int kind);
  [[nodiscard]] std::optional<PrintRequest> checkedRequest();
  void print();
  void saveAsPdf();
  void preview();
  void pickPrinter();
  void setUpPage();
  void report(const PrintResult& result);
  // Whether a read met damage since `damageBefore` (the state's damage
  // watch): the job is then refused with its own message, after the
  // watch's question about the repair, and nothing is sent or saved.
  [[nodiscard]] bool refusedForDamage(unsigned long damageBefore, const PrintResult& result, bool pdf);
  // `progress`, stopping the job at the first page end after such damage.
  [[nodiscard]] PageProgress soundReads(unsigned long damageBefore, const PageProgress& progress) const;

  shell::AppState& state_;
  PrintQueues& queues_;
  calendar::WeekRule weekRule_;
  std::unique_ptr<Ui::DRUCK1> ui_;
  std::optional<PrintResult> lastResult_;
  dialogkit::DateField* fromDay_ = nullptr;  // owned by its field
  dialogkit::DateField* toDay_ = nullptr;
  int copies_ = 1;
  int pages_ = 0;  // of the request checked last
  double paperWidthMm_ = 210;
  double paperHeightMm_ = 297;
};

// Opens the dialog over `owner` (window-modal).
int runPrintDialog(shell::AppState& state, QWidget* owner, calendar::WeekRule weekRule);

}  // namespace orbilo::printing
