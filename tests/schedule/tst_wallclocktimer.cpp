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

    // Real time is the point here: each tick reads the realtime clock at
    // most a little after a mark of its step, never a hair before one; each
    // mark brings exactly one tick, and the timer then names the next mark.
    void realClockTicksOnTheMark_data()
    {
        QTest::addColumn<int>("step");
        QTest::addColumn<int>("ticks");
        QTest::newRow("fifths") << 200 << 4;
        QTest::newRow("whole seconds") << 1000 << 1;
    }
    void realClockTicksOnTheMark()
    {
        QFETCH(int, step);
        QFETCH(int, ticks);
        WallClockTimer timer;
        QList<qint64> afterMarkUs;
        QList<qint64> marks;
        QList<qint64> nextMarks;
        connect(&timer, &WallClockTimer::timeout, this, [&] {
            timespec now{};
            clock_gettime(CLOCK_REALTIME, &now);
            const qint64 nowUs = qint64(now.tv_sec) * 1000000 + now.tv_nsec / 1000;
            afterMarkUs.append(nowUs % (qint64(step) * 1000));
            marks.append(nowUs / 1000 / step);
            nextMarks.append(timer.nextTick().toMSecsSinceEpoch());
        });
        timer.start(step);
        QTRY_VERIFY_WITH_TIMEOUT(afterMarkUs.size() >= ticks + 1, step * (ticks + 1) + 1000);
        timer.stop();
        for (int i = 0; i < afterMarkUs.size(); ++i) {
            // An early tick would read just under a whole step.
            QVERIFY2(afterMarkUs[i] < 100000,
                     qPrintable(QStringLiteral("%1 us after the mark").arg(afterMarkUs[i])));
            QCOMPARE(nextMarks[i], (marks[i] + 1) * step);
            if (i > 0)
                QCOMPARE(marks[i], marks[i - 1] + 1);
        }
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
