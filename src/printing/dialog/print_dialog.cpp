/*
 * Builds the print window, turns its controls into a PrintRequest and runs that request as a print
 * job, a PDF or a preview. The constructor fills and wires the controls; after that the button
 * handlers drive everything. Printing, saving and previewing all pass through checkedRequest,
 * which rechecks the dates, builds the request and leaves the page count in pages_ for the
 * progress box. Printing and saving also take the damage count before that step and compare it
 * again afterwards, so a gap in the data refuses the job. Copies and paper size live in the dialog
 * and go into each request.
 */
#include "printing/dialog/print_dialog.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QPageSetupDialog>
#include <QPainter>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QProgressDialog>
#include <QPushButton>
#include <QRadioButton>
#include <QStandardPaths>
#include <QWindow>
#include <algorithm>

#include "appstate/app_state.h"
#include "calendar/date_calc.h"
#include "calendar/date_tables.h"
#include "calendar/week_rule.h"
#include "dialogkit/code_message_box.h"
#include "dialogkit/code_messages.h"
#include "dialogkit/date_field.h"
#include "dialogkit/modal_run.h"
#include "dialogkit/standard_buttons.h"
#include "dialogkit/wait_cursor.h"
#include "platform/output/output_file.h"
#include "platform/qt/control_id.h"
#include "platform/qt/file_chooser.h"
#include "platform/qt/profile.h"
#include "printing/job/pdf_job.h"
#include "printing/job/print_queues.h"
#include "printing/job/printer_choice.h"
#include "printing/layout/print_day.h"
#include "printing/layout/print_source.h"
#include "records/appointments/record_keys.h"
#include "ui_DRUCK1.h"

namespace orbilo::printing {
namespace {

// Control ids as the form uses them: platform::control finds a control by its number, so a change
// here must go together with the form.
constexpr int kFromField = 602, kToField = 603;
constexpr int kFromWeekday = 870, kToWeekday = 871, kFromWeek = 872, kToWeek = 873;
// These ids also serve as the argument of setRange, which tells the ranges apart by them; a value
// other than the week or month id gives the single day.
constexpr int kToday = 883, kThisWeek = 884, kThisMonth = 885;
constexpr int kRowList = 625;
constexpr int kFoldSheetRadio = 874, kListRadio = 875;
constexpr int kNotesBox = 876, kBirthdaysBox = 877, kAllTimesBox = 880;
constexpr int kPdfButton = 881, kPreviewButton = 882, kPrinterButton = 887, kPageButton = 888;

// A job whose reads met damage: its pages would lack what could not be read.
const QString kNoPdfForDamage = QStringLiteral(
    "Die PDF-Datei ist nicht gespeichert: Die Termindatei ließ sich nicht vollständig lesen, den Seiten "
    "würde etwas fehlen.");
const QString kNothingPrintedForDamage = QStringLiteral(
    "Es ist nichts gedruckt: Die Termindatei ließ sich nicht vollständig lesen, den Seiten würde etwas "
    "fehlen.");

// The length is passed along, so a null byte inside the text does not cut it short.
QString fromUtf8(const std::string& s) {
  return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size()));
}

}  // namespace

