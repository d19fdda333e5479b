/*
 * Gives the beeps itself and leaves notifications, the theme sound and their state to the Bus
 * object, which lives as long as the Notifier.
 */
#include "platform/qt/notifier.h"

#include <QApplication>
#include <QTimer>
#include <utility>

#include "platform/qt/notifier_bus.h"

namespace orbilo::platform {
namespace {

constexpr int kAlarmBeeps = 3;
constexpr int kBeepGapMs = 250;

}  // namespace

Notifier::Notifier(const QString& busAddress) : bus_(std::make_unique<Bus>(busAddress)) {}

// Defined here because unique_ptr needs the complete Bus type to delete it, and the header only
// declares it.
Notifier::~Notifier() = default;

void Notifier::beep() {
  ++beeps_;
  QApplication::beep();
}

void Notifier::alarmSound() {
  beep();
  for (int i = 1; i < kAlarmBeeps; ++i) {
    ++beeps_;  // counted when asked for; the gap only spaces them out
    // The beeps follow at 250 and 500 ms. With the Bus as context, beeps still waiting are dropped
    // when it is destroyed.
    QTimer::singleShot(i * kBeepGapMs, bus_.get(), [] { QApplication::beep(); });
  }
  bus_->sound();
}

void Notifier::showAlarm(const QString& summary, const QString& body) { bus_->show(summary, body); }
void Notifier::withdrawAlarm() { bus_->withdraw(); }
void Notifier::setActivationHandler(std::function<void()> handler) { bus_->activation_ = std::move(handler); }
bool Notifier::hasBus() const { return bus_->bus_.isConnected(); }
int Notifier::soundsPlayed() const { return bus_->sounds_; }
uint Notifier::notificationId() const { return bus_->notificationId_; }
int Notifier::pendingCalls() const { return bus_->pending_; }

}  // namespace orbilo::platform
