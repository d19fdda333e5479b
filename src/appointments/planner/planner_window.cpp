/*
 * Builds the planner window and keeps its date, object and rows in agreement. Buttons, menu items
 * and keys lead by number to one command table, where runCommand() checks what a command needs
 * before running it. The rows live in the shared AppState; refillRows() has them computed for the
 * current object and date and mirrors them in the list, whose items carry just the row's number.
 * That number holds only while the list and the shared rows match, which rowsMatchView() checks.
 * The constructor's order matters: menu, command table, wiring, then date, object and rows.
 */
#include "appointments/planner/planner_window.h"

#include <QAction>
#include <QCloseEvent>
#include <QComboBox>
#include <QGuiApplication>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenuBar>
#include <QPushButton>
#include <QShortcut>
#include <algorithm>

#include "alarms/settings/alarm_dialog.h"
#include "appointments/dayrows/fill_rows.h"
#include "appointments/planner/date_caption.h"
#include "appointments/planner/object_box.h"
#include "appointments/planner/planner_ids.h"
#include "appointments/planner/planner_menu.h"
#include "appointments/planner/planner_messages.h"
#include "appointments/planner/planner_sync.h"
#include "appointments/planner/row_delegate.h"
#include "appointments/planner/row_layout.h"
#include "appointments/planner/window_placement.h"
#include "appstate/app_state.h"
#include "appstate/window_messages.h"
#include "dialogkit/date_field.h"
#include "dialogkit/wait_cursor.h"
#include "platform/codec/qstring_codec.h"
#include "platform/qt/control_id.h"
#include "platform/qt/icons.h"
#include "ui_TERMINPLANER.h"
#include "views/windows/view_windows.h"

