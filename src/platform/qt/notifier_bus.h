#pragma once
// The notifier's conversation with the freedesktop notification server over
// D-Bus: Notify, CloseNotification and GetCapabilities sent without waiting,
// the server's ActionInvoked and NotificationClosed signals received. A
// QObject for those signals, so it lives apart from notifier.h, which stays
// free of QObject. Private to platform_qt: only notifier.cpp includes it.

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCall>
#include <QObject>
#include <QString>
#include <functional>

#include "platform/qt/notifier.h"

#ifdef ORBILO_HAVE_CANBERRA
#include <canberra.h>
#endif

namespace orbilo::platform {

// The conversation with the notification server; a QObject for the
// server's two signals.
class Notifier::Bus : public QObject {
  Q_OBJECT

 public:
  explicit Bus(const QString& address);
  ~Bus() override {
    closeAtExit();
#ifdef ORBILO_HAVE_CANBERRA
    if (canberra_) ca_context_destroy(canberra_);
#endif
    if (!connectionName_.isEmpty()) QDBusConnection::disconnectFromBus(connectionName_);
  }

  void show(const QString& summary, const QString& body);
  void withdraw();
  // The program ends: the notification goes with it (its action would have
  // no receiver). Waits briefly for a Notify still unanswered, so that its
  // id is known, and closes by a call that is sure to leave before the
  // connection does.
  void closeAtExit();
  void sound();

  QDBusConnection bus_;
  QString connectionName_;
  std::function<void()> activation_;
  uint notificationId_ = 0;
  QDBusPendingCall lastShow_ = QDBusPendingCall::fromCompletedCall(QDBusMessage());
  int sounds_ = 0;
  int pending_ = 0;
  bool capabilitiesKnown_ = false;
  bool serverPlaysSound_ = false;
#ifdef ORBILO_HAVE_CANBERRA
  ca_context* canberra_ = nullptr;
#endif

 private slots:
  void onActionInvoked(uint id, const QString&) {
    if (id != 0 && id == notificationId_ && activation_) activation_();
  }
  void onNotificationClosed(uint id, uint) {
    if (id == notificationId_) notificationId_ = 0;
  }

 private:
  void askCapabilities();
  void playThemeSound();
};

}  // namespace orbilo::platform
