// A list's line used by Enter as by a double click, and the key kept from
// the dialog's default button.
#include "dialogkit/list_activation.h"

#include <gtest/gtest.h>

#include <QDialog>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>

namespace orbilo::dialogkit {
namespace {

// Checks that a handler given to onItemUsed receives the current item for either Enter key and the
// hit item for a double click. In the first test the list shares a shown dialog with a default
// button, and two locals captured by reference record the used text and the button's click, so a
// key that reaches the button shows up beside the list's own result. The second test drives the
// mouse on a list alone.
TEST(ListActivation, EnterUsesTheCurrentLineAndNeverPressesTheDefaultButton) {
  const struct {
    const char* what;
    int current;  // -1: no current line
    Qt::Key key;
    Qt::KeyboardModifiers modifiers;
    QString used;  // empty: nothing used
  } cases[] = {
      {"Return", 1, Qt::Key_Return, Qt::NoModifier, QStringLiteral("zwei")},
      {"Enter of the keypad", 0, Qt::Key_Enter, Qt::KeypadModifier, QStringLiteral("eins")},
      {"no current line", -1, Qt::Key_Return, Qt::NoModifier, QString()},
  };
  for (const auto& c : cases) {
    QDialog dialog;
    auto* layout = new QVBoxLayout(&dialog);
    auto* list = new QListWidget(&dialog);
    list->addItems({QStringLiteral("eins"), QStringLiteral("zwei")});
    auto* save = new QPushButton(QStringLiteral("&Sichern"), &dialog);
    save->setDefault(true);
    layout->addWidget(list);
    layout->addWidget(save);
    QString used;
    bool pressed = false;
    onItemUsed(list, [&](QListWidgetItem* item) { used = item->text(); });
    QObject::connect(save, &QPushButton::clicked, [&] { pressed = true; });
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    list->setCurrentRow(c.current);
    list->setFocus();
    // Without a current line nothing may be used, yet the key must still not press Sichern.
    QTest::keyClick(list, c.key, c.modifiers);
    EXPECT_EQ(used, c.used) << c.what;
    EXPECT_FALSE(pressed) << c.what;
  }
}

TEST(ListActivation, ADoubleClickUsesTheLineItHits) {
  QListWidget list;
  list.addItems({QStringLiteral("eins"), QStringLiteral("zwei")});
  QString used;
  onItemUsed(&list, [&](QListWidgetItem* item) { used = item->text(); });
  list.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&list));
  const QRect second = list.visualItemRect(list.item(1));
  // visualItemRect gives viewport coordinates, so the events go to the viewport. A single click
  // precedes the double click, as with a real mouse.
  QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, second.center());
  QTest::mouseDClick(list.viewport(), Qt::LeftButton, {}, second.center());
  EXPECT_EQ(used, QStringLiteral("zwei"));
}

}  // namespace
}  // namespace orbilo::dialogkit