DRUCK1::DRUCK1(shell::AppState& state, PrintQueues& queues, calendar::WeekRule weekRule, QWidget* owner)
    : QDialog(owner),
      state_(state),
      queues_(queues),
      weekRule_(weekRule),
      ui_(std::make_unique<Ui::DRUCK1>()) {
  // The lookups by id further down find only controls that setupUi has made, so it has to come
  // first.
  ui_->setupUi(this);
  dialogkit::wireStandardButtons(this, state_, dialogkit::kIdOk, platform::ButtonPicture::Ok,
                                 kPrintHelpContext);
  // Each radio button gets its object code as its id in the group, which is how the first one is
  // found and ticked below. The loop includes kAllObjects, whereas showObjectNames stops at
  // kLastObject.
  auto* objects = new QButtonGroup(this);
  for (int code = appointments::kFirstObject; code <= appointments::kAllObjects; ++code)
    platform::addValueButton(objects, platform::control<QRadioButton>(this, code), code);
  objects->button(appointments::kFirstObject)->setChecked(true);
  // Ticked before the signals are connected, so chooseLayout does not run here and the notes and
  // birthdays boxes keep the state the form gives them.
  listRadio()->setChecked(true);
  fillRows();
  selectAllRows();  // a first OK prints the day; "Alle Zeiten" stays as the user sets it
  showObjectNames();
  // Both DateField objects are kept, because setRange and checkedRequest run their checks by hand,
  // without waiting for a change of focus.
  fromDay_ = watchDate(kFromField, kFromWeekday, kFromWeek);
  toDay_ = watchDate(kToField, kToWeekday, kToWeek);
  connect(foldSheetRadio(), &QRadioButton::toggled, this, [this](bool on) { chooseLayout(on); });
  connect(allTimesBox(), &QCheckBox::toggled, this, &DRUCK1::toggleAllTimes);
  // A selection changed by hand no longer means "all times", so the tick goes. The box's signals
  // are blocked meanwhile: otherwise unticking it would call toggleAllTimes(false), which would
  // clear the very selection the user has just made.
  connect(rowList(), &QListWidget::itemSelectionChanged, this, [this] {
    const QSignalBlocker block(allTimesBox());
    allTimesBox()->setChecked(false);
  });
  connect(todayButton(), &QPushButton::clicked, this, [this] { setRange(kToday); });
  connect(thisWeekButton(), &QPushButton::clicked, this, [this] { setRange(kThisWeek); });
  connect(thisMonthButton(), &QPushButton::clicked, this, [this] { setRange(kThisMonth); });
  connect(printButton(), &QPushButton::clicked, this, &DRUCK1::print);
  connect(pdfButton(), &QPushButton::clicked, this, &DRUCK1::saveAsPdf);
  connect(previewButton(), &QPushButton::clicked, this, &DRUCK1::preview);
  connect(printerButton(), &QPushButton::clicked, this, &DRUCK1::pickPrinter);
  connect(pageButton(), &QPushButton::clicked, this, &DRUCK1::setUpPage);
}

// Defined here, where ui_DRUCK1.h is included: the unique_ptr needs the complete Ui::DRUCK1 to
// delete it, and the header only declares that class.
DRUCK1::~DRUCK1() = default;

QLineEdit* DRUCK1::fromField() const { return platform::control<QLineEdit>(this, kFromField); }
QLineEdit* DRUCK1::toField() const { return platform::control<QLineEdit>(this, kToField); }
QListWidget* DRUCK1::rowList() const { return platform::control<QListWidget>(this, kRowList); }
QRadioButton* DRUCK1::foldSheetRadio() const {
  return platform::control<QRadioButton>(this, kFoldSheetRadio);
}
QRadioButton* DRUCK1::listRadio() const { return platform::control<QRadioButton>(this, kListRadio); }
QCheckBox* DRUCK1::notesBox() const { return platform::control<QCheckBox>(this, kNotesBox); }
QCheckBox* DRUCK1::birthdaysBox() const { return platform::control<QCheckBox>(this, kBirthdaysBox); }
QCheckBox* DRUCK1::allTimesBox() const { return platform::control<QCheckBox>(this, kAllTimesBox); }
QPushButton* DRUCK1::todayButton() const { return platform::control<QPushButton>(this, kToday); }
QPushButton* DRUCK1::thisWeekButton() const { return platform::control<QPushButton>(this, kThisWeek); }
QPushButton* DRUCK1::thisMonthButton() const { return platform::control<QPushButton>(this, kThisMonth); }
QPushButton* DRUCK1::printButton() const { return platform::control<QPushButton>(this, dialogkit::kIdOk); }
QPushButton* DRUCK1::pdfButton() const { return platform::control<QPushButton>(this, kPdfButton); }
QPushButton* DRUCK1::previewButton() const { return platform::control<QPushButton>(this, kPreviewButton); }
QPushButton* DRUCK1::printerButton() const { return platform::control<QPushButton>(this, kPrinterButton); }
QPushButton* DRUCK1::pageButton() const { return platform::control<QPushButton>(this, kPageButton); }

// Stops at the first empty label, so a row's index in the list equals its index in slotLabels;
// request() relies on this when it passes row numbers on. Labels "08:00", "09:00", "", "10:00"
// give two rows, 0 and 1.
void DRUCK1::fillRows() {
  for (const std::string& label : state_.slotLabels) {
    if (label.empty()) break;
    rowList()->addItem(QString::fromLatin1(label.c_str()));
  }
}

