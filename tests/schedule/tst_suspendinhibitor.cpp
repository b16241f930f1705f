// SPDX-License-Identifier: MIT
// The suspend inhibitor against stand-ins for the desktop's services on a
// private session bus (python3-dbusmock): which service is asked, with what,
// and how the hold is given back. GNOME's real session manager is the
// end-to-end test's (test_suspendinhibitor.sh).

#include "testmain.h"

#include "schedule/host/suspendinhibitor.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QProcess>

namespace {

// Runs the suspend inhibitor against python3-dbusmock processes on a bus daemon started for the
// test, and compares the calls they logged with the expected ones. startMock launches a mock for a
// label, waits for its bus name and adds the methods kindOf lists; calls() reads the logs back.
// The mocks list carries the running processes from startMock to calls() and to cleanup(), which
// ends them and waits for their names to go before the next row. initTestCase must set the bus
// address before sessionBus() is first used, since Qt connects then and keeps that connection.
const QString Reason = QStringLiteral("起動を待っています（今日 07:30 backup.sh）");
const QString PortalRequest = QStringLiteral("/org/freedesktop/portal/desktop/request/1_1/runbell");

// One stand-in: its bus name, object, interface, and the methods it offers
// (name, in and out signature, the Python that answers).
struct Kind {
    QString name, path, interface;
    QList<QStringList> methods;
};

Kind kindOf(const QString &label)
{
    const QString quickCookie = QStringLiteral("ret = 42");
    // gnome-silent answers after the test is over, gnome-late after the
    // inhibitor has moved on (2 s) but while it still counts down, and
    // gnome-string with a string where the cookie belongs.
    const QString gnomeAnswer = label == QLatin1String("gnome-silent")
        ? QStringLiteral("time.sleep(4); ret = 1")
        : label == QLatin1String("gnome-late")   ? QStringLiteral("time.sleep(3); ret = 7")
        : label == QLatin1String("gnome-string") ? QStringLiteral("ret = 'cookie'")
                                                 : quickCookie;
    if (label.startsWith(QLatin1String("gnome")))
        return {QStringLiteral("org.gnome.SessionManager"),
                QStringLiteral("/org/gnome/SessionManager"),
                QStringLiteral("org.gnome.SessionManager"),
                {{"Inhibit", "susu", label == QLatin1String("gnome-string") ? "s" : "u", gnomeAnswer},
                 {"Uninhibit", "u", "", ""}}};
    if (label.startsWith(QLatin1String("pm")))
        return {
            QStringLiteral("org.freedesktop.PowerManagement"),
            QStringLiteral("/org/freedesktop/PowerManagement/Inhibit"),
            QStringLiteral("org.freedesktop.PowerManagement.Inhibit"),
            {{"Inhibit", "ss", "u",
              label == QLatin1String("pm-refusing")
                  ? "raise dbus.exceptions.DBusException('busy', name='org.freedesktop.DBus.Error.Failed')"
                  : quickCookie},
             {"UnInhibit", "u", "", ""}}};
    return {QStringLiteral("org.freedesktop.portal.Desktop"),
            QStringLiteral("/org/freedesktop/portal/desktop"),
            QStringLiteral("org.freedesktop.portal.Inhibit"),
            {{"Inhibit", "sua{sv}", "o", "ret = dbus.ObjectPath('" + PortalRequest + "')"}}};
}

// The path is a parameter of its own because the portal's request object is set up through its own
// path, not kind.path. Callers append the arguments with <<.
QDBusMessage mockCall(const Kind &kind, const QString &path, const char *method)
{
    return QDBusMessage::createMethodCall(kind.name, path, QStringLiteral("org.freedesktop.DBus.Mock"),
                                          QLatin1String(method));
}

}  // namespace

class TestSuspendInhibitor : public QObject
{
    Q_OBJECT

    QProcess bus;
    struct Running {
        QString label;
        QString log;
        QProcess *process;
    };
    QList<Running> mocks;

