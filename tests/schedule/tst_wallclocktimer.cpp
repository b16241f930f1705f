// SPDX-License-Identifier: MIT
// The wall-clock timers: on the real clock they tick on the mark and never
// before it, the timerfd and Qt's alike; the clock the tests move by hand
// keeps the same contract, including the wake-up a change of the clock gives.
#include "testmain.h"

#include "schedule/host/localzone.h"
#include "schedule/host/qtwallclocktimer.h"
#include "schedule/host/wallclocktimer.h"
#include "schedule/host/wallclocktimer_linux.h"
#include "support/manualclock.h"

#include <memory>

#include <QSignalSpy>
#include <QThread>

#include <ctime>

namespace {

qint64 realNowNs()
{
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    return qint64(now.tv_sec) * 1000000000 + now.tv_nsec;
}

qint64 markNsOf(const QDateTime &mark)
{
    return mark.toMSecsSinceEpoch() * 1000000;
}

QDateTime at(int h, int mi, int s, int ms = 0)
{
    return QDateTime(QDate(2024, 3, 15), QTime(h, mi, s, ms));
}

}  // namespace

class WallClockTimerTest : public QObject
{
    Q_OBJECT

    ManualClock clock;
    LocalZone zone;

    std::unique_ptr<WallClockTicker> realTimer(const QString &kind) const
    {
        if (kind == QLatin1String("qt"))
            return std::make_unique<QtWallClockTimer>(zone);
        return std::unique_ptr<WallClockTicker>(NewWallClockTimer(zone, nullptr));
    }

private slots:

