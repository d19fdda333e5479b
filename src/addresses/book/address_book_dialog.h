#pragma once
// "Adressenbuch" (template ADRESSENDB): enter, browse, search, save and
// delete the addresses of the address file; open the export; exchange
// addresses as vCards.
//
// The dialog works on the program's current address record; the form
// starts empty at every opening. Browsing and "Suche" follow the index the
// radio buttons choose (names or matchcodes); when the dialog ends the name
// index is selected. A category record (name "?...") is never shown in the
// form: browsing steps over them, so every address is reached by "I<" and
// "<" whatever its name begins with.

#include <QDialog>
#include <QString>
#include <functional>
#include <memory>
#include <optional>

#include "platform/qt/file_chooser.h"
#include "records/addresses/address_record.h"

namespace Ui {
class ADRESSENDB;
}
namespace orbilo::shell {
class AppState;
}

namespace orbilo::addresses {

inline constexpr int kAddressBookHelpContext = 106;

// Control ids (frozen: the form and the tests use them).
inline constexpr int kIdName = 300;
inline constexpr int kIdBirthday = 301;
inline constexpr int kIdStreet = 302;
inline constexpr int kIdPostcodeTown = 303;
inline constexpr int kIdPhonePrivate = 304;
inline constexpr int kIdFax = 305;
inline constexpr int kIdMatchcode = 306;
inline constexpr int kIdNote = 307;
inline constexpr int kIdPhoneBusiness = 381;
inline constexpr int kIdBtx = 382;
inline constexpr int kIdByName = 308;
inline constexpr int kIdByMatchcode = 309;
inline constexpr int kIdResults = 310;
inline constexpr int kIdFirst = 254;
inline constexpr int kIdPrevious = 252;
inline constexpr int kIdNext = 253;
inline constexpr int kIdLast = 255;
inline constexpr int kIdDelete = 251;
inline constexpr int kIdNew = 261;
inline constexpr int kIdSearch = 257;
inline constexpr int kIdExportDialog = 500;
inline constexpr int kIdVcardExport = 262;
inline constexpr int kIdVcardImport = 263;

class ADRESSENDB : public QDialog {
  Q_OBJECT

 public:
  ADRESSENDB(shell::AppState& state, QWidget* owner);
  ~ADRESSENDB() override;

  // The export dialog opened by "Steuerdatei"; tests put their own here.
  std::function<void(QWidget* owner, int walkIndex)> openExportDialog;

 protected:
  void done(int result) override;

 private:
  void fillMatchcodeList();
  void addMatchcodeToList(const QString& matchcode);
  void readForm();
  void showRecord(const AddressRecord& rec);
  void emptyForm();
  [[nodiscard]] int selectedIndex() const;
  void selectIndex(int index);

  // Leaving the birthday field: a text that is no date is refused with a
  // message and kept, selected, for correction; leaving it again unchanged
  // does not ask again. A save refuses it again (`whenSaving`).
  bool checkBirthday(bool whenSaving = false);
  void save();
  void remove();
  void first();
  void previous();
  void next();
  void last();
  void search();
  void loadFromList();
  // The vCard file through the platform's file chooser (the export offers
  // "adressen.vcf" in the current directory); empty when cancelled.
  [[nodiscard]] QString chooseVcardFile(platform::FileAction action, const QString& caption);
  void exportVcards();
  void importVcards();

  [[nodiscard]] bool hasFile();
  // Steps forward from the store's current record over category records;
  // false when none but category records follow.
  [[nodiscard]] bool skipCategoriesForward();

  shell::AppState& state_;
  std::unique_ptr<Ui::ADRESSENDB> ui_;
  AddressRecord categoryProbe_;
  AddressRecord existingProbe_;
  std::optional<AddressRecord> shown_;  // the stored record the form shows
  QString refusedBirthday_;             // the birthday text refused last
  bool checkingBirthday_ = false;       // its message is shown: the focus leaving is not a new check
};

// Runs the dialog modally over `owner` with the hourglass while it opens;
// without an open address file only says so.
void runAddressBook(shell::AppState& state, QWidget* owner);

}  // namespace orbilo::addresses
