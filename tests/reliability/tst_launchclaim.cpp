// SPDX-License-Identifier: MIT
// Any number of copies may count down; each launch happens once. Tried with
// real processes: copies of this test program, each with a countdown window
// at its launch moment and a shell that writes one line per launch.
//
// "--child FILE OPTIONS HH:MM RECORD START" opens the countdown on FILE and
// OPTIONS due at HH:MM, waits until the real clock reaches START (ms since
// the epoch), so that the copies come due together, delivers the due tick,
// and says "closed" when its window has closed.

#include "testmain.h"

#include "forms/application.h"
#include "schedule/clock.h"
#include "schedule/launch.h"
#include "schedule/launchclaim.h"
#include "schedule/shell.h"
#include "support/fakeshell.h"
#include "support/manualclock.h"
#include "support/schedules.h"
#include "windows/rnblbox.h"

#include <QPointer>
#include <QProcess>
#include <QStandardPaths>
#include <QThread>
#include <cstdio>
#include <memory>

namespace {

const QDate LaunchDay(2031, 5, 6);

LaunchScheduleRecord scheduleOf(const QString &file, const QString &options, const QString &time)
{
    return ScheduleAt(LaunchDay, QTime::fromString(time, QStringLiteral("HH:mm")), file, options);
}

int childMain(int argc, char **argv)
{
    QApplication app(argc, argv);
    forms::setUpApplication();
    const QStringList args = QCoreApplication::arguments();
    LaunchScheduleRecord schedule = scheduleOf(args[2], args[3], args[4]);
    const QString record = args[5];
    const qint64 startAt = args[6].toLongLong();

    QDateTime clock(LaunchDay, QTime::fromString(args[4], QStringLiteral("HH:mm")).addMSecs(-300));
    ManualClock manualClock(&clock);
    FakeLaunchShell shell;
    const Services services{manualClock, shell};
    shell.onStart = [&](const QString &file, const QString &options, WindowHandle) {
        QFile out(record);
        if (out.open(QIODevice::Append))
            out.write((file + QLatin1Char(' ') + options + QLatin1Char('\n')).toUtf8());
    };
    QPointer<QWidget> box = ShowCountdownWindow(schedule, services);
    const qint64 wait = startAt - QDateTime::currentMSecsSinceEpoch();
    if (wait > 0)
        QThread::msleep(wait);
    clock = QDateTime(LaunchDay, QTime::fromString(args[4], QStringLiteral("HH:mm")));
    manualClock.deliverDueTicks();
    // After a start the window closes from its event loop a moment later.
    (void)QTest::qWaitFor([&] { return !box || !box->isVisible(); }, 5000);
    std::printf("%s\n", box && box->isVisible() ? "open" : "closed");
    return 0;
}

using testenv::runtimeFolder;
using testenv::writeFile;

}  // namespace

class TestLaunchClaim : public QObject
{
    Q_OBJECT

    QTemporaryDir scratch;
    QString record;

    int launches()
    {
        QFile file(record);
        if (!file.open(QIODevice::ReadOnly))
            return 0;
        return file.readAll().count('\n');
    }

    // Runs the copies together; each must close its window.
    void runCopies(const QList<QStringList> &copies, const QProcessEnvironment &environment)
    {
        const QString start = QString::number(QDateTime::currentMSecsSinceEpoch() + 1500);
        std::vector<std::unique_ptr<QProcess>> running;
        for (const QStringList &copy : copies) {
            auto process = std::make_unique<QProcess>();
            process->setProcessEnvironment(environment);
            process->start(QCoreApplication::applicationFilePath(),
                           QStringList{QStringLiteral("--child")} + copy + QStringList{record, start});
            QVERIFY(process->waitForStarted(5000));
            running.push_back(std::move(process));
        }
        for (const auto &process : running) {
            QVERIFY(process->waitForFinished(20000));
            QCOMPARE(process->exitCode(), 0);
            QCOMPARE(process->readAllStandardOutput().trimmed(), QByteArray("closed"));
        }
    }

    static QStringList copy(const QString &options, const QString &time = QStringLiteral("07:30"))
    {
        return {QStringLiteral("/opt/tool"), options, time};
    }

    // A claim file as another copy would have left it, `ageMs` ago on this
    // boot or on another one.
    static void placeClaim(const LaunchScheduleRecord &schedule, bool thisBoot, qint64 ageMs)
    {
        ClaimStamp stamp = CurrentClaimStamp();
        QVERIFY(!stamp.bootId.isEmpty());
        if (!thisBoot)
            stamp.bootId = "00000000-0000-4000-8000-000000000000";
        stamp.sinceBootMs -= ageMs;
        QVERIFY(
            writeFile(runtimeFolder() + QLatin1Char('/') + LaunchClaimName(schedule), ClaimContents(stamp)));
    }

private slots:
    void init()
    {
        QVERIFY(scratch.isValid());
        record = scratch.filePath(QStringLiteral("launches"));
        QFile::remove(record);
        const QString folder = runtimeFolder();
        for (const QString &name : QDir(folder).entryList({QStringLiteral("runbell-claim*")}, QDir::Files))
            QVERIFY(QFile::remove(folder + QLatin1Char('/') + name));
    }

