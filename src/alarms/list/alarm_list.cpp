/*
 * Shows due alarms in a modeless window and handles their sound, notification, snooze and
 * acknowledgement. A fill hands the window to the alarm search, which delivers lines through
 * addLine; alarmsBuilt then decides whether to signal at once or leave one signal to the catch-up
 * or the end of a snooze. Snoozing only hides the window, while acknowledging stamps the last
 * alarm in the file and gives the window up. The flags inCatchUp_ and waking_ are set only around
 * the fills they change, and state.alarmListWindow names the one list in use.
 */
#include "alarms/list/alarm_list.h"

#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QFont>
#include <QGroupBox>
#include <QIcon>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>

#include "alarms/search/alarm_line.h"
#include "alarms/search/alarm_search.h"
#include "alarms/search/catch_up.h"
#include "appstate/app_state.h"
#include "calendar/clock_text.h"
#include "calendar/date_calc.h"
#include "calendar/date_tables.h"
#include "dialogkit/list_activation.h"
#include "dialogkit/standard_buttons.h"
#include "dialogkit/wait_cursor.h"
#include "platform/codec/qstring_codec.h"
#include "platform/qt/control_id.h"
#include "platform/qt/icons.h"
#include "records/appointments/appointment_store.h"
#include "records/appointments/settings_records.h"
#include "ui_ALARMLISTE.h"