void DRUCK1::showObjectNames() {
  // Only object names are asked of this source, so 0 stands where the print jobs pass the address
  // store.
  PrintSource source(state_.access, state_.appointmentStore, 0, state_.slotLabels);
  for (int code = appointments::kFirstObject; code <= appointments::kLastObject; ++code) {
    const std::string name = source.objectName(code);
    // An object without a name keeps the text its button has in the form.
    if (!name.empty()) platform::control<QRadioButton>(this, code)->setText(fromUtf8(name));
  }
}

// Ties a day field to its two labels: a date that passes the check fills them, a refused or
// emptied one clears them. The labels are captured by pointer and belong to the same dialog as the
// field.
dialogkit::DateField* DRUCK1::watchDate(int fieldId, int weekdayId, int weekId) {
  auto* weekday = platform::control<QLabel>(this, weekdayId);
  auto* week = platform::control<QLabel>(this, weekId);
  // Not deleted in this class, as the line edit owns it; the dialog's two pointers only borrow it.
  auto* field = new dialogkit::DateField(platform::control<QLineEdit>(this, fieldId), state_,
                                         dialogkit::DateField::Reading::FirstTen,
                                         dialogkit::DateField::OnRefusal::Empty);
  field->accepted = [this, weekday, week](const calendar::DateCalc& day) {
    // Ten characters are taken from the table entry whatever its name's length, so each entry must
    // hold at least that many.
    weekday->setText(
        QString::fromLatin1(calendar::weekdayNames[static_cast<std::size_t>(day.weekday)].data(), 10));
    // Uses the same week rule that request() hands to the printout, so the number shown here and
    // the one on paper follow one rule.
    week->setText(
        QStringLiteral("KW %1").arg(calendar::weekNumberFor(day.day, day.month, day.year, weekRule_)));
  };
  // A field without a day shows no weekday or week.
  const auto clear = [weekday, week] {
    weekday->clear();
    week->clear();
  };
  field->refused = clear;
  // The check runs only at certain moments, but a field can be emptied at any time; this clears
  // the labels at once. While other text is being typed they keep the last checked day until the
  // next check.
  connect(platform::control<QLineEdit>(this, fieldId), &QLineEdit::textChanged, this,
          [clear](const QString& t) {
            if (t.isEmpty()) clear();
          });
  return field;
}

namespace {

// The day `offset` days after the n-th day of `year`, or nothing.
std::optional<PrintDay> dayOfYearIn(int year, int n, calendar::WeekRule rule) {
  // Goes from day number to date, then to text, and lets printDay read that text back, so the
  // result has the same form as a day typed into a field.
  calendar::DateCalc c;
  c.setDayOfYear(year, n);
  (void)c.compose(c.day, c.month, c.year);  // only its date text is wanted
  return printDay(c.textView(), rule);
}

}  // namespace

// Works out both ends by day number within the year and writes them into the fields only when both
// exist; otherwise the fields stay as they were.
void DRUCK1::setRange(int kind) {
  // The clock is read once, so day, month and year belong to the same moment even around midnight.
  const calendar::LocalDateTime now = state_.clock.now();
  const int doy = calendar::DateCalc::dayOfYear(now.day, now.month, now.year);
  const auto today = dayOfYearIn(now.year, doy, weekRule_);
  if (!today) return;
  std::optional<PrintDay> first = today, last = today;
  if (kind == kThisWeek) {
    // Subtracting the weekday, counted from 0, leads back to the first day of the week. With day
    // 45 of the year and weekday 3, the range is day 42 to 42 + 6 = 48.
    first = dayOfYearIn(today->year, today->dayOfYear - today->weekday, weekRule_);
    last = dayOfYearIn(today->year, today->dayOfYear - today->weekday + 6, weekRule_);
  } else if (kind == kThisMonth) {
    // The day of the year less the day of the month is the last day before this month. For 14
    // February, day 45: 45 - 14 + 1 = 32 is the 1st, and 45 - 14 + 28 = 59 is the 28th in a common
    // year.
    first = dayOfYearIn(today->year, today->dayOfYear - today->day + 1, weekRule_);
    last = dayOfYearIn(
        today->year,
        today->dayOfYear - today->day + calendar::DateCalc::monthLength(today->month, today->year),
        weekRule_);
  }
  if (!first || !last) return;
  fromField()->setText(fromUtf8(first->text));
  toField()->setText(fromUtf8(last->text));
  // Setting the text does not run the date check, so it is run here; it fills in the weekday and
  // week labels for the new days.
  fromDay_->check();
  toDay_->check();
}

