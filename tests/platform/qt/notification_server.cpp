/*
 * Answers desktop notification calls on D-Bus and keeps their arguments for tests to inspect. Once
 * serveOn has exported the slots and signals, Notify appends to received and emits received_,
 * CloseNotification appends to closed, and invoke plays the user's click by emitting
 * ActionInvoked.
 */
#include "tests/platform/qt/notification_server.h"

namespace orbilo::testing {

bool NotificationServer::serveOn(QDBusConnection bus) {
  // The object is exported before the name is claimed, so a client that sees the name owned finds
  // the object already there.
  return bus.registerObject(QStringLiteral("/org/freedesktop/Notifications"), this,
                            QDBusConnection::ExportAllSlots | QDBusConnection::ExportAllSignals) &&
         bus.registerService(QStringLiteral("org.freedesktop.Notifications"));
}

void NotificationServer::invoke(uint id, const QString& action) { emit ActionInvoked(id, action); }

uint NotificationServer::Notify(const QString& appName, uint replacesId, const QString&,
                                const QString& summary, const QString& body, const QStringList& actions,
                                const QVariantMap& hints, int timeout) {
  received.push_back({appName, replacesId, summary, body, actions, hints, timeout});
  // Emitted after push_back because listeners read received.back().
  emit received_();
  // An update keeps its nonzero id; new ids run 1, 2, 3, which leaves 0 to mean none.
  return replacesId != 0 ? replacesId : nextId_++;
}

QStringList NotificationServer::GetCapabilities() { return capabilities_; }

void NotificationServer::CloseNotification(uint id) {
  closed.push_back(id);
  emit NotificationClosed(id, 3);
}

QString NotificationServer::GetServerInformation(QString& vendor, QString& version, QString& specVersion) {
  vendor = QStringLiteral("Orbilo-Tests");
  version = QStringLiteral("1");
  specVersion = QStringLiteral("1.2");
  return QStringLiteral("orbilo-test-notifications");
}

}  // namespace orbilo::testing
