#include "platform/qt/notifier_bus.h"

#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QElapsedTimer>
#include <QStringList>
#include <QThread>
#include <QVariantMap>

#ifdef ORBILO_HAVE_ALSA
#include <alsa/asoundlib.h>
#endif

namespace orbilo::platform {
namespace {

const QString kService = QStringLiteral("org.freedesktop.Notifications");
const QString kPath = QStringLiteral("/org/freedesktop/Notifications");
const QString kSoundName = QStringLiteral("alarm-clock-elapsed");
constexpr uchar kUrgencyCritical = 2;
// How long the program's end waits for the server: a Notify unanswered,
// then the CloseNotification.
constexpr int kExitWaitMs = 2000;

QDBusConnection connectionFor(const QString& address, const QString& name) {
  if (address.isEmpty()) return QDBusConnection::sessionBus();
  return QDBusConnection::connectToBus(address, name);
}

#ifdef ORBILO_HAVE_ALSA
void quietAlsa(const char*, int, const char*, int, const char*, ...) {}
#endif

}  // namespace

// The object's address makes the connection name unique; connectToBus would hand back an existing
// connection for a name already in use.
Notifier::Bus::Bus(const QString& address)
    : bus_(connectionFor(address, QStringLiteral("orbilo-notifier-%1").arg(quintptr(this)))) {
  if (!address.isEmpty()) connectionName_ = bus_.name();
  if (!bus_.isConnected()) return;
  bus_.connect(kService, kPath, kService, QStringLiteral("ActionInvoked"), this,
               SLOT(onActionInvoked(uint, QString)));
  bus_.connect(kService, kPath, kService, QStringLiteral("NotificationClosed"), this,
               SLOT(onNotificationClosed(uint, uint)));
}

void Notifier::Bus::sound() {
  // On a live bus nothing is played here until show() has asked for the capabilities.
  if (!bus_.isConnected() || (capabilitiesKnown_ && !serverPlaysSound_)) playThemeSound();
}

void Notifier::Bus::playThemeSound() {
#ifdef ORBILO_HAVE_CANBERRA
#ifdef ORBILO_HAVE_ALSA
  // A machine without a sound card is no fault to report on every alarm:
  // the beeps and the notification still tell it. The playing itself
  // reports its failure by its result.
  snd_lib_error_set_handler(quietAlsa);
#endif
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
  // Set on sending, not on the answer, so another show() in between does not ask again. A failed
  // call is not repeated either.
  capabilitiesKnown_ = true;  // asked once per run
  const QDBusMessage call =
      QDBusMessage::createMethodCall(kService, kPath, kService, QStringLiteral("GetCapabilities"));
  auto* watcher = new QDBusPendingCallWatcher(bus_.asyncCall(call), this);
  ++pending_;
  connect(watcher, &QDBusPendingCallWatcher::finished, this, [this](QDBusPendingCallWatcher* w) {
    --pending_;
    const QDBusPendingReply<QStringList> reply = *w;
    // An error reply counts as a server without sound.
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
  lastShow_ = bus_.asyncCall(call);
  auto* watcher = new QDBusPendingCallWatcher(lastShow_, this);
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
  // Cleared only after the id is in the call. A second withdraw() then does nothing, and the next
  // show() opens a new notification.
  notificationId_ = 0;
  (void)bus_.asyncCall(call);  // a notice not withdrawn times out or is closed by the user
}

void Notifier::Bus::closeAtExit() {
  if (!bus_.isConnected()) return;
  if (!lastShow_.isFinished()) {
    // The reply arrives on the D-Bus thread: no event loop is run here,
    // where the windows it would serve are gone already.
    QElapsedTimer waited;
    waited.start();
    while (!lastShow_.isFinished() && waited.elapsed() < kExitWaitMs) QThread::msleep(5);
    const QDBusPendingReply<uint> reply = lastShow_;
    if (reply.isFinished() && reply.isValid()) notificationId_ = reply.value();
  }
  if (notificationId_ == 0) return;
  QDBusMessage call =
      QDBusMessage::createMethodCall(kService, kPath, kService, QStringLiteral("CloseNotification"));
  call << notificationId_;
  notificationId_ = 0;
  (void)bus_.call(call, QDBus::Block, kExitWaitMs);  // a server that does not answer keeps its notice
}

}  // namespace orbilo::platform
