/*
 * Answers modal dialogs from a 5 ms timer, which keeps firing inside a dialog's own exec() loop,
 * so the test can act although exec() has not returned. Each tick compares the active modal widget
 * with the front step: a match schedules its answer, anything else is reported and closed. The
 * last answered dialog and its time are kept for the patience check, the windows visible at
 * construction for the final one.
 */
#include "tests/support/modal_dialogs.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCoreApplication>
#include <QDialog>
#include <QWidget>
#include <algorithm>

namespace orbilo::testing {
namespace {

void closeDialog(QWidget* window) {
  if (auto* dialog = qobject_cast<QDialog*>(window))
    dialog->reject();
  else
    window->close();
}

// Falls back to the class name, so an unnamed message box is reported as QMessageBox.
std::string nameOf(const QWidget* window) {
  const QString name = window->objectName();
  return (name.isEmpty() ? QString::fromLatin1(window->metaObject()->className()) : name).toStdString();
}

}  // namespace

ModalDialogs::ModalDialogs(std::chrono::milliseconds patience) : patience_(patience) {
  for (QWidget* window : QApplication::topLevelWidgets())
    if (window->isVisible()) openBefore_.emplace_back(window);
  timer_.setInterval(5);
  QObject::connect(&timer_, &QTimer::timeout, [this] { poll(); });
  timer_.start();
}

ModalDialogs::~ModalDialogs() { finish(); }

void ModalDialogs::then(const QString& templateName, Answer answer) {
  steps_.push_back({templateName, std::move(answer)});
}

void ModalDialogs::poll() {
  QWidget* modal = QApplication::activeModalWidget();
  if (!modal) return;
  if (modal == answered_) {
    if (std::chrono::steady_clock::now() - answeredAt_ < patience_) return;
    ADD_FAILURE() << "dialog " << nameOf(modal) << " still open after its answer; closed";
    closeDialog(modal);
    return;
  }
  if (steps_.empty() || modal->objectName() != steps_.front().templateName) {
    ADD_FAILURE() << "unexpected dialog " << nameOf(modal)
                  << (steps_.empty() ? std::string()
                                     : ", expected " + steps_.front().templateName.toStdString());
    closeDialog(modal);
    return;
  }
  answered_ = modal;
  answeredAt_ = std::chrono::steady_clock::now();
  // The answer runs from a timer of its own: it may open a nested dialog,
  // which this poll has to see while the answer is still running.
  QTimer::singleShot(0, modal, [answer = std::move(steps_.front().answer), modal] { answer(modal); });
  // Gone before the answer runs, so a step the answer queues for a nested dialog is next in line
  // when no other step is waiting.
  steps_.pop_front();
}

void ModalDialogs::finish() {
  if (finished_) return;
  finished_ = true;
  // Stopped first, so that no poll answers or closes a dialog while the pending events below are
  // handled.
  timer_.stop();
  QCoreApplication::processEvents();
  for (const Step& step : steps_)
    ADD_FAILURE() << "dialog " << step.templateName.toStdString() << " never appeared";
  steps_.clear();
  for (QWidget* window : QApplication::topLevelWidgets()) {
    if (!window->isVisible() ||
        std::find(openBefore_.begin(), openBefore_.end(), window) != openBefore_.end())
      continue;
    ADD_FAILURE() << "window " << nameOf(window) << " left open; closed";
    closeDialog(window);
  }
}

}  // namespace orbilo::testing
