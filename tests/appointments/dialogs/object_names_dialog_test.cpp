// "Terminobjekte": names in, names out.
#include "appointments/dialogs/object_names_dialog.h"

#include <QLineEdit>
#include <QPushButton>

#include "platform/qt/control_id.h"
#include "records/appointments/appointment_record_qt.h"
#include "tests/support/app_world.h"

namespace orbilo::appointments {
namespace {

class ObjectNames : public orbilo::testing::AppWorldTest {
 protected:
  // Each test starts with an open file that holds no records, so recordCount() counts just what
  // the test and its dialogs stored.
  void SetUp() override { openNewFile(); }
  static QLineEdit* field(NAMEN& d, int code) { return platform::control<QLineEdit>(&d, code); }
  static void save(NAMEN& d) { platform::control<QPushButton>(&d, 250)->click(); }
};

TEST_F(ObjectNames, NewFileShowsFiveEmptyFieldsOfTwelveCharacters) {
  NAMEN dialog(state, nullptr);
  for (int code = 851; code <= 855; ++code) {
    EXPECT_TRUE(field(dialog, code)->text().isEmpty()) << code;
    EXPECT_EQ(field(dialog, code)->maxLength(), 12) << code;
  }
}

// The key is the field's code plus 29, so 853 gives "882" and 851 would give "880". The four
// fields left empty must add no record, hence the count of 1.
TEST_F(ObjectNames, OnlyFilledFieldsAreStoredUnderObjectCodePlus29) {
  {
    NAMEN dialog(state, nullptr);
    field(dialog, 853)->setText(QStringLiteral("Kleiner Saal"));
    save(dialog);
  }
  EXPECT_EQ(recordCount(), 1);
  ASSERT_TRUE(read("882"));
  EXPECT_EQ(read("882")->textUtf8(), "Kleiner Saal");
  EXPECT_FALSE(read("880"));
}

TEST_F(ObjectNames, EmptiedFieldKeepsTheStoredName) {
  {
    NAMEN dialog(state, nullptr);
    field(dialog, 851)->setText(QStringLiteral("Müller"));
    field(dialog, 852)->setText(QStringLiteral("Schmidt"));
    save(dialog);
  }
  {
    // A second dialog is built so that its fields come from the file and not from what was typed
    // before.
    NAMEN dialog(state, nullptr);
    EXPECT_EQ(field(dialog, 851)->text(), "Müller");
    // An empty field means "leave alone", not "delete": the save passes over 851, and "880" still
    // holds Müller.
    field(dialog, 851)->clear();
    field(dialog, 852)->setText(QStringLiteral("Schulz"));
    save(dialog);
  }
  EXPECT_EQ(read("880")->textUtf8(), "Müller");
  EXPECT_EQ(read("881")->textUtf8(), "Schulz");
  EXPECT_EQ(recordCount(), 2) << "a renamed object is rewritten, not added twice";
}

// Another program (or an older version) may have stored a longer name; the
// 12-character field shows its start, and saving must not cut it.
TEST_F(ObjectNames, LongerStoredNameStaysWholeWhenItsFieldIsLeftAlone) {
  AppointmentRecord stored;
  stored.setPrimaryKey("880");
  // The name has 21 characters and the field shows the first 12, "Besprechungs". A save that wrote
  // back each filled field would cut the record to those 12, so an unchanged field must not be
  // written.
  ASSERT_TRUE(setTextFrom(stored, QStringLiteral("Besprechungsraum Nord")));
  put(stored);
  {
    NAMEN dialog(state, nullptr);
    EXPECT_EQ(field(dialog, 851)->text(), "Besprechungs");
    field(dialog, 852)->setText(QStringLiteral("Empfang"));
    save(dialog);
  }
  EXPECT_EQ(read("880")->textUtf8(), "Besprechungsraum Nord");
  EXPECT_EQ(read("881")->textUtf8(), "Empfang");
  {
    NAMEN dialog(state, nullptr);
    field(dialog, 851)->setText(QStringLiteral("Saal"));
    save(dialog);
  }
  EXPECT_EQ(read("880")->textUtf8(), "Saal") << "a name typed over it is stored";
}

TEST_F(ObjectNames, CharacterTheFileCannotHoldIsRefusedWithAMessage) {
  NAMEN dialog(state, nullptr);
  field(dialog, 851)->setText(QStringLiteral("Łukasz"));
  // The field is emptied as soon as the text is set, before any save, so the click on save further
  // down finds nothing to store.
  EXPECT_TRUE(field(dialog, 851)->text().isEmpty());
  ASSERT_EQ(responder.count(), 1u);
  EXPECT_TRUE(responder.requests()[0].text.contains(QStringLiteral("nicht gespeichert")));
  save(dialog);
  EXPECT_EQ(recordCount(), 0);
}

}  // namespace
}  // namespace orbilo::appointments