// The fold sheet takes neither notes nor birthdays. The ticks must go as well as the boxes being
// disabled, since request() reads isChecked() whether or not a box is enabled. Going back to the
// list enables the boxes but does not bring the old ticks back.
void DRUCK1::chooseLayout(bool foldSheet) {
  if (foldSheet) {
    notesBox()->setChecked(false);
    birthdaysBox()->setChecked(false);
  }
  notesBox()->setEnabled(!foldSheet);
  birthdaysBox()->setEnabled(!foldSheet);
}

void DRUCK1::toggleAllTimes(bool on) {
  QListWidget* rows = rowList();
  // With the list's signals let through, the change of selection would reach the handler in the
  // constructor, which would untick the box that started this.
  const QSignalBlocker block(rows);
  if (on)
    rows->selectAll();  // the rows there are, no more
  else
    rows->clearSelection();
}

// Selects the rows without touching the "Alle Zeiten" box: the blocked signal keeps its handler
// from unticking it, and nothing here ticks it.
void DRUCK1::selectAllRows() {
  QListWidget* rows = rowList();
  const QSignalBlocker block(rows);
  rows->selectAll();
}

// A right click anywhere on the dialog that no control has taken for itself selects all rows. The
// event is still passed to QDialog for its usual handling.
void DRUCK1::mousePressEvent(QMouseEvent* event) {
  if (event->button() == Qt::RightButton) selectAllRows();
  QDialog::mousePressEvent(event);
}

// Only reads the controls and shows no message, so it can be called without side effects on the
// dialog. failedCode must point to an int: it is written on every return, with 0 for success. The
// checks run in a fixed order, so with several faults the first one decides the code.
std::optional<PrintRequest> DRUCK1::request(int* failedCode) const {
  PrintRequest r;
  const QListWidget* rows = rowList();
  for (int i = 0; i < rows->count(); ++i)
    if (rows->item(i)->isSelected()) r.rows.push_back(i);
  // Read before the checks, because the limit on the number of rows holds for the fold sheet only.
  r.layout = foldSheetRadio()->isChecked() ? PrintLayout::FoldSheet : PrintLayout::List;
  const auto refuse = [failedCode](int code) {
    *failedCode = code;
    // Converts to an empty optional, so each check can store its code and leave in a single
    // return.
    return std::nullopt;
  };
  if (r.rows.empty() ||
      (r.layout == PrintLayout::FoldSheet && static_cast<int>(r.rows.size()) > kFoldSheetMaxRows))
    return refuse(dialogkit::kCodeSlotCountRange);
  if (fromField()->text().isEmpty() || toField()->text().isEmpty())
    return refuse(dialogkit::kCodeNoSlotsForPrint);
  // The same day in both fields is accepted and gives a range of one day; only a last day with a
  // smaller number is refused.
  const auto from = printDay(fromField()->text().toStdString(), weekRule_);
  const auto to = printDay(toField()->text().toStdString(), weekRule_);
  // Days compared by day number, as the layouts step them.
  if (!from || !to || to->number < from->number) return refuse(dialogkit::kCodeInvalidDateAlt);
  // Stores the text printDay settled on and not the raw field content; countPages and drawPages
  // parse it again with the same week rule.
  r.from = from->text;
  r.to = to->text;
  for (int code = appointments::kFirstObject; code <= appointments::kAllObjects; ++code)
    if (platform::control<QRadioButton>(this, code)->isChecked()) {
      r.object = code;
      break;
    }
  r.notes = notesBox()->isChecked();
  r.birthdays = birthdaysBox()->isChecked();
  r.allTimes = allTimesBox()->isChecked();
  r.weekRule = weekRule_;
  r.fileName = state_.fileTitle;
  // Copies and paper come from the last accepted printer or page dialog, or from the defaults of
  // one copy and 210 x 297 mm.
  r.copies = copies_;
  r.paperWidthMm = paperWidthMm_;
  r.paperHeightMm = paperHeightMm_;
  const calendar::LocalDateTime now = state_.clock.now();
  calendar::DateCalc today;
  (void)today.compose(now.day, now.month, now.year);  // only its date text is wanted
  // Goes into the footer as the date of printing; together with the file name it also decides
  // whether a footer is drawn at all.
  r.printedOn = std::string(today.textView());
  *failedCode = 0;
  return r;
}

