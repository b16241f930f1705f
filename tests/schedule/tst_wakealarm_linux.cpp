// SPDX-License-Identifier: MIT
// The machine's wake on Linux: the kernel's alarm timer where the process may
// wake the machine (root here: the cases that need it skip otherwise), and
// Plasma's power daemon, a stand-in on a private session bus, where it may
// not (the capability taken away, as an unprivileged process meets EPERM).

#include "testmain.h"

#include "schedule/host/wakealarm.h"
#include "support/dbusmocks.h"
#include "support/wakealarms.h"

namespace {

QDateTime secondsAhead(int seconds)
{
    const QDateTime now = QDateTime::currentDateTime();
    return now.addMSecs(-now.time().msec()).addSecs(seconds);
}

}  // namespace

class TestWakeAlarm : public QObject
{
    Q_OBJECT

    PrivateBus bus;

    void requireKernelAlarm()
    {
        if (geteuid() != 0 || !wakealarms::setMayWake(true))
            QSKIP("the kernel's wake alarm needs CAP_WAKE_ALARM (run as root)");
    }

private slots:
    void initTestCase() { QVERIFY2(bus.start(), "no dbus-daemon"); }
    void cleanup()
    {
        if (geteuid() == 0)
            wakealarms::setMayWake(true);
    }

    // Permitted, the kernel's timer is armed for the second asked for,
    // replaced by the next request and closed when given up: the daemon,
    // present, is never asked.
    void kernelAlarm()
    {
        requireKernelAlarm();
        std::unique_ptr<DBusMock> plasma = startPlasmaPowerDaemon();
        QVERIFY(plasma);
        std::unique_ptr<WakeAlarm> wake = makeWakeAlarm();
        QCOMPARE(wakealarms::armed(), QList<qint64>{});
        wake->wakeAt(secondsAhead(600));
        QList<qint64> left = wakealarms::armed();
        QCOMPARE(left.size(), 1);
        QVERIFY2(left[0] >= 598 && left[0] <= 600, qPrintable(QString::number(left[0])));
        wake->wakeAt(secondsAhead(900));
        left = wakealarms::armed();
        QCOMPARE(left.size(), 1);
        QVERIFY2(left[0] >= 898 && left[0] <= 900, qPrintable(QString::number(left[0])));
        wake->clear();
        QCOMPARE(wakealarms::armed(), QList<qint64>{});
        wake->wakeAt(secondsAhead(600));
        wake.reset();  // the program ends: the alarm goes with it
        QCOMPARE(wakealarms::armed(), QList<qint64>{});
        QTest::qWait(200);
        QCOMPARE(plasma->methods(), QStringList{});
    }

    // Not permitted (EPERM): the daemon is asked once, for the second, with
    // this program's bus name to call back, and given the wake up with its
    // cookie. No alarm timer is left behind.
    void plasmaWhereTheKernelRefuses()
    {
        if (geteuid() == 0)
            QVERIFY(wakealarms::setMayWake(false));
        std::unique_ptr<DBusMock> plasma = startPlasmaPowerDaemon();
        QVERIFY(plasma);
        std::unique_ptr<WakeAlarm> wake = makeWakeAlarm();
        const QDateTime moment = secondsAhead(600);
        wake->wakeAt(moment);
        QTRY_COMPARE(plasma->methods(), QStringList{"scheduleWakeup"});
        const QVariantList args = plasma->calls().value(0).args;
        QCOMPARE(args.size(), 3);
        QCOMPARE(args[0].toString(), QDBusConnection::sessionBus().baseService());
        QCOMPARE(args[2].toLongLong(), moment.toSecsSinceEpoch());
        QCOMPARE(wakealarms::armed(), QList<qint64>{});
        QTest::qWait(200);  // the cookie is in: given up with it, not as a late answer
        wake->clear();
        QTRY_COMPARE(plasma->methods(), (QStringList{"scheduleWakeup", "clearWakeup"}));
        QCOMPARE(plasma->calls().value(1).args, QVariantList{42});
        wake.reset();  // given up already: nothing more
        QTest::qWait(200);
        QCOMPARE(plasma->methods().size(), 2);
    }

    // Given up before the daemon answered (a countdown cancelled at once):
    // the wake is given up as the answer comes, also once the alarm is gone.
    void plasmaGivenUpBeforeItAnswers()
    {
        if (geteuid() == 0)
            QVERIFY(wakealarms::setMayWake(false));
        std::unique_ptr<DBusMock> plasma = startPlasmaPowerDaemon();
        QVERIFY(plasma);
        makeWakeAlarm()->wakeAt(secondsAhead(600));
        QTRY_COMPARE(plasma->methods(), (QStringList{"scheduleWakeup", "clearWakeup"}));
        QCOMPARE(plasma->calls().value(1).args, QVariantList{42});
    }

    // Nobody to ask, or a daemon that refuses: nothing is held and nothing
    // given up.
    void nothingToAsk_data()
    {
        QTest::addColumn<bool>("daemon");
        QTest::newRow("no daemon") << false;
        QTest::newRow("the daemon refuses") << true;
    }
    void nothingToAsk()
    {
        QFETCH(bool, daemon);
        if (geteuid() == 0)
            QVERIFY(wakealarms::setMayWake(false));
        std::unique_ptr<DBusMock> plasma = daemon ? startPlasmaPowerDaemon(true) : nullptr;
        QVERIFY(!daemon || plasma);
        std::unique_ptr<WakeAlarm> wake = makeWakeAlarm();
        wake->wakeAt(secondsAhead(600));
        if (plasma)
            QTRY_COMPARE(plasma->methods(), QStringList{"scheduleWakeup"});
        QTest::qWait(200);
        wake->clear();
        QTest::qWait(200);
        QCOMPARE(wakealarms::armed(), QList<qint64>{});
        if (plasma)
            QCOMPARE(plasma->methods(), QStringList{"scheduleWakeup"});
    }
};

RUNBELL_TEST_MAIN(TestWakeAlarm)
#include "tst_wakealarm_linux.moc"
