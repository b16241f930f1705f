// SPDX-License-Identifier: MIT
// The launch as one piece: worked out ahead, fired at the mark once, and
// worked out afresh when what it was made for no longer holds.

#include "testmain.h"

#include "schedule/host/claimfolder.h"
#include "schedule/preparedlaunch.h"
#include "support/fakeshell.h"

namespace {

const QDateTime Mark(QDate(2026, 3, 15), QTime(7, 30, 0));

}  // namespace

class TestPreparedLaunch : public QObject
{
    Q_OBJECT

    LaunchScheduleRecord schedule;
    FakeLaunchShell shell;
    QStringList started;

private slots:
    void init()
    {
        testenv::forgetLaunchClaims();
        schedule = LaunchScheduleRecord{DateOf(Mark.date()), TimeOfDay(7, 30, 0), QStringLiteral("-v"),
                                        QStringLiteral("0"), QStringLiteral("/opt/tool")};
        shell = FakeLaunchShell();
        started.clear();
        shell.onStart = [this](const QString &file, const QString &options, WindowHandle) {
            started << file + QLatin1Char(' ') + options;
        };
    }

    // What was worked out ahead serves the mark it was made for, and only
    // while the schedule is the one it was made from.
    void preparedAheadOrAfresh_data()
    {
        QTest::addColumn<int>("firedLateMs");
        QTest::addColumn<QString>("newFile");
        QTest::addColumn<QString>("newOptions");
        QTest::addColumn<int>("movedDays");  // the launch date moved since by
        QTest::addColumn<int>("movedSecs");  // the launch time moved since by
        QTest::addColumn<int>("plans");
        QTest::addColumn<QString>("launched");
        QTest::newRow("at its mark") << 0 << QString() << QString() << 0 << 0 << 1 << "/opt/tool -v";
        QTest::newRow("later in the same second")
            << 900 << QString() << QString() << 0 << 0 << 1 << "/opt/tool -v";
        QTest::newRow("clock moved to another second")
            << 5000 << QString() << QString() << 0 << 0 << 2 << "/opt/tool -v";
        QTest::newRow("clock set back an hour")
            << -3600000 << QString() << QString() << 0 << 0 << 2 << "/opt/tool -v";
        QTest::newRow("file changed since")
            << 0 << "/opt/other" << QString() << 0 << 0 << 2 << "/opt/other -v";
        QTest::newRow("option text changed since") << 0 << QString() << "-q" << 0 << 0 << 2 << "/opt/tool -q";
        // A launch worked out for one moment does not fire for another: the
        // claim, among others, names the launch by its date and time.
        QTest::newRow("launch date changed since")
            << 0 << QString() << QString() << -1 << 0 << 2 << "/opt/tool -v";
        QTest::newRow("launch time changed since")
            << 0 << QString() << QString() << 0 << -60 << 2 << "/opt/tool -v";
    }
    void preparedAheadOrAfresh()
    {
        QFETCH(int, firedLateMs);
        QFETCH(QString, newFile);
        QFETCH(QString, newOptions);
        QFETCH(int, movedDays);
        QFETCH(int, movedSecs);
        QFETCH(int, plans);
        QFETCH(QString, launched);
        PreparedLaunch launch(schedule, shell);
        launch.prepare(Mark);
        QVERIFY(launch.isPrepared());
        if (!newFile.isEmpty())
            schedule.kidFILE = newFile;
        if (!newOptions.isEmpty())
            schedule.kidopt = newOptions;
        schedule.kiddate = schedule.kiddate + movedDays;
        schedule.kidtime = TimeOfDay(0, 0, 7 * 3600 + 30 * 60 + movedSecs);
        const LaunchResult result = launch.fire(Mark.addMSecs(firedLateMs), 0);
        QVERIFY(result.started);
        QCOMPARE(shell.plans, plans);
        QCOMPARE(started, QStringList{launched});
        QVERIFY(!launch.isPrepared());
        // Claimed as the launch it now is.
        // The claims' folder as the host names it: the runtime folder here,
        // the user's local application data on Windows.
        const QString claims = claimhost::RuntimeFolder() + QLatin1Char('/');
        QVERIFY(QFile::exists(claims + LaunchClaimName(schedule)));
    }

    // Never twice: not on a second fire, not from an event loop the first
    // request waits in, not after a failure. The claim file is taken away
    // before each later fire, so that the launch's own guard is what stops it.
    void firesOnce()
    {
        PreparedLaunch launch(schedule, shell);
        LaunchResult inner{true, QStringLiteral("unset")};
        shell.onStart = [&](const QString &file, const QString &, WindowHandle) {
            started << file;
            testenv::forgetLaunchClaims();
            if (started.size() == 1)
                inner = launch.fire(Mark, 0);  // as if a tick arrived inside a modal message
        };
        QVERIFY(launch.fire(Mark, 0).started);
        QVERIFY(!inner.started);
        QCOMPARE(inner.message, QString());  // nothing to tell: no second message
        testenv::forgetLaunchClaims();
        QVERIFY(!launch.fire(Mark.addSecs(1), 0).started);
        launch.prepare(Mark.addSecs(2));
        QVERIFY(!launch.isPrepared());
        QCOMPARE(started.size(), 1);
    }

    // The request's answer comes back to the caller, message and all.
    void resultReturned()
    {
        shell.answer =
            LaunchResult{false, QStringLiteral("「tool」を開けません。\nファイルが見つかりません。")};
        PreparedLaunch launch(schedule, shell);
        launch.prepare(Mark);
        const LaunchResult result = launch.fire(Mark, 0);
        QVERIFY(!result.started);
        QCOMPARE(result.message, shell.answer.message);
    }

    // Two copies of the program fire the same launch: one starts it, the
    // other stands back without a word.
    void secondCopyStandsBack()
    {
        PreparedLaunch first(schedule, shell);
        PreparedLaunch second(schedule, shell);
        first.prepare(Mark);
        second.prepare(Mark);
        QVERIFY(first.fire(Mark, 0).started);
        const LaunchResult other = second.fire(Mark, 0);
        QVERIFY(!other.started);
        QCOMPARE(other.message, QString());
        QCOMPARE(started.size(), 1);
    }
};

RUNBELL_TEST_MAIN(TestPreparedLaunch)
#include "tst_preparedlaunch.moc"
