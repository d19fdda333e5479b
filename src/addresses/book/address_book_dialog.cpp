/*
 * Runs the address book dialog, which shows one address at a time and browses, searches, saves,
 * deletes and exchanges addresses as vCards. Store calls read into state_.currentAddress,
 * showRecord() copies that record into the form, and readForm() carries the form back before a
 * save or a search. shown_ keeps the record as it was last loaded or overwritten, so deleting
 * doesn't depend on what has been typed since. The radio buttons and the index selected in the
 * store must agree, so operations that may switch the index select the chosen one again
 * afterwards. Category records share the file with the addresses; they feed the matchcode list and
 * are skipped when browsing.
 */
#include "addresses/book/address_book_dialog.h"

#include <QCollator>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <algorithm>

#include "addresses/book/address_lists.h"
#include "addresses/book/address_save.h"
#include "addresses/book/vcard_exchange.h"
#include "addresses/control/export_dialog.h"
#include "appstate/app_state.h"
#include "appstate/durable_delete.h"
#include "dialogkit/code_message_box.h"
#include "dialogkit/code_messages.h"
#include "dialogkit/cp1252_guard.h"
#include "dialogkit/list_activation.h"
#include "dialogkit/modal_run.h"
#include "dialogkit/standard_buttons.h"
#include "dialogkit/wait_cursor.h"
#include "platform/codec/qstring_codec.h"
#include "platform/qt/control_id.h"
#include "platform/qt/file_chooser.h"
#include "records/addresses/address_record_qt.h"
#include "records/addresses/address_store.h"
#include "store/access/record_walk.h"
#include "ui_ADRESSENDB.h"

