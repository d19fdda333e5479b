/*
 * Calls one function for a list item on a double click and on Enter. The double click comes
 * through a signal, the key through an event filter that is owned by the list and sees events
 * before it.
 */
#include "dialogkit/list_activation.h"

#include <QEvent>
#include <QKeyEvent>
#include <QListWidget>
#include <utility>

namespace orbilo::dialogkit {

namespace {

class EnterUses final : public QObject {
 public:
  EnterUses(QListWidget* list, std::function<void(QListWidgetItem*)> use)
      : QObject(list), list_(list), use_(std::move(use)) {}

  bool eventFilter(QObject* watched, QEvent* event) override {
    if (watched != list_ || (event->type() != QEvent::KeyPress && event->type() != QEvent::ShortcutOverride))
      return false;
    const auto* key = static_cast<QKeyEvent*>(event);
    // The keypad's Enter carries KeypadModifier, so that flag is masked out; Ctrl+Enter or
    // Shift+Enter passes on unhandled.
    if ((key->key() != Qt::Key_Return && key->key() != Qt::Key_Enter) ||
        key->modifiers() & ~Qt::KeypadModifier)
      return false;
    if (event->type() == QEvent::ShortcutOverride) {
      event->accept();  // the key is the list's, not a shortcut's
      return true;
    }
    if (QListWidgetItem* item = list_->currentItem()) use_(item);
    return true;
  }

 private:
  QListWidget* list_;
  std::function<void(QListWidgetItem*)> use_;
};

}  // namespace

void onItemUsed(QListWidget* list, std::function<void(QListWidgetItem*)> use) {
  // The connection copies `use`, so it must come before the move below.
  QObject::connect(list, &QListWidget::itemDoubleClicked, list, use);
  list->installEventFilter(new EnterUses(list, std::move(use)));
}

}  // namespace orbilo::dialogkit