    // Real time is the point here: every tick comes at or after the mark the
    // timer announced, and marks follow one another step by step. A tick is
    // in its own slot when it comes before the following mark; a busy machine
    // may make one late, but a timer that waits for the mark after the one it
    // announced is never in its slot.
    void realClockTicksOnTheMark_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<int>("step");
        QTest::addColumn<int>("ticks");
        for (const char *kind : {"system", "qt"}) {
            QTest::addRow("%s, fifths", kind) << kind << 200 << 10;
            QTest::addRow("%s, whole seconds", kind) << kind << 1000 << 3;
        }
    }
    void realClockTicksOnTheMark()
    {
        QFETCH(QString, kind);
        QFETCH(int, step);
        QFETCH(int, ticks);
        const qint64 stepNs = qint64(step) * 1000000;
        const std::unique_ptr<WallClockTicker> owned = realTimer(kind);
        WallClockTicker &timer = *owned;
        timer.start(step);
        struct Tick {
            qint64 markNs, nowNs, nextMarkNs;
        };
        QList<Tick> seen;
        qint64 markNs = markNsOf(timer.nextTick());
        connect(&timer, &WallClockTicker::timeout, this, [&] {
            const qint64 nowNs = realNowNs();
            const qint64 nextNs = markNsOf(timer.nextTick());
            seen.append({markNs, nowNs, nextNs});
            markNs = nextNs;
        });
        QTRY_VERIFY_WITH_TIMEOUT(seen.size() >= ticks, 30000);
        timer.stop();

        int inSlot = 0;
        for (const Tick &t : seen) {
            const QString at = QStringLiteral("%1 us after the mark").arg((t.nowNs - t.markNs) / 1000);
            QVERIFY2(t.markNs % stepNs == 0, qPrintable(at));
            QVERIFY2(t.nowNs >= t.markNs, qPrintable(QStringLiteral("early: ") + at));
            QVERIFY2(t.nextMarkNs > t.nowNs && (t.nextMarkNs - t.markNs) % stepNs == 0, qPrintable(at));
            if (t.nowNs < t.markNs + stepNs) {
                ++inSlot;
                QVERIFY2(t.nextMarkNs == t.markNs + stepNs,
                         qPrintable(QStringLiteral("a mark skipped, ") + at));
            }
        }
        QVERIFY2(inSlot > 0, "no tick came before the mark after its own");
    }

    // A tick that keeps the event loop 2.5 steps: the marks passed meanwhile
    // come as one late tick, and the mark it then announces is still to come
    // (a timer that counted one step per tick, whatever the expiries, would
    // announce a mark already gone, and fall further behind at each stall).
    void tickThatBlocksSeveralStepsAnnouncesAMarkToCome_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::newRow("system") << "system";
        QTest::newRow("qt") << "qt";
    }
    void tickThatBlocksSeveralStepsAnnouncesAMarkToCome()
    {
        QFETCH(QString, kind);
        constexpr int step = 200;
        const std::unique_ptr<WallClockTicker> timer = realTimer(kind);
        struct Tick {
            qint64 nowNs, nextMarkNs;
        };
        QList<Tick> seen;
        connect(timer.get(), &WallClockTicker::timeout, this, [&] {
            seen.append({realNowNs(), markNsOf(timer->nextTick())});
            if (seen.size() == 1)
                QThread::msleep(step * 5 / 2);
        });
        timer->start(step);
        QTRY_VERIFY_WITH_TIMEOUT(seen.size() >= 3, 30000);
        timer->stop();
        for (const Tick &t : seen) {
            QVERIFY2(
                t.nextMarkNs > t.nowNs,
                qPrintable(
                    QStringLiteral("announced a mark %1 ms gone").arg((t.nowNs - t.nextMarkNs) / 1000000.0)));
        }
    }

    // The single tick before a launch mark: once, and never before its moment.
    void realClockTicksOnceAtTheMoment_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::newRow("system") << "system";
        QTest::newRow("qt") << "qt";
    }
    void realClockTicksOnceAtTheMoment()
    {
        QFETCH(QString, kind);
        const std::unique_ptr<WallClockTicker> timer = realTimer(kind);
        const QDateTime moment = QDateTime::currentDateTime().addMSecs(180);
        QList<qint64> tickNs;
        connect(timer.get(), &WallClockTicker::timeout, this, [&] { tickNs.append(realNowNs()); });
        timer->startOnceAt(moment);
        QCOMPARE(timer->nextTick(), moment);
        QCOMPARE(timer->step(), 0);
        QTRY_VERIFY_WITH_TIMEOUT(!tickNs.isEmpty(), 10000);
        QTest::qWait(400);
        QCOMPARE(tickNs.size(), 1);
        QVERIFY2(tickNs[0] >= markNsOf(moment), "early");
        QVERIFY(!timer->isActive());
    }

    // A clock set back right after the arming: the mark waited for is now an
    // hour off. The guard on elapsed time wakes the timer a little after the
    // mark's moment, and the timer goes on from the clock as it reads now.
    void realClockSetBackWakesTheTimer()
    {
        TimerFdWallClockTimer timer(zone, nullptr, 3600 * 1000);
        QVERIFY(timer.usable());
        QList<qint64> tickNs;
        QList<qint64> nextMarkNs;
        connect(&timer, &WallClockTicker::timeout, this, [&] {
            tickNs.append(realNowNs());
            nextMarkNs.append(markNsOf(timer.nextTick()));
        });
        timer.start(1000);
        const qint64 markNs = markNsOf(timer.nextTick());
        QTRY_VERIFY_WITH_TIMEOUT(tickNs.size() >= 2, 30000);
        timer.stop();

        QVERIFY2(tickNs[0] >= markNs, "the guard woke the timer before the mark's moment");
        // Re-measured: the next mark is the whole second after the wake-up,
        // and the realtime timer brings it.
        const qint64 secondNs = 1000000000;
        QCOMPARE(nextMarkNs[0] % secondNs, 0);
        QVERIFY(nextMarkNs[0] > markNs && nextMarkNs[0] <= tickNs[0] + secondNs);
        QVERIFY(tickNs[1] >= nextMarkNs[0]);
    }

    void nextMark_data()
    {
        QTest::addColumn<int>("step");
        QTest::addColumn<QDateTime>("now");
        QTest::addColumn<QDateTime>("mark");
        QTest::newRow("fifth, on a mark") << 200 << at(7, 0, 0) << at(7, 0, 0, 200);
        QTest::newRow("fifth, mid slot") << 200 << at(7, 0, 0, 301) << at(7, 0, 0, 400);
        QTest::newRow("fifth, into the next second") << 200 << at(7, 0, 0, 999) << at(7, 0, 1);
        QTest::newRow("second, on the second") << 1000 << at(7, 0, 0) << at(7, 0, 1);
        QTest::newRow("second, across midnight")
            << 1000 << at(23, 59, 59, 500) << QDateTime(QDate(2024, 3, 16), QTime(0, 0));
    }
    void nextMark()
    {
        QFETCH(int, step);
        QFETCH(QDateTime, now);
        QFETCH(QDateTime, mark);
        clock.set(now);
        QCOMPARE(NextMark(now.toMSecsSinceEpoch(), step), mark.toMSecsSinceEpoch());
        QObject owner;
        WallClockTicker *timer = clock.newTicker(&owner);
        QVERIFY(!timer->nextTick().isValid());
        timer->start(step);
        QCOMPARE(timer->nextTick(), mark);
        QCOMPARE(clock.nextDueTick(), mark);
    }

    // Manual ticks: one tick when the clock reaches the mark, none before,
    // one at once after the clock is set back, none once stopped.
    void manualTicksFollowTheTestClock()
    {
        clock.set(at(12, 0, 0, 100));
        QObject owner;
        WallClockTicker &timer = *clock.newTicker(&owner);
        QSignalSpy ticks(&timer, &WallClockTicker::timeout);
        timer.start(1000);

        clock.set(at(12, 0, 0, 999));
        QCOMPARE(clock.deliverDueTicks(), 0);
        clock.set(at(12, 0, 1));
        QCOMPARE(clock.deliverDueTicks(), 1);
        QCOMPARE(clock.deliverDueTicks(), 0);
        QCOMPARE(timer.nextTick(), at(12, 0, 2));

        // Far ahead (a suspend): one tick, not one per second missed.
        clock.set(at(15, 0, 0, 500));
        QCOMPARE(clock.deliverDueTicks(), 1);
        QCOMPARE(ticks.size(), 2);

        // Set back: the timer wakes at once and re-arms from the new time.
        clock.set(at(9, 0, 0, 500));
        QCOMPARE(clock.deliverDueTicks(), 1);
        QCOMPARE(timer.nextTick(), at(9, 0, 1));

        timer.stop();
        clock.set(at(9, 0, 5));
        QCOMPARE(clock.deliverDueTicks(), 0);
        QCOMPARE(ticks.size(), 3);
        QVERIFY(!clock.nextDueTick().isValid());
    }

    // A tick may stop, re-arm or delete its timer, or another one.
    void ticksMayChangeTheTimers()
    {
        clock.set(at(12, 0, 0));
        WallClockTicker *first = clock.newTicker(nullptr);
        WallClockTicker *second = clock.newTicker(nullptr);
        int secondTicks = 0;
        connect(first, &WallClockTicker::timeout, this, [&] {
            delete second;
            second = nullptr;
        });
        connect(second, &WallClockTicker::timeout, this, [&] { ++secondTicks; });
        first->start(200);
        second->start(200);
        clock.set(at(12, 0, 0, 200));
        QCOMPARE(clock.deliverDueTicks(), 1);
        QCOMPARE(secondTicks, 0);

        connect(first, &WallClockTicker::timeout, this, [&] { first->start(1000); });
        clock.set(at(12, 0, 0, 400));
        QCOMPARE(clock.deliverDueTicks(), 1);
        QCOMPARE(first->nextTick(), at(12, 0, 1));
        delete first;
        QVERIFY(!clock.nextDueTick().isValid());
    }
};

RUNBELL_TEST_MAIN(WallClockTimerTest)
#include "tst_wallclocktimer.moc"
