#include "platform/qt/notifier.h"

#include <QApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QObject>
#include <QStringList>
#include <QTimer>
#include <QVariantMap>

#ifdef ORBILO_HAVE_CANBERRA
#include <canberra.h>
#endif

namespace orbilo::platform {
namespace {

const QString kService = QStringLiteral("org.freedesktop.Notifications");
const QString kPath = QStringLiteral("/org/freedesktop/Notifications");
const QString kSoundName = QStringLiteral("alarm-clock-elapsed");
constexpr int kAlarmBeeps = 3;
constexpr int kBeepGapMs = 250;
constexpr uchar kUrgencyCritical = 2;

QDBusConnection connectionFor(const QString& address, const QString& name) {
  if (address.isEmpty()) return QDBusConnection::sessionBus();
  return QDBusConnection::connectToBus(address, name);
}

}  // namespace

// The conversation with the notification server; a QObject for the
// server's two signals.
class Notifier::Bus : public QObject {
  Q_OBJECT

 public:
  explicit Bus(const QString& address)
      : bus_(connectionFor(address, QStringLiteral("orbilo-notifier-%1").arg(quintptr(this)))) {
    if (!address.isEmpty()) connectionName_ = bus_.name();
    if (!bus_.isConnected()) return;
    bus_.connect(kService, kPath, kService, QStringLiteral("ActionInvoked"), this,
                 SLOT(onActionInvoked(uint, QString)));
    bus_.connect(kService, kPath, kService, QStringLiteral("NotificationClosed"), this,
                 SLOT(onNotificationClosed(uint, uint)));
  }
  ~Bus() override {
#ifdef ORBILO_HAVE_CANBERRA
    if (canberra_) ca_context_destroy(canberra_);
#endif
    if (!connectionName_.isEmpty()) QDBusConnection::disconnectFromBus(connectionName_);
  }

  void show(const QString& summary, const QString& body);
  void withdraw();
  void sound();

  QDBusConnection bus_;
  QString connectionName_;
  std::function<void()> activation_;
  uint notificationId_ = 0;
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

void Notifier::Bus::sound() {
  if (!bus_.isConnected() || (capabilitiesKnown_ && !serverPlaysSound_)) playThemeSound();
}

void Notifier::Bus::playThemeSound() {
#ifdef ORBILO_HAVE_CANBERRA
  if (!canberra_ && ca_context_create(&canberra_) != CA_SUCCESS) {
    canberra_ = nullptr;
    return;
  }
  if (ca_context_play(canberra_, 0, CA_PROP_EVENT_ID, "alarm-clock-elapsed", CA_PROP_EVENT_DESCRIPTION,
                      "Orbilo: Alarm", nullptr) == CA_SUCCESS)
    ++sounds_;
#endif
}

void Notifier::Bus::askCapabilities() {
  if (capabilitiesKnown_ || !bus_.isConnected()) return;
  capabilitiesKnown_ = true;  // asked once per run
  const QDBusMessage call =
      QDBusMessage::createMethodCall(kService, kPath, kService, QStringLiteral("GetCapabilities"));
  auto* watcher = new QDBusPendingCallWatcher(bus_.asyncCall(call), this);
  ++pending_;
  connect(watcher, &QDBusPendingCallWatcher::finished, this, [this](QDBusPendingCallWatcher* w) {
    --pending_;
    const QDBusPendingReply<QStringList> reply = *w;
    serverPlaysSound_ = reply.isValid() && reply.value().contains(QStringLiteral("sound"));
    w->deleteLater();
  });
}

void Notifier::Bus::show(const QString& summary, const QString& body) {
  if (!bus_.isConnected()) return;
  askCapabilities();
  QVariantMap hints;
  hints.insert(QStringLiteral("urgency"), QVariant::fromValue(kUrgencyCritical));
  hints.insert(QStringLiteral("sound-name"), kSoundName);
  hints.insert(QStringLiteral("desktop-entry"), QStringLiteral("de.orbilo.Orbilo"));
  hints.insert(QStringLiteral("category"), QStringLiteral("x-orbilo.alarm"));
  const QStringList actions{QStringLiteral("default"), QStringLiteral("Anzeigen")};
  QDBusMessage call = QDBusMessage::createMethodCall(kService, kPath, kService, QStringLiteral("Notify"));
  call << QStringLiteral("Orbilo") << notificationId_ << QStringLiteral("orbilo") << summary << body
       << actions << hints << 0;
  // Sent without waiting: D-Bus starts a server that is only activatable.
  auto* watcher = new QDBusPendingCallWatcher(bus_.asyncCall(call), this);
  ++pending_;
  connect(watcher, &QDBusPendingCallWatcher::finished, this, [this](QDBusPendingCallWatcher* w) {
    --pending_;
    const QDBusPendingReply<uint> reply = *w;
    if (reply.isValid()) notificationId_ = reply.value();
    w->deleteLater();
  });
}

void Notifier::Bus::withdraw() {
  if (!bus_.isConnected() || notificationId_ == 0) return;
  QDBusMessage call =
      QDBusMessage::createMethodCall(kService, kPath, kService, QStringLiteral("CloseNotification"));
  call << notificationId_;
  notificationId_ = 0;
  (void)bus_.asyncCall(call);
}

Notifier::Notifier(const QString& busAddress) : bus_(std::make_unique<Bus>(busAddress)) {}

Notifier::~Notifier() = default;

void Notifier::beep() {
  ++beeps_;
  QApplication::beep();
}

void Notifier::alarmSound() {
  beep();
  for (int i = 1; i < kAlarmBeeps; ++i) {
    ++beeps_;  // counted when asked for; the gap only spaces them out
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

#include "notifier.moc"
