/*
 * Tests the planner's message boxes in two ways: with a scripted responder that records requests
 * and answers from a queue, and with real QMessageBox windows that a timer inspects and clicks.
 * MessageBoxes::messageBox() is the common entry; once setResponder() has installed a responder,
 * the call is answered there and needs no click. For the real boxes, showAndPress() arms its timer
 * before the blocking call, then hands back what the box looked like and, through a pointer, the
 * id it returned. The checks cover German button texts, icons, default buttons, captions and
 * widths.
 */
#include "platform/qt/message_box.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QFontMetrics>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <QWidget>

namespace orbilo::platform {
namespace {

TEST(ScriptedResponder, RecordsEveryRequestAndAnswersFromTheQueue) {
  MessageBoxes boxes;
  ScriptedResponder responder;
  boxes.setResponder(&responder);
  // One answer for three calls: the first call uses it up, and the other two show what each style
  // falls back to.
  responder.queueAnswer(kIdYes);
  QWidget owner;
  owner.setObjectName(QStringLiteral("TERMINPLANER"));
  EXPECT_EQ(boxes.messageBox(&owner, QStringLiteral("Soll gelöscht werden?"), {}, kStyleQuestion), kIdYes);
  // Queue empty: a question gets the safe No, a notice OK.
  EXPECT_EQ(boxes.messageBox(nullptr, QStringLiteral("Noch einmal?"), {}, kStyleQuestion), kIdNo);
  EXPECT_EQ(boxes.messageBox(nullptr, QStringLiteral("Kein Timer verfügbar"), QStringLiteral("Fehler"),
                             kStyleExclamation),
            kIdOk);
  ASSERT_EQ(responder.count(), 3u);
  // The request keeps the owner's object name, so a test can check which window asked.
  EXPECT_EQ(responder.requests()[0].ownerName, QStringLiteral("TERMINPLANER"));
  // The caption is recorded as it was passed, still empty; the default title appears on the real
  // box.
  EXPECT_EQ(responder.requests()[0].caption, QString());
  EXPECT_EQ(responder.requests()[2].caption, QStringLiteral("Fehler"));
  EXPECT_EQ(responder.requests()[2].style, kStyleExclamation);
  EXPECT_EQ(responder.countText(QStringLiteral("Noch einmal?")), 1u);
}

// Acts on the box once it is the active modal widget, as a user would.
struct BoxLook {
  QString title;
  QStringList buttons;
  QMessageBox::Icon icon = QMessageBox::NoIcon;
  bool stayOnTop = false;
  QString defaultButton;
  int width = 0;
};

// `press` must match the button text exactly, including the '&' of its shortcut. If no button
// matches, nothing closes the box and messageBox() does not return.
BoxLook showAndPress(MessageBoxes& boxes, int style, const QString& caption, const QString& press,
                     int* result) {
  BoxLook look;
  QTimer::singleShot(0, [&] {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    ASSERT_NE(box, nullptr);
    look.title = box->windowTitle();
    look.icon = box->icon();
    look.stayOnTop = box->windowFlags().testFlag(Qt::WindowStaysOnTopHint);
    // A box may have no default button; the field then stays empty.
    if (box->defaultButton()) look.defaultButton = box->defaultButton()->text();
    look.width = box->width();
    // click() ends the box's event loop but does not destroy the box here, so the loop goes on and
    // the buttons after the pressed one are listed too.
    for (QAbstractButton* b : box->buttons()) {
      look.buttons.append(b->text());
      if (b->text() == press) b->click();
    }
  });
  *result = boxes.messageBox(nullptr, QStringLiteral("Text"), caption, style);
  return look;
}

TEST(MessageBoxes, ShowsGermanButtonsIconsAndDefaultCaption) {
  MessageBoxes boxes;
  int result = 0;
  BoxLook q = showAndPress(boxes, kStyleQuestion, {}, QStringLiteral("&Nein"), &result);
  EXPECT_EQ(result, kIdNo);
  EXPECT_EQ(q.title, QStringLiteral("Orbilo"));
  EXPECT_EQ(q.icon, QMessageBox::Question);
  // Tests membership, not position, so the order in which the box arranges its buttons does not
  // matter.
  EXPECT_TRUE(q.buttons.contains(QStringLiteral("&Ja")) && q.buttons.contains(QStringLiteral("&Nein")));

  showAndPress(boxes, kStyleQuestion, {}, QStringLiteral("&Ja"), &result);
  EXPECT_EQ(result, kIdYes);

  BoxLook stop =
      showAndPress(boxes, kStyleStopSystem, QStringLiteral("Speicherfehler"), QStringLiteral("OK"), &result);
  EXPECT_EQ(result, kIdOk);
  EXPECT_EQ(stop.title, QStringLiteral("Speicherfehler"));
  EXPECT_EQ(stop.icon, QMessageBox::Critical);
  EXPECT_TRUE(stop.stayOnTop);
  // Compares the whole list: a stop message offers OK and nothing beside it.
  EXPECT_EQ(stop.buttons, QStringList{QStringLiteral("OK")});

  BoxLook info =
      showAndPress(boxes, kStyleInformation, QStringLiteral("Installation"), QStringLiteral("OK"), &result);
  EXPECT_EQ(info.icon, QMessageBox::Information);
  BoxLook warn = showAndPress(boxes, kStyleExclamation, {}, QStringLiteral("OK"), &result);
  EXPECT_EQ(warn.icon, QMessageBox::Warning);
  // Hidden top-level widgets count as well, so each box must be destroyed by the time messageBox()
  // returns.
  EXPECT_EQ(QApplication::topLevelWidgets().size(), 0) << "a box was left open";
}

// The catch-up question names the last session in its caption: the box is
// wide enough to show it whole, though its text is short.
TEST(MessageBoxes, ALongCaptionFitsIntoTheTitleBar) {
  MessageBoxes boxes;
  int result = 0;
  const QString caption = QStringLiteral("Letzte Sitzung am Montag, 31.12.2001 um 17.23 Uhr beendet");
  const BoxLook look = showAndPress(boxes, kStyleQuestion, caption, QStringLiteral("&Nein"), &result);
  EXPECT_EQ(look.title, caption);
  // The title bar holds the caption and, beside it, the window manager's
  // buttons (three of about 40 pixels).
  const int captionWidth =
      QFontMetrics(QApplication::font("QMdiSubWindowTitleBar")).horizontalAdvance(caption);
  // 120 is three buttons of 40 pixels: a caption 400 pixels wide asks for a box of at least 520.
  EXPECT_GE(look.width, captionWidth + 120);
}

// Enter answers a question with its default button: Nein where the answer
// Ja deletes or overwrites.
TEST(MessageBoxes, DestructiveQuestionDefaultsToNein) {
  MessageBoxes boxes;
  int result = 0;
  // The plain question is the counterpart: its default is Ja, so the Nein found below comes from
  // the style alone.
  EXPECT_EQ(showAndPress(boxes, kStyleQuestion, {}, QStringLiteral("&Ja"), &result).defaultButton,
            QStringLiteral("&Ja"));
  // Ja is clicked although Nein is the default: the default decides what Enter does, and an
  // explicit Ja must still return kIdYes.
  const BoxLook destructive =
      showAndPress(boxes, kStyleQuestionDefaultNo, {}, QStringLiteral("&Ja"), &result);
  EXPECT_EQ(destructive.defaultButton, QStringLiteral("&Nein"));
  EXPECT_EQ(destructive.icon, QMessageBox::Question);
  EXPECT_EQ(result, kIdYes);
  ScriptedResponder responder;
  boxes.setResponder(&responder);
  EXPECT_EQ(boxes.messageBox(nullptr, QStringLiteral("Löschen?"), {}, kStyleQuestionDefaultNo), kIdNo)
      << "an unscripted destructive question is answered with the safe No";
}

// A question asked once per item of a long run offers to answer for all.
TEST(MessageBoxes, QuestionForAllAnswersEachOfItsFourButtons) {
  MessageBoxes boxes;
  const std::pair<QString, int> presses[] = {{QStringLiteral("&Ja"), kIdYes},
                                             {QStringLiteral("Ja, &alle"), kIdYesToAll},
                                             {QStringLiteral("&Nein"), kIdNo},
                                             {QStringLiteral("Nein, a&lle"), kIdNoToAll}};
  for (const auto& [press, id] : presses) {
    int result = 0;
    const BoxLook look = showAndPress(boxes, kStyleQuestionForAll, {}, press, &result);
    EXPECT_EQ(result, id) << press.toStdString();
    // All four texts are collected whichever button is pressed, because the listing continues
    // after the click.
    EXPECT_EQ(look.buttons.size(), 4) << look.buttons.join(',').toStdString();
    EXPECT_EQ(look.icon, QMessageBox::Question);
  }
  ScriptedResponder responder;
  boxes.setResponder(&responder);
  // The fallback is No for this one item, not No for all, so later items of a run would still be
  // asked about.
  EXPECT_EQ(boxes.messageBox(nullptr, QStringLiteral("Überschreiben?"), {}, kStyleQuestionForAll), kIdNo);
}

}  // namespace
}  // namespace orbilo::platform
