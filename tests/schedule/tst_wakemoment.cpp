// SPDX-License-Identifier: MIT
// When the machine is woken for the launch: a minute ahead, the launch
// moment itself within the last minute, nothing once it has come.

#include "testmain.h"

#include "schedule/wakemoment.h"
#include "support/schedules.h"

// Qt Test runs the check once per data row, passing in the current time as an argument, so no row
// depends on the real clock.
class TestWakeMoment : public QObject
{
    Q_OBJECT

private slots:
    void wakeMoment_data()
    {
        QTest::addColumn<QDateTime>("now");
        QTest::addColumn<QDateTime>("wake");
        const QDate day(2024, 3, 15);
        // These times are tied to the 07:30 launch on the same date built in the test body; change
        // both together.
        auto at = [&](int h, int m, int s) { return QDateTime(day, QTime(h, m, s)); };
        QTest::newRow("hours ahead") << at(1, 0, 0) << at(7, 29, 0);
        QTest::newRow("the day before") << QDateTime(day.addDays(-1), QTime(23, 0)) << at(7, 29, 0);
        // 61 seconds ahead: 07:30:00 less a minute is 07:29:00, still one second to come.
        QTest::newRow("just over a minute ahead") << at(7, 28, 59) << at(7, 29, 0);
        // Exactly 60 seconds ahead, 07:29:00 is now and no longer to come, so the launch is
        // expected instead.
        QTest::newRow("a minute ahead: the launch itself") << at(7, 29, 0) << at(7, 30, 0);
        QTest::newRow("a second ahead") << at(7, 29, 59) << at(7, 30, 0);
        // The null QDateTime means no wake; a launch equal to now already counts as come.
        QTest::newRow("the launch second") << at(7, 30, 0) << QDateTime();
        QTest::newRow("passed") << at(8, 0, 0) << QDateTime();
    }
    void wakeMoment()
    {
        QFETCH(QDateTime, now);
        QFETCH(QDateTime, wake);
        const LaunchScheduleRecord schedule =
            ScheduleAt(QDate(2024, 3, 15), QTime(7, 30), QStringLiteral("/srv/jobs/backup.sh"));
        QCOMPARE(WakeMoment(schedule, now), wake);
    }
};

RUNBELL_TEST_MAIN(TestWakeMoment)
#include "tst_wakemoment.moc"
