// SPDX-License-Identifier: MIT
// The wake through Plasma's power daemon on the session bus. The request is
// asynchronous; its answer is a cookie that gives the wake up again. A
// daemon that is missing or refuses (a moment already past) leaves nothing
// to give up.

#include "schedule/host/plasmawake_linux.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusPendingCallWatcher>
#include <optional>

namespace {

// A daemon answers within milliseconds; one that does not answer in time
// is taken as absent. Should it wake the machine all the same, the
// countdown is there and does nothing new.
constexpr int AnswerTimeoutMs = 5000;

QDBusMessage call(const char *method)
{
    return QDBusMessage::createMethodCall(
        QStringLiteral("org.kde.Solid.PowerManagement"), QStringLiteral("/org/kde/Solid/PowerManagement"),
        QStringLiteral("org.kde.Solid.PowerManagement"), QLatin1String(method));
}

QDBusMessage clearCall(uint cookie)
{
    return call("clearWakeup") << int(cookie);
}

// Shared with the answers still on their way, which may arrive after the
// wake was given up and the alarm is gone.
struct State {
    QDBusConnection bus = QDBusConnection::sessionBus();
    int round = 0;  // which request the answers belong to
    std::optional<uint> cookie;
};

void answered(const std::shared_ptr<State> &state, int round, const QDBusMessage &reply)
{
    const QVariant cookie = reply.arguments().value(0);
    if (reply.type() != QDBusMessage::ReplyMessage || !cookie.isValid())
        return;
    if (round == state->round)
        state->cookie = cookie.toUInt();
    else
        state->bus.send(clearCall(cookie.toUInt()));  // given up before it came
}

class PlasmaWakeAlarm final : public WakeAlarm
{
public:
    ~PlasmaWakeAlarm() override { PlasmaWakeAlarm::clear(); }

    void wakeAt(const QDateTime &moment) override
    {
        clear();
        const int round = state->round;
        // The daemon calls the program back at the wake (wakeupCallback on
        // this path); the countdown needs no word, it sees the clock. The
        // call finds no object here and is dropped.
        const QDBusMessage request = call("scheduleWakeup")
            << state->bus.baseService() << QDBusObjectPath(QStringLiteral("/runbell/wake"))
            << qint64(moment.toSecsSinceEpoch());
        // Owned by the application, not the alarm: an answer that comes
        // after the alarm has gone still has its wake given up, and whatever
        // is still awaited when the program ends goes with it.
        auto *watcher = new QDBusPendingCallWatcher(state->bus.asyncCall(request, AnswerTimeoutMs),
                                                    QCoreApplication::instance());
        QObject::connect(watcher, &QDBusPendingCallWatcher::finished, watcher,
                         [state = state, round](QDBusPendingCallWatcher *done) {
                             done->deleteLater();
                             answered(state, round, done->reply());
                         });
    }

    void clear() override
    {
        ++state->round;  // an answer still awaited is given up as it comes
        if (state->cookie)
            state->bus.send(clearCall(*state->cookie));
        state->cookie.reset();
    }

private:
    std::shared_ptr<State> state = std::make_shared<State>();
};

}  // namespace

std::unique_ptr<WakeAlarm> makePlasmaWakeAlarm()
{
    return std::make_unique<PlasmaWakeAlarm>();
}