// The common gate of printing, saving and previewing. An empty result means the user has already
// had a message or has declined, so callers just return. On success pages_ holds the count for
// this request.
std::optional<PrintRequest> DRUCK1::checkedRequest() {
  // Clicking a button need not have ended the editing of a field, so both dates are checked again
  // before they are read.
  fromDay_->check();
  toDay_->check();
  int code = 0;
  auto r = request(&code);
  if (!r) {
    dialogkit::showCodeMessage(state_, code);
    return std::nullopt;
  }
  PrintSource source(state_.access, state_.appointmentStore, state_.addressStore, state_.slotLabels);
  {
    // The block ends the wait cursor before the question below opens. Counting lays out the whole
    // job and reads its data, so a damaged read can already show up here.
    const dialogkit::WaitCursor wait;
    pages_ = countPages(*r, source);
  }
  // Exactly 62 pages go ahead without a question; 63 ask first. Any answer but yes gives the
  // request up.
  if (pages_ > kAskAbovePages &&
      state_.message(QStringLiteral("Der Ausdruck umfasst %1 Seiten. Trotzdem drucken?").arg(pages_),
                     platform::kStyleQuestion) != platform::kIdYes)
    return std::nullopt;
  return r;
}

namespace {

// Runs a job of `pages` pages with the progress box "Orbilo druckt..",
// whose "Abbrechen" (and Esc) stops it after the page being drawn. The
// dialog is disabled meanwhile, so it takes no second job; the box is no
// child of it, as a disabled window disables its children, the box and its
// button too.
template <typename Job>
PrintResult withProgress(QDialog& dialog, int pages, Job job) {
  const QString caption = QString::fromLatin1(kPrintCaption);
  // At least 1 as the maximum, because a range from 0 to 0 makes the progress box show a busy
  // indicator without an end.
  QProgressDialog box(QString(), QStringLiteral("Abbrechen"), 0, std::max(1, pages));
  box.setObjectName(QStringLiteral("PRINTDLGBOX"));
  box.setWindowTitle(caption);
  QObject::connect(&box, &QDialog::rejected, &box, &QProgressDialog::cancel);  // Esc
  // The last page sets the value to the maximum; by default the box would then reset and hide.
  // Here it has to stay, as a print job is still being followed after its last page.
  box.setAutoClose(false);
  box.setAutoReset(false);
  box.setMinimumDuration(0);
  // Takes the page being drawn, while the bar shows the pages done. With 5 pages, show(4) reads
  // "Seite 4 von 5" at value 3; after the last page show(6) is held to "Seite 5 von 5" at value 5.
  const auto show = [&](int page) {
    box.setLabelText(QStringLiteral("Seite %1 von %2").arg(std::min(page, pages)).arg(pages));
    box.setValue(std::min(page - 1, pages));
  };
  show(1);
  box.setMinimumWidth(std::max(box.sizeHint().width(), platform::widthForCaption(caption)));
  // Above the dialog it belongs to, in its middle.
  (void)box.winId();
  if (box.windowHandle() && dialog.windowHandle())
    box.windowHandle()->setTransientParent(dialog.windowHandle());
  box.adjustSize();
  box.move(dialog.frameGeometry().center() - box.rect().center());
  dialog.setEnabled(false);
  box.show();
  // The job runs on this thread and calls back after each page. Handling the events there repaints
  // the box and delivers a click on "Abbrechen" before the flag is read; returning false stops the
  // job.
  PrintResult result = job([&](int done) {
    show(done + 1);
    QCoreApplication::processEvents();
    return !box.wasCanceled();
  });
  dialog.setEnabled(true);
  return result;
}

}  // namespace

// The result is stored even when it is a success, as print() reads it to decide whether to close.
// Only codes of 0 or below bring up a message.
void DRUCK1::report(const PrintResult& result) {
  lastResult_ = result;
  if (result.code <= 0)
    (void)state_.message(fromUtf8(printerErrorMessage(result)), platform::kStyleExclamation,
                         QString::fromLatin1(kPrintCaption));  // OK only
}