namespace orbilo::alarms {

namespace {

using appointments::AppointmentRecord;
using calendar::DateCalc;

constexpr int kMsPerMinute = 60 * 1000;
constexpr int kClockText = 105, kTodayText = 107, kTodayWeekdayText = 114;
constexpr int kLastDateText = 112, kLastTimeText = 113, kLastWeekdayText = 115;
const QString kNotificationSummary = QStringLiteral("Orbilo: Alarm");

// The weekday's two-letter name, or an empty text when the date cannot be parsed, so a label is
// blanked and not left with an old day.
QString weekdayOf(const QString& dateText) {
  DateCalc date;
  const int weekday = date.parse(dateText.toStdString());
  return weekday < 0
             ? QString()
             : QString::fromLatin1(calendar::weekdayShortNames[static_cast<std::size_t>(weekday)].data(), 2);
}

// Reads the record under `key` of the open file into rec (index 0).
bool readSettingsRecord(shell::AppState& state, std::string_view key, AppointmentRecord& rec) {
  if (!state.hasAppointmentFile()) return false;
  (void)state.access.select(state.appointmentStore, appointments::kPrimaryIndex);  // every file has it
  // Cleared first so nothing of an earlier record remains; after a failed read rec holds just the
  // key, and callers must go by the result.
  rec.clear();
  rec.setPrimaryKey(key);
  return state.access.recRead(state.appointmentStore, rec.data()) == 1;
}

// A search object is made for each fill, but it works on state.alarmSearch, so what one search
// leaves there is seen by the next.
AlarmSearch searchOf(shell::AppState& state) {
  return AlarmSearch(state.access, &state.engine, state.appointmentStore, state.alarmSearch);
}

}  // namespace

// The list is filled here, before anyone has shown the window. It is still hidden at that point,
// so signalAlarm also sends a notification for alarms found during opening.
ALARMLISTE::ALARMLISTE(shell::AppState& state, const calendar::LocalDateTime& now)
    : QDialog(nullptr), state_(state), ui_(std::make_unique<Ui::ALARMLISTE>()) {
  ui_->setupUi(this);
  setAttribute(Qt::WA_DeleteOnClose);
  setWindowFlag(Qt::WindowStaysOnTopHint, false);
  setModal(false);
  dialogkit::setButtonPicture(this, dialogkit::kIdOk, platform::ButtonPicture::Ok);
  dialogkit::setButtonPicture(this, dialogkit::kIdHelp, platform::ButtonPicture::Help);
  connect(okButton(), &QPushButton::clicked, this, &ALARMLISTE::acknowledge);
  connect(helpButton(), &QPushButton::clicked, this,
          [this] { state_.platform.showHelp(this, kAlarmListHelpContext); });
  connect(ui_->snoozeButton, &QPushButton::clicked, this,
          [this] { snooze(kSnoozeMinutes[std::max(0, ui_->snoozeChoice->currentIndex())]); });
  dialogkit::onItemUsed(lineList(), [this](QListWidgetItem* item) { openLineDay(item->text()); });
  snoozeTimer_.setSingleShot(true);
  connect(&snoozeTimer_, &QTimer::timeout, this, &ALARMLISTE::wakeUp);
  // Registered before the fill below, so code that looks for the open list during the fill finds
  // this one and opens no second.
  state_.alarmListWindow = this;

  // The notifier keeps this handler beyond the constructor; the guarded pointer turns a late
  // activation into nothing once the window is gone.
  const QPointer<ALARMLISTE> self(this);
  state_.platform.notifier().setActivationHandler([self] {
    if (!self) return;
    self->show();
    self->raise();
    self->activateWindow();
  });

  if (state_.openAlarmList) {
    fillCatchUp(now);
  } else {
    lastFrame()->setTitle(kLastAlarmCaption);
    showLastAlarm();
    fillNormal(now);
  }
}

ALARMLISTE::~ALARMLISTE() {
  state_.platform.notifier().setActivationHandler({});
  // acknowledge gives up the registration before the object is deleted, so by now a newer list may
  // be registered; the comparison leaves that entry alone.
  if (state_.alarmListWindow == this) state_.alarmListWindow = nullptr;
}

QPushButton* ALARMLISTE::okButton() const { return platform::control<QPushButton>(this, dialogkit::kIdOk); }
QPushButton* ALARMLISTE::helpButton() const {
  return platform::control<QPushButton>(this, dialogkit::kIdHelp);
}
QListWidget* ALARMLISTE::lineList() const { return platform::control<QListWidget>(this, kAlarmLines); }
QLabel* ALARMLISTE::clockLabel() const { return platform::control<QLabel>(this, kClockText); }
QLabel* ALARMLISTE::todayLabel() const { return platform::control<QLabel>(this, kTodayText); }
QGroupBox* ALARMLISTE::lastFrame() const { return platform::control<QGroupBox>(this, kLastFrame); }
QLabel* ALARMLISTE::lastDateLabel() const { return platform::control<QLabel>(this, kLastDateText); }
QLabel* ALARMLISTE::lastTimeLabel() const { return platform::control<QLabel>(this, kLastTimeText); }
QLabel* ALARMLISTE::todayWeekdayLabel() const { return platform::control<QLabel>(this, kTodayWeekdayText); }
QLabel* ALARMLISTE::lastWeekdayLabel() const { return platform::control<QLabel>(this, kLastWeekdayText); }

void ALARMLISTE::showToday(const calendar::LocalDateTime& now) {
  const QString today = QString::fromStdString(dateTextOf(now));
  todayLabel()->setText(today);
  todayWeekdayLabel()->setText(weekdayOf(today));
}

void ALARMLISTE::showLine(const QString& dateText, const QString& timeText) {
  lastDateLabel()->setText(dateText);
  // The stamps keep the form they were written in ("9.05"); shown, they
  // take the clock form of every window.
  lastTimeLabel()->setText(QString::fromStdString(calendar::shownClockText(timeText.toStdString())));
  lastWeekdayLabel()->setText(weekdayOf(dateText));
}

// The stored date is shown as it stands, unlike the last-run day in fillCatchUp, which is stored
// as sort text. Without a record the labels stay as they are.
void ALARMLISTE::showLastAlarm() {
  AppointmentRecord rec;
  if (readSettingsRecord(state_, appointments::kLastAlarmKey, rec))
    showLine(QString::fromStdString(rec.dateText()), QString::fromStdString(rec.timeText()));
}

void ALARMLISTE::fillNormal(const calendar::LocalDateTime& now) {
  showToday(now);
  if (!state_.hasAppointmentFile()) return;
  AlarmSearch search = searchOf(state_);
  // 0 only while another search runs (its message box is open): the next
  // check fills the list again.
  (void)search.findDueAlarms(this, SearchMode::Fill, now);
  (void)search.findDueFixedAlarms(this, SearchMode::Fill, now);
}

// Adds what has become due to the list. A snoozed window returns early only if a line was really
// added; otherwise it stays hidden until its timer ends.
void ALARMLISTE::refill(const calendar::LocalDateTime& now) {
  const bool wasSnoozed = isSnoozed();
  // linesAdded_ only grows, so it reveals a new line even when the list was emptied during the
  // fill. Three old lines replaced by one new line lower the row count but raise this counter.
  const int before = linesAdded_;
  fillNormal(now);  // a new line has rung and been notified already
  if (wasSnoozed && linesAdded_ > before) comeBack();
}

// Empties the window and fills it for the time since the last run. If there is no last-run record
// or no usable span, it stops with only today's date shown and an empty list.
void ALARMLISTE::fillCatchUp(const calendar::LocalDateTime& now) {
  catchUpForm_ = true;
  lastFrame()->setTitle(kLastSessionCaption);
  lineList()->clear();
  lastDateLabel()->clear();
  lastTimeLabel()->clear();
  lastWeekdayLabel()->clear();
  showToday(now);
  AppointmentRecord rec;
  if (!readSettingsRecord(state_, appointments::kLastRunKey, rec)) return;
  const auto span = catchUpSpan(rec.dateText(), now);
  if (!span) return;  // a stored day that is no date counts as no record
  std::string shownDay;
  DateCalc::sortTextToText(shownDay, rec.dateText());
  showLine(QString::fromStdString(shownDay), QString::fromStdString(rec.timeText()));
  const dialogkit::WaitCursor wait;
  AlarmSearch search = searchOf(state_);
  // From here until the flag is reset, addLine marks lines as missed or still to come, measured
  // against catchUpNow_, and alarmsBuilt only takes note. All three values must be set before
  // runCatchUp starts.
  inCatchUp_ = true;
  catchUpNow_ = now;
  builtInCatchUp_ = false;
  runCatchUp(search, *this, *span, now);
  inCatchUp_ = false;
  if (builtInCatchUp_) signalAlarm();
}

// Drops the lines without writing an acknowledgement. fresh_ is emptied too, so a line that is
// gone cannot cause a notification later.
void ALARMLISTE::forgetLines() {
  lineList()->clear();
  fresh_.clear();
  state_.alarmSearch.clearAlarmListFirst = true;
}

QStringList ALARMLISTE::lines() const {
  QStringList out;
  const QListWidget* list = lineList();
  for (int i = 0; i < list->count(); ++i) out << list->item(i)->text();
  return out;
}

void ALARMLISTE::clearLines() { lineList()->clear(); }

// Compares after the same conversion addLine uses, and with regard to case, though the sorting
// ignores it: two lines that differ only in case are different lines.
bool ALARMLISTE::hasLine(const std::string& line) const {
  const QString text = codec::fromCp1252(line);
  const QListWidget* list = lineList();
  for (int i = 0; i < list->count(); ++i)
    if (list->item(i)->text() == text) return true;
  return false;
}

void ALARMLISTE::addLine(const std::string& line) {
  const QString text = codec::fromCp1252(line);
  // Sorted as text without regard to case, as the list always was.
  QListWidget* list = lineList();
  int row = 0;
  // Stops at the first line that sorts after the new one, so equal texts keep their order of
  // arrival. Adding "b" to "A", "B", "c" passes two rows and inserts at row 2.
  while (row < list->count() && QString::compare(list->item(row)->text(), text, Qt::CaseInsensitive) <= 0)
    ++row;
  // Made without a parent, since giving it the list would append it at the end at once; insertItem
  // below places it and hands it to the list.
  auto* item = new QListWidgetItem(text);
  if (inCatchUp_) {
    // Every line of the catch-up gets a picture (blank for a missed one), so
    // the texts stay in one column.
    const bool toCome = isStillToCome(line, catchUpNow_);
    QPixmap picture = state_.rowBitmaps.value(QStringLiteral("BALARM"));
    // A missing picture is also replaced by a blank one; the line then still shows it is to come
    // by its italics, hint and role.
    if (!toCome || picture.isNull()) {
      picture = QPixmap(platform::rowBitmapSize());
      picture.fill(Qt::transparent);
    }
    item->setIcon(QIcon(picture));
    item->setData(kStillToComeRole, toCome);
    if (toCome) {
      QFont font = item->font();
      font.setItalic(true);
      item->setFont(font);
      item->setToolTip(kStillToComeHint);
    }
  }
  list->insertItem(row, item);
  // fresh_ collects the lines added since the last signal; signalAlarm reads and empties it.
  fresh_ << text;
  ++linesAdded_;
}

void ALARMLISTE::showNow(const std::string& clockText) {
  clockLabel()->setText(QString::fromStdString(calendar::shownClockText(clockText)));
}

void ALARMLISTE::alarmsBuilt() {
  if (inCatchUp_) {
    builtInCatchUp_ = true;  // one signal for the whole span
    return;
  }
  if (waking_) return;  // the end of the snooze signals once for all
  signalAlarm();
}

// The sound plays on every call. Without remind, a notification needs a new line and a window that
// is hidden or not active. Its text is the whole list, not just the new lines.
void ALARMLISTE::signalAlarm(bool remind) {
  platform::Notifier& notifier = state_.platform.notifier();
  notifier.alarmSound();
  // The end of a snooze is a reminder the user asked for: it reaches a user
  // on another desktop or behind a full-screen window as a new alarm does.
  if ((remind || !fresh_.isEmpty()) && (remind || isHidden() || !isActiveWindow()))
    notifier.showAlarm(kNotificationSummary, lines().join(QLatin1Char('\n')));
  fresh_.clear();
}

// Does nothing when no planner is attached or the line yields no date.
void ALARMLISTE::openLineDay(const QString& line) {
  const QString day = QString::fromStdString(dateOfLine(line.toStdString()));
  if (!state_.planner || day.isEmpty()) return;
  state_.planner->showDate(day);
  if (QWidget* planner = state_.planner->plannerWidget()) {
    planner->showNormal();
    planner->raise();
    planner->activateWindow();
  }
}

// Closing by the button and by the window frame both end here. The object lives on until the event
// loop deletes it, so the flag keeps a second call from writing the stamp again.
void ALARMLISTE::acknowledge() {
  if (acknowledged_) return;
  acknowledged_ = true;
  snoozeTimer_.stop();
  state_.alarmSearch.clearAlarmListFirst = true;
  state_.openAlarmList = false;
  if (state_.hasAppointmentFile()) {
    const dialogkit::WaitCursor wait;
    const calendar::LocalDateTime now = state_.clock.now();
    AppointmentRecord work;
    AppointmentRecord probe;
    appointments::makeLastAlarmRecord(work, dateTextOf(now), calendar::currentClockTime(state_.clock));
    // A failure is told by the access layer; the alarms then only come again.
    (void)appointments::writeOrAdd(state_.access, state_.appointmentStore, work, probe);
  }
  // Released at once and not at deletion, so an alarm that falls due in between opens a new list
  // and is not added to this dying one.
  state_.alarmListWindow = nullptr;
  state_.platform.notifier().withdrawAlarm();
  hide();
  // This runs inside the window's own button or close handling, where an immediate delete would
  // destroy the object still in use.
  deleteLater();
}

// The window and its lines live on while hidden. A snooze of 5 minutes starts the timer with 5 *
// 60000 = 300000 ms; starting it again replaces the time left.
void ALARMLISTE::snooze(int minutes) {
  if (minutes < 1) return;
  snoozeTimer_.start(minutes * kMsPerMinute);
  state_.platform.notifier().withdrawAlarm();
  hide();
}

void ALARMLISTE::comeBack() {
  // refill may call this before the time is up; stopping the timer keeps wakeUp from following
  // with a second reminder.
  snoozeTimer_.stop();
  show();
  raise();
  activateWindow();
  QApplication::alert(this);
}

// Shows the window first, then looks for alarms that fell due meanwhile. waking_ holds back the
// signal of that fill, so old and new lines share the single reminder below, which is left out if
// the list is empty.
void ALARMLISTE::wakeUp() {
  comeBack();
  waking_ = true;
  fillNormal(state_.clock.now());
  waking_ = false;
  if (lineList()->count() > 0) signalAlarm(true);
}

void ALARMLISTE::closeEvent(QCloseEvent* event) {
  // Ignoring the event keeps Qt from closing and deleting the window itself; acknowledge hides it
  // and schedules the deletion after the stamp is written.
  event->ignore();
  acknowledge();
}

}  // namespace orbilo::alarms
