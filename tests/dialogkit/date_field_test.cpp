// The date field of the dialog kit: what leaving it does with each kind of
// text, and that its own message box never makes it ask twice.
#include "dialogkit/date_field.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QFocusEvent>
#include <QLineEdit>
#include <optional>

#include "dialogkit/code_messages.h"
#include "platform/qt/message_box.h"
#include "tests/support/app_world.h"

namespace orbilo::dialogkit {
namespace {

using Reading = DateField::Reading;
using OnRefusal = DateField::OnRefusal;

QString invalidDate() {
  const std::string_view text = codeMessageText(kCodeInvalidDate);
  return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

void leave(QLineEdit& edit) {
  QFocusEvent out(QEvent::FocusOut);
  QApplication::sendEvent(&edit, &out);
}

struct Case {
  const char* typed;
  const char* shown;     // the field's text afterwards
  const char* accepted;  // the day handed on, or nullptr when refused or left alone
  bool told;             // "Datum ungültig!" shown
  Reading reading = Reading::FirstTen;
  OnRefusal onRefusal = OnRefusal::Empty;
};

const Case kCases[] = {
    {"03.03.2027", "03.03.2027", "03.03.2027", false},
    {"31.04.2027", "01.05.2027", "01.05.2027", false},  // beyond the month's end: the day it is
    {"", "", nullptr, false},
    {"32.01.2027", "", nullptr, true},
    {"15.13.2027", "", nullptr, true},
    {"00.12.2001", "", nullptr, true},
    {"Montag", "", nullptr, true},
    {"32.01.2027", "32.01.2027", nullptr, true, Reading::FirstTen, OnRefusal::Keep},
    // Leap days.
    {"29.02.2028", "29.02.2028", "29.02.2028", false},
    {"29.02.2000", "29.02.2000", "29.02.2000", false},
    {"29.02.2027", "01.03.2027", "01.03.2027", false},
    {"29.02.2100", "01.03.2100", "01.03.2100", false},
    {"30.02.2028", "", nullptr, true},
    // The years 1900 to 2100.
    {"01.01.1900", "01.01.1900", "01.01.1900", false},
    {"31.12.1899", "", nullptr, true},
    {"31.12.2100", "31.12.2100", "31.12.2100", false},
    {"01.01.2101", "", nullptr, true},
    // How the text is read: a leading blank counts where the field takes its
    // text as it stands, a blank field is empty where it trims.
    {" 1.05.2002", "01.05.2002", "01.05.2002", false},
    {" 01.05.2002", " 01.05.2002", "01.05.2002", false, Reading::Trimmed, OnRefusal::Keep},
    {"   ", "", nullptr, true},
    {"   ", "   ", nullptr, false, Reading::Trimmed, OnRefusal::Keep},
};

class DateFieldTest : public testing::AppWorldTest {};

TEST_F(DateFieldTest, LeavingTheFieldAcceptsRealDatesAndRefusesTheRest) {
  for (const Case& c : kCases) {
    responder.clear();
    QLineEdit edit;
    auto* field = new DateField(&edit, state, c.reading, c.onRefusal);
    std::optional<std::string> accepted;
    int refused = 0;
    field->accepted = [&](const calendar::DateCalc& day) { accepted = std::string(day.textView()); };
    field->refused = [&] { ++refused; };
    edit.setText(QString::fromLatin1(c.typed));
    leave(edit);
    EXPECT_EQ(edit.text(), QString::fromLatin1(c.shown)) << '"' << c.typed << '"';
    EXPECT_EQ(accepted, c.accepted ? std::optional<std::string>(c.accepted) : std::nullopt)
        << '"' << c.typed << '"';
    EXPECT_EQ(refused, c.told ? 1 : 0) << '"' << c.typed << '"';
    EXPECT_EQ(responder.count(), c.told ? 1u : 0u) << '"' << c.typed << '"';
    EXPECT_EQ(responder.countText(invalidDate()), c.told ? 1u : 0u) << '"' << c.typed << '"';
  }
}

// Leaves the field again while its message is shown, as the box taking the
// focus does.
class LeavingResponder final : public platform::MessageBoxResponder {
 public:
  explicit LeavingResponder(QLineEdit& edit) : edit_(edit) {}
  int answer(const platform::MessageRequest& request) override {
    texts.push_back(request.text);
    leave(edit_);
    return platform::kIdOk;
  }
  std::vector<QString> texts;

 private:
  QLineEdit& edit_;
};

TEST_F(DateFieldTest, AsksOncePerTextAndNotAgainForTheTextItWasGiven) {
  for (const OnRefusal onRefusal : {OnRefusal::Empty, OnRefusal::Keep}) {
    QLineEdit edit;
    LeavingResponder leaving(edit);
    platform.messageBoxes().setResponder(&leaving);
    auto* field = new DateField(&edit, state, Reading::FirstTen, onRefusal);
    int accepted = 0;
    field->accepted = [&](const calendar::DateCalc&) { ++accepted; };
    edit.setText(QStringLiteral("32.13.1994"));
    leave(edit);
    leave(edit);
    EXPECT_EQ(leaving.texts, std::vector<QString>{invalidDate()}) << static_cast<int>(onRefusal);

    // Text its owner put there and named as checked is left alone.
    edit.setText(QStringLiteral("14.03.1994"));
    field->setChecked(QStringLiteral("14.03.1994"));
    leave(edit);
    EXPECT_EQ(accepted, 0) << static_cast<int>(onRefusal);
    // A day it accepted itself is not accepted again.
    edit.setText(QStringLiteral("15.03.1994"));
    leave(edit);
    leave(edit);
    EXPECT_EQ(accepted, 1) << static_cast<int>(onRefusal);
    EXPECT_EQ(leaving.texts.size(), 1u) << static_cast<int>(onRefusal);
    platform.messageBoxes().setResponder(&responder);
  }
}

}  // namespace
}  // namespace orbilo::dialogkit