    void copiesLaunchEachLaunchOnce_data()
    {
        QTest::addColumn<QList<QStringList>>("copies");
        QTest::addColumn<QString>("claimLeft");  // "", "stale", "old"
        QTest::addColumn<int>("expected");
        const QString opt = QStringLiteral("-a \"b c\"");
        QTest::newRow("same launch in two copies")
            << QList<QStringList>{copy(opt), copy(opt)} << QString() << 1;
        QTest::newRow("same launch in three copies")
            << QList<QStringList>{copy(opt), copy(opt), copy(opt)} << QString() << 1;
        QTest::newRow("other option text")
            << QList<QStringList>{copy(opt), copy(opt + QLatin1Char(' '))} << QString() << 2;
        QTest::newRow("other minute")
            << QList<QStringList>{copy(opt), copy(opt, QStringLiteral("07:31"))} << QString() << 2;
        QTest::newRow("claim from another boot")
            << QList<QStringList>{copy(opt), copy(opt)} << QStringLiteral("stale") << 1;
        QTest::newRow("claim from two minutes ago")
            << QList<QStringList>{copy(opt), copy(opt)} << QStringLiteral("old") << 1;
    }
    void copiesLaunchEachLaunchOnce()
    {
        QFETCH(QList<QStringList>, copies);
        QFETCH(QString, claimLeft);
        QFETCH(int, expected);
        if (!claimLeft.isEmpty())
            placeClaim(scheduleOf(copies[0][0], copies[0][1], copies[0][2]),
                       claimLeft == QLatin1String("old"), claimLeft == QLatin1String("old") ? 120 * 1000 : 0);
        runCopies(copies, QProcessEnvironment::systemEnvironment());
        QCOMPARE(launches(), expected);
    }

    // A runtime folder that cannot hold a claim never stands in the way.
    void unusableRuntimeFolderStillLaunches_data()
    {
        QTest::addColumn<QString>("folder");
        QTest::newRow("a regular file") << QStringLiteral("file");
        QTest::newRow("missing") << QStringLiteral("missing/runtime");
    }
    void unusableRuntimeFolderStillLaunches()
    {
        QFETCH(QString, folder);
        QVERIFY(writeFile(scratch.filePath(QStringLiteral("file")), "not a folder"));
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), scratch.filePath(folder));
        // Qt falls back to a folder in the temporary folder: that one too
        // (a missing one would send Qt to /tmp).
        environment.insert(QStringLiteral("TMPDIR"), scratch.filePath(QStringLiteral("file")));
        runCopies({copy(QString())}, environment);
        QCOMPARE(launches(), 1);
    }

    // Claims that no longer stand go at the next launch; a fresh one of
    // another launch stays, and so does a stale one of the launch itself
    // (another copy may be claiming past it at this moment).
    void staleClaimsAreSwept()
    {
        const LaunchScheduleRecord other =
            scheduleOf(QStringLiteral("/opt/other"), QString(), QStringLiteral("06:00"));
        const LaunchScheduleRecord third =
            scheduleOf(QStringLiteral("/opt/third"), QString(), QStringLiteral("06:00"));
        placeClaim(other, false, 0);
        placeClaim(third, true, 0);
        const QStringList own = copy(QString());
        placeClaim(scheduleOf(own[0], own[1], own[2]), false, 0);
        const QString folder = runtimeFolder() + QLatin1Char('/');
        runCopies({own}, QProcessEnvironment::systemEnvironment());
        QCOMPARE(launches(), 1);
        QVERIFY(!QFile::exists(folder + LaunchClaimName(other)));
        QVERIFY(QFile::exists(folder + LaunchClaimName(third)));
        QVERIFY(QFile::exists(folder + LaunchClaimName(scheduleOf(own[0], own[1], own[2]))));
    }
};

int main(int argc, char **argv)
{
    // A copy shares its parent's private folders, which come with the
    // environment.
    if (argc >= 7 && qstrcmp(argv[1], "--child") == 0)
        return childMain(argc, argv);
    testenv::prepare();
    QApplication app(argc, argv);
    TestLaunchClaim tc;
    return QTest::qExec(&tc, argc, argv);
}

#include "tst_launchclaim.moc"
