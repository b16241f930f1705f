// SPDX-License-Identifier: MIT
// The countdowns' records in the registry beside the schedule and the login
// entry in the user's Run key (under Wine, in a prefix of the test's own):
// kept while a countdown holds its record, taken over once it is let go,
// gone with the last one; what is not a whole record of ours removed.

#include "testmain.h"

#include "store/pendinglaunch.h"
#include "support/schedules.h"

#include <QSettings>

namespace {

const QString RunKey = QStringLiteral("HKEY_CURRENT_USER\\Software\\Microsoft\\Windows\\CurrentVersion\\Run");

// Builds a launch for 5 January 2027 that was set at 22:10:05 the evening before. Only the file
// and the time vary, so the launches of one test are told apart by file and ordered by time. The
// option holds a space and quotes because it must come back unchanged from the stored text.
PendingLaunch launchOf(const QString &file, QTime time = QTime(7, 30))
{
    return PendingLaunch{ScheduleAt(QDate(2027, 1, 5), time, file, QStringLiteral("/x \"a b\"")),
                         QDateTime(QDate(2027, 1, 4), QTime(22, 10, 5))};
}

// Gives the names of the values under Pending, one for each record, without looking at what they
// hold. A missing group gives an empty list.
QStringList records()
{
    QSettings store(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("RUNBELL"),
                    QStringLiteral("RUNBELL"));
    store.beginGroup(QStringLiteral("Pending"));
    return store.childKeys();
}

// A missing value reads as an empty string, so an empty result is how the tests see that the login
// entry is gone.
QString entry()
{
    return QSettings(RunKey, QSettings::NativeFormat).value(QStringLiteral("RUNBELL-pending")).toString();
}

}  // namespace

class TestPendingLaunchWindows : public QObject
{
    Q_OBJECT

    static void clean()
    {
        // Two places are emptied because a record and its login entry are stored apart. Only the
        // Pending group and the one named Run value go; the other login entries of the user stay.
        QSettings store(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("RUNBELL"),
                        QStringLiteral("RUNBELL"));
        store.remove(QStringLiteral("Pending"));
        QSettings(RunKey, QSettings::NativeFormat).remove(QStringLiteral("RUNBELL-pending"));
    }

private slots:
    void init() { clean(); }
    void cleanupTestCase() { clean(); }

    void heldWhileCountingDownTakenOverAfter()
    {
        const PendingLaunch launch = launchOf(QStringLiteral("C:\\Tools\\バックアップ.exe"));
        std::optional<PendingRecord> record = RecordPendingLaunch(launch);
        QVERIFY(record && record->isHeld());
        QCOMPARE(records().size(), 1);
        // The path must stand in quotes before the argument, or a space in it would split the
        // command line.
        QVERIFY2(entry().endsWith(QStringLiteral("\" --resume")) && entry().startsWith(QLatin1Char('"')),
                 qPrintable(entry()));
        QVERIFY(TakeOrphanedLaunches().empty());  // held, as by a running copy
        record->release();
        std::vector<PendingRecord> taken = TakeOrphanedLaunches();
        QCOMPARE(taken.size(), size_t(1));
        QCOMPARE(taken[0].launch().schedule.kidFILE, launch.schedule.kidFILE);
        QCOMPARE(taken[0].launch().schedule.kidopt, launch.schedule.kidopt);
        QCOMPARE(taken[0].launch().schedule.kidtime, launch.schedule.kidtime);
        QVERIFY(!entry().isEmpty());
        ForgetPendingLaunch(taken[0]);
        QVERIFY(records().isEmpty());
        QVERIFY(entry().isEmpty());
    }

    void entryGoesWithTheLastRecord()
    {
        std::optional<PendingRecord> later =
            RecordPendingLaunch(launchOf(QStringLiteral("C:\\later.exe"), QTime(9, 0)));
        // Recorded second but due first, at 8:00 against 9:00, so finding it in taken[0] below
        // shows an order by launch time and not by order of writing.
        std::optional<PendingRecord> earlier =
            RecordPendingLaunch(launchOf(QStringLiteral("C:\\earlier.exe"), QTime(8, 0)));
        QVERIFY(later && earlier);
        later->release();
        earlier->release();
        std::vector<PendingRecord> taken = TakeOrphanedLaunches();
        QCOMPARE(taken.size(), size_t(2));
        QCOMPARE(taken[0].launch().schedule.kidFILE, QStringLiteral("C:\\earlier.exe"));
        // taken[1] is the 9:00 launch. The 8:00 record is still there after this call, so the
        // entry has to stay until the next one.
        ForgetPendingLaunch(taken[1]);
        QVERIFY(!entry().isEmpty());
        ForgetPendingLaunch(taken[0]);
        QVERIFY(entry().isEmpty());
    }

    void notOursIgnoredAndRemoved_data()
    {
        QTest::addColumn<QVariant>("value");
        QTest::newRow("damaged") << QVariant(
            QStringLiteral("{\"kind\": \"RUNBELL pending launch\", \"form\": 1"));
        QTest::newRow("foreign") << QVariant(QStringLiteral("{\"kind\": \"something else\"}"));
        // This row and the next store values that are not texts, so the load must also cope with a
        // value of the wrong type.
        QTest::newRow("a number") << QVariant(7);
        QTest::newRow("bytes") << QVariant(QByteArray("\x01\x02", 2));
    }
    void notOursIgnoredAndRemoved()
    {
        QFETCH(QVariant, value);
        {
            // The block ends this object before the load, and its destructor writes out what was
            // set.
            QSettings store(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("RUNBELL"),
                            QStringLiteral("RUNBELL"));
            store.setValue(QStringLiteral("Pending/0000"), value);
        }
        QVERIFY(TakeOrphanedLaunches().empty());
        QVERIFY(records().isEmpty());
        QVERIFY(entry().isEmpty());
    }
};

RUNBELL_TEST_MAIN(TestPendingLaunchWindows)
#include "tst_pendinglaunch_windows.moc"
