#pragma once
// A small notification server of the tests' own: it speaks enough of
// org.freedesktop.Notifications for the planner's notifier and records what
// it was sent. Run in the test process on a second connection, or as the
// program notification_server that a private dbus-daemon starts on demand.

#include <QDBusConnection>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariantMap>
#include <vector>

namespace orbilo::testing {

struct ReceivedNotification {
  QString appName;
  uint replacesId = 0;
  QString summary;
  QString body;
  QStringList actions;
  QVariantMap hints;
  int timeout = -1;
};

class NotificationServer : public QObject {
  Q_OBJECT
  Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Notifications")

 public:
  explicit NotificationServer(QStringList capabilities = {QStringLiteral("actions"), QStringLiteral("body")})
      : capabilities_(std::move(capabilities)) {}
  // Registers the service and the object on `bus`; false when it cannot.
  bool serveOn(QDBusConnection bus);
  // The user clicks the notification `id`.
  void invoke(uint id, const QString& action);

  std::vector<ReceivedNotification> received;
  std::vector<uint> closed;

 public slots:
  uint Notify(const QString& appName, uint replacesId, const QString& appIcon, const QString& summary,
              const QString& body, const QStringList& actions, const QVariantMap& hints, int timeout);
  QStringList GetCapabilities();
  void CloseNotification(uint id);
  QString GetServerInformation(QString& vendor, QString& version, QString& specVersion);

 signals:
  void ActionInvoked(uint id, const QString& actionKey);
  void NotificationClosed(uint id, uint reason);
  void received_();

 private:
  QStringList capabilities_;
  uint nextId_ = 1;
};

}  // namespace orbilo::testing
