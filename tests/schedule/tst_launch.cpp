// SPDX-License-Identifier: MIT
// The due rule, the reset, the command text and the clock they all read.
#include "testmain.h"

#include "schedule/clock.h"
#include "schedule/datetime.h"
#include "schedule/host/systemclock.h"
#include "schedule/launch.h"
#include "schedule/readers.h"

// Checks the number form of dates and times, the due rule, the reset and the joined command text.
// A QDateTime passes through ReadingOf() into a ClockReading of day number and day fraction, which
// IsDue() weighs against the record's kiddate and kidtime. Fixed moments take the place of the
// clock, except where clockReadings() asks the system. Exact day fractions are checked with
// QVERIFY and ==, because QCOMPARE lets doubles differ slightly.
class LaunchTest : public QObject
{
    Q_OBJECT

    // A clock that moves past midnight between two readings.
    struct MidnightClock : WallClock {
        // Mutable because now() is const and still has to count its calls.
        mutable int readings = 0;
        QDateTime now() const override
        {
            // The first call gives the last millisecond of 14 April, later ones midnight of the
            // 15th, so code that reads twice gets a day and a time that don't belong together.
            ++readings;
            return readings == 1 ? QDateTime(QDate(1999, 4, 14), QTime(23, 59, 59, 999))
                                 : QDateTime(QDate(1999, 4, 15), QTime(0, 0));
        }
        // This clock serves readings only, so it has no ticker to give.
        WallClockTicker *newTicker(QObject *) override { return nullptr; }
    };

private slots:

    void dayNumbers_data()
    {
        QTest::addColumn<QDate>("date");
        QTest::addColumn<qint64>("day");
        QTest::newRow("epoch") << QDate(1899, 12, 30) << qint64(0);
        // Day 0 is 30 December 1899, which makes 1 January 1900 day 2, not day 1.
        QTest::newRow("1900-01-01") << QDate(1900, 1, 1) << qint64(2);
        QTest::newRow("1999-04-14") << QDate(1999, 4, 14) << qint64(36264);
        QTest::newRow("before epoch") << QDate(1899, 12, 29) << qint64(-1);
        QTest::newRow("year 100") << QDate(100, 1, 1) << qint64(-657434);
    }
    void dayNumbers()
    {
        QFETCH(QDate, date);
        QFETCH(qint64, day);
        QCOMPARE(DateOf(date), DateTime(day));
        QCOMPARE(DayNumberOf(DateOf(date)), day);
        QCOMPARE(CalendarDateOf(DateOf(date)), date);
        // Adding 1 moves one calendar day, also across day 0: 29 December 1899 is -1, and -1 + 1
        // gives the 30th.
        QCOMPARE(CalendarDateOf(DateOf(date) + 1), date.addDays(1));
    }

    void timeOfDayValues()
    {
        QVERIFY(TimeOfDay(23, 59, 59) == 86399.0 / 86400);
        QVERIFY(TimeOfDay(12, 0) == 0.5);
        QCOMPARE(SecondsOf(TimeOfDay(7, 5)), 7 * 3600 + 5 * 60);
        // A 7:05 built from hour and minute fractions lands a hair off the
        // second; it still reads as 7:05:00.
        QCOMPARE(SecondsOf(7.0 / 24 + 5.0 / 1440), 7 * 3600 + 5 * 60);
        // Below day 0 the fraction is the distance from the whole part.
        QCOMPARE(DayNumberOf(-1.25), qint64(-1));
        // -1.25 is day -1 and a quarter of a day, 0.25 * 86400 = 21600 s or 06:00. Rounding down
        // with floor would give day -2 and 18:00 instead.
        QCOMPARE(SecondsOf(-1.25), 6 * 3600);
        // Damaged values give some day and second, never undefined behaviour.
        QCOMPARE(SecondsOf(std::nan("")), 0);
        // Converting an infinite or out-of-range double to an integer is undefined in C++, so such
        // values must be caught before the cast; the huge finite ones below still keep their sign.
        QCOMPARE(DayNumberOf(std::numeric_limits<double>::infinity()), qint64(0));
        QVERIFY(DayNumberOf(1e300) > 0 && DayNumberOf(-1e300) < 0);
        QVERIFY(!CalendarDateOf(1e300).isValid() || CalendarDateOf(1e300).year() > 9999);
        // This is about 86399.99999 s. Rounded it would be 86400, one past the day's last second,
        // so the result must stop at 86399.
        QCOMPARE(SecondsOf(0.9999999999), SecondsPerDay - 1);
    }

