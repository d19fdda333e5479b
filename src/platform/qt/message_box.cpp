/*
 * Maps a style number to a table row of icon, buttons and default, and turns the button pressed
 * into one of the kId results. messageBox first settles the owner window, then either hands the
 * request to the installed responder or builds and runs a real QMessageBox. Both paths read the
 * same style table, so the scripted answer for an empty queue fits the buttons the real box would
 * have shown. The responder is a borrowed pointer and has to stay alive while it is installed.
 */
#include "platform/qt/message_box.h"

#include <QAbstractButton>
#include <QApplication>
#include <QFontMetrics>
#include <QGridLayout>
#include <QMessageBox>
#include <QPushButton>
#include <QSpacerItem>
#include <QWidget>

#include "platform/qt/focus_return.h"

namespace orbilo::platform {
namespace {

// defaultNo and forAll take effect only where yesNo is set; an OK box ignores them.
struct StyleLook {
  int style;
  QMessageBox::Icon icon;
  bool yesNo;
  bool defaultNo;
  bool systemModal;
  bool forAll;
};

// Styles the program uses; anything else is shown like 48.
constexpr StyleLook kLooks[] = {
    {kStyleExclamation, QMessageBox::Warning, false, false, false, false},
    {kStyleQuestion, QMessageBox::Question, true, false, false, false},
    {kStyleQuestionDefaultNo, QMessageBox::Question, true, true, false, false},
    {kStyleStopSystem, QMessageBox::Critical, false, false, true, false},
    {kStyleInformation, QMessageBox::Information, false, false, false, false},
    {kStyleQuestionForAll, QMessageBox::Question, true, false, false, true},
};

const StyleLook& lookOf(int style) {
  for (const StyleLook& look : kLooks)
    if (look.style == style) return look;
  // The fallback depends on the exclamation row staying first: style 16, say, matches no row and
  // becomes an OK box returning kIdOk.
  return kLooks[0];
}

bool isQuestion(int style) { return lookOf(style).yesNo; }

// A message box is as wide as its text; a longer caption (the catch-up
// question names the last session in it) would be cut off in the title bar.
// The box is widened to hold the caption and the title bar's buttons.
void makeRoomForCaption(QMessageBox& box) {
  auto* grid = qobject_cast<QGridLayout*>(box.layout());
  if (!grid) return;
  // The zero-height spacer goes into a new last row across all columns, so the layout's minimum
  // width grows; QMessageBox takes its size from that layout.
  grid->addItem(
      new QSpacerItem(widthForCaption(box.windowTitle()), 0, QSizePolicy::Minimum, QSizePolicy::Fixed),
      grid->rowCount(), 0, 1, grid->columnCount());
}

}  // namespace

int widthForCaption(const QString& caption) {
  const QFontMetrics title(QApplication::font("QMdiSubWindowTitleBar"));
  constexpr int kTitleBarButtons = 140;
  // The desktop shows the program's name after the caption.
  const QString program = QGuiApplication::applicationDisplayName();
  const QString shown = program.isEmpty() ? caption : caption + QStringLiteral(" \u2014 ") + program;
  // With 200 pixels of caption and 60 for the dash and program name, this gives 200 + 60 + 140 =
  // 400.
  return title.horizontalAdvance(shown) + kTitleBarButtons;
}

int ScriptedResponder::answer(const MessageRequest& request) {
  requests_.push_back(request);
  if (!answers_.empty()) {
    const int result = answers_.front();
    answers_.pop_front();
    return result;
  }
  return isQuestion(request.style) ? kIdNo : kIdOk;
}

std::size_t ScriptedResponder::countText(const QString& text) const {
  std::size_t n = 0;
  for (const MessageRequest& r : requests_)
    if (r.text == text) ++n;
  return n;
}

QWidget* MessageBoxes::focusOwner() {
  if (QWidget* focus = QApplication::focusWidget()) return focus->window();
  return QApplication::activeWindow();
}

int MessageBoxes::messageBox(QWidget* owner, const QString& text, const QString& caption, int style) {
  QWidget* resolved = owner ? owner->window() : focusOwner();
  if (responder_) {
    MessageRequest request{text, caption, style, resolved ? resolved->objectName() : QString()};
    return responder_->answer(request);
  }
  return showBox(resolved, text, caption, style);
}

int MessageBoxes::showBox(QWidget* owner, const QString& text, const QString& caption, int style) {
  const StyleLook& look = lookOf(style);
  QMessageBox box(look.icon, caption.isEmpty() ? defaultCaption_ : caption, text, QMessageBox::NoButton,
                  owner);
  QPushButton* yes = nullptr;
  QPushButton* no = nullptr;
  QPushButton* yesToAll = nullptr;
  QPushButton* noToAll = nullptr;
  if (look.yesNo) {
    yes = box.addButton(QStringLiteral("&Ja"), QMessageBox::YesRole);
    if (look.forAll) yesToAll = box.addButton(QStringLiteral("Ja, &alle"), QMessageBox::YesRole);
    no = box.addButton(QStringLiteral("&Nein"), QMessageBox::NoRole);
    if (look.forAll) noToAll = box.addButton(QStringLiteral("Nein, a&lle"), QMessageBox::NoRole);
    box.setDefaultButton(look.defaultNo ? no : yes);
    // Two buttons carry NoRole in the for-all style, so Qt could not single out an escape button
    // by itself.
    box.setEscapeButton(no);
  } else {
    QPushButton* ok = box.addButton(QStringLiteral("OK"), QMessageBox::AcceptRole);
    box.setDefaultButton(ok);
    box.setEscapeButton(ok);
  }
  makeRoomForCaption(box);
  if (look.systemModal) {
    box.setWindowModality(Qt::ApplicationModal);
    // Changing a window flag hides a widget already shown, so this comes before exec().
    box.setWindowFlag(Qt::WindowStaysOnTopHint, true);
  }
  box.exec();
  returnFocusTo(owner);
  if (!look.yesNo) return kIdOk;
  const QAbstractButton* clicked = box.clickedButton();
  if (clicked == yes) return kIdYes;
  // yesToAll and noToAll stay null outside the for-all style; without the null check, a box closed
  // with no button clicked would match them instead of falling through to kIdNo.
  if (clicked != nullptr && clicked == yesToAll) return kIdYesToAll;
  if (clicked != nullptr && clicked == noToAll) return kIdNoToAll;
  return kIdNo;
}

}  // namespace orbilo::platform