namespace orbilo::addresses {

namespace {

using R = AddressRecord;

// The line edits of the form and the field each shows.
struct LineField {
  int id;
  store::Field field;
};
// The byte guards, readForm(), showRecord() and emptyForm() all walk this table, so a row added
// here is covered in each of them. The matchcode and the note use other widget types and are
// handled separately in each place.
constexpr LineField kLineFields[] = {
    {kIdName, R::kName},
    {kIdBirthday, R::kBirthday},
    {kIdStreet, R::kStreet},
    {kIdPostcodeTown, R::kPostcodeTown},
    {kIdPhonePrivate, R::kPhonePrivate},
    {kIdPhoneBusiness, R::kPhoneBusiness},
    {kIdBtx, R::kBtx},
    {kIdFax, R::kFax},
};

// Ends in a space so that the import can append the name: with "Meier" it reads "... überschreiben
// (Meier)?". A single save shows it as it stands.
const QString kOverwriteQuestion = QStringLiteral("Wollen Sie den Datensatz überschreiben ");

// Any button other than the three named counts as No, so an unexpected answer never overwrites a
// record.
OverwriteAnswer overwriteAnswer(int button) {
  switch (button) {
    case platform::kIdYes: return OverwriteAnswer::Yes;
    case platform::kIdYesToAll: return OverwriteAnswer::YesToAll;
    case platform::kIdNoToAll: return OverwriteAnswer::NoToAll;
    default: return OverwriteAnswer::No;
  }
}
const QString kDeleteQuestion = QStringLiteral("Möchten Sie diesen Datensatz loeschen?");
const QString kInvalidDate = QStringLiteral("Datum ungültig!");
const QString kNoAddressFile = QStringLiteral(
    "Die Adressen-Datei „adressen.dt“ ist nicht geöffnet; das Adressenbuch steht nicht zur Verfügung.");

// One byte of each field stays free of text: a field of 30 bytes takes at most 29. setCut() and
// noteBytes() cut to the same limit.
int limitOf(store::Field f) { return static_cast<int>(f.size) - 1; }

// The text cut to what the field holds (the guards keep typing within it;
// this also holds for text put in by other means).
void setCut(R& rec, store::Field f, const QString& text) {
  // Text that can't be converted to Windows-1252 is stored as an empty field. The cut counts bytes
  // after the conversion, the unit in which the field is measured.
  std::string bytes = codec::toCp1252(text).value_or(std::string());
  if (bytes.size() > f.size - 1) bytes.resize(f.size - 1);
  (void)rec.set(f, bytes);  // cut to fit above
}

// The note keeps its line breaks as CR LF, as the old program stored them.
std::string noteBytes(const QString& text) {
  // Pairs are first reduced to a single LF and then all are expanded, so a CR LF already in the
  // text doesn't turn into CR CR LF. The expansion makes the text longer ("a", LF, "b" grows from
  // 3 to 4 bytes), which is why the cut comes after it.
  QString crlf = text;
  crlf.replace(QLatin1String("\r\n"), QLatin1String("\n")).replace(QLatin1Char('\n'), QLatin1String("\r\n"));
  std::string bytes = codec::toCp1252(crlf).value_or(std::string());
  std::size_t keep = std::min(bytes.size(), R::kNote.size - 1);
  // A cut between CR and LF would leave half a line break, so the CR goes too. With room for 4
  // bytes, "abc" CR LF "d" is first cut to "abc" CR and then to "abc". Text that fits whole is
  // left alone.
  if (keep > 0 && keep < bytes.size() && bytes[keep - 1] == '\r') --keep;
  bytes.resize(keep);
  return bytes;
}

// Undoes the line break conversion of noteBytes() for the edit field.
QString noteText(const R& rec) {
  QString text = fieldOf(rec, R::kNote);
  return text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
}

}  // namespace

// setupUi() has to come first, because everything after it looks up its widgets by control id.
ADRESSENDB::ADRESSENDB(shell::AppState& state, QWidget* owner)
    : QDialog(owner), state_(state), ui_(std::make_unique<Ui::ADRESSENDB>()) {
  ui_->setupUi(this);
  dialogkit::wireStandardButtons(this, state, dialogkit::kIdSave, platform::ButtonPicture::Save,
                                 kAddressBookHelpContext);
  const std::pair<int, platform::ButtonPicture> pictures[] = {
      {kIdDelete, platform::ButtonPicture::Delete},      {kIdNew, platform::ButtonPicture::New},
      {kIdSearch, platform::ButtonPicture::Search},      {kIdExportDialog, platform::ButtonPicture::Export},
      {kIdFirst, platform::ButtonPicture::FastLeft},     {kIdPrevious, platform::ButtonPicture::Left},
      {kIdNext, platform::ButtonPicture::Right},         {kIdLast, platform::ButtonPicture::FastRight},
      {kIdVcardExport, platform::ButtonPicture::Export}, {kIdVcardImport, platform::ButtonPicture::Edit},
  };
  for (const auto& [id, picture] : pictures) dialogkit::setButtonPicture(this, id, picture);
  // Enter in a field saves; it never goes back or deletes.
  platform::control<QPushButton>(this, dialogkit::kIdSave)->setDefault(true);

  for (const LineField& f : kLineFields)
    new dialogkit::Cp1252Guard(platform::control<QLineEdit>(this, f.id), limitOf(f.field), state_);
  new dialogkit::Cp1252Guard(platform::control<QComboBox>(this, kIdMatchcode)->lineEdit(),
                             limitOf(R::kMatchcode), state_);
  new dialogkit::Cp1252Guard(platform::control<QPlainTextEdit>(this, kIdNote), limitOf(R::kNote), state_);

  const auto button = [this](int id) { return platform::control<QPushButton>(this, id); };
  connect(button(dialogkit::kIdSave), &QPushButton::clicked, this, &ADRESSENDB::save);
  connect(button(kIdDelete), &QPushButton::clicked, this, &ADRESSENDB::remove);
  connect(button(kIdNew), &QPushButton::clicked, this, &ADRESSENDB::emptyForm);
  connect(button(kIdSearch), &QPushButton::clicked, this, &ADRESSENDB::search);
  connect(button(kIdFirst), &QPushButton::clicked, this, &ADRESSENDB::first);
  connect(button(kIdPrevious), &QPushButton::clicked, this, &ADRESSENDB::previous);
  connect(button(kIdNext), &QPushButton::clicked, this, &ADRESSENDB::next);
  connect(button(kIdLast), &QPushButton::clicked, this, &ADRESSENDB::last);
  connect(button(kIdVcardExport), &QPushButton::clicked, this, &ADRESSENDB::exportVcards);
  connect(button(kIdVcardImport), &QPushButton::clicked, this, &ADRESSENDB::importVcards);
  connect(button(kIdExportDialog), &QPushButton::clicked, this, [this] {
    if (openExportDialog) openExportDialog(this, selectedIndex());
  });
  connect(platform::control<QRadioButton>(this, kIdByName), &QRadioButton::clicked, this,
          [this] { selectIndex(kNameIndex); });
  connect(platform::control<QRadioButton>(this, kIdByMatchcode), &QRadioButton::clicked, this,
          [this] { selectIndex(kMatchcodeIndex); });
  dialogkit::onItemUsed(platform::control<QListWidget>(this, kIdResults),
                        [this](QListWidgetItem*) { loadFromList(); });
  connect(platform::control<QLineEdit>(this, kIdBirthday), &QLineEdit::editingFinished, this,
          [this] { (void)checkBirthday(); });  // a refusal has been shown

  // The export button calls whatever this member holds and does nothing when it is empty, so it
  // can be replaced after construction. The lambda captures the application state, not the dialog.
  openExportDialog = [&state](QWidget* owner, int index) { runExportDialog(state, owner, index); };

  // setChecked() doesn't emit clicked(), so the slot that selects the index won't run; the store
  // is therefore switched explicitly on the next line. The matchcode list is filled only after
  // that, since it relies on the order of the name index.
  platform::control<QRadioButton>(this, kIdByName)->setChecked(true);
  if (hasFile()) (void)state_.access.select(state_.addressStore, kNameIndex);  // every address file has it
  fillMatchcodeList();
  platform::control<QLineEdit>(this, kIdName)->setFocus();
}

ADRESSENDB::~ADRESSENDB() = default;

// accept() and reject() both end here, so the store, which the application state shares, is left
// on the name index.
void ADRESSENDB::done(int result) {
  if (hasFile()) (void)state_.access.select(state_.addressStore, kNameIndex);  // every address file has it
  QDialog::done(result);
}

bool ADRESSENDB::hasFile() { return state_.addressStore > 0; }

int ADRESSENDB::selectedIndex() const {
  return platform::control<QRadioButton>(this, kIdByMatchcode)->isChecked() ? kMatchcodeIndex : kNameIndex;
}

// Sets button and store together for callers in the code. Because setChecked() doesn't emit
// clicked(), this doesn't call itself through the radio button's slot.
void ADRESSENDB::selectIndex(int index) {
  platform::control<QRadioButton>(this, index == kNameIndex ? kIdByName : kIdByMatchcode)->setChecked(true);
  if (hasFile()) (void)state_.access.select(state_.addressStore, index);  // both indexes exist in every file
}

// The category records lie first in the name index ("?" sorts before the
// letters); each gives one matchcode.
void ADRESSENDB::fillMatchcodeList() {
  auto* combo = platform::control<QComboBox>(this, kIdMatchcode);
  combo->clear();
  if (!hasFile()) return;
  QStringList matchcodes;
  for (const std::string& m : categoryMatchcodes(state_.access, state_.addressStore, state_.currentAddress))
    matchcodes << codec::fromCp1252(m);
  QCollator collator{QLocale(QLocale::German, QLocale::Germany)};
  collator.setCaseSensitivity(Qt::CaseInsensitive);
  std::sort(matchcodes.begin(), matchcodes.end(), collator);
  combo->addItems(matchcodes);
  // Adding items to an empty editable combo box makes the first one current and puts it into the
  // edit field; clearing the text keeps the form blank.
  combo->setEditText(QString());
}

// Inserts at the sorted place, using the same collation as fillMatchcodeList(); the two must stay
// alike or the list loses its order. With "Arzt" and "Verein" present, "Firma" stops the search at
// 1 and lands between them. The edit text is put back because the insertion can change it.
void ADRESSENDB::addMatchcodeToList(const QString& matchcode) {
  auto* combo = platform::control<QComboBox>(this, kIdMatchcode);
  const QString shown = combo->currentText();
  QCollator collator{QLocale(QLocale::German, QLocale::Germany)};
  collator.setCaseSensitivity(Qt::CaseInsensitive);
  int at = 0;
  while (at < combo->count() && collator.compare(combo->itemText(at), matchcode) < 0) ++at;
  combo->insertItem(at, matchcode);
  combo->setEditText(shown);
}

// Lays the form over state_.currentAddress, the buffer that store calls also read into. shown_
// isn't touched and still holds the address as it was loaded.
void ADRESSENDB::readForm() {
  R& cur = state_.currentAddress;
  for (const LineField& f : kLineFields)
    setCut(cur, f.field, platform::control<QLineEdit>(this, f.id)->text());
  setCut(cur, R::kMatchcode, platform::control<QComboBox>(this, kIdMatchcode)->currentText());
  (void)cur.set(R::kNote,
                noteBytes(platform::control<QPlainTextEdit>(this, kIdNote)->toPlainText()));  // cut to fit
}

void ADRESSENDB::showRecord(const R& rec) {
  for (const LineField& f : kLineFields)
    platform::control<QLineEdit>(this, f.id)->setText(fieldOf(rec, f.field));
  platform::control<QComboBox>(this, kIdMatchcode)->setEditText(fieldOf(rec, R::kMatchcode));
  platform::control<QPlainTextEdit>(this, kIdNote)->setPlainText(noteText(rec));
  // A copy, because rec is usually the shared buffer that the next store call overwrites.
  shown_ = rec;
}

// Also forgets the loaded record: with shown_ empty, next() begins at the first address and
// remove() has nothing to delete.
void ADRESSENDB::emptyForm() {
  for (const LineField& f : kLineFields) platform::control<QLineEdit>(this, f.id)->clear();
  platform::control<QComboBox>(this, kIdMatchcode)->setEditText(QString());
  platform::control<QPlainTextEdit>(this, kIdNote)->clear();
  platform::control<QListWidget>(this, kIdResults)->clear();
  state_.currentAddress.clear();
  shown_.reset();
  platform::control<QLineEdit>(this, kIdName)->setFocus();
}

// Runs when the field is left and again, with whenSaving set, before a save. Returns true when the
// text is acceptable; otherwise it reports the error and puts the cursor back with the text
// selected.
bool ADRESSENDB::checkBirthday(bool whenSaving) {
  auto* field = platform::control<QLineEdit>(this, kIdBirthday);
  const QString typed = field->text();
  // A character outside Windows-1252 makes no date either.
  if (isAcceptableBirthday(codec::toCp1252(typed).value_or("?"))) {
    // Forgetting the last refusal lets the same wrong text be reported again if it is typed later.
    refusedBirthday_.clear();
    return true;
  }
  // The message box takes the focus from the field, which can fire editingFinished again while the
  // box is open; checkingBirthday_ stops that second call. refusedBirthday_ keeps the same text
  // from being reported each time the field is left, but a save always reports it.
  if (checkingBirthday_ || (!whenSaving && typed == refusedBirthday_)) return false;
  refusedBirthday_ = typed;
  checkingBirthday_ = true;
  state_.tell(kInvalidDate);
  checkingBirthday_ = false;
  field->setFocus();
  field->selectAll();
  return false;
}

// Both checks run before readForm(), so a refused entry leaves the shared record and the store as
// they were. An empty string from nameRefusal() means that the name is accepted.
void ADRESSENDB::save() {
  if (!hasFile()) return;
  if (!checkBirthday(true)) return;
  const std::string refusal = nameRefusal(
      codec::toCp1252(platform::control<QLineEdit>(this, kIdName)->text()).value_or(std::string()));
  if (!refusal.empty()) {
    state_.tell(QString::fromStdString(refusal));
    platform::control<QLineEdit>(this, kIdName)->setFocus();
    return;
  }
  const int index = selectedIndex();
  SaveResult saved;
  {
    // The block ends the wait cursor before any message further down. The overwrite question is
    // asked from within saveAddress(), so it appears while this object still exists.
    const dialogkit::WaitCursor wait;
    readForm();
    saved = saveAddress(
        state_.access, state_.addressStore, state_.currentAddress, categoryProbe_, existingProbe_,
        [this] { return state_.message(kOverwriteQuestion, platform::kStyleQuestion) == platform::kIdYes; });
  }
  // Must come before the switch: after Added, emptyForm() clears the current address and the
  // matchcode with it.
  if (saved.categoryAdded) addMatchcodeToList(fieldOf(state_.currentAddress, R::kMatchcode));
  // Only a new address empties the form for the next entry. After an overwrite the address stays
  // on screen and shown_ takes the saved contents, so that a later delete works with those. In the
  // other cases the form keeps what was typed.
  switch (saved.outcome) {
    case SaveOutcome::Added: emptyForm(); break;
    case SaveOutcome::Overwritten: shown_ = state_.currentAddress; break;
    case SaveOutcome::KeptExisting: break;
    case SaveOutcome::AddFailed:
      // A reader that kept the change off has been named already.
      if (!state_.access.changeHeldOff()) dialogkit::showCodeMessage(state_, dialogkit::kCodeEntryExists);
      break;
    case SaveOutcome::OverwriteFailed: break;
  }
  (void)state_.access.select(state_.addressStore, index);  // both indexes exist in every file
}

// Deletes the record in shown_, not the text in the form: changing the name field after loading
// doesn't change which address goes.
void ADRESSENDB::remove() {
  if (!hasFile()) return;
  if (state_.message(kDeleteQuestion, platform::kStyleQuestion) != platform::kIdYes) return;
  if (!shown_) return;
  const int index = selectedIndex();
  DeleteOutcome outcome = DeleteOutcome::NotDeleted;
  {
    const dialogkit::WaitCursor wait;
    outcome = deleteAddress(state_.access, state_.addressStore, *shown_, existingProbe_);
    // The flush is tried once more; when it fails again the user is told
    // that the address may come back.
    if (outcome == DeleteOutcome::NotFlushed) shell::makeDeletionDurable(state_, state_.addressStore);
  }
  (void)state_.access.select(state_.addressStore, index);  // both indexes exist in every file
  // NotFlushed counts as deleted here, since the record is gone from the open file. Only
  // NotDeleted leaves the address in the form.
  if (outcome != DeleteOutcome::NotDeleted) emptyForm();
}

// Expects the current address to hold the record at the store's position. Returns true at once if
// that is no category, and false if no further record can be read; callers then leave the form
// alone.
bool ADRESSENDB::skipCategoriesForward() {
  R& cur = state_.currentAddress;
  while (cur.isCategory()) {
    if (!store::stepForward(state_.access, state_.addressStore, cur.data())) return false;
  }
  return true;
}

void ADRESSENDB::first() {
  if (!hasFile()) return;
  R& cur = state_.currentAddress;
  if (state_.access.ops().btStart(state_.addressStore, cur.data()) != 1) return;  // an empty file
  if (skipCategoriesForward()) showRecord(cur);
}

void ADRESSENDB::next() {
  if (!hasFile()) return;
  if (!shown_) {
    first();
    return;
  }
  R& cur = state_.currentAddress;
  if (state_.access.recNext(state_.addressStore, cur.data()) != 1) return;
  if (skipCategoriesForward()) showRecord(cur);
}

// With "?A", "?B" and "Meier" in the name index, stepping back from "Meier" passes "?B", stops at
// "?A" and then goes forward to "Meier" again, so the first address simply stays on screen.
void ADRESSENDB::previous() {
  if (!hasFile() || state_.access.ops().btCount(state_.addressStore) < 1) return;
  R& cur = state_.currentAddress;
  if (state_.access.recPrev(state_.addressStore, cur.data()) != 1) return;
  // Step back over category records; names sorting before "?" lie in front
  // of them and stay reachable. At the start, the first address follows.
  while (cur.isCategory() && state_.access.status() != store::kStatusStart) {
    // A step can report success without moving. Comparing the record number before and after ends
    // the loop in that case, where it would otherwise run forever on a category record.
    const std::int32_t before = state_.access.ops().currentRecord(state_.addressStore);
    if (state_.access.recPrev(state_.addressStore, cur.data()) != 1 ||
        state_.access.ops().currentRecord(state_.addressStore) == before)
      break;
  }
  if (skipCategoriesForward()) showRecord(cur);
}

void ADRESSENDB::last() {
  if (!hasFile()) return;
  R& cur = state_.currentAddress;
  if (state_.access.recLast(state_.addressStore, cur.data()) != 1) return;
  if (!cur.isCategory()) showRecord(cur);
}

// Takes the search term from the form through readForm(), so it is converted and cut just like a
// stored field and can be compared with one.
void ADRESSENDB::search() {
  if (!hasFile() || state_.access.ops().btCount(state_.addressStore) < 1) return;
  readForm();
  R& cur = state_.currentAddress;
  const bool byName = selectedIndex() == kNameIndex;
  // Kept as a separate string because cur is handed to the search as well and no longer has to
  // hold the typed text afterwards.
  const std::string wanted = byName ? cur.name() : cur.matchcode();
  SearchResult result;
  {
    const dialogkit::WaitCursor wait;
    result = searchNames(state_.access, state_.addressStore, cur, byName, wanted);
  }
  auto* list = platform::control<QListWidget>(this, kIdResults);
  list->clear();
  if (!result.found) {
    // The form keeps what the user typed: Sichern and Löschen act on it, not
    // on some other address.
    const QString typed = codec::fromCp1252(wanted);
    (void)state_.message(byName ? QStringLiteral("Keine Adresse, deren Name mit „%1“ beginnt.").arg(typed)
                                : QStringLiteral("Keine Adresse mit dem Matchcode „%1“.").arg(typed),
                         platform::kStyleInformation);  // OK only
    return;
  }
  // The first hit fills the form unless it is a category; the list receives every name the search
  // returned.
  if (!result.first.isCategory()) showRecord(result.first);
  for (const std::string& name : result.names) list->addItem(codec::fromCp1252(name));
}

// A list entry carries only the name, so the name index must be selected before the read, even
// after a search by matchcode. The record is cleared first so that nothing but the name is left in
// it as the key. If the read fails, the form stays as it is.
void ADRESSENDB::loadFromList() {
  auto* item = platform::control<QListWidget>(this, kIdResults)->currentItem();
  if (!item || !hasFile()) return;
  selectIndex(kNameIndex);
  R& cur = state_.currentAddress;
  cur.clear();
  if (!setFieldFrom(cur, R::kName, item->text())) return;
  if (state_.access.recRead(state_.addressStore, cur.data()) == 1 && !cur.isCategory()) showRecord(cur);
}

// Only saving offers a file name. Both callers take an empty result to mean that no file was
// chosen and stop.
QString ADRESSENDB::chooseVcardFile(platform::FileAction action, const QString& caption) {
  const QString offered = action == platform::FileAction::Save ? QStringLiteral("adressen.vcf") : QString();
  return state_.platform.chooseFile(
      this, {action, caption, QString(), offered, QStringLiteral("vCard (*.vcf *.vcard)")});
}

// The chosen index is selected again before the result is examined, so that it is also restored
// when the export fails.
void ADRESSENDB::exportVcards() {
  if (!hasFile()) return;
  const QString path = chooseVcardFile(platform::FileAction::Save, QStringLiteral("Exportieren (vCard)"));
  if (path.isEmpty()) return;
  VcardExportResult result;
  {
    const dialogkit::WaitCursor wait;
    result = exportVcardFile(state_.access, state_.addressStore, state_.currentAddress, path);
  }
  (void)state_.access.select(state_.addressStore, selectedIndex());  // both indexes exist in every file
  if (!result.ok) {
    state_.tell(result.error);
    return;
  }
  (void)state_.message(QStringLiteral("%1 Adressen nach %2 exportiert.").arg(result.count).arg(path),
                       platform::kStyleInformation);  // OK only
}

void ADRESSENDB::importVcards() {
  if (!hasFile()) return;
  const QString path = chooseVcardFile(platform::FileAction::Open, QStringLiteral("Importieren (vCard)"));
  if (path.isEmpty()) return;
  VcardImportResult result;
  {
    const dialogkit::WaitCursor wait;
    // The callback is asked about an existing address by name and passes back one of four answers;
    // the two "to all" answers are left for the import to apply to the rest of the file.
    result = importVcardFile(
        state_.access, state_.addressStore, state_.currentAddress, categoryProbe_, existingProbe_, path,
        [this](const QString& name) {
          return overwriteAnswer(state_.message(kOverwriteQuestion + QStringLiteral("(%1)?").arg(name),
                                                platform::kStyleQuestionForAll));
        });
  }
  for (const QString& matchcode : result.newMatchcodes) addMatchcodeToList(matchcode);
  (void)state_.access.select(state_.addressStore, selectedIndex());  // both indexes exist in every file
  // The import was given the current address as its working record, so the form is emptied rather
  // than left showing an address that no longer matches it. This happens even if the file was
  // unreadable.
  emptyForm();
  (void)state_.message(
      importSummary(result),
      result.readable ? platform::kStyleInformation : platform::kStyleExclamation);  // OK only
}

void runAddressBook(shell::AppState& state, QWidget* owner) {
  if (state.addressStore < 1) {
    state.tell(kNoAddressFile);
    return;
  }
  // Covers the constructor, which reads the category records from the store. It is released before
  // the dialog runs, or the wait cursor would stay for as long as the dialog is open.
  auto wait = std::make_unique<dialogkit::WaitCursor>();
  ADRESSENDB dialog(state, owner);
  wait.reset();
  (void)dialogkit::runWindowModal(dialog);  // each button stores at once: the result carries nothing
}

}  // namespace orbilo::addresses
