// "Adressenbuch": saving, browsing, searching and deleting over a real
// address file.
#include <sys/stat.h>

#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "addresses/book/address_book_dialog.h"
#include "dialogkit/standard_buttons.h"
#include "platform/qt/control_id.h"
#include "platform/qt/file_chooser.h"
#include "records/addresses/address_store.h"
#include "tests/addresses/book/book_fixture.h"
#include "tests/store/access/temp_store.h"

namespace orbilo::addresses {
namespace {

using Names = std::vector<std::string>;

// Each test first fills the file with put and putCategory, then builds an ADRESSENDB over the
// shared state and drives it through its controls. The static helpers take the dialog as a
// parameter, so a test can open several dialogs in turn over the same file.
class AddressBook : public orbilo::testing::BookFixture {
 protected:
  static QLineEdit* field(ADRESSENDB& d, int id) { return platform::control<QLineEdit>(&d, id); }
  static QComboBox* matchcode(ADRESSENDB& d) { return platform::control<QComboBox>(&d, kIdMatchcode); }
  // QPushButton::click does nothing on a disabled button, so a step that is not available shows up
  // as an unchanged form rather than as an error.
  static void click(ADRESSENDB& d, int id) { platform::control<QPushButton>(&d, id)->click(); }
  static QString shownName(ADRESSENDB& d) { return field(d, kIdName)->text(); }
  static QStringList listed(ADRESSENDB& d) {
    QStringList out;
    auto* list = platform::control<QListWidget>(&d, kIdResults);
    for (int i = 0; i < list->count(); ++i) out << list->item(i)->text();
    return out;
  }
  // Returns the entries in combo order, including an empty one, so callers can check sorting and
  // duplicates as well as content.
  static QStringList comboItems(ADRESSENDB& d) {
    QStringList out;
    for (int i = 0; i < matchcode(d)->count(); ++i) out << matchcode(d)->itemText(i);
    return out;
  }
  // Types an address into the form and saves it.
  static void enter(ADRESSENDB& d, const QString& name, const QString& birthday = {},
                    const QString& code = {}) {
    // Only these three fields are set; street, note and the rest keep what the form holds. setText
    // does not emit editingFinished, so the birthday is checked only by the save itself.
    field(d, kIdName)->setText(name);
    field(d, kIdBirthday)->setText(birthday);
    matchcode(d)->setEditText(code);
    click(d, dialogkit::kIdSave);
  }
  // Clicks the buttons in turn and collects the name shown after each.
  static QStringList browse(ADRESSENDB& d, std::initializer_list<int> ids) {
    // A step that does not move adds the same name again, which is how callers recognise either
    // end of the file.
    QStringList out;
    for (const int id : ids) {
      click(d, id);
      out << shownName(d);
    }
    return out;
  }
  // Stores six records: four addresses, deliberately out of name order, and two categories. The
  // text is Latin-1, so \xF6 is "ö"; the escape ends there only because "l" is no hex digit. One
  // address has no matchcode and two share "Kunde", which the matchcode order test relies on.
  void putPeople() {
    put({"Zander", "", "Freund"});
    put({"Berger", "07.03.1961", "Kunde"});
    put({"Meier", "", "Kunde"});
    put({"1. FC K\xF6ln", "", ""});
    putCategory("Kunde");
    putCategory("Freund");
  }
};

TEST_F(AddressBook, NewEmptyFile) {
  ADRESSENDB d(state, nullptr);
  EXPECT_EQ(matchcode(d)->count(), 0);
  EXPECT_TRUE(shownName(d).isEmpty());
  click(d, kIdSearch);
  EXPECT_TRUE(listed(d).isEmpty());
  EXPECT_EQ(browse(d, {kIdFirst, kIdNext, kIdPrevious}), QStringList({"", "", ""}));
  // Checked before the click on kIdLast: on an empty file the first three steps stay silent, and
  // only the step to the end asks.
  EXPECT_EQ(responder.count(), 0u);
  click(d, kIdLast);
  ASSERT_EQ(responder.count(), 1u);
  EXPECT_EQ(responder.requests()[0].text, "Dateiende ?");
}

TEST_F(AddressBook, OnlyCategoriesFillTheComboAndAreNeverShown) {
  putCategory("Kunde");
  // The lower-case "freund" shows that sorting ignores case: by bytes it would come after "Kunde",
  // but it is expected between "Arzt" and "Kunde".
  putCategory("freund");
  putCategory("Arzt");
  ADRESSENDB d(state, nullptr);
  EXPECT_EQ(comboItems(d), QStringList({"Arzt", "freund", "Kunde"}));
  EXPECT_TRUE(matchcode(d)->currentText().isEmpty());
  EXPECT_EQ(browse(d, {kIdFirst, kIdNext, kIdLast, kIdPrevious}), QStringList({"", "", "", ""}));
}

TEST_F(AddressBook, SavingAddsTheCategoryOnceAndEmptiesTheForm) {
  ADRESSENDB d(state, nullptr);
  enter(d, QStringLiteral("Müller"), QStringLiteral("07.03.1961"), QStringLiteral("Kunde"));
  EXPECT_TRUE(shownName(d).isEmpty()) << "a new address empties the form";
  enter(d, QStringLiteral("Berger"), {}, QStringLiteral("Kunde"));
  enter(d, QStringLiteral("Zander"));
  // Each entry reads name|matchcode. Three saves with two different matchcodes leave five records:
  // "Kunde" is used twice but gets one category record, and Zander's empty matchcode gets the
  // category "?".
  EXPECT_EQ(stored(), Names({"?|", "?Kunde|", "Berger|Kunde", "M\xFCller|Kunde", "Zander|"}));
  EXPECT_EQ(comboItems(d), QStringList({"", "Kunde"})) << "the empty matchcode has its entry too";
  EXPECT_EQ(responder.count(), 0u);
}

TEST_F(AddressBook, SavingAStoredNameAsksAndOnlyYesOverwrites) {
  put({"Berger", "", "", "Alte Str. 1"});
  ADRESSENDB d(state, nullptr);
  // The same overwrite is tried twice, with one answer queued per round. The street is typed anew
  // each time, so the form check holds for both answers.
  for (const int answer : {platform::kIdNo, platform::kIdYes}) {
    responder.queueAnswer(answer);
    field(d, kIdName)->setText(QStringLiteral("Berger"));
    field(d, kIdStreet)->setText(QStringLiteral("Neue Str. 2"));
    click(d, dialogkit::kIdSave);
    EXPECT_EQ(field(d, kIdStreet)->text(), "Neue Str. 2") << "the form stays";
  }
  ASSERT_EQ(responder.count(), 2u);
  EXPECT_EQ(responder.requests()[0].text, "Wollen Sie den Datensatz überschreiben ");
  EXPECT_EQ(responder.requests()[0].style, platform::kStyleQuestion);
  EXPECT_EQ(count(), 2) << "Berger and the category \"?\", nothing else";
  // Reads the record back from the file. The category "?" sorts before "Berger", so First has to
  // pass over it to show the address.
  click(d, kIdFirst);
  EXPECT_EQ(field(d, kIdStreet)->text(), "Neue Str. 2");
}

// A leading "?" marks category records, so an address with such a name would be taken for a
// category. A refused save stores nothing at all, not even the category "?" that an empty
// matchcode otherwise adds.
TEST_F(AddressBook, NamesThatCannotBeSavedAreRefused) {
  ADRESSENDB d(state, nullptr);
  const std::pair<QString, QString> cases[] = {
      {QString(), "Geben Sie einen Namen ein!"},
      {QStringLiteral("?Kunde"), "Ein Name darf nicht mit „?“ beginnen."},
  };
  for (const auto& [name, message] : cases) {
    responder.clear();
    enter(d, name);
    ASSERT_EQ(responder.count(), 1u) << name.toStdString();
    EXPECT_EQ(responder.requests()[0].text, message);
  }
  EXPECT_EQ(count(), 0);
}

TEST_F(AddressBook, BirthdayCheckAndKey) {
  ADRESSENDB d(state, nullptr);
  // The check wants two-digit days and months and a date that exists: April has no 31st, and 29
  // February exists in 1960 but not in 1961. An empty text is accepted and means no birthday.
  struct Case {
    const char* typed;
    bool accepted;
  } const cases[] = {{"7.3.1961", false},  {"31.04.1961", false}, {"29.02.1961", false},
                     {"07.03.1961", true}, {"29.02.1960", true},  {"", true}};
  for (const Case& c : cases) {
    responder.clear();
    field(d, kIdBirthday)->setText(QString::fromLatin1(c.typed));
    // setText does not emit this signal, so the test emits it as leaving the field would.
    emit field(d, kIdBirthday)->editingFinished();
    EXPECT_EQ(responder.count(), c.accepted ? 0u : 1u) << c.typed;
    EXPECT_EQ(field(d, kIdBirthday)->text(), QString::fromLatin1(c.typed)) << "kept for correction";
    if (!c.accepted) {
      EXPECT_EQ(responder.requests()[0].text, "Datum ungültig!");
    }
  }
  // Leaving a refused text again unchanged does not ask again; a changed one is checked.
  responder.clear();
  field(d, kIdBirthday)->setText(QStringLiteral("31.02.1970"));
  emit field(d, kIdBirthday)->editingFinished();
  emit field(d, kIdBirthday)->editingFinished();
  EXPECT_EQ(responder.count(), 1u);
  field(d, kIdBirthday)->setText(QStringLiteral("31.03.1970"));
  emit field(d, kIdBirthday)->editingFinished();
  // Still one request: the second leave of the refused text and the valid date after it added
  // none.
  EXPECT_EQ(responder.count(), 1u);
  // A save by Enter skips the focus change: the check runs there again.
  responder.clear();
  enter(d, QStringLiteral("Berger"), QStringLiteral("7.3.1961"));
  // Counts this message alone, so another message from the same save would not disturb the check.
  EXPECT_EQ(responder.countText(QStringLiteral("Datum ungültig!")), 1u);
  EXPECT_EQ(count(), 0);

  enter(d, QStringLiteral("Berger"), QStringLiteral("07.03.1961"));
  // The lookup for 2027 finds someone born in 1961, because it goes by day and month and not by
  // the year of birth.
  EXPECT_EQ(birthdaysOn(state.access, state.addressStore, state.currentAddress, 2027, 3, 7),
            Names({"Berger"}));
  // The key puts the month before the day: 07.03.1961 gives "0307", followed by the name.
  EXPECT_EQ(state.currentAddress.birthdayKey(), "*0307Berger");

  // Removing the birthday takes the address out of that day's lookup.
  responder.queueAnswer(platform::kIdYes);
  // "Berger" is already stored, so this save asks before overwriting; the queued Yes answers that
  // question.
  enter(d, QStringLiteral("Berger"), QString());
  EXPECT_TRUE(birthdaysOn(state.access, state.addressStore, state.currentAddress, 2027, 3, 7).empty());
}

TEST_F(AddressBook, BrowsingReachesEveryAddressAndNoCategory) {
  putPeople();
  ADRESSENDB d(state, nullptr);
  // By name the two categories lie between "1. FC Köln" and "Berger", since "1" sorts before "?"
  // and "?" before the letters. The first Next must therefore skip two records. The last Next
  // finds nothing after "Zander" and stays there without a message.
  EXPECT_EQ(browse(d, {kIdFirst, kIdNext, kIdNext, kIdNext, kIdNext}),
            QStringList({"1. FC Köln", "Berger", "Meier", "Zander", "Zander"}));
  // Continues from "Zander", where the steps above ended, so the order of these checks matters.
  // The last Previous stays on the first address.
  EXPECT_EQ(browse(d, {kIdPrevious, kIdPrevious, kIdPrevious, kIdPrevious}),
            QStringList({"Meier", "Berger", "1. FC Köln", "1. FC Köln"}));
  EXPECT_EQ(browse(d, {kIdLast}), QStringList({"Zander"}));
  EXPECT_EQ(responder.count(), 0u);
}

TEST_F(AddressBook, StepBackFromTheFirstLetterNameReturnsToIt) {
  put({"Berger"});
  put({"Meier"});
  putCategory("Kunde");
  ADRESSENDB d(state, nullptr);
  // Only the category "?Kunde" lies before "Berger". Previous runs past it to the start of the
  // file and must come back to "Berger" instead of showing the category or an empty form.
  EXPECT_EQ(browse(d, {kIdNext, kIdPrevious, kIdPrevious}), QStringList({"Berger", "Berger", "Berger"}))
      << "> on an empty form shows the first address";
  EXPECT_EQ(responder.count(), 0u);
}

TEST_F(AddressBook, BrowsingInMatchcodeOrder) {
  putPeople();
  ADRESSENDB d(state, nullptr);
  platform::control<QRadioButton>(&d, kIdByMatchcode)->click();
  // The matchcodes sort as empty, "Freund", "Kunde". Category records have an empty matchcode
  // themselves, so they share the front of this index with "1. FC Köln" and must be skipped on the
  // way to "Zander". Berger comes before Meier because it was stored first.
  EXPECT_EQ(browse(d, {kIdFirst, kIdNext, kIdNext, kIdNext}),
            QStringList({"1. FC Köln", "Zander", "Berger", "Meier"}));
}

// A search that finds nothing says so and leaves the form as typed, so that
// Sichern and Löschen never act on an unrelated address.
TEST_F(AddressBook, SearchWithoutAMatchSaysSoAndKeepsTheForm) {
  put({"Berger", "", "", "Am Hof 3"});
  put({"Zander"});
  ADRESSENDB d(state, nullptr);
  click(d, kIdNew);
  field(d, kIdName)->setText(QStringLiteral("BERG"));
  click(d, kIdSearch);
  EXPECT_EQ(shownName(d), "Berger") << "case does not matter";
  click(d, kIdNew);
  // "Bz" falls between "Berger" and "Zander", so the index offers "Zander" as the next record. It
  // does not begin with "Bz" and must not be loaded.
  field(d, kIdName)->setText(QStringLiteral("Bz"));
  field(d, kIdStreet)->setText(QStringLiteral("Neu 1"));
  responder.clear();
  click(d, kIdSearch);
  ASSERT_EQ(responder.count(), 1u);
  EXPECT_EQ(responder.requests()[0].text, QStringLiteral("Keine Adresse, deren Name mit „Bz“ beginnt."));
  EXPECT_EQ(shownName(d), "Bz");
  EXPECT_EQ(field(d, kIdStreet)->text(), "Neu 1");
  EXPECT_TRUE(listed(d).isEmpty());
}

TEST_F(AddressBook, SearchByNameAndByMatchcode) {
  for (const char* name : {"Mayer", "Meier", "M\xFCller", "Mustermann", "Neumann", "Berger"}) put({name});
  put({"Kaiser", "", "Kunde"});
  putCategory("Kunde");
  putCategory("");
  ADRESSENDB d(state, nullptr);
  // A name search starts at the first match and runs on through the same initial letter: "Me"
  // begins at "Meier", leaves out the earlier "Mayer", and goes on to "Müller" but not "Neumann".
  // A matchcode search lists just the records with that matchcode. With an empty one these include
  // the categories "?" and "?Kunde", whose own matchcode is empty.
  struct Case {
    int radio;
    QString name;
    QString code;
    QStringList listed;
  } const cases[] = {
      {kIdByName, QStringLiteral("Me"), {}, {"Meier", "Mustermann", "Müller"}},
      {kIdByName, QStringLiteral("Zz"), {}, {}},
      {kIdByMatchcode, {}, QStringLiteral("Kunde"), {"Kaiser"}},
      {kIdByMatchcode,
       {},
       {},
       {"?", "?Kunde", "Mayer", "Meier", "Müller", "Mustermann", "Neumann", "Berger"}},
  };
  for (const Case& c : cases) {
    // Empties the form and the result list, so nothing from the previous case can be mistaken for
    // a result of this one.
    click(d, kIdNew);
    platform::control<QRadioButton>(&d, c.radio)->click();
    field(d, kIdName)->setText(c.name);
    matchcode(d)->setEditText(c.code);
    click(d, kIdSearch);
    QStringList got = listed(d);
    if (c.radio == kIdByMatchcode && c.code.isEmpty()) {
      // Equal matchcodes lie in the order they were stored.
      std::sort(got.begin(), got.end());
      QStringList want = c.listed;
      std::sort(want.begin(), want.end());
      EXPECT_EQ(got, want);
    } else {
      EXPECT_EQ(got, c.listed) << c.name.toStdString();
    }
  }
  // A double click loads the address by name.
  click(d, kIdNew);
  platform::control<QRadioButton>(&d, kIdByMatchcode)->click();
  matchcode(d)->setEditText(QStringLiteral("Kunde"));
  click(d, kIdSearch);
  auto* list = platform::control<QListWidget>(&d, kIdResults);
  click(d, kIdNew);
  ASSERT_TRUE(listed(d).isEmpty());
  matchcode(d)->setEditText(QStringLiteral("Kunde"));
  click(d, kIdSearch);
  ASSERT_EQ(list->count(), 1);
  // With the name empty, "Kaiser" can get into the field only through the double click below.
  field(d, kIdName)->clear();
  // A real double click also makes the row current; the signal emitted by hand does not, so that
  // is done first.
  list->setCurrentRow(0);
  emit list->itemDoubleClicked(list->item(0));
  EXPECT_EQ(shownName(d), "Kaiser");
  // The search ran by matchcode, so this shows that loading from the list switches the book to
  // name order.
  EXPECT_TRUE(platform::control<QRadioButton>(&d, kIdByName)->isChecked());
}

TEST_F(AddressBook, DeleteRemovesTheShownAddressAndFlushes) {
  putPeople();
  ADRESSENDB d(state, nullptr);
  // After "Neu" there is nothing to delete.
  click(d, kIdNew);
  responder.queueAnswer(platform::kIdYes);
  click(d, kIdDelete);
  // A Yes was ready, so the six records survive because no address is shown and not because of the
  // answer.
  EXPECT_EQ(count(), 6);

  browse(d, {kIdFirst, kIdNext, kIdNext});
  ASSERT_EQ(shownName(d), "Meier");
  // Something else moves the file's current record meanwhile (an export).
  ASSERT_EQ(state.access.recLast(state.addressStore, state.currentAddress.data()), 1);
  responder.queueAnswer(platform::kIdNo);
  click(d, kIdDelete);
  EXPECT_EQ(count(), 6) << "No keeps it";
  responder.queueAnswer(platform::kIdYes);
  click(d, kIdDelete);
  EXPECT_EQ(responder.requests().back().text, "Möchten Sie diesen Datensatz loeschen?");
  EXPECT_EQ(stored(), Names({"1. FC K\xF6ln|", "?Freund|", "?Kunde|", "Berger|Kunde", "Zander|Freund"}));
  EXPECT_TRUE(shownName(d).isEmpty());
  // The dialog and the file are still open here, so the mark can have been cleared only by a flush
  // belonging to the deletion, not by closing.
  EXPECT_EQ(orbilo::testing::openMark("adressen.dt"), 0) << "the deletion is on disk at once";
}

TEST_F(AddressBook, SteuerdateiOpensOverTheBookInItsIndexOrder) {
  ADRESSENDB d(state, nullptr);
  std::vector<int> indexes;
  // Replaces the call that opens the export dialog, so the test records the owner and index
  // without a second window.
  d.openExportDialog = [&](QWidget* owner, int index) {
    EXPECT_EQ(owner, &d);
    indexes.push_back(index);
  };
  click(d, kIdExportDialog);
  platform::control<QRadioButton>(&d, kIdByMatchcode)->click();
  click(d, kIdExportDialog);
  // The first click comes before any radio button is touched, so it also shows that the book
  // starts in name order.
  EXPECT_EQ(indexes, std::vector<int>({kNameIndex, kMatchcodeIndex}));
}

TEST_F(AddressBook, EnterInAFieldSavesAndNeverGoesBackOrDeletes) {
  ADRESSENDB d(state, nullptr);
  // Qt makes push buttons in a dialog autoDefault unless told otherwise, and Enter can then press
  // one of them instead of the default button. A new button in this dialog needs the setting
  // turned off and belongs in this list.
  for (const int id : {dialogkit::kIdBack, kIdDelete, kIdNew, kIdSearch, kIdExportDialog})
    EXPECT_FALSE(platform::control<QPushButton>(&d, id)->autoDefault()) << id;
  EXPECT_TRUE(platform::control<QPushButton>(&d, dialogkit::kIdSave)->isDefault());
}

TEST_F(AddressBook, NoteKeepsItsLineBreaksAsCrLf) {
  ADRESSENDB d(state, nullptr);
  field(d, kIdName)->setText(QStringLiteral("Berger"));
  platform::control<QPlainTextEdit>(&d, kIdNote)->setPlainText(QStringLiteral("Zeile 1\nZeile 2"));
  click(d, dialogkit::kIdSave);
  // The save emptied the form, so First loads the record from the file and both checks below see
  // stored data. The record holds \r\n, while QPlainTextEdit returns \n.
  click(d, kIdFirst);
  EXPECT_EQ(state.currentAddress.get(AddressRecord::kNote), "Zeile 1\r\nZeile 2");
  EXPECT_EQ(platform::control<QPlainTextEdit>(&d, kIdNote)->toPlainText(), "Zeile 1\nZeile 2");
}

TEST_F(AddressBook, WithoutAnAddressFileOnlyAMessage) {
  // The file is closed before its handle is overwritten, as nothing could close it afterwards. A
  // handle of 0 stands for no open address file.
  ASSERT_EQ(state.access.recClose(state.addressStore), 1);
  state.addressStore = 0;
  runAddressBook(state, nullptr);
  ASSERT_EQ(responder.count(), 1u);
  EXPECT_TRUE(responder.requests()[0].text.contains(QStringLiteral("nicht geöffnet")));
}

// Only the last path component counts, and it must match as a whole: neither a directory called
// "adressen" nor "adressen2.dt" qualifies.
TEST(AddressFileName, RecognisedInAnyCase) {
  EXPECT_TRUE(isAddressFileName("adressen.dt"));
  EXPECT_TRUE(isAddressFileName("/home/u/ADRESSEN.DT"));
  EXPECT_FALSE(isAddressFileName("/home/adressen/termine.dt"));
  EXPECT_FALSE(isAddressFileName("adressen2.dt"));
}

}  // namespace
}  // namespace orbilo::addresses

