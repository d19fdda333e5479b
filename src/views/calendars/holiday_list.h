#pragma once
// The holiday list "Feiertage" (FEIERTAG): the fifteen holidays of one year
// in date order, "<" and ">" step to the year before and after. Static texts
// 10..24 hold "dd.mm.yyyy Name", 25 stays empty, 26 shows the year; 27 "<",
// 28 ">", 275 Zurück, 998 help. Opened modally by the planner, the month
// and the year calendar (command 438), always at the planner's year.

#include <QDialog>
#include <memory>

class QLabel;
class QPushButton;

namespace Ui {
class FEIERTAGE;
}
namespace orbilo::shell {
class AppState;
}

namespace orbilo::views {

inline constexpr int kFirstHolidayText = 10;
inline constexpr int kHolidayYearText = 26;
inline constexpr int kPreviousYearButton = 27;
inline constexpr int kNextYearButton = 28;

class FEIERTAG final : public QDialog {
 public:
  FEIERTAG(shell::AppState& state, int year, QWidget* owner);
  ~FEIERTAG() override;

  [[nodiscard]] int shownYear() const { return year_; }
  void showYear(int year);

 private:
  // The controls by name; they keep their ids as object names (control_id.h).
  [[nodiscard]] QLabel* yearLabel() const;
  [[nodiscard]] QPushButton* previousYearButton() const;
  [[nodiscard]] QPushButton* nextYearButton() const;

  std::unique_ptr<Ui::FEIERTAGE> ui_;
  int year_ = 0;
};

// The year of a planner date (dd.mm.yyyy); today's year when the text is
// not a valid date.
[[nodiscard]] int yearOfPlannerDate(const shell::AppState& state, const std::string& plannerDate);

// Runs the list window-modal at `year`.
int runHolidayList(shell::AppState& state, QWidget* owner, int year);

}  // namespace orbilo::views
