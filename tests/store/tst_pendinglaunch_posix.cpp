// SPDX-License-Identifier: MIT
// The countdowns' records and the login entry, on the real file system of a
// private state and config folder: kept while a countdown holds its record,
// taken over once its copy is gone, gone with the last record; written whole
// or not at all; anything else in a record's place removed unread.

#include "testmain.h"

#include "store/pendinglaunch.h"
#include "support/schedules.h"

#include <QDir>
#include <QFile>
#include <QProcess>

#include <csignal>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

PendingLaunch launchOf(const QString &file, const QString &option = QStringLiteral("-x \"a b\""),
                       QTime time = QTime(7, 30))
{
    return PendingLaunch{ScheduleAt(QDate(2027, 1, 5), time, file, option),
                         QDateTime(QDate(2027, 1, 4), QTime(22, 10, 5))};
}

QStringList namesIn(const QString &folder)
{
    return QDir(folder)
        .entryList(QDir::Files | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot)
        .filter(QStringLiteral("pending"));
}

QStringList recordsOnDisk()
{
    return QDir(PendingFolder()).entryList({QStringLiteral("pending-*.json")}, QDir::Files | QDir::System);
}

bool entryExists()
{
    return QFileInfo::exists(AutostartEntry());
}

}  // namespace

class TestPendingLaunch : public QObject
{
    Q_OBJECT

    void clean()
    {
        QDir(PendingFolder()).removeRecursively();
        QFile::remove(AutostartEntry());
    }

private slots:
    void init() { clean(); }
    void cleanupTestCase() { clean(); }

    void folders()
    {
        QCOMPARE(PendingFolder(), testenv::home().path() + QStringLiteral("/state/RUNBELL"));
        QCOMPARE(AutostartEntry(),
                 testenv::configHome() + QStringLiteral("/autostart/runbell-pending.desktop"));
        // A relative XDG_STATE_HOME is no folder: the default under HOME.
        const QByteArray state = qgetenv("XDG_STATE_HOME");
        const QByteArray home = qgetenv("HOME");
        qputenv("XDG_STATE_HOME", "state");
        qputenv("HOME", "/home/someone");
        QCOMPARE(PendingFolder(), QStringLiteral("/home/someone/.local/state/RUNBELL"));
        qputenv("HOME", "relative");
        QCOMPARE(PendingFolder(), QString());
        QVERIFY(!RecordPendingLaunch(launchOf(QStringLiteral("/bin/true"))));
        qputenv("XDG_STATE_HOME", state);
        qputenv("HOME", home);
    }

    // The life of a record: written with its entry, held (another copy leaves
    // it alone), taken over once its copy has let it go, gone when forgotten.
    void heldWhileCountingDownTakenOverAfter()
    {
        const PendingLaunch launch = launchOf(QStringLiteral("/opt/バックアップ/run me.sh"));
        std::optional<PendingRecord> record = RecordPendingLaunch(launch);
        QVERIFY(record && record->isHeld());
        QCOMPARE(recordsOnDisk().size(), 1);
        QVERIFY(entryExists());
        QCOMPARE(QFileInfo(PendingFolder()).permissions() & (QFile::ReadOther | QFile::ReadGroup),
                 QFile::Permissions());

        QVERIFY(TakeOrphanedLaunches().empty());  // held, as by a running copy
        QCOMPARE(recordsOnDisk().size(), 1);

        record->release();  // as when its copy is killed
        std::vector<PendingRecord> taken = TakeOrphanedLaunches();
        QCOMPARE(taken.size(), size_t(1));
        QCOMPARE(taken[0].launch().schedule.kidFILE, launch.schedule.kidFILE);
        QCOMPARE(taken[0].launch().schedule.kidopt, launch.schedule.kidopt);
        QCOMPARE(taken[0].launch().schedule.kiddate, launch.schedule.kiddate);
        QCOMPARE(taken[0].launch().schedule.kidtime, launch.schedule.kidtime);
        QCOMPARE(taken[0].launch().setAt, launch.setAt);
        QVERIFY(TakeOrphanedLaunches().empty());  // now ours
        QVERIFY(entryExists());

        ForgetPendingLaunch(taken[0]);
        QVERIFY(!taken[0].isHeld());
        QVERIFY(recordsOnDisk().isEmpty());
        QVERIFY(!entryExists());
        ForgetPendingLaunch(taken[0]);  // twice: nothing
    }