namespace orbilo::addresses {
namespace {

class VcardExchange : public AddressBook {
 protected:
  // What the file dialog of either button shows.
  static platform::FileRequest asked(platform::FileAction action) {
    // Builds the complete expected request, so one comparison covers title, suggested name and
    // filter. Only saving suggests a file name.
    const bool saving = action == platform::FileAction::Save;
    return {action, saving ? QStringLiteral("Exportieren (vCard)") : QStringLiteral("Importieren (vCard)"),
            QString(), saving ? QStringLiteral("adressen.vcf") : QString(),
            QStringLiteral("vCard (*.vcf *.vcard)")};
  }
};

TEST_F(VcardExchange, ExportWritesEveryAddressAndImportSavesAsSichernDoes) {
  put({"Berger, Anna", "07.03.1961", "Kunde", "Am Hof 3", "04109 Leipzig", "0341 555"});
  putCategory("Kunde");
  put({"Zander", "", ""});
  const QString file = QString::fromStdString((dir / "alle.vcf").string());
  {
    // The inner block ends this dialog before the import below opens its own on the same state.
    ADRESSENDB d(state, nullptr);
    files.queueAnswer(file);
    click(d, kIdVcardExport);
    EXPECT_EQ(files.requests(), std::vector{asked(platform::FileAction::Save)});
    ASSERT_EQ(responder.count(), 1u);
    // Three records are stored but two are exported: the category "?Kunde" is not an address.
    EXPECT_EQ(responder.requests()[0].text, QStringLiteral("2 Adressen nach %1 exportiert.").arg(file));
    std::ifstream in(dir / "alle.vcf", std::ios::binary);
    const std::string cards((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_NE(cards.find("Am Hof 3"), std::string::npos) << cards;
    EXPECT_NE(cards.find("Zander"), std::string::npos) << cards;
  }
  // Another address book changed Anna's street and added a new person with
  // a new category and an e-mail address.
  {
    // The first card's N field gives "Berger, Anna", the name already stored, so the import has to
    // ask; its FN has the words the other way round. The second card is new and brings an EMAIL,
    // which the import reports as not taken over. The block closes the stream, so the whole file
    // is written before it is read.
    std::ofstream out(dir / "neu.vcf", std::ios::binary);
    out << "BEGIN:VCARD\r\nVERSION:3.0\r\nN:Berger;Anna;;;\r\nFN:Anna Berger\r\nBDAY:1961-03-07\r\n"
           "ADR;TYPE=HOME:;;Neuer Weg 9;Leipzig;;04109;\r\nCATEGORIES:Kunde\r\nEND:VCARD\r\n"
           "BEGIN:VCARD\r\nVERSION:4.0\r\nFN:Otto Neu\r\nN:Neu;Otto;;;\r\nCATEGORIES:Verein\r\n"
           "EMAIL:otto@example.org\r\nEND:VCARD\r\n";
  }
  responder.clear();
  responder.queueAnswer(platform::kIdYes);  // overwrite Anna
  ADRESSENDB d(state, nullptr);
  files.queueAnswer(QString::fromStdString((dir / "neu.vcf").string()));
  click(d, kIdVcardImport);
  EXPECT_EQ(files.requests().back(), asked(platform::FileAction::Open));
  ASSERT_EQ(responder.count(), 2u);
  EXPECT_EQ(responder.requests()[0].text, "Wollen Sie den Datensatz überschreiben (Berger, Anna)?");
  const QString summary = responder.requests()[1].text;
  // Only the start is compared, because the lines about properties not taken over follow the
  // counts.
  EXPECT_TRUE(
      summary.startsWith(QStringLiteral("Neu: 1, überschrieben: 1, behalten: 0, nicht übernommen: 0.")))
      << summary.toStdString();
  EXPECT_TRUE(summary.contains(QStringLiteral("Neu, Otto: EMAIL „otto@example.org“ nicht übernommen.")))
      << summary.toStdString();
  // "Kunde" was there already and is not added twice, while "Verein" comes with its first address.
  // "Zander" has no card in the file and stays as it was.
  EXPECT_EQ(stored(), Names({"?Kunde|", "?Verein|", "Berger, Anna|Kunde", "Neu, Otto|Verein", "Zander|"}));
  EXPECT_TRUE(comboItems(d).contains(QStringLiteral("Verein")));
  click(d, kIdFirst);
  EXPECT_EQ(field(d, kIdStreet)->text(), "Neuer Weg 9");
  EXPECT_EQ(birthdaysOn(state.access, state.addressStore, state.currentAddress, 2027, 3, 7),
            Names({"Berger, Anna"}));
}

// 10,000 cards of one name would ask 9,999 times: an answer for all ends the
// questions, for the rest of that import only.
TEST_F(VcardExchange, AnAnswerForAllIsNotAskedAgain) {
  put({"Berger, Anna", "", "", "Alter Weg 1"});
  {
    std::ofstream out(dir / "viele.vcf", std::ios::binary);
    // All five cards carry the stored name, so each would ask on its own. Only the street differs,
    // from "Weg 0" to "Weg 4", and tells which card was written last.
    for (int i = 0; i < 5; ++i)
      out << "BEGIN:VCARD\r\nVERSION:4.0\r\nN:Berger;Anna;;;\r\nADR:;;Weg " << i << ";;;;\r\nEND:VCARD\r\n";
  }
  struct Case {
    int answer;
    std::size_t questions;
    const char* street;
  };
  // "Nein, alle" first keeps the stored street; "Ja, alle" then takes every card, the last one last.
  const Case cases[] = {{platform::kIdNoToAll, 1, "Alter Weg 1"}, {platform::kIdYesToAll, 1, "Weg 4"}};
  // Both rounds work on the same file, so their order matters: the refusal must come first to find
  // "Alter Weg 1" unchanged. The second round has to ask again, which shows that the first answer
  // was not kept.
  for (const Case& c : cases) {
    responder.clear();
    responder.queueAnswer(c.answer);
    ADRESSENDB d(state, nullptr);
    files.queueAnswer(QString::fromStdString((dir / "viele.vcf").string()));
    click(d, kIdVcardImport);
    ASSERT_EQ(responder.count(), c.questions + 1) << "the questions and the summary";
    EXPECT_EQ(responder.requests()[0].style, platform::kStyleQuestionForAll);
    click(d, kIdFirst);
    EXPECT_EQ(field(d, kIdStreet)->text(), c.street);
  }
}

// Only a regular file is read: a directory, a pipe (which would wait for a
// writer) or a device (/dev/zero never ends) is refused at once.
TEST_F(VcardExchange, UnreadableFileIsReported) {
  // Mode 0600 lets the owner read and write the pipe, so the refusal comes from the file type and
  // not from missing permission.
  ASSERT_EQ(::mkfifo((dir / "pipe.vcf").c_str(), 0600), 0);
  const struct {
    std::string path;
    QString message;
  } cases[] = {
      {"fehlt.vcf", QStringLiteral("„fehlt.vcf“ gibt es nicht.")},
      {dir.string(), QStringLiteral("„%1“ ist keine gewöhnliche Datei, sondern ein Verzeichnis.")
                         .arg(QString::fromStdString(dir.string()))},
      {(dir / "pipe.vcf").string(),
       QStringLiteral("„%1“ ist keine gewöhnliche Datei, sondern eine benannte Pipe.")
           .arg(QString::fromStdString((dir / "pipe.vcf").string()))},
      {"/dev/zero", QStringLiteral("„/dev/zero“ ist keine gewöhnliche Datei, sondern ein Gerät.")},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    responder.clear();
    ADRESSENDB d(state, nullptr);
    files.queueAnswer(QString::fromStdString(c.path));
    click(d, kIdVcardImport);
    ASSERT_EQ(responder.count(), 1u);
    EXPECT_EQ(responder.requests()[0].text, c.message);
    // The file starts empty and no case may add to it, so the count holds across all rounds.
    EXPECT_EQ(count(), 0);
  }
}

TEST_F(VcardExchange, CancellingEitherDialogLeavesFileAndFormAsTheyWere) {
  put({"Berger, Anna", "07.03.1961", "Kunde"});
  ADRESSENDB d(state, nullptr);
  // An address is shown first so that a cancelled import which emptied the form would be noticed.
  click(d, kIdFirst);
  click(d, kIdVcardImport);
  click(d, kIdVcardExport);
  // No answer is queued, which counts as cancelling; the requests are recorded all the same, in
  // click order. The extra parentheses below keep the macro from splitting its argument at the
  // comma inside the braces.
  EXPECT_EQ(files.requests(),
            (std::vector{asked(platform::FileAction::Open), asked(platform::FileAction::Save)}));
  EXPECT_EQ(responder.count(), 0u);
  EXPECT_EQ(shownName(d), "Berger, Anna") << "a cancelled import keeps the form";
  EXPECT_EQ(stored(), Names({"Berger, Anna|Kunde"}));
  // This is the name the save dialog suggests; suggesting it must not create the file.
  EXPECT_FALSE(std::filesystem::exists(dir / "adressen.vcf"));
}

}  // namespace
}  // namespace orbilo::addresses