    void startMock(const QString &label)
    {
        // The bus name must be registered before AddMethod can reach the mock, and the methods
        // must exist before the inhibitor asks.
        const Kind kind = kindOf(label);
        Running mock{label, testenv::home().path() + "/" + label + ".log", new QProcess(this)};
        // The log's path depends on the label alone and several rows start the same label, so an
        // earlier row's calls must not be read as this row's.
        QFile::remove(mock.log);
        mock.process->start(QStringLiteral("/usr/bin/python3"),
                            {"-m", "dbusmock", "-l", mock.log, kind.name, kind.path, kind.interface});
        mocks << mock;
        QDBusConnectionInterface *names = QDBusConnection::sessionBus().interface();
        QTRY_VERIFY2_WITH_TIMEOUT(names->isServiceRegistered(kind.name), qPrintable(label + " did not start"),
                                  10000);
        for (const QStringList &m : kind.methods) {
            const QDBusMessage reply = QDBusConnection::sessionBus().call(
                mockCall(kind, kind.path, "AddMethod") << QString() << m[0] << m[1] << m[2] << m[3]);
            QVERIFY2(reply.type() == QDBusMessage::ReplyMessage, qPrintable(reply.errorMessage()));
        }
        if (label == QLatin1String("portal")) {
            // The hold is an object of its own, closed to give it back.
            const QDBusMessage reply = QDBusConnection::sessionBus().call(
                mockCall(kind, kind.path, "AddObject")
                << PortalRequest << QStringLiteral("org.freedesktop.portal.Request") << QVariantMap()
                << QVariant::fromValue(QList<QVariant>()));
            QVERIFY2(reply.type() == QDBusMessage::ReplyMessage, qPrintable(reply.errorMessage()));
            // Sent to the request object itself, so it can only follow a successful AddObject.
            QVERIFY(QDBusConnection::sessionBus()
                        .call(mockCall(kind, PortalRequest, "AddMethod")
                              << QStringLiteral("org.freedesktop.portal.Request") << QStringLiteral("Close")
                              << QString() << QString() << QString())
                        .type()
                    == QDBusMessage::ReplyMessage);
        }
    }

    // Every call the stand-ins received, as "label: Method args", in the
    // order the stand-ins were started.
    QStringList calls() const
    {
        QStringList all;
        for (const Running &mock : mocks) {
            QFile log(mock.log);
            if (!log.open(QIODevice::ReadOnly))
                continue;
            for (const QString &line : QString::fromUtf8(log.readAll()).split('\n', Qt::SkipEmptyParts)) {
                // dbusmock puts a timestamp first on the line. Dropping the first word turns
                // "1.234 Uninhibit 42" into "Uninhibit 42", which can be compared between runs.
                const QString call = line.section(' ', 1);
                // Property reads and the note of a raised exception are no part of what is tested;
                // a refused Inhibit counts once.
                if (!call.startsWith(QLatin1String("GetAll")) && !call.contains(QLatin1String(" raised: ")))
                    all << mock.label + ": " + call;
            }
        }
        return all;
    }

private slots:
    void initTestCase()
    {
        // With --nofork the daemon stays this QProcess's child, so bus.kill() ends it. The address
        // comes on its standard output, which the next lines wait for and read.
        bus.start(QStringLiteral("dbus-daemon"), {"--session", "--nofork", "--print-address=1"});
        QVERIFY2(bus.waitForReadyRead(10000), "no dbus-daemon");
        qputenv("DBUS_SESSION_BUS_ADDRESS", bus.readLine().trimmed());
        QVERIFY(QDBusConnection::sessionBus().isConnected());
        QProcess probe;
        // Checked once here, so that a missing module is named at once instead of showing as a
        // start timeout in each row.
        probe.start(QStringLiteral("/usr/bin/python3"), {"-c", "import dbusmock"});
        QVERIFY2(probe.waitForFinished() && probe.exitCode() == 0, "python3-dbusmock is missing");
    }

    // Runs after each row, failed ones included. A name still held by a dying mock would make
    // startMock's wait succeed too early.
    void cleanup()
    {
        for (const Running &mock : mocks) {
            mock.process->kill();
            mock.process->waitForFinished();
            delete mock.process;
        }
        mocks.clear();
        // The names are gone once the bus has seen the stand-ins go.
        for (const char *name : {"org.gnome.SessionManager", "org.freedesktop.PowerManagement",
                                 "org.freedesktop.portal.Desktop"})
            QTRY_VERIFY(!QDBusConnection::sessionBus().interface()->isServiceRegistered(QLatin1String(name)));
    }

    void cleanupTestCase()
    {
        bus.kill();
        bus.waitForFinished();
    }

