#include "platform/qt/message_box.h"

#include <gtest/gtest.h>

#include <QApplication>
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
  EXPECT_EQ(responder.requests()[0].ownerName, QStringLiteral("TERMINPLANER"));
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
};

BoxLook showAndPress(MessageBoxes& boxes, int style, const QString& caption, const QString& press,
                     int* result) {
  BoxLook look;
  QTimer::singleShot(0, [&] {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    ASSERT_NE(box, nullptr);
    look.title = box->windowTitle();
    look.icon = box->icon();
    look.stayOnTop = box->windowFlags().testFlag(Qt::WindowStaysOnTopHint);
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
  EXPECT_TRUE(q.buttons.contains(QStringLiteral("&Ja")) && q.buttons.contains(QStringLiteral("&Nein")));

  showAndPress(boxes, kStyleQuestion, {}, QStringLiteral("&Ja"), &result);
  EXPECT_EQ(result, kIdYes);

  BoxLook stop =
      showAndPress(boxes, kStyleStopSystem, QStringLiteral("Speicherfehler"), QStringLiteral("OK"), &result);
  EXPECT_EQ(result, kIdOk);
  EXPECT_EQ(stop.title, QStringLiteral("Speicherfehler"));
  EXPECT_EQ(stop.icon, QMessageBox::Critical);
  EXPECT_TRUE(stop.stayOnTop);
  EXPECT_EQ(stop.buttons, QStringList{QStringLiteral("OK")});

  BoxLook info =
      showAndPress(boxes, kStyleInformation, QStringLiteral("Installation"), QStringLiteral("OK"), &result);
  EXPECT_EQ(info.icon, QMessageBox::Information);
  BoxLook warn = showAndPress(boxes, kStyleExclamation, {}, QStringLiteral("OK"), &result);
  EXPECT_EQ(warn.icon, QMessageBox::Warning);
  EXPECT_EQ(QApplication::topLevelWidgets().size(), 0) << "a box was left open";
}

}  // namespace
}  // namespace orbilo::platform