bool DRUCK1::refusedForDamage(unsigned long damageBefore, const PrintResult& result, bool pdf) {
  // Compares counts, not a flag, so damage met before this job started does not refuse it.
  if (state_.damageWatch.damageSeen() == damageBefore) return false;
  // Overwrites what the job itself reported: a job stopped by soundReads comes back as cancelled,
  // which would hide the real reason.
  lastResult_ = PrintResult{kGeneralError, result.pages, kIncompleteRead};
  (void)state_.message(pdf ? kNoPdfForDamage : kNothingPrintedForDamage, platform::kStyleExclamation,
                       QString::fromLatin1(kPrintCaption));  // OK only
  return true;
}

void DRUCK1::print() {
  // A read that fails leaves a gap in the pages: no job may end with one.
  const unsigned long damageBefore = state_.damageWatch.damageSeen();
  const auto r = checkedRequest();
  if (!r || refusedForDamage(damageBefore, {}, false)) return;
  // The profile entry has the form "name,,"; choosePrinter weighs it against the queues there are,
  // the default and those that can be reached.
  const QString device =
      state_.platform.profile().readString(QStringLiteral("windows"), QStringLiteral("device"));
  const std::vector<std::string> names = queues_.names();
  const PrinterChoice choice =
      choosePrinter(device.toStdString(), names, queues_.defaultName(), queues_.reachable());
  // Without a usable queue the pages can still become a PDF. saveAsPdf starts afresh with its own
  // request and damage count.
  if (!choice.queue) {
    lastResult_ = PrintResult{kNoPrinter, 0, choice.problem};
    if (state_.message(fromUtf8(choice.problem) + QStringLiteral(" Als PDF-Datei speichern?"),
                       platform::kStyleQuestion) == platform::kIdYes)
      saveAsPdf();
    return;
  }
  PrintSource source(state_.access, state_.appointmentStore, state_.addressStore, state_.slotLabels);
  const PrintResult result = withProgress(*this, pages_, [&](const PageProgress& progress) {
    return printOnQueue(*r, source, queues_, *choice.queue, soundReads(damageBefore, progress));
  });
  // Damage comes before the ordinary report, so the user sees one message and not two.
  if (refusedForDamage(damageBefore, result, false)) return;
  report(result);
  // The dialog closes only after a job that counts as printed; after a failure or a cancel it
  // stays open with its settings.
  if (lastResult_ && lastResult_->code == kPrinted) accept();
}

// The returned function holds `progress` by reference, so it may be used only while that object
// lives, which the calls inside withProgress keep to. Damage is tested first; once it has
// occurred, the progress box is not asked again.
PageProgress DRUCK1::soundReads(unsigned long damageBefore, const PageProgress& progress) const {
  // Asked before the progress box, whose events may end the damage's action.
  return [this, damageBefore, &progress](int done) {
    return state_.damageWatch.damageSeen() == damageBefore && progress(done);
  };
}

void DRUCK1::saveAsPdf() {
  const unsigned long damageBefore = state_.damageWatch.damageSeen();
  const auto r = checkedRequest();
  if (!r || refusedForDamage(damageBefore, {}, true)) return;
  const QString path = state_.platform.chooseFile(
      this, {platform::FileAction::Save, QStringLiteral("Als PDF speichern"),
             QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation),
             QStringLiteral("termine.pdf"), QStringLiteral("PDF-Dateien (*.pdf)")});
  // An empty path means the file chooser was cancelled; no message is needed.
  if (path.isEmpty()) return;
  // The whole reason, not the printer message's 60 characters of it.
  if (const std::string problem = platform::outputPathProblem(path.toStdString(), state_.storeBases());
      !problem.empty()) {
    state_.tell(
        QStringLiteral("%1 lässt sich nicht schreiben: %2").arg(path, QString::fromStdString(problem)));
    return;
  }
  PrintSource source(state_.access, state_.appointmentStore, state_.addressStore, state_.slotLabels);
  const PrintResult result = withProgress(*this, pages_, [&](const PageProgress& progress) {
    return savePdf(*r, source, path.toStdString(), soundReads(damageBefore, progress), state_.storeBases());
  });
  // drawPages also asks for progress after the last page, so damage met there still stops the file
  // from being put in place.
  if (!refusedForDamage(damageBefore, result, true)) report(result);
}