namespace orbilo::planner {

namespace {

// Picture buttons and their pictures; the others carry their label only.
struct ButtonPictureEntry {
  int id;
  platform::ButtonPicture picture;
};
constexpr ButtonPictureEntry kButtonPictures[] = {
    {kCmdEntry, platform::ButtonPicture::Edit},
    {kCmdDelete, platform::ButtonPicture::Delete},
    {kCmdOpenFile, platform::ButtonPicture::New},
    {kCmdFixedAppointments, platform::ButtonPicture::Calendar},
    {kCmdPrint, platform::ButtonPicture::Print},
    {kCmdAddresses, platform::ButtonPicture::Search},
    {kCmdHolidays, platform::ButtonPicture::Calendar},
    {kCmdMonthCalendar, platform::ButtonPicture::Calendar},
    {kCmdYearCalendar, platform::ButtonPicture::Calendar},
    {kCmdHelp, platform::ButtonPicture::Help},
    {kToday, platform::ButtonPicture::Today},
};

// Keys for the buttons that have no mnemonic of their own (the letters of
// the menu bar are taken: Datei, Termine, Ansicht, Optionen, Hilfe). The
// menu items carry their own shortcuts (planner_menu.cpp).
struct ButtonKey {
  int id;
  QKeyCombination key;
};
constexpr ButtonKey kButtonKeys[] = {
    {kDayBack, Qt::ALT | Qt::Key_Left},     {kDayForward, Qt::ALT | Qt::Key_Right},
    {kWeekBack, Qt::ALT | Qt::Key_Up},      {kWeekForward, Qt::ALT | Qt::Key_Down},
    {kMonthBack, Qt::ALT | Qt::Key_PageUp}, {kMonthForward, Qt::ALT | Qt::Key_PageDown},
};

// For texts held as UTF-8; the rows' texts are CP1252 and go through codec::fromCp1252() instead.
QString fromUtf8(const std::string& text) { return QString::fromStdString(text); }

}  // namespace

DIALOGBOXFKT::DIALOGBOXFKT(shell::AppState& state, QWidget* parent)
    : QWidget(parent, Qt::Window), state_(state), ui_(std::make_unique<Ui::TERMINPLANER>()) {
  ui_->setupUi(this);
  // Closing deletes the window, so endPlanner() has to take its pointers out of the shared state.
  setAttribute(Qt::WA_DeleteOnClose);
  setWindowIcon(platform::applicationIcon());
  menu_ = new QMenuBar(this);
  menu_->setObjectName(QStringLiteral("TMENU"));
  buildPlannerMenu(*menu_);
  layout()->setMenuBar(menu_);
  rowList()->setItemDelegate(new RowDelegate(state_, RowIndent::TimeLabel, rowList()));

  // Must be filled before wireControls(), which disables each button and menu item whose id has no
  // command here.
  for (const PlannerCommand& command : plannerCommands()) commands_[command.id] = command;
  wireControls();
  sync_ = new PlannerSync(*this);

  // Code that holds just the AppState reaches the window and its menu through these; endPlanner()
  // clears them again.
  state_.plannerWindow = this;
  state_.planner = this;
  state_.plannerMenu = menu_;
  // This mark follows the stored week rule at the start; afterwards toggleIsoWeeks() sets the rule
  // from the mark.
  setChecked(kCmdIsoWeeks, state_.weekRule == calendar::WeekRule::Iso8601);
  keepHeaderInPlace();
  restorePlacement(*this, state_.platform.profile());

  // Start on today, for the first object.
  std::string today;
  // The text is written whatever the clock says; only a year outside
  // 1900..2100 fails to parse, and then the date labels stay as they are.
  (void)calendar::DateCalc::todayText(state_.clock, today);
  // setText() sends neither returnPressed nor editingFinished, so the date is handed on by hand:
  // to plannerDate_ for the rows, to the field's checker and to the shared date.
  dateField()->setText(fromUtf8(today));
  plannerDate_ = today;
  dateCheck_->setChecked(fromUtf8(today));
  (void)state_.sharedDate.parse(today);
  showDateFacts();
  fillObjectBox(state_, *objectBox());
  objectBox()->setFocus();
  // Read back from the filled box, and before refillRows(), which works from currentObject_ and
  // plannerDate_ and not from the controls.
  currentObject_ = objectFromBox(state_, *objectBox());
  refillRows();
  updateTitle();
}

DIALOGBOXFKT::~DIALOGBOXFKT() {
  // The comparison leaves the pointer alone if another planner has registered itself meanwhile.
  // After endPlanner() it is already null.
  if (state_.planner == this) state_.planner = nullptr;
}

// Looked up by id at each call. The callers use these results without a null check, so the form
// must keep a control of the right type under each of these ids.
QLineEdit* DIALOGBOXFKT::dateField() const { return platform::control<QLineEdit>(this, kDateField); }
QComboBox* DIALOGBOXFKT::objectBox() const { return platform::control<QComboBox>(this, kObjectBox); }
QListWidget* DIALOGBOXFKT::rowList() const { return platform::control<QListWidget>(this, kRowList); }
QLabel* DIALOGBOXFKT::weekdayLabel() const { return platform::control<QLabel>(this, kWeekdayName); }
QLabel* DIALOGBOXFKT::weekNumberLabel() const { return platform::control<QLabel>(this, kWeekNumber); }
QLabel* DIALOGBOXFKT::dayOfYearLabel() const { return platform::control<QLabel>(this, kDayOfYear); }
QLabel* DIALOGBOXFKT::clockLabel() const { return platform::control<QLabel>(this, kClock); }

// ---- wiring -----------------------------------------------------------------

// The labels beside the date change with every day; each keeps the width of
// its widest text, so nothing beside them moves.
void DIALOGBOXFKT::keepHeaderInPlace() {
  weekdayLabel()->setMinimumWidth(widestWeekdayCaption(weekdayLabel()->fontMetrics()));
  // ISO weeks end at 53, but a count that begins with 1 January can touch 54.
  weekNumberLabel()->setMinimumWidth(
      weekNumberLabel()->fontMetrics().horizontalAdvance(QStringLiteral("54")));
  dayOfYearLabel()->setMinimumWidth(dayOfYearLabel()->fontMetrics().horizontalAdvance(QStringLiteral("366")));
}

// A button and a menu item may share an id; both are connected here and run the same command. One
// without a command is greyed out, so it sends no clicks.
void DIALOGBOXFKT::wireCommand(int id) {
  const bool known = hasCommand(id);
  if (auto* button = platform::control<QPushButton>(this, id)) {
    button->setEnabled(known);
    connect(button, &QPushButton::clicked, this, [this, id] { runCommand(id); });
  }
  if (QAction* action = menuAction(*menu_, id)) {
    action->setEnabled(known);
    connect(action, &QAction::triggered, this, [this, id] { runCommand(id); });
  }
}

void DIALOGBOXFKT::wireControls() {
  // An item view takes no name from a label beside it: a screen reader would
  // announce the rows as a nameless list.
  rowList()->setAccessibleName(QStringLiteral("Termine des Tages"));
  std::vector<int> ids;
  for (QPushButton* button : findChildren<QPushButton*>()) ids.push_back(platform::controlId(button));
  for (QAction* action : menu_->findChildren<QAction*>()) ids.push_back(platform::controlId(action));
  // An id found on both a button and a menu item appears twice. Wiring it twice would connect both
  // of them twice, and one click would run the command two times.
  std::sort(ids.begin(), ids.end());
  ids.erase(std::unique(ids.begin(), ids.end()), ids.end());
  for (int id : ids)
    if (id > 0) wireCommand(id);

  for (const ButtonPictureEntry& entry : kButtonPictures)
    if (auto* button = platform::control<QPushButton>(this, entry.id))
      button->setIcon(platform::buttonIcon(entry.picture));
  // A menu item's shortcut works while the planner is active, menu closed.
  for (QAction* action : menu_->findChildren<QAction*>())
    if (!action->shortcut().isEmpty()) addAction(action);
  // These keys call runCommand() directly instead of clicking the button, so they pass the same
  // check of needs.
  for (const ButtonKey& key : kButtonKeys) {
    auto* shortcut = new QShortcut(QKeySequence(key.key), this);
    const int id = key.id;
    connect(shortcut, &QShortcut::activated, this, [this, id] { runCommand(id); });
  }
  // Limited to the list having the focus, so Delete in the date field still erases text there.
  auto* deleteKey = new QShortcut(QKeySequence::Delete, rowList(), nullptr, nullptr, Qt::WidgetShortcut);
  connect(deleteKey, &QShortcut::activated, this, [this] { runCommand(kCmdDelete); });

  connect(objectBox(), &QComboBox::currentIndexChanged, this, [this] { objectChosen(); });
  connect(rowList(), &QListWidget::itemActivated, this, [this] { rowActivated(); });
  // The date is checked when the field is left and on Return.
  dateCheck_ = new dialogkit::DateField(dateField(), state_, dialogkit::DateField::Reading::FirstTen,
                                        dialogkit::DateField::OnRefusal::Empty);
  dateCheck_->accepted = [this](const calendar::DateCalc&) { dateChanged(); };
  connect(dateField(), &QLineEdit::returnPressed, dateCheck_, &dialogkit::DateField::check);
}

// True when the command was run, whatever came of it; false when the id is unknown or a need is
// not met. In the latter case checkNeeds() has already told the user why.
bool DIALOGBOXFKT::runCommand(int id) {
  const auto it = commands_.find(id);
  if (it == commands_.end()) return false;
  if (!checkNeeds(it->second.needs)) return false;
  it->second.run(*this, id);
  return true;
}

// Stops at the first need not met, so one message appears at a time. The file comes first because
// the time division is read from it.
bool DIALOGBOXFKT::checkNeeds(unsigned needs) {
  if ((needs & kNeedsFile) && !state_.hasAppointmentFile()) {
    state_.tell(kNeedFileMessage);
    return false;
  }
  if (needs & kNeedsDivision) {
    // This reads through workRecord, so a command cannot count on what stood there before it was
    // called.
    if (!timeDivisionStored(state_)) {
      state_.tell(kNeedDivisionMessage);
      return false;
    }
  }
  if (needs & kNeedsObject) {
    // Taken afresh from the box, so the command that follows works on the object now shown; 0
    // means there is none.
    currentObject_ = objectFromBox(state_, *objectBox());
    if (currentObject_ == 0) {
      state_.tell(kNeedObjectMessage);
      return false;
    }
  }
  return true;
}

// ---- object and rows ----------------------------------------------------------

QString DIALOGBOXFKT::currentObjectName() const { return objectBox()->currentText(); }

void DIALOGBOXFKT::objectChosen() {
  currentObject_ = objectFromBox(state_, *objectBox());
  refillRows();
  if (state_.overviewWindow) state_.overviewWindow->update();
}

// Leaves the rows as they are. They may still belong to the former object until refillRows() runs.
void DIALOGBOXFKT::refillObjectBox() {
  fillObjectBox(state_, *objectBox());
  currentObject_ = objectFromBox(state_, *objectBox());
}

// The object is read back after filling, since the one asked for may no longer be in the box. The
// rows then follow whatever the box settled on.
void DIALOGBOXFKT::refillObjectBoxKeepingObject() {
  fillObjectBox(state_, *objectBox(), currentObject_);
  currentObject_ = objectFromBox(state_, *objectBox());
  refillRows();
}

// To be asked before acting on row numbers. True means that the list still shows the object and
// day in the controls and has as many items as the shared rows. False means that the view was
// brought up to date instead, so numbers taken earlier no longer hold.
bool DIALOGBOXFKT::rowsMatchView() {
  calendar::DateCalc shown;
  // Text that is no date counts as the same day: a half-typed date alone does not cause a refill.
  const bool fieldIsDate = shown.parseNormalised(dateText().toStdString()) >= 0;
  const bool sameDay = !fieldIsDate || std::string(shown.textView()) == rowsDate_;
  const bool sameObject = rowsObject_ == objectFromBox(state_, *objectBox());
  if (rowList()->count() == state_.plannerRowCount && sameObject && sameDay) return true;
  currentObject_ = objectFromBox(state_, *objectBox());
  // A date typed but not yet taken (a shortcut while the field has the
  // focus) is taken now, as leaving the field would.
  if (sameDay) {
    refillRows();
  } else {
    dateChanged();
  }
  return false;
}

// Clears the list, so selection and current item are lost; a caller that needs them must read them
// first.
void DIALOGBOXFKT::refillRows() {
  const dialogkit::WaitCursor wait;
  const int count =
      appointments::fillPlannerRows(state_, currentObject_, plannerDate_, isChecked(kCmdAllSlots));
  views::refreshOverview(state_);  // what the rows show changed: date, object, file or data
  // Remembered for rowsMatchView(), which compares them with what the controls show later.
  rowsObject_ = currentObject_;
  rowsDate_ = plannerDate_;
  QListWidget* list = rowList();
  list->clear();
  for (int r = 0; r < count; ++r) {
    const shell::PlannerRow& row = state_.plannerRows[static_cast<std::size_t>(r)];
    auto* item = new QListWidgetItem(list);
    // The index into state_.plannerRows, by which selectedRows() and focusedRow() lead back to the
    // data.
    item->setData(kRowNumberRole, r);
    const QString label = codec::fromCp1252(row.rowLabel);
    const QString text = codec::fromCp1252(row.rowText);
    // Label "08:00" and text "Zahnarzt" give "08:00 Zahnarzt"; without a label there is no leading
    // blank.
    const QString shown = label.isEmpty() ? text : label + QLatin1Char(' ') + text;
    item->setText(shown);
    item->setData(Qt::AccessibleTextRole, spokenRow(shown, row.rowKind));
  }
}

// Walks the list from the top, so the numbers come in ascending order; empty when nothing is
// selected.
std::vector<int> DIALOGBOXFKT::selectedRows() const {
  std::vector<int> rows;
  const QListWidget* list = rowList();
  for (int i = 0; i < list->count(); ++i)
    if (list->item(i)->isSelected()) rows.push_back(list->item(i)->data(kRowNumberRole).toInt());
  return rows;
}

// The item with the keyboard focus, which need not be selected; -1 when there is none.
int DIALOGBOXFKT::focusedRow() const {
  const QListWidgetItem* item = rowList()->currentItem();
  return item ? item->data(kRowNumberRole).toInt() : -1;
}

void DIALOGBOXFKT::rowActivated() {
  if (dateText().isEmpty()) {
    state_.tell(kBadDateMessage);
    return;
  }
  // Goes through runCommand(), so activating a row meets the same checks as the button.
  runCommand(kCmdEntry);
}

void DIALOGBOXFKT::showClock(const QString& text) { clockLabel()->setText(text); }

// Reads the state's file title at the time of the call, so it has to be called again when that
// changes.
void DIALOGBOXFKT::updateTitle() {
  // arg() with both texts at once fills the places in one pass, so a "%1" in a file name is not
  // taken for a place.
  setWindowTitle(
      QStringLiteral("%1 Terminplaner [%2]").arg(fromUtf8(state_.productText), fromUtf8(state_.fileTitle)));
}

// Repaints the rows as they are without computing them again. An item view draws on its viewport,
// so that is what must be updated.
void DIALOGBOXFKT::redraw() { rowList()->viewport()->update(); }

// Its answer is in workRecord's alarm word, which the caller reads.
void DIALOGBOXFKT::openAlarmDialog(QWidget* owner) { (void)alarms::runAlarmDialog(state_, owner); }

// ---- ending -----------------------------------------------------------------

void DIALOGBOXFKT::closeEvent(QCloseEvent* event) {
  endPlanner();
  event->accept();
}

void DIALOGBOXFKT::endPlanner() {
  // The ending may be asked for directly and again by the close event; the second call does
  // nothing.
  if (ended_) return;
  ended_ = true;
  // Marks and placement are read from the live menu and window, so they are saved before the
  // pointers are cleared.
  saveOptionMarks();
  (void)storePlacement(*this, state_.platform.profile());  // a lost place is no reason to stay open
  state_.plannerWindow = nullptr;
  state_.planner = nullptr;
  state_.plannerMenu = nullptr;
  // Comes last, so that whatever it sets going no longer finds a planner in the shared state.
  shell::postDestroy(state_.mainWindow);
}

}  // namespace orbilo::planner
