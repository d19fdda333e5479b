#pragma once
// "A l a r m" (template ALARMLISTE): the modeless window of due alarms.
//
// Normal form: frame 109 "Letzter Alarm" shows "!LETZTERALARM"; the two
// searches fill the list for the moment given. Catch-up form (openAlarmList
// set): frame 109 "Letzte Sitzung" shows "$AUSGESCHALTEN", and the list holds
// every alarmed appointment from that day to today; those whose appointment
// is still ahead are marked apart (bell, italics, a hint). The lines are
// kept sorted as text without regard to case (the day of the month first),
// and a refill adds only lines not yet listed.
//
// OK (and the window's Close) acknowledges: "!LETZTERALARM" gets today and
// the time (only while a file is open), clearAlarmListFirst is set,
// openAlarmList cleared, and the window goes. Escape does nothing: a stray
// key must not acknowledge an alarm. "Später erinnern" hides the list
// without acknowledging and shows it again, refilled, after the time chosen.
// A double click on a line moves the day planner to its day.
//
// The window has no owner: a minimised planner must not hide an alarm.

#include <QDialog>
#include <QStringList>
#include <QTimer>
#include <memory>
#include <string>

#include "alarms/search/alarm_sink.h"
#include "calendar/date_clock.h"

class QGroupBox;
class QLabel;
class QListWidget;
class QPushButton;

namespace Ui {
class ALARMLISTE;
}
namespace orbilo::shell {
class AppState;
}

namespace orbilo::alarms {

inline constexpr int kAlarmListHelpContext = 116;
inline constexpr int kAlarmLines = 102;  // frozen control ids
inline constexpr int kLastFrame = 109;
// The choices of "Später erinnern", in minutes.
inline constexpr int kSnoozeMinutes[] = {5, 10, 15, 60};

// Item data of a line in the catch-up form: true when its appointment lies
// still ahead (marked apart from the missed ones).
inline constexpr int kStillToComeRole = Qt::UserRole + 1;
inline const QString kStillToComeHint =
    QStringLiteral("Noch nicht verpasst: dieser Termin steht heute noch an");

inline const QString kLastAlarmCaption = QStringLiteral("Letzter Alarm");
inline const QString kLastSessionCaption = QStringLiteral("Letzte Sitzung");

class ALARMLISTE final : public QDialog, public AlarmSink {
  Q_OBJECT

 public:
  // Opens in the form state.openAlarmList asks for and fills itself for `now`.
  ALARMLISTE(shell::AppState& state, const calendar::LocalDateTime& now);
  ~ALARMLISTE() override;

  // The timer's refill: both searches in Fill mode for `now`. A snoozed
  // list that gets a new line comes back at once.
  void refill(const calendar::LocalDateTime& now);
  // Empties the list and fills it in the catch-up form.
  void fillCatchUp(const calendar::LocalDateTime& now);
  // Empties the list: its lines belong to a file no longer open.
  void forgetLines();

  // OK: acknowledge and close.
  void acknowledge();
  // "Später erinnern": hidden for `minutes`, then shown again and refilled.
  void snooze(int minutes);
  // The end of a snooze (the snooze timer calls it; tests call it directly):
  // the list comes back refilled, rings and is notified again.
  void wakeUp();
  [[nodiscard]] bool isSnoozed() const { return snoozeTimer_.isActive(); }
  [[nodiscard]] int snoozeIntervalMs() const { return snoozeTimer_.interval(); }

  [[nodiscard]] QStringList lines() const;
  [[nodiscard]] bool isCatchUpForm() const { return catchUpForm_; }
  // Lines added since the last desktop notification.
  [[nodiscard]] QStringList freshLines() const { return fresh_; }

  // AlarmSink
  void clearLines() override;
  [[nodiscard]] bool hasLine(const std::string& line) const override;
  void addLine(const std::string& line) override;
  void showNow(const std::string& clockText) override;
  void alarmsBuilt() override;

 public slots:
  void reject() override {}

 protected:
  void closeEvent(QCloseEvent* event) override;

 private:
  // The controls by name; they keep their ids as object names (control_id.h).
  [[nodiscard]] QPushButton* okButton() const;
  [[nodiscard]] QPushButton* helpButton() const;
  [[nodiscard]] QListWidget* lineList() const;
  [[nodiscard]] QLabel* clockLabel() const;
  [[nodiscard]] QLabel* todayLabel() const;
  [[nodiscard]] QGroupBox* lastFrame() const;
  [[nodiscard]] QLabel* lastDateLabel() const;
  [[nodiscard]] QLabel* lastTimeLabel() const;
  [[nodiscard]] QLabel* todayWeekdayLabel() const;
  [[nodiscard]] QLabel* lastWeekdayLabel() const;

  void showToday(const calendar::LocalDateTime& now);
  void showLastAlarm();
  void fillNormal(const calendar::LocalDateTime& now);
  void showLine(const QString& dateText, const QString& timeText);
  // The beeps, and the desktop notification of the lines when the list is
  // out of sight and has new ones, or always with `remind`.
  void signalAlarm(bool remind = false);
  // Shown again after a snooze, to the front.
  void comeBack();
  void openLineDay(const QString& line);

  shell::AppState& state_;
  std::unique_ptr<Ui::ALARMLISTE> ui_;
  QTimer snoozeTimer_;
  QStringList fresh_;
  int linesAdded_ = 0;
  bool catchUpForm_ = false;
  bool inCatchUp_ = false;
  bool builtInCatchUp_ = false;
  bool acknowledged_ = false;
  bool waking_ = false;
  calendar::LocalDateTime catchUpNow_{};
};

}  // namespace orbilo::alarms