    void isDue_data()
    {
        QTest::addColumn<QDate>("launchDate");
        QTest::addColumn<QTime>("launchTime");
        QTest::addColumn<QDate>("today");
        QTest::addColumn<QTime>("now");
        QTest::addColumn<bool>("due");
        const QDate d(1999, 4, 14);
        QTest::newRow("today, a second early") << d << QTime(12, 30) << d << QTime(12, 29, 59) << false;
        QTest::newRow("today, the launch second") << d << QTime(12, 30) << d << QTime(12, 30) << true;
        QTest::newRow("today, a second late") << d << QTime(12, 30) << d << QTime(12, 30, 1) << true;
        QTest::newRow("today, last second") << d << QTime(12, 30) << d << QTime(23, 59, 59) << true;
        QTest::newRow("yesterday, at midnight")
            << d.addDays(-1) << QTime(23, 59, 59) << d << QTime(0, 0) << true;
        // Noon is earlier in the day than 23:59:59, yet the launch is due: the dates decide before
        // the times of day count.
        QTest::newRow("yesterday, at noon")
            << d.addDays(-1) << QTime(23, 59, 59) << d << QTime(12, 0) << true;
        // The mirror case: the present's time of day is past the launch's, but the later launch
        // date must hold it back.
        QTest::newRow("tomorrow, last second today")
            << d.addDays(1) << QTime(0, 0) << d << QTime(23, 59, 59) << false;
        QTest::newRow("tomorrow, its midnight")
            << d.addDays(1) << QTime(0, 0) << d.addDays(1) << QTime(0, 0) << true;
        QTest::newRow("today at midnight") << d << QTime(0, 0) << d << QTime(0, 0) << true;
        QTest::newRow("month end passed")
            << QDate(1999, 4, 30) << QTime(23, 59, 59) << QDate(1999, 5, 1) << QTime(0, 0) << true;
        QTest::newRow("year end passed")
            << QDate(1999, 12, 31) << QTime(23, 59, 59) << QDate(2000, 1, 1) << QTime(0, 0) << true;
        QTest::newRow("far future") << QDate(2085, 1, 1) << QTime(0, 0) << d << QTime(23, 59, 59) << false;
        // Written as one signed number, noon of day -1 would be -1.5 and 11:59:59 about -1.49999,
        // which is greater, so a plain comparison would launch a second early.
        QTest::newRow("before day 0")
            << QDate(1899, 12, 29) << QTime(12, 0) << QDate(1899, 12, 29) << QTime(11, 59, 59) << false;
    }
    void isDue()
    {
        QFETCH(QDate, launchDate);
        QFETCH(QTime, launchTime);
        QFETCH(QDate, today);
        QFETCH(QTime, now);
        QFETCH(bool, due);
        // The launch time as the entry boxes make it (read from "h:m"), the
        // present as the clock gives it, with milliseconds that must not count.
        LaunchScheduleRecord schedule;
        schedule.kiddate = DateOf(launchDate);
        // The text carries only hour and minute, so 23:59:59 first becomes 23:59; the statement
        // below puts the seconds back for rows that have them.
        schedule.kidtime = *TimeFromText(launchTime.toString(QStringLiteral("H:m")));
        if (launchTime.second() != 0)
            schedule.kidtime = TimeOfDay(launchTime.hour(), launchTime.minute(), launchTime.second());
        // At 12:29:59.999 a 12:30 launch must still wait, so the reading has to drop the
        // milliseconds rather than round them.
        QCOMPARE(IsDue(schedule, ReadingOf(QDateTime(today, now.addMSecs(999)))), due);
    }

    // Date and time must come from the same reading, also across midnight.
    void readingTakesOneMoment()
    {
        MidnightClock clock;
        const ClockReading now = ReadClock(clock);
        // Taking the time from a second reading would pair 14 April with 00:00:00, almost a day
        // too early.
        QCOMPARE(clock.readings, 1);
        QCOMPARE(now.today, 36264.0);
        QVERIFY(now.timeOfDay == TimeOfDay(23, 59, 59));
    }

    void resetSetsThePresent()
    {
        // Filled by position: day, time, kidopt, kidcal, kidFILE. The first three and the last
        // differ from what the reset must leave, so a field it skips shows up; kidcal has to
        // survive.
        LaunchScheduleRecord schedule{1, 0.5, QStringLiteral("/a"), QStringLiteral("1"),
                                      QStringLiteral("C:\\x.exe")};
        ResetSchedule(schedule, ReadingOf(QDateTime(QDate(1999, 4, 14), QTime(14, 23, 37, 600))));
        QCOMPARE(schedule.kiddate, 36264.0);
        // 14:23:37 is 50400 + 1380 + 37 = 51817 s. The 600 ms are dropped; rounding would give
        // 51818.
        QVERIFY(schedule.kidtime == 51817.0 / 86400);
        QCOMPARE(schedule.kidopt, QString());
        QCOMPARE(schedule.kidFILE, QString());
        QCOMPARE(schedule.kidcal, QStringLiteral("1"));
    }

    void clockReadings()
    {
        const ClockReading now = ReadingOf(QDateTime(QDate(1999, 4, 14), QTime(8, 5, 9, 999)));
        QCOMPARE(now.today, 36264.0);
        QVERIFY(now.timeOfDay == TimeOfDay(8, 5, 9));
        // The system's clock: its reading lies between two of the system's.
        const SystemClock system;
        const QDateTime before = QDateTime::currentDateTime();
        const QDateTime read = system.now();
        const QDateTime after = QDateTime::currentDateTime();
        QVERIFY2(before <= read && read <= after, qPrintable(read.toString(Qt::ISODateWithMs)));
    }

    void launchCommand_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("options");
        QTest::addColumn<QString>("command");
        // The joining space stands even when there are no options, so the expected command ends in
        // a blank.
        QTest::newRow("no options") << "C:\\tools\\app.exe"
                                    << ""
                                    << "C:\\tools\\app.exe ";
        // No quotes are put around the path although it contains a space.
        QTest::newRow("spaces unquoted") << "C:\\Program Files\\tool\\tool.exe"
                                         << "/a /b"
                                         << "C:\\Program Files\\tool\\tool.exe /a /b";
        // The options begin with a blank of their own, which follows the joining one, hence two
        // blanks in the expected text. Quotes and shell signs come through unescaped.
        QTest::newRow("kept as typed") << "/opt/表 ソフト/run"
                                       << " \"x\" ;$(y) "
                                       << "/opt/表 ソフト/run  \"x\" ;$(y) ";
    }
    void launchCommand()
    {
        QFETCH(QString, file);
        QFETCH(QString, options);
        QFETCH(QString, command);
        LaunchScheduleRecord schedule;
        schedule.kidFILE = file;
        schedule.kidopt = options;
        QCOMPARE(LaunchCommand(schedule), command);
    }
};

RUNBELL_TEST_MAIN(LaunchTest)
#include "tst_launch.moc"
