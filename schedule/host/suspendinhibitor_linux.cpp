// SPDX-License-Identifier: MIT
// The suspend inhibitor on the desktop's session bus. Three services offer
// one, asked in this order; the first that grants it holds it: GNOME's
// session manager, the power-management service of Plasma, Xfce and others,
// and the desktop portal. Each call is asynchronous; a service that is
// missing, refuses, answers with something that is not a hold, or has not
// answered within a short wait passes the request on to the next. None at
// all (a bare window manager): nothing is held. The services tie a hold to
// the bus connection that asked for it, so a program that dies gives it back
// with its connection.

#include "schedule/host/suspendinhibitor.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusPendingCallWatcher>
#include <QTimer>
#include <QVariantMap>
#include <limits>
#include <optional>

namespace {

// A desktop answers within milliseconds; one that takes longer is in
// trouble, and the next service is asked instead. Its answer is still
// awaited, with no time limit: a hold it grants late is either the one held
// (none other came) or given back at once, never left with the connection.
constexpr int AnswerWaitMs = 2000;
constexpr int NoTimeLimit = std::numeric_limits<int>::max();

// Suspend, for GNOME and the portal alike. Never idle (8): the screen still
// blanks and locks while the countdown waits.
constexpr uint SuspendFlag = 4;

const QString AppId = QStringLiteral("runbell");

enum class Service { GnomeSession, PowerManagement, Portal, None };

Service nextAfter(Service service)
{
    return Service(int(service) + 1);
}

struct Held {
    Service service;
    uint cookie = 0;  // the session manager's and power management's
    QString request;  // the portal's: the object that is the hold
};

QDBusMessage call(const char *service, const QString &path, const char *interface, const char *method)
{
    return QDBusMessage::createMethodCall(QLatin1String(service), path, QLatin1String(interface),
                                          QLatin1String(method));
}

QDBusMessage inhibitCall(Service service, const QString &reason)
{
    switch (service) {
    case Service::GnomeSession:
        // No window id: the hold is the program's, not one window's.
        return call("org.gnome.SessionManager", QStringLiteral("/org/gnome/SessionManager"),
                    "org.gnome.SessionManager", "Inhibit")
            << AppId << uint(0) << reason << SuspendFlag;
    case Service::PowerManagement:
        return call("org.freedesktop.PowerManagement",
                    QStringLiteral("/org/freedesktop/PowerManagement/Inhibit"),
                    "org.freedesktop.PowerManagement.Inhibit", "Inhibit")
            << AppId << reason;
    case Service::Portal:
        return call("org.freedesktop.portal.Desktop", QStringLiteral("/org/freedesktop/portal/desktop"),
                    "org.freedesktop.portal.Inhibit", "Inhibit")
            << QString() << SuspendFlag << QVariantMap{{QStringLiteral("reason"), reason}};
    case Service::None: break;
    }
    return {};
}

QDBusMessage releaseCall(const Held &held)
{
    switch (held.service) {
    case Service::GnomeSession:
        return call("org.gnome.SessionManager", QStringLiteral("/org/gnome/SessionManager"),
                    "org.gnome.SessionManager", "Uninhibit")
            << held.cookie;
    case Service::PowerManagement:
        return call("org.freedesktop.PowerManagement",
                    QStringLiteral("/org/freedesktop/PowerManagement/Inhibit"),
                    "org.freedesktop.PowerManagement.Inhibit", "UnInhibit")
            << held.cookie;
    case Service::Portal:
        return call("org.freedesktop.portal.Desktop", held.request, "org.freedesktop.portal.Request",
                    "Close");
    case Service::None: break;
    }
    return {};
}

// What a granting answer holds; none when the answer is not one. Only the
// exact shape the service documents is a grant (a cookie, or the portal's
// object path): anything else, a string for a cookie say, is a refusal, and
// nothing is given back for it since nothing can be named.
std::optional<Held> heldBy(Service service, const QDBusMessage &reply)
{
    const QString shape = service == Service::Portal ? QStringLiteral("o") : QStringLiteral("u");
    if (reply.type() != QDBusMessage::ReplyMessage || reply.signature() != shape)
        return std::nullopt;
    const QVariant first = reply.arguments().value(0);
    if (service == Service::Portal) {
        const QString path = first.value<QDBusObjectPath>().path();
        return path.isEmpty() ? std::nullopt : std::optional<Held>(Held{service, 0, path});
    }
    return Held{service, first.toUInt(), {}};
}

// Shared with the answers still on their way, which may arrive after the
// countdown has ended and its inhibitor is gone.
struct State {
    QDBusConnection bus = QDBusConnection::sessionBus();
    QString reason;
    int round = 0;  // which Hold the answers belong to
    bool wanted = false;
    std::optional<Held> held;
};

void ask(const std::shared_ptr<State> &state, Service service, int round);

bool awaited(const State &state, int round)
{
    return state.wanted && round == state.round && !state.held;
}

// One request's way on: asked the next service at most once, whether for a
// refusal or for the wait running out.
struct Request {
    Service service;
    int round;
    bool passedOn = false;
};

void passOn(const std::shared_ptr<State> &state, Request &request)
{
    if (request.passedOn)
        return;
    request.passedOn = true;
    if (awaited(*state, request.round))
        ask(state, nextAfter(request.service), request.round);
}

void answered(const std::shared_ptr<State> &state, Request &request, const QDBusMessage &reply)
{
    const std::optional<Held> held = heldBy(request.service, reply);
    if (!held)
        passOn(state, request);
    else if (awaited(*state, request.round))
        state->held = held;
    else
        state->bus.send(releaseCall(*held));  // given back, or another came first
}

void ask(const std::shared_ptr<State> &state, Service service, int round)
{
    if (service == Service::None)
        return;
    // Owned by the application, not the window: an answer that comes after
    // the window has gone still has its hold given back, and whatever is
    // still awaited when the program ends goes with it.
    auto *watcher = new QDBusPendingCallWatcher(
        state->bus.asyncCall(inhibitCall(service, state->reason), NoTimeLimit), QCoreApplication::instance());
    auto request = std::make_shared<Request>(Request{service, round});
    QObject::connect(watcher, &QDBusPendingCallWatcher::finished, watcher,
                     [state, request](QDBusPendingCallWatcher *done) {
                         done->deleteLater();
                         answered(state, *request, done->reply());
                     });
    QTimer::singleShot(AnswerWaitMs, watcher, [state, request] { passOn(state, *request); });
}

class DesktopSuspendInhibitor final : public SuspendInhibitor
{
public:
    ~DesktopSuspendInhibitor() override { DesktopSuspendInhibitor::Release(); }

    void Hold(const QString &reason) override
    {
        if (state->wanted)
            return;
        state->wanted = true;
        state->reason = reason;
        ask(state, Service::GnomeSession, ++state->round);
    }

    void Release() override
    {
        state->wanted = false;
        if (state->held)
            state->bus.send(releaseCall(*state->held));
        state->held.reset();
    }

private:
    std::shared_ptr<State> state = std::make_shared<State>();
};

}  // namespace

std::unique_ptr<SuspendInhibitor> MakeSuspendInhibitor()
{
    return std::make_unique<DesktopSuspendInhibitor>();
}