void DRUCK1::preview() {
  const auto r = checkedRequest();
  if (!r) return;
  // The pages of the PDF and the print queue: the same paper, margins and
  // resolution.
  QPrinter printer(QPrinter::HighResolution);
  printer.setResolution(kPrintDpi);
  printer.setPageLayout(pageLayoutOf(*r));
  QPrintPreviewDialog dialog(&printer, this);
  dialog.setObjectName(QStringLiteral("VORSCHAU"));
  dialog.setWindowTitle(QStringLiteral("Vorschau"));
  // The preview may ask for its pages more than once, for instance after a change of its settings,
  // so each run gets its own source and painter. The captured references hold because the dialog
  // runs modally within this function.
  connect(&dialog, &QPrintPreviewDialog::paintRequested, this, [&](QPrinter* target) {
    PrintSource source(state_.access, state_.appointmentStore, state_.addressStore, state_.slotLabels);
    QPainter painter(target);
    // A page the device refuses ends the drawing early; nothing is stored.
    (void)drawPages(painter, *target, kPrintDpi, *r, source, [](int) { return true; });
  });
  (void)dialogkit::runWindowModal(dialog);  // only tells whether it was printed from there
}

void DRUCK1::pickPrinter() {
  QPrinter printer(QPrinter::HighResolution);
  const QString device =
      state_.platform.profile().readString(QStringLiteral("windows"), QStringLiteral("device"));
  const PrinterChoice current =
      printing::choosePrinter(device.toStdString(), queues_.names(), queues_.defaultName());
  if (current.queue) printer.setPrinterName(fromUtf8(*current.queue));
  printer.setCopyCount(copies_);
  printer.setPageSize(QPageSize(QSizeF(paperWidthMm_, paperHeightMm_), QPageSize::Millimeter));
  QPrintDialog dialog(&printer, this);
  dialog.setWindowTitle(QStringLiteral("Drucker"));
  // Printing to a file is left to the PDF button, which checks the path and the data itself.
  dialog.setOption(QAbstractPrintDialog::PrintToFile, false);
  if (dialogkit::runWindowModal(dialog) != QDialog::Accepted) return;
  copies_ = std::max(1, printer.copyCount());
  const QSizeF paper = printer.pageLayout().pageSize().size(QPageSize::Millimeter);
  // The old paper is kept if the printer reports no usable size, so a request never gets a width
  // or height of 0 from here.
  if (paper.width() > 0 && paper.height() > 0) {
    paperWidthMm_ = paper.width();
    paperHeightMm_ = paper.height();
  }
  // Only a queue the system has is remembered, in the form "name,,".
  const std::vector<std::string> names = queues_.names();
  // The choice of copies and paper holds for this dialog even if the queue is not among the names
  // or the profile cannot be written; only the second case brings a message.
  const std::string chosen = printer.printerName().toStdString();
  if (std::find(names.begin(), names.end(), chosen) != names.end() &&
      !state_.platform.profile().write(QStringLiteral("windows"), QStringLiteral("device"),
                                       printer.printerName() + QStringLiteral(",,")))
    state_.tell(QStringLiteral("Die Wahl des Druckers lässt sich nicht in %1 speichern.")
                    .arg(state_.platform.profile().path()));
}

void DRUCK1::setUpPage() {
  QPrinter printer(QPrinter::HighResolution);
  printer.setPageSize(QPageSize(QSizeF(paperWidthMm_, paperHeightMm_), QPageSize::Millimeter));
  QPageSetupDialog dialog(&printer, this);
  dialog.setWindowTitle(QStringLiteral("Seite einrichten"));
  if (dialogkit::runWindowModal(dialog) != QDialog::Accepted) return;
  // Only the paper size is taken over. Margins and orientation set in that dialog have no effect,
  // as pageLayoutOf fixes them for every output.
  const QSizeF paper = printer.pageLayout().pageSize().size(QPageSize::Millimeter);
  if (paper.width() > 0 && paper.height() > 0) {
    paperWidthMm_ = paper.width();
    paperHeightMm_ = paper.height();
  }
}

int runPrintDialog(shell::AppState& state, QWidget* owner, calendar::WeekRule weekRule) {
  // Declared before the dialog and so destroyed after it, because the dialog keeps a reference to
  // the queues.
  CupsQueues queues;
  std::unique_ptr<DRUCK1> dialog;
  {
    // The wait cursor covers only the building of the dialog, which reads the object names; it
    // must be gone before the user works in it.
    const dialogkit::WaitCursor wait;
    dialog = std::make_unique<DRUCK1>(state, queues, weekRule, owner);
  }
  return dialogkit::runWindowModal(*dialog);
}

}  // namespace orbilo::printing
