// SPDX-License-Identifier: MIT
#pragma once
// Stand-ins for the desktop's services on a private session bus
// (python3-dbusmock, run by Debian's own Python): a test starts the bus, the
// stand-ins it needs, and reads back what they were called with.

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDeadlineTimer>
#include <QFile>
#include <QProcess>
#include <QtTest>

#include <memory>
#include <vector>

// A private dbus-daemon, made the session bus of this process.
class PrivateBus
{
public:
    bool start()
    {
        daemon.start(QStringLiteral("dbus-daemon"), {"--session", "--nofork", "--print-address=1"});
        if (!daemon.waitForReadyRead(10000))
            return false;
        qputenv("DBUS_SESSION_BUS_ADDRESS", daemon.readLine().trimmed());
        return QDBusConnection::sessionBus().isConnected();
    }
    ~PrivateBus()
    {
        daemon.kill();
        daemon.waitForFinished();
    }

private:
    QProcess daemon;
};

// One call a stand-in received: its method and arguments, as D-Bus gave them.
struct MockCall {
    QString method;
    QVariantList args;
};

class DBusMock
{
public:
    // A stand-in for `name`: from a dbusmock template (`templateName`), or
    // an empty object at `path` offering `interface`, methods added later.
    DBusMock(const QString &name, const QString &path, const QString &interface,
             const QString &templateName = QString(), const QString &parameters = QString())
        : name(name), path(path), interface(interface)
    {
        QStringList args{"-m", "dbusmock"};
        if (!templateName.isEmpty()) {
            args << "-t" << templateName;
            if (!parameters.isEmpty())
                args << "-p" << parameters;
        } else {
            args << name << path << interface;
        }
        process.start(QStringLiteral("/usr/bin/python3"), args);
    }
    ~DBusMock()
    {
        process.kill();
        process.waitForFinished();
        // Gone once the bus has seen it go: the next case starts without it.
        QTRY_VERIFY(!QDBusConnection::sessionBus().interface()->isServiceRegistered(name));
    }

    bool waitUntilRegistered()
    {
        QDBusConnectionInterface *names = QDBusConnection::sessionBus().interface();
        QDeadlineTimer deadline(10000);
        while (!names->isServiceRegistered(name) && !deadline.hasExpired())
            QTest::qWait(20);
        return names->isServiceRegistered(name);
    }

    // A method: in and out signature, and the Python that answers.
    bool addMethod(const QString &method, const QString &in, const QString &out, const QString &code)
    {
        const QDBusMessage add = mockMessage("AddMethod") << interface << method << in << out << code;
        return QDBusConnection::sessionBus().call(add).type() == QDBusMessage::ReplyMessage;
    }

    // Every call received so far, in order.
    QList<MockCall> calls() const
    {
        const QDBusMessage reply = QDBusConnection::sessionBus().call(mockMessage("GetCalls"));
        QList<MockCall> all;
        if (reply.type() != QDBusMessage::ReplyMessage)
            return all;
        const QDBusArgument list = reply.arguments().value(0).value<QDBusArgument>();
        list.beginArray();
        while (!list.atEnd()) {
            quint64 when = 0;
            MockCall call;
            list.beginStructure();
            list >> when >> call.method >> call.args;
            list.endStructure();
            all << call;
        }
        list.endArray();
        return all;
    }
    // The methods called so far, in order.
    QStringList methods() const
    {
        QStringList names;
        for (const MockCall &call : calls())
            names << call.method;
        return names;
    }

private:
    QDBusMessage mockMessage(const char *method) const
    {
        return QDBusMessage::createMethodCall(name, path, QStringLiteral("org.freedesktop.DBus.Mock"),
                                              QLatin1String(method));
    }

    const QString name, path, interface;
    QProcess process;
};

// The desktop's notification service, from dbusmock's own template.
inline std::unique_ptr<DBusMock> startNotificationDaemon(const QString &parameters = QString())
{
    auto mock = std::make_unique<DBusMock>(
        QStringLiteral("org.freedesktop.Notifications"), QStringLiteral("/org/freedesktop/Notifications"),
        QStringLiteral("org.freedesktop.Notifications"), QStringLiteral("notification_daemon"), parameters);
    return mock->waitUntilRegistered() ? std::move(mock) : nullptr;
}

// Plasma's power daemon, with its wake: each request is granted cookie 42
// (or refused, as the daemon refuses a moment already past).
inline std::unique_ptr<DBusMock> startPlasmaPowerDaemon(bool refusing = false)
{
    const QString service = QStringLiteral("org.kde.Solid.PowerManagement");
    auto mock =
        std::make_unique<DBusMock>(service, QStringLiteral("/org/kde/Solid/PowerManagement"), service);
    if (!mock->waitUntilRegistered()
        || !mock->addMethod(QStringLiteral("scheduleWakeup"), QStringLiteral("sox"), QStringLiteral("u"),
                            refusing ? QStringLiteral("raise dbus.exceptions.DBusException('past', "
                                                      "name='org.freedesktop.DBus.Error.InvalidArgs')")
                                     : QStringLiteral("ret = 42"))
        || !mock->addMethod(QStringLiteral("clearWakeup"), QStringLiteral("i"), QString(), QString()))
        return nullptr;
    return mock;
}
