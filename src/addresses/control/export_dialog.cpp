/*
 * Turns the state of the dialog's controls into ExportSettings, has the file written from them and
 * lists the lines read back from disk. The three export buttons meet in one write step: the custom
 * one passes the form as it stands, the other two derive fixed settings from it and show them in
 * the form first. Construction restores the remembered choice, and each successful export stores
 * its own settings for the next time. Text changes here between the controls' QString and the
 * Windows-1252 bytes of the settings.
 */
#include "addresses/control/export_dialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "addresses/export/export_writer.h"
#include "addresses/exportchoice/export_memory.h"
#include "appstate/app_state.h"
#include "dialogkit/cp1252_guard.h"
#include "dialogkit/modal_run.h"
#include "dialogkit/standard_buttons.h"
#include "dialogkit/wait_cursor.h"
#include "platform/codec/qstring_codec.h"
#include "platform/qt/control_id.h"
#include "ui_STEUERDATEI.h"

namespace orbilo::addresses {

namespace {

// buildExport cuts the control record at the same kMaxSettingText, so a line within this limit is
// written whole.
constexpr int kTextLimit = static_cast<int>(kMaxSettingText);

// The comparison lists' items and the value each stands for.
struct ComparisonItem {
  const char* text;
  Comparison value;
};
// The constructor selects row 0, so whatever stands first here is the comparison a new dialog
// starts with.
constexpr ComparisonItem kComparisons[] = {
    {"gleich", Comparison::Equal}, {"kleiner", Comparison::Less}, {"größer", Comparison::Greater}};

// The conversion is all or nothing: when toCp1252 gives no result the whole text counts as empty,
// never as a shortened one.
std::string bytesOf(const QString& text) { return codec::toCp1252(text).value_or(std::string()); }

// The separator typed: its first character, or a tab for "\t" and "Tab"
// (Tab itself moves the focus and cannot be typed into the field).
std::string separatorOf(const QString& typed) {
  // Both spellings must be tested before the cut to one character, which would turn "\t" into a
  // backslash and "Tab" into "T". Only "Tab" ignores case: "TAB" gives a tab, "; " gives ";".
  if (typed == QLatin1String("\\t") || typed.compare(QLatin1String("Tab"), Qt::CaseInsensitive) == 0)
    return "\t";
  return bytesOf(typed.left(1));
}

// The counterpart of separatorOf: a tab is shown as the two characters it can be typed with, so
// reading the form again gives the same separator.
QString separatorText(const std::string& separator) {
  if (separator == "\t") return QStringLiteral("\\t");
  return codec::fromCp1252(separator);
}

}  // namespace

// The target path is made absolute at construction, so a later change of the current directory
// does not move the file.
STEUERDATEI::STEUERDATEI(shell::AppState& state, QWidget* owner, int walkIndex)
    : QDialog(owner),
      state_(state),
      walkIndex_(walkIndex),
      targetPath_(QDir::current().absoluteFilePath(QString::fromUtf8(kExportFileName.data()))),
      ui_(std::make_unique<Ui::STEUERDATEI>()) {
  // setupUi creates the controls, so it has to come before every lookup by id below.
  ui_->setupUi(this);
  dialogkit::wireStandardButtons(this, state, kIdExportCustom, platform::ButtonPicture::Save,
                                 kExportHelpContext);
  dialogkit::setButtonPicture(this, kIdExportWord, platform::ButtonPicture::Export);
  dialogkit::setButtonPicture(this, kIdExportCsv, platform::ButtonPicture::Export);
  // Index i ties a filter to its field: for i = 2 the boxes 203, 303 and 103 all belong to
  // postcode/town. This works because the filtered fields are the first four of the nine.
  for (int i = 0; i < static_cast<int>(kFilterCount); ++i) {
    auto* box = platform::control<QComboBox>(this, kIdFirstComparison + i);
    for (const ComparisonItem& item : kComparisons)
      box->addItem(QString::fromUtf8(item.text), static_cast<int>(item.value));
    box->setCurrentIndex(0);
    new dialogkit::Cp1252Guard(platform::control<QLineEdit>(this, kIdFirstFilter + i), kTextLimit, state_);
  }
  for (const int id : {kIdControlRecord, kIdFieldSeparator, kIdRecordSeparator})
    new dialogkit::Cp1252Guard(platform::control<QLineEdit>(this, id), kTextLimit, state_);
  for (int i = 0; i < static_cast<int>(kExportFieldCount); ++i)
    connect(platform::control<QCheckBox>(this, kIdFirstFieldBox + i), &QCheckBox::toggled, this,
            &STEUERDATEI::enableFilters);
  connect(platform::control<QPushButton>(this, kIdExportCustom), &QPushButton::clicked, this,
          &STEUERDATEI::exportCustom);
  connect(platform::control<QPushButton>(this, kIdExportWord), &QPushButton::clicked, this,
          &STEUERDATEI::exportWord);
  connect(platform::control<QPushButton>(this, kIdExportCsv), &QPushButton::clicked, this,
          &STEUERDATEI::exportCsv);
  // The explicit enableFilters call is needed although the boxes are connected: toggled is emitted
  // only on a change, so boxes that keep their state, or a start with nothing remembered, would
  // leave the filters unadjusted.
  recallChoice();
  enableFilters();
  platform::control<QLineEdit>(this, kIdControlRecord)->setFocus();
}

// Defined here because unique_ptr needs the complete Ui::STEUERDATEI to delete it, and the header
// only declares that class.
STEUERDATEI::~STEUERDATEI() = default;

// Without a remembered choice the form keeps the state it was built with. The control record and
// the filters are not restored in either case.
void STEUERDATEI::recallChoice() {
  const auto remembered = recallExportChoice(state_.platform.profile());
  if (!remembered) return;
  for (int i = 0; i < static_cast<int>(kExportFieldCount); ++i)
    platform::control<QCheckBox>(this, kIdFirstFieldBox + i)
        ->setChecked(remembered->fields[static_cast<std::size_t>(i)]);
  platform::control<QLineEdit>(this, kIdFieldSeparator)->setText(separatorText(remembered->fieldSeparator));
  platform::control<QLineEdit>(this, kIdRecordSeparator)->setText(separatorText(remembered->recordSeparator));
  platform::control<QCheckBox>(this, kIdWindowsCharset)
      ->setChecked(remembered->charset == Charset::Windows1252);
  platform::control<QCheckBox>(this, kIdGuardFormulas)->setChecked(remembered->guardFormulas);
}

// A filter can be set only for a field that is written.
void STEUERDATEI::enableFilters() {
  // Disabling a filter keeps its text, so checking the field again brings the filter back as it
  // was. formSettings reads disabled filters too; the filter test looks only at chosen fields.
  for (int i = 0; i < static_cast<int>(kFilterCount); ++i) {
    const bool on = platform::control<QCheckBox>(this, kIdFirstFieldBox + i)->isChecked();
    platform::control<QComboBox>(this, kIdFirstComparison + i)->setEnabled(on);
    platform::control<QLineEdit>(this, kIdFirstFilter + i)->setEnabled(on);
  }
}

// Quoting and applyFilters are not set here, so a custom export runs with their defaults: quotes
// only where needed, filters applied.
ExportSettings STEUERDATEI::formSettings() const {
  ExportSettings s;
  s.controlRecord = bytesOf(platform::control<QLineEdit>(this, kIdControlRecord)->text());
  for (int i = 0; i < static_cast<int>(kExportFieldCount); ++i)
    s.fields[static_cast<std::size_t>(i)] =
        platform::control<QCheckBox>(this, kIdFirstFieldBox + i)->isChecked();
  for (int i = 0; i < static_cast<int>(kFilterCount); ++i) {
    Filter& f = s.filters[static_cast<std::size_t>(i)];
    // The comparison comes from the item's data, not its row: "größer" is row 2 but stands for -1.
    f.comparison = static_cast<Comparison>(
        platform::control<QComboBox>(this, kIdFirstComparison + i)->currentData().toInt());
    f.value = bytesOf(platform::control<QLineEdit>(this, kIdFirstFilter + i)->text());
  }
  s.fieldSeparator = separatorOf(platform::control<QLineEdit>(this, kIdFieldSeparator)->text());
  s.recordSeparator = separatorOf(platform::control<QLineEdit>(this, kIdRecordSeparator)->text());
  s.charset = platform::control<QCheckBox>(this, kIdWindowsCharset)->isChecked() ? Charset::Windows1252
                                                                                 : Charset::Utf8;
  s.guardFormulas = platform::control<QCheckBox>(this, kIdGuardFormulas)->isChecked();
  return s;
}

// The fixed forms show what they write: their control record, all nine
// fields, their separator and no record separator.
void STEUERDATEI::showFixedForm(const ExportSettings& fixed) {
  // The character set and formula guard boxes are left alone, because the fixed settings took both
  // values from this same form.
  platform::control<QLineEdit>(this, kIdControlRecord)->setText(codec::fromCp1252(fixed.controlRecord));
  for (int i = 0; i < static_cast<int>(kExportFieldCount); ++i)
    platform::control<QCheckBox>(this, kIdFirstFieldBox + i)->setChecked(true);
  platform::control<QLineEdit>(this, kIdFieldSeparator)->setText(separatorText(fixed.fieldSeparator));
  platform::control<QLineEdit>(this, kIdRecordSeparator)->clear();
}

void STEUERDATEI::exportCustom() { write(formSettings()); }

void STEUERDATEI::exportWord() {
  // The form is read before showFixedForm changes it; only its character set and formula guard
  // survive into the fixed settings.
  const ExportSettings word = wordSettings(formSettings());
  showFixedForm(word);
  write(word);
}

void STEUERDATEI::exportCsv() {
  const ExportSettings csv = csvHeaderSettings(formSettings());
  showFixedForm(csv);
  write(csv);
}

void STEUERDATEI::write(const ExportSettings& settings) {
  auto* checkList = platform::control<QComboBox>(this, kIdCheckList);
  auto* result = platform::control<QLabel>(this, kIdExportResult);
  // Cleared before the attempt, so that after a failed export no lines or count of an earlier one
  // remain on show.
  checkList->clear();
  result->clear();
  const std::string path = targetPath_.toStdString();
  ExportResult written;
  {
    // The inner block ends the wait cursor's lifetime before a message can appear below.
    const dialogkit::WaitCursor wait;
    written =
        writeExport(state_.access, state_.addressStore, walkIndex_, state_.currentAddress, settings, path);
  }
  if (!written.ok) {
    state_.tell(QString::fromStdString(written.error));
    return;
  }
  // The list comes from the file itself, not from memory. It must be decoded with the character
  // set just used for writing, or umlauts would come out wrong.
  for (const std::string& line : readBackLines(path, settings.charset))
    checkList->addItem(QString::fromStdString(line));
  result->setText(
      written.addresses == 1
          ? QStringLiteral("1 Adresse geschrieben nach %1").arg(targetPath_)
          : QStringLiteral("%1 Adressen geschrieben nach %2").arg(written.addresses).arg(targetPath_));
  // The export itself is written; only the next export's starting point is lost.
  if (!rememberExportChoice(state_.platform.profile(), settings))
    state_.tell(QStringLiteral("Die Einstellungen der Steuerdatei lassen sich nicht in %1 speichern.")
                    .arg(state_.platform.profile().path()));
}

void runExportDialog(shell::AppState& state, QWidget* owner, int walkIndex) {
  STEUERDATEI dialog(state, owner, walkIndex);
  (void)dialogkit::runWindowModal(dialog);  // each export is written at once: the result carries nothing
}

}  // namespace orbilo::addresses