    // The service present -> what it is asked, and how the hold is given back.
    // Suspend only (4), never idle (8); the first service that grants it holds it.
    void holdAndRelease_data()
    {
        // "released" repeats the calls of "held", because calls() reads the logs from their
        // beginning each time.
        QTest::addColumn<QStringList>("services");
        QTest::addColumn<QStringList>("held");
        QTest::addColumn<QStringList>("released");
        const QString gnome = QStringLiteral("gnome: Inhibit \"runbell\" 0 \"%1\" 4").arg(Reason);
        const QString pm = QStringLiteral("pm: Inhibit \"runbell\" \"%1\"").arg(Reason);
        QTest::newRow("GNOME session manager")
            << QStringList{"gnome"} << QStringList{gnome} << QStringList{gnome, "gnome: Uninhibit 42"};
        QTest::newRow("power management")
            << QStringList{"pm"} << QStringList{pm} << QStringList{pm, "pm: UnInhibit 42"};
        const QString portal = QStringLiteral("portal: Inhibit \"\" 4 {\"reason\": \"%1\"}").arg(Reason);
        QTest::newRow("portal") << QStringList{"portal"} << QStringList{portal}
                                << QStringList{portal, "portal: Close"};
        // GNOME is started last on purpose: the choice must not follow the order in which services
        // appeared. The portal and power management must log nothing.
        QTest::newRow("all three: GNOME's wins") << QStringList{"portal", "pm", "gnome"} << QStringList{gnome}
                                                 << QStringList{gnome, "gnome: Uninhibit 42"};
        // mid(4) cuts "pm: " so that the same call text can stand behind the label "pm-refusing".
        QTest::newRow("power management refuses: the portal")
            << QStringList{"pm-refusing", "portal"} << QStringList{"pm-refusing: " + pm.mid(4), portal}
            << QStringList{"pm-refusing: " + pm.mid(4), portal, "portal: Close"};
        // mid(7) cuts "gnome: ". This mock sleeps four seconds before it answers, and power
        // management has to be asked all the same.
        QTest::newRow("GNOME never answers: power management")
            << QStringList{"gnome-silent", "pm"} << QStringList{"gnome-silent: " + gnome.mid(7), pm}
            << QStringList{"gnome-silent: " + gnome.mid(7), pm, "pm: UnInhibit 42"};
    }
    void holdAndRelease()
    {
        QFETCH(QStringList, services);
        QFETCH(QStringList, held);
        QFETCH(QStringList, released);
        for (const QString &service : services)
            startMock(service);
        std::unique_ptr<SuspendInhibitor> inhibitor = MakeSuspendInhibitor();
        inhibitor->Hold(Reason);
        inhibitor->Hold(Reason);  // held already: asks nothing more
        // The macro runs the event loop while it polls, so replies can reach the inhibitor. Ten
        // seconds leave room for the service that is slow to answer.
        QTRY_COMPARE_WITH_TIMEOUT(calls(), held, 10000);
        inhibitor->Release();
        QTRY_COMPARE(calls(), released);
        inhibitor.reset();  // released already: gives back nothing more
        // A call that must not come cannot be polled for, so the test waits a fixed time and
        // compares again.
        QTest::qWait(200);
        QCOMPARE(calls(), released);
    }

    // Answers that come late or in the wrong shape. A grant that comes after
    // the next service was asked is still awaited: held when none other is,
    // else given back at once (every hold taken is given back). A string for
    // the cookie is a refusal, and the next service is asked.
    void lateAndMalformedAnswers_data()
    {
        QTest::addColumn<QStringList>("services");
        QTest::addColumn<QStringList>("held");
        QTest::addColumn<QStringList>("released");
        const QString gnome = QStringLiteral("Inhibit \"runbell\" 0 \"%1\" 4").arg(Reason);
        const QString pm = QStringLiteral("pm: Inhibit \"runbell\" \"%1\"").arg(Reason);
        QTest::newRow("GNOME grants late: given back, power management holds")
            << QStringList{"gnome-late", "pm"}
            << QStringList{"gnome-late: " + gnome, "gnome-late: Uninhibit 7", pm}
            << QStringList{"gnome-late: " + gnome, "gnome-late: Uninhibit 7", pm, "pm: UnInhibit 42"};
        QTest::newRow("GNOME grants late, nobody else: GNOME holds")
            << QStringList{"gnome-late"} << QStringList{"gnome-late: " + gnome}
            << QStringList{"gnome-late: " + gnome, "gnome-late: Uninhibit 7"};
        QTest::newRow("GNOME answers a string: power management")
            << QStringList{"gnome-string", "pm"} << QStringList{"gnome-string: " + gnome, pm}
            << QStringList{"gnome-string: " + gnome, pm, "pm: UnInhibit 42"};
    }
    void lateAndMalformedAnswers()
    {
        QFETCH(QStringList, services);
        QFETCH(QStringList, held);
        QFETCH(QStringList, released);
        for (const QString &service : services)
            startMock(service);
        std::unique_ptr<SuspendInhibitor> inhibitor = MakeSuspendInhibitor();
        inhibitor->Hold(Reason);
        QTRY_COMPARE_WITH_TIMEOUT(calls(), held, 10000);
        QTest::qWait(3500);  // past the late answer: nothing more is asked or given back
        QCOMPARE(calls(), held);
        inhibitor->Release();
        QTRY_COMPARE(calls(), released);
        inhibitor.reset();
        QTest::qWait(200);
        QCOMPARE(calls(), released);
    }

    // Given back before the grant came (a countdown cancelled at once): the
    // grant is given back as it arrives, also once the inhibitor is gone.
    void releasedWhileAsking()
    {
        startMock(QStringLiteral("gnome"));
        // The inhibitor is a temporary, destroyed at the end of this statement before the test
        // returns to its event loop. Cookie 42 must still be given back.
        MakeSuspendInhibitor()->Hold(Reason);
        QTRY_COMPARE(calls(),
                     (QStringList{QStringLiteral("gnome: Inhibit \"runbell\" 0 \"%1\" 4").arg(Reason),
                                  QStringLiteral("gnome: Uninhibit 42")}));
    }
};

RUNBELL_TEST_MAIN(TestSuspendInhibitor)
#include "tst_suspendinhibitor.moc"