    // One record per countdown; the entry goes with the last one only, and
    // records come back earliest first.
    void entryGoesWithTheLastRecord()
    {
        std::optional<PendingRecord> later =
            RecordPendingLaunch(launchOf(QStringLiteral("/bin/later"), QString(), QTime(9, 0)));
        std::optional<PendingRecord> earlier =
            RecordPendingLaunch(launchOf(QStringLiteral("/bin/earlier"), QString(), QTime(8, 0)));
        QVERIFY(later && earlier);
        QCOMPARE(recordsOnDisk().size(), 2);
        later->release();
        earlier->release();
        std::vector<PendingRecord> taken = TakeOrphanedLaunches();
        QCOMPARE(taken.size(), size_t(2));
        QCOMPARE(taken[0].launch().schedule.kidFILE, QStringLiteral("/bin/earlier"));
        ForgetPendingLaunch(taken[1]);
        QVERIFY(entryExists());
        ForgetPendingLaunch(taken[0]);
        QVERIFY(!entryExists());
    }

    // The entry is a valid desktop entry that starts this program to resume,
    // deleted (never left disabled) with the last record, and put right at a
    // start where it went missing or stayed behind.
    void entryIsValidAndPutRight()
    {
        std::optional<PendingRecord> record = RecordPendingLaunch(launchOf(QStringLiteral("/bin/true")));
        QVERIFY(record);
        QFile entry(AutostartEntry());
        QVERIFY(entry.open(QIODevice::ReadOnly));
        const QString text = QString::fromUtf8(entry.readAll());
        QVERIFY2(text.contains(QStringLiteral("\nExec=") + QCoreApplication::applicationFilePath()
                               + QStringLiteral(" --resume\n")),
                 qPrintable(text));
        QVERIFY(!text.contains(QStringLiteral("Autostart-enabled")));
        if (!QStandardPaths::findExecutable(QStringLiteral("desktop-file-validate")).isEmpty()) {
            QProcess validate;
            validate.setProcessChannelMode(QProcess::MergedChannels);
            validate.start(QStringLiteral("desktop-file-validate"), {AutostartEntry()});
            QVERIFY(validate.waitForFinished());
            const QByteArray said = validate.readAll();
            QVERIFY2(validate.exitCode() == 0 && said.isEmpty(), said.constData());
        }
        QFile::remove(AutostartEntry());
        QVERIFY(TakeOrphanedLaunches().empty());
        QVERIFY(entryExists());  // back while the record is pending
        ForgetPendingLaunch(*record);
        QVERIFY(!entryExists());
        QVERIFY(testenv::writeFile(AutostartEntry(), "[Desktop Entry]\n"));
        QVERIFY(TakeOrphanedLaunches().empty());
        QVERIFY(!entryExists());  // left behind with no record: gone
    }

    // Whatever is in a record's place and is not a whole record of ours is
    // ignored and removed: a link is removed itself, never followed.
    void notOursIgnoredAndRemoved_data()
    {
        QTest::addColumn<QByteArray>("kind");
        QTest::newRow("damaged") << QByteArray("damaged");
        QTest::newRow("cut short") << QByteArray("cut");
        QTest::newRow("empty") << QByteArray("empty");
        QTest::newRow("foreign") << QByteArray("foreign");
        QTest::newRow("another form") << QByteArray("form");
        QTest::newRow("no file") << QByteArray("nofile");
        QTest::newRow("not a date") << QByteArray("date");
        QTest::newRow("huge") << QByteArray("huge");
        QTest::newRow("link") << QByteArray("link");
        QTest::newRow("dangling link") << QByteArray("dangling");
        QTest::newRow("fifo") << QByteArray("fifo");
    }
    void notOursIgnoredAndRemoved()
    {
        QFETCH(QByteArray, kind);
        QDir().mkpath(PendingFolder());
        const QString path = PendingFolder() + QStringLiteral("/pending-0000.json");
        const QByteArray whole = RecordText(launchOf(QStringLiteral("/bin/true")));
        const QString elsewhere = testenv::home().path() + QStringLiteral("/elsewhere.json");
        QVERIFY(testenv::writeFile(elsewhere, whole));
        QByteArray content;
        if (kind == "damaged")
            content = "{\"kind\": \"RUNBELL pending launch\", \"form\": 1, \"file\": ";
        else if (kind == "cut")
            content = whole.left(whole.size() / 2);
        else if (kind == "foreign")
            content = QByteArray(whole).replace("RUNBELL pending launch", "something else");
        else if (kind == "form")
            content = QByteArray(whole).replace("\"form\":1", "\"form\":2");
        else if (kind == "nofile")
            content = QByteArray(whole).replace("\"file\":\"/bin/true\"", "\"file\":\"\"");
        else if (kind == "date")
            content = QByteArray(whole).replace("2027-01-05", "2027-02-30");
        else if (kind == "huge")
            content = whole.left(whole.size() - 3) + QByteArray(PendingRecordLimit, ' ') + "}\n";
        if (kind == "link")
            QVERIFY(QFile::link(elsewhere, path));
        else if (kind == "dangling")
            QVERIFY(QFile::link(elsewhere + QStringLiteral(".gone"), path));
        else if (kind == "fifo")
            QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
        else
            QVERIFY(testenv::writeFile(path, content));
        QVERIFY(LaunchOfRecord(whole));  // the unchanged record is one

        QVERIFY(TakeOrphanedLaunches().empty());
        QVERIFY(!QFileInfo::exists(path) && !QFileInfo(path).isSymLink());
        QCOMPARE(QFile(elsewhere).size(), whole.size());  // a link's file is left alone
        QVERIFY(!entryExists());
    }

