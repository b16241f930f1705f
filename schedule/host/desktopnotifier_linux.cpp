// SPDX-License-Identifier: MIT
// The desktop's notifications on the session bus (the freedesktop
// notification service, which GNOME, Plasma, Xfce, MATE and the stand-alone
// daemons offer). Two asynchronous calls: what the service can show, then
// the notification itself. A service that is missing or does not answer ends
// it there: nothing is posted and nobody waits.

#include "schedule/host/desktopnotifier.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QStringList>
#include <QVariantMap>
#include <functional>

namespace {

const QString Service = QStringLiteral("org.freedesktop.Notifications");
const QString Path = QStringLiteral("/org/freedesktop/Notifications");

// Critical: a notification that expires would be gone before anyone comes
// back to the machine.
constexpr uchar CriticalUrgency = 2;

// A notification that waits with the user is not worth a long wait here.
constexpr int AnswerTimeoutMs = 5000;

QDBusMessage call(const char *method)
{
    return QDBusMessage::createMethodCall(Service, Path, Service, QLatin1String(method));
}

// The heading is plain text on every server; the body is markup where the
// server says it reads markup, and a file name such as "a<b>&c.sh" must
// reach the user as it is.
QDBusMessage notifyCall(const QString &message, bool bodyIsMarkup)
{
    const QString summary = message.section(QLatin1Char('\n'), 0, 0);
    const QString body = message.section(QLatin1Char('\n'), 1);
    const QVariantMap hints{
        {QStringLiteral("urgency"), QVariant::fromValue(CriticalUrgency)},
        // The menu entry: the server shows its name and icon, and a click
        // on the notification may open it.
        {QStringLiteral("desktop-entry"), QStringLiteral("runbell")},
    };
    return call("Notify") << QStringLiteral("RUNBELL") << uint(0) << QStringLiteral("runbell") << summary
                          << (bodyIsMarkup ? body.toHtmlEscaped() : body) << QStringList() << hints
                          << int(-1);
}

// Owned by the application, not the caller: an answer that comes after the
// window that posted has gone still goes on, and whatever is still awaited
// when the program ends goes with it.
void whenAnswered(QDBusConnection bus, const QDBusMessage &message,
                  std::function<void(const QDBusMessage &)> answered)
{
    auto *watcher =
        new QDBusPendingCallWatcher(bus.asyncCall(message, AnswerTimeoutMs), QCoreApplication::instance());
    QObject::connect(watcher, &QDBusPendingCallWatcher::finished, watcher,
                     [answered](QDBusPendingCallWatcher *done) {
                         done->deleteLater();
                         answered(done->reply());
                     });
}

class FreedesktopNotifier final : public DesktopNotifier
{
public:
    void post(const QString &message) override
    {
        QDBusConnection bus = QDBusConnection::sessionBus();
        if (!bus.isConnected())
            return;
        whenAnswered(bus, call("GetCapabilities"), [bus, message](const QDBusMessage &reply) {
            if (reply.type() != QDBusMessage::ReplyMessage)
                return;  // no notification service
            const bool markup =
                reply.arguments().value(0).toStringList().contains(QLatin1String("body-markup"));
            bus.send(notifyCall(message, markup));
        });
    }
};

}  // namespace

std::unique_ptr<DesktopNotifier> makeDesktopNotifier()
{
    return std::make_unique<FreedesktopNotifier>();
}
