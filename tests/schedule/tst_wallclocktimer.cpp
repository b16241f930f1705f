// SPDX-License-Identifier: MIT
// The wall-clock timer: on the real clock it ticks on the mark and never
// before it; with manual ticks a test clock drives it, including the wake-up
// that a change of the clock gives.
#include "testmain.h"

#include "schedule/clock.h"
#include "schedule/host/wallclocktimer.h"

#include <QSignalSpy>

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

    QDateTime clock;

    void useTestClock()
    {
        SetClockSource([this] { return clock; });
        WallClockTimer::SetManualTicks(true);
    }

private slots:
    void cleanup()
    {
        SetClockSource({});
        WallClockTimer::SetManualTicks(false);
    }

    // Real time is the point here: every tick comes at or after the mark the
    // timer announced, and marks follow one another step by step. A tick is
    // in its own slot when it comes before the following mark; a busy machine
    // may make one late, but a timer that waits for the mark after the one it
    // announced is never in its slot.
    void realClockTicksOnTheMark_data()
    {
        QTest::addColumn<int>("step");
        QTest::addColumn<int>("ticks");
        QTest::newRow("fifths") << 200 << 10;
        QTest::newRow("whole seconds") << 1000 << 3;
    }
    void realClockTicksOnTheMark()
    {
        QFETCH(int, step);
        QFETCH(int, ticks);
        const qint64 stepNs = qint64(step) * 1000000;
        WallClockTimer timer;
        timer.start(step);
        struct Tick {
            qint64 markNs, nowNs, nextMarkNs;
        };
        QList<Tick> seen;
        qint64 markNs = markNsOf(timer.nextTick());
        connect(&timer, &WallClockTimer::timeout, this, [&] {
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

    // A clock set back right after the arming: the mark waited for is now an
    // hour off. The guard on elapsed time wakes the timer a little after the
    // mark's moment, and the timer goes on from the clock as it reads now.
    void realClockSetBackWakesTheTimer()
    {
        WallClockTimer timer;
        QList<qint64> tickNs;
        QList<qint64> nextMarkNs;
        connect(&timer, &WallClockTimer::timeout, this, [&] {
            tickNs.append(realNowNs());
            nextMarkNs.append(markNsOf(timer.nextTick()));
        });
        WallClockTimer::SetClockBackOnNextArming(3600 * 1000);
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
        useTestClock();
        clock = now;
        WallClockTimer timer;
        QVERIFY(!timer.nextTick().isValid());
        timer.start(step);
        QCOMPARE(timer.nextTick(), mark);
        QCOMPARE(WallClockTimer::NextDueTick(), mark);
    }

    // Manual ticks: one tick when the clock reaches the mark, none before,
    // one at once after the clock is set back, none once stopped.
    void manualTicksFollowTheTestClock()
    {
        useTestClock();
        clock = at(12, 0, 0, 100);
        WallClockTimer timer;
        QSignalSpy ticks(&timer, &WallClockTimer::timeout);
        timer.start(1000);

        clock = at(12, 0, 0, 999);
        QCOMPARE(WallClockTimer::DeliverDueTicks(), 0);
        clock = at(12, 0, 1);
        QCOMPARE(WallClockTimer::DeliverDueTicks(), 1);
        QCOMPARE(WallClockTimer::DeliverDueTicks(), 0);
        QCOMPARE(timer.nextTick(), at(12, 0, 2));

        // Far ahead (a suspend): one tick, not one per second missed.
        clock = at(15, 0, 0, 500);
        QCOMPARE(WallClockTimer::DeliverDueTicks(), 1);
        QCOMPARE(ticks.size(), 2);

        // Set back: the timer wakes at once and re-arms from the new time.
        clock = at(9, 0, 0, 500);
        QCOMPARE(WallClockTimer::DeliverDueTicks(), 1);
        QCOMPARE(timer.nextTick(), at(9, 0, 1));

        timer.stop();
        clock = at(9, 0, 5);
        QCOMPARE(WallClockTimer::DeliverDueTicks(), 0);
        QCOMPARE(ticks.size(), 3);
        QVERIFY(!WallClockTimer::NextDueTick().isValid());
    }

    // A tick may stop, re-arm or delete its timer, or another one.
    void ticksMayChangeTheTimers()
    {
        useTestClock();
        clock = at(12, 0, 0);
        auto *first = new WallClockTimer;
        auto *second = new WallClockTimer;
        int secondTicks = 0;
        connect(first, &WallClockTimer::timeout, this, [&] {
            delete second;
            second = nullptr;
        });
        connect(second, &WallClockTimer::timeout, this, [&] { ++secondTicks; });
        first->start(200);
        second->start(200);
        clock = at(12, 0, 0, 200);
        QCOMPARE(WallClockTimer::DeliverDueTicks(), 1);
        QCOMPARE(secondTicks, 0);

        connect(first, &WallClockTimer::timeout, this, [&] { first->start(1000); });
        clock = at(12, 0, 0, 400);
        QCOMPARE(WallClockTimer::DeliverDueTicks(), 1);
        QCOMPARE(first->nextTick(), at(12, 0, 1));
        delete first;
        QVERIFY(!WallClockTimer::NextDueTick().isValid());
    }
};

RUNBELL_TEST_MAIN(WallClockTimerTest)
#include "tst_wallclocktimer.moc"