    // A whole record of ours in every word, but another user's file: as
    // root (under sudo) RUNBELL must not take it for its own.
    void anotherUsersRecordIsRemovedUnread()
    {
        if (::geteuid() != 0)
            QSKIP("only root can give a file away");
        QDir().mkpath(PendingFolder());
        const QString path = PendingFolder() + QStringLiteral("/pending-0001.json");
        QVERIFY(testenv::writeFile(path, RecordText(launchOf(QStringLiteral("/bin/true")))));
        QCOMPARE(::chown(QFile::encodeName(path).constData(), 65534, 65534), 0);
        QVERIFY(TakeOrphanedLaunches().empty());
        QVERIFY(!QFileInfo::exists(path));
    }

    // A record that cannot be written whole leaves nothing: no record, no
    // half of one under its name, no entry; the caller hears it failed. The
    // write is cut short at every stretch of the file by a file size limit,
    // as a full disk cuts it.
    void cutShortLeavesNothing_data()
    {
        QTest::addColumn<int>("limit");
        for (int limit : {0, 1, 40, 100})
            QTest::newRow(qPrintable(QString::number(limit))) << limit;
    }
    void cutShortLeavesNothing()
    {
        QFETCH(int, limit);
        QDir().mkpath(PendingFolder());
        const PendingLaunch launch = launchOf(QStringLiteral("/bin/true"), QString(200, QLatin1Char('o')));
        std::optional<PendingRecord> record;
        {
            struct rlimit before {
            };
            ::getrlimit(RLIMIT_FSIZE, &before);
            struct rlimit cut = before;
            cut.rlim_cur = rlim_t(limit);
            const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
            QCOMPARE(::setrlimit(RLIMIT_FSIZE, &cut), 0);
            record = RecordPendingLaunch(launch);
            ::setrlimit(RLIMIT_FSIZE, &before);
            std::signal(SIGXFSZ, oldHandler);
        }
        QVERIFY(!record);
        QCOMPARE(namesIn(PendingFolder()), QStringList());
        QVERIFY(!entryExists());
    }

    // Without a place for the entry, the countdown is not remembered at all.
    void noEntryNoRecord()
    {
        QDir().mkpath(testenv::configHome());
        const QString autostart = QFileInfo(AutostartEntry()).path();
        QDir(autostart).removeRecursively();
        QVERIFY(testenv::writeFile(autostart, "a file where the folder goes"));
        QVERIFY(!RecordPendingLaunch(launchOf(QStringLiteral("/bin/true"))));
        QCOMPARE(recordsOnDisk(), QStringList());
        QVERIFY(QFile::remove(autostart));
    }

    // A copy killed at any moment of its write leaves no record or the whole
    // one: a large record written in a child, killed after a delay spread
    // over the time a write takes.
    void killedWhileWritingLeavesOldOrNew()
    {
        const PendingLaunch launch =
            launchOf(QStringLiteral("/bin/true"), QString(1000 * 1000, QLatin1Char('x')));
        QElapsedTimer timer;
        timer.start();
        std::optional<PendingRecord> probe = RecordPendingLaunch(launch);
        QVERIFY(probe);
        const qint64 writeUs = qMax<qint64>(timer.nsecsElapsed() / 1000, 200);
        ForgetPendingLaunch(*probe);
        int whole = 0;
        int none = 0;
        for (int step = 0; step < 40; ++step) {
            const pid_t child = ::fork();
            QVERIFY(child >= 0);
            if (child == 0) {
                RecordPendingLaunch(launch);
                ::_exit(0);
            }
            ::usleep(useconds_t(writeUs * step / 20));
            ::kill(child, SIGKILL);
            ::waitpid(child, nullptr, 0);
            const QStringList records = recordsOnDisk();
            QVERIFY(records.size() <= 1);
            for (const QString &name : records) {
                QFile file(PendingFolder() + QLatin1Char('/') + name);
                QVERIFY(file.open(QIODevice::ReadOnly));
                const std::optional<PendingLaunch> read = LaunchOfRecord(file.readAll());
                QVERIFY2(read, "a torn record");
                QCOMPARE(read->schedule.kidopt, launch.schedule.kidopt);
            }
            records.isEmpty() ? ++none : ++whole;
            clean();
        }
        qInfo("killed before the record was whole %d times, after %d times", none, whole);
    }
};

RUNBELL_TEST_MAIN(TestPendingLaunch)
#include "tst_pendinglaunch_posix.moc"
