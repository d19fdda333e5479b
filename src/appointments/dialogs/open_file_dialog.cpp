/*
 * Lets the user pick an appointment file or type a name, with the process's current directory as
 * the one place that says where the dialog stands. The lists only put text into the name field;
 * confirm reads that field and hands it to FileOpener, so a picked and a typed name take the same
 * path. enterDirectory changes the current directory and then has to refill the lists and reset
 * the field, which would otherwise show the old place.
 */
#include "appointments/dialogs/open_file_dialog.h"

#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>

#include "appointments/dialogs/file_opening.h"
#include "appointments/dialogs/open_file_name.h"
#include "appstate/app_state.h"
#include "dialogkit/code_message_box.h"
#include "dialogkit/cp1252_guard.h"
#include "dialogkit/list_activation.h"
#include "dialogkit/modal_run.h"
#include "dialogkit/standard_buttons.h"
#include "dialogkit/wait_cursor.h"
#include "platform/qt/control_id.h"
#include "records/addresses/address_store.h"
#include "ui_OPENFILE.h"

namespace orbilo::appointments {
namespace {

const QString kPattern = QString::fromLatin1(kAppointmentPattern.data(), kAppointmentPattern.size());
const QString kUp = QStringLiteral("[..]");
const QString kHome = QStringLiteral("[~]");
const QString kRoot = QStringLiteral("[/]");

QString bracketed(const QString& name) { return QLatin1Char('[') + name + QLatin1Char(']'); }

}  // namespace

FILEORBILO::FILEORBILO(shell::AppState& state, QWidget* owner)
    : QDialog(owner), state_(state), ui_(std::make_unique<Ui::OPENFILE>()) {
  // The controls exist only from here on; the accessors used by the connections below look them up
  // by id.
  ui_->setupUi(this);
  dialogkit::wireStandardButtons(this, state, dialogkit::kIdOk, platform::ButtonPicture::Ok,
                                 kOpenFileHelpContext);
  connect(okButton(), &QPushButton::clicked, this, &FILEORBILO::confirm);
  connect(fileList(), &QListWidget::currentItemChanged, this, &FILEORBILO::fileChosen);
  connect(directoryList(), &QListWidget::currentItemChanged, this, &FILEORBILO::directoryChosen);
  // A double click or Enter on a line, never also OK: a file that fails to
  // open would be tried, and its message shown, a second time.
  dialogkit::onItemUsed(fileList(), [this](QListWidgetItem*) { confirm(); });
  // The text is passed on as a copy, since entering a directory clears the list and with it the
  // item.
  dialogkit::onItemUsed(directoryList(), [this](QListWidgetItem* item) { enterDirectory(item->text()); });
  fillLists();
  resetNameField();
}

FILEORBILO::~FILEORBILO() = default;

QPushButton* FILEORBILO::okButton() const { return platform::control<QPushButton>(this, dialogkit::kIdOk); }
QListWidget* FILEORBILO::fileList() const { return platform::control<QListWidget>(this, kFileList); }
QListWidget* FILEORBILO::directoryList() const {
  return platform::control<QListWidget>(this, kDirectoryList);
}
QLineEdit* FILEORBILO::fileNameField() const { return platform::control<QLineEdit>(this, kFileNameField); }
QLabel* FILEORBILO::directoryLabel() const { return platform::control<QLabel>(this, kDirectoryText); }

void FILEORBILO::fillLists() {
  // One QDir serves the label and both lists, so they describe the same directory.
  const QDir current = QDir::current();
  directoryLabel()->setText(QDir::toNativeSeparators(current.absolutePath()));
  fileList()->clear();
  // The address file matches the pattern but is never opened as an
  // appointment file: it is not offered.
  for (const QString& file :
       current.entryList({kPattern}, QDir::Files | QDir::Readable, QDir::Name | QDir::IgnoreCase)) {
    if (!addresses::isAddressFileName(file.toStdString())) fileList()->addItem(file);
  }
  directoryList()->clear();
  // Giving the list as parent appends the item and makes the list its owner; clear() deletes it on
  // the next fill.
  const auto addWay = [this](const QString& text, const QString& tip) {
    auto* item = new QListWidgetItem(text, directoryList());
    item->setToolTip(tip);
  };
  // The root has no parent directory, so the way up is left out there.
  if (!current.isRoot()) addWay(kUp, QStringLiteral("Übergeordnetes Verzeichnis"));
  addWay(kHome, QStringLiteral("Persönlicher Ordner"));
  addWay(kRoot, QStringLiteral("Wurzelverzeichnis"));
  for (const QString& sub :
       current.entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name | QDir::IgnoreCase)) {
    directoryList()->addItem(bracketed(sub));
  }
}

void FILEORBILO::resetNameField() {
  fileNameField()->setText(kPattern);
  fileNameField()->selectAll();
}

void FILEORBILO::fileChosen() {
  // Clearing the list also changes the current item, to none; the name field then keeps its text.
  if (QListWidgetItem* item = fileList()->currentItem()) fileNameField()->setText(item->text());
}

// Turns a line of the directory list back into a path. The three fixed entries are compared first,
// because the general rule would only strip their brackets: "[Praxis]" has 8 characters, and the 6
// from position 1 give "Praxis".
QString FILEORBILO::directoryOf(const QString& entryText) {
  if (entryText == kUp) return QStringLiteral("..");
  if (entryText == kHome) return QDir::homePath();
  if (entryText == kRoot) return QDir::rootPath();
  return entryText.mid(1, entryText.size() - 2);
}

void FILEORBILO::directoryChosen() {
  QListWidgetItem* item = directoryList()->currentItem();
  if (!item) return;
  QString dir = directoryOf(item->text());
  if (!dir.endsWith(QLatin1Char('/'))) dir += QLatin1Char('/');
  fileNameField()->setText(dir + kPattern);
}

void FILEORBILO::enterDirectory(const QString& entryText) {
  // A home or root path is absolute and comes back unchanged; ".." and subdirectory names are
  // taken relative to the current directory.
  const QString target = QDir::current().absoluteFilePath(directoryOf(entryText));
  // When the change fails, for instance because the directory has gone or may not be entered,
  // lists and field stay as they are and still match the current directory.
  if (!QDir::setCurrent(target)) return;
  fillLists();
  resetNameField();
  fileNameField()->setFocus();
}

// The opener works in two halves around the end of the dialog: open while it is still shown, so
// that a refused name can be corrected, and finishOpening once it has been accepted.
void FILEORBILO::confirm() {
  FileOpener opener(state_);
  OpenResult result = OpenResult::Ignored;
  {
    dialogkit::WaitCursor wait;
    result = opener.open(fileNameField()->text(), QDir::current().absolutePath());
  }
  if (result == OpenResult::Ignored || result == OpenResult::Failed) return;
  // accept() hides the dialog but does not destroy it, as it lives on the stack of
  // runOpenFileDialog; the members and the opener stay valid for the steps below.
  accept();
  dialogkit::WaitCursor wait;
  opener.finishOpening();
}

void runOpenFileDialog(shell::AppState& state, QWidget* owner) {
  FILEORBILO dialog(state, owner);
  dialogkit::runWindowModal(dialog);
}

}  // namespace orbilo::appointments
