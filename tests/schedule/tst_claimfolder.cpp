// SPDX-License-Identifier: MIT
// The claim against what a runtime folder may hold or refuse: only a copy's
// own claim stops a launch, and nothing in the folder makes the claim wait
// or drop the launch. Each claim is made by a copy of this program:
//
// "--claim FILE HH:MM MODE COUNT" claims COUNT launches of FILE, the first at
// HH:MM, the others a minute apart, the plan made by PrepareClaim (MODE
// "swept") or by hand, as if what lies in the folder came after the sweep
// (MODE "at-mark"), and prints the folder it used and how the claims came
// out.
// "--hold-lock FOLDER" holds the folder's claim lock until its input ends.

#include "testmain.h"

#include "schedule/host/claimfolder.h"
#include "schedule/launchclaim.h"
#include "support/schedules.h"

#include <QProcess>
#include <QStandardPaths>
#include <cstdio>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

LaunchScheduleRecord scheduleOf(const QString &file, const QString &time)
{
    return ScheduleAt(QDate(2031, 5, 6), QTime::fromString(time, QStringLiteral("HH:mm")), file);
}

int claimMain(const QStringList &args)
{
    LaunchScheduleRecord schedule = scheduleOf(args[2], args[3]);
    const bool swept = args[4] == QLatin1String("swept");
    int launches = 0;
    int elsewhere = 0;
    ClaimPlan plan;
    for (int i = args[5].toInt(); i > 0; --i) {
        plan = swept ? PrepareClaim(schedule)
                     : ClaimPlan{claimhost::RuntimeFolder(),
                                 claimhost::RuntimeFolder() + QLatin1Char('/') + LaunchClaimName(schedule),
                                 claimhost::BootId()};
        (ClaimLaunch(plan) == ClaimOutcome::Launch ? launches : elsewhere) += 1;
        schedule.kidtime = TimeOfDay(0, 1) + schedule.kidtime;
    }
    std::printf("folder=%s\nlaunch=%d\nelsewhere=%d\n", qPrintable(plan.folder), launches, elsewhere);
    return 0;
}

int holdLockMain(const QString &folder)
{
    const int fd = ::open(QFile::encodeName(folder + QStringLiteral("/runbell-claims.lock")).constData(),
                          O_RDWR | O_CREAT, 0600);
    if (fd < 0 || ::flock(fd, LOCK_EX) != 0)
        return 3;
    std::printf("held\n");
    std::fflush(stdout);
    char c;
    while (::read(STDIN_FILENO, &c, 1) > 0) { }
    return 0;
}

using testenv::runtimeFolder;
using testenv::writeFile;

QByteArray claimAged(qint64 ageMs)
{
    ClaimStamp stamp = CurrentClaimStamp();
    stamp.sinceBootMs -= ageMs;
    return ClaimContents(stamp);
}

struct CopyResult {
    QString folder;
    int launches = -1;
    int elsewhere = -1;
};

// A copy that has not ended within the wait fails the case: a claim that
// blocks or waits shows so, with no time measured.
std::optional<CopyResult> runCopy(const QStringList &args, const QStringList &prefix = {},
                                  const QString &runtime = QString())
{
    QProcess copy;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    if (!runtime.isEmpty())
        environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime);
    copy.setProcessEnvironment(environment);
    const QStringList command = prefix + QStringList{QCoreApplication::applicationFilePath()} + args;
    copy.start(command.first(), command.mid(1));
    if (!copy.waitForStarted(5000) || !copy.waitForFinished(20000)) {
        copy.kill();
        copy.waitForFinished();
        return std::nullopt;
    }
    if (copy.exitStatus() != QProcess::NormalExit || copy.exitCode() != 0)
        return std::nullopt;
    CopyResult result;
    for (const QByteArray &line : copy.readAllStandardOutput().split('\n')) {
        if (line.startsWith("folder="))
            result.folder = QString::fromLocal8Bit(line.mid(7));
        else if (line.startsWith("launch="))
            result.launches = line.mid(7).toInt();
        else if (line.startsWith("elsewhere="))
            result.elsewhere = line.mid(10).toInt();
    }
    return result;
}

QStringList claimArgs(const QString &mode, int count = 1)
{
    return {QStringLiteral("--claim"), QStringLiteral("/opt/tool"), QStringLiteral("07:30"), mode,
            QString::number(count)};
}

}  // namespace

class TestClaimFolder : public QObject
{
    Q_OBJECT

    QString claimPath() const
    {
        return runtimeFolder() + QLatin1Char('/')
            + LaunchClaimName(scheduleOf(QStringLiteral("/opt/tool"), QStringLiteral("07:30")));
    }

    // Every entry of the runtime folder that bears a claim's prefix.
    static QStringList claimEntries()
    {
        return QDir(runtimeFolder())
            .entryList({QString::fromLatin1(ClaimNamePrefix) + QLatin1Char('*')},
                       QDir::AllEntries | QDir::System | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
    }

private slots:
    void init()
    {
        QDir folder(runtimeFolder());
        const QFileInfoList left = folder.entryInfoList(
            {QStringLiteral("runbell-claim*")}, QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot);
        for (const QFileInfo &entry : left) {
            if (entry.isDir() && !entry.isSymLink())
                QVERIFY(QDir(entry.filePath()).removeRecursively());
            else
                QVERIFY(QFile::remove(entry.filePath()));
        }
    }

    // What may lie under the claim's name, found by the sweep ahead of the
    // moment or only at the moment itself. Only a fresh claim of this boot
    // stops the launch; anything else gives way to this copy's claim, which
    // then stops a second copy.
    void onlyAFreshClaimStopsTheLaunch_data()
    {
        QTest::addColumn<QString>("lying");
        QTest::addColumn<QString>("mode");
        QTest::addColumn<bool>("launches");
        const QStringList lyingThings{QStringLiteral("fresh claim"),
                                      QStringLiteral("claim from the future"),
                                      QStringLiteral("claim cut short"),
                                      QStringLiteral("FIFO"),
                                      QStringLiteral("link to a fresh claim"),
                                      QStringLiteral("huge file that starts as a fresh claim"),
                                      QStringLiteral("folder")};
        for (const QString &mode : {QStringLiteral("swept"), QStringLiteral("at-mark")}) {
            for (const QString &lying : lyingThings) {
                QTest::newRow(qPrintable(lying + QLatin1String(", ") + mode))
                    << lying << mode << (lying != QLatin1String("fresh claim"));
            }
        }
    }
    void onlyAFreshClaimStopsTheLaunch()
    {
        QFETCH(QString, lying);
        QFETCH(QString, mode);
        QFETCH(bool, launches);
        const QString path = claimPath();
        QTemporaryDir elsewhere;
        if (lying == QLatin1String("fresh claim")) {
            QVERIFY(writeFile(path, claimAged(1000)));
        } else if (lying == QLatin1String("claim from the future")) {
            QVERIFY(writeFile(path, claimAged(-5000)));
        } else if (lying == QLatin1String("claim cut short")) {
            QVERIFY(writeFile(path, claimAged(0).chopped(3)));
        } else if (lying == QLatin1String("FIFO")) {
            QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
        } else if (lying == QLatin1String("link to a fresh claim")) {
            QVERIFY(writeFile(elsewhere.filePath(QStringLiteral("claim")), claimAged(0)));
            QVERIFY(QFile::link(elsewhere.filePath(QStringLiteral("claim")), path));
        } else if (lying.startsWith(QLatin1String("huge file"))) {
            // Sparse: a reader that takes it whole runs out of memory.
            QFile huge(path);
            QVERIFY(huge.open(QIODevice::WriteOnly));
            QVERIFY(huge.write(claimAged(0)) > 0);
            if (!huge.resize(qint64(1) << 40))
                QVERIFY(huge.resize(qint64(1) << 34));
        } else {
            QVERIFY(QDir().mkdir(path));
        }
        const std::optional<CopyResult> copy = runCopy(claimArgs(mode));
        QVERIFY2(copy, "the copy blocked, crashed or failed");
        QCOMPARE(copy->folder, runtimeFolder());
        QCOMPARE(copy->launches, launches ? 1 : 0);
        const std::optional<CopyResult> second = runCopy(claimArgs(mode));
        QVERIFY(second);
        QCOMPARE(second->launches, 0);
        if (lying.startsWith(QLatin1String("link")))
            QCOMPARE(QFileInfo(elsewhere.filePath(QStringLiteral("claim"))).size(), claimAged(0).size());
    }

    // The claim goes into a file of the copy's own first; whether it wins or
    // finds the launch claimed, nothing of that is left: only the claim's
    // own name stays in the folder.
    void claimLeavesOnlyItsOwnName_data()
    {
        QTest::addColumn<QString>("mode");
        QTest::newRow("swept") << QStringLiteral("swept");
        QTest::newRow("at-mark") << QStringLiteral("at-mark");
    }
    void claimLeavesOnlyItsOwnName()
    {
        QFETCH(QString, mode);
        const std::optional<CopyResult> first = runCopy(claimArgs(mode));
        QVERIFY(first);
        QCOMPARE(first->launches, 1);
        const std::optional<CopyResult> second = runCopy(claimArgs(mode));
        QVERIFY(second);
        QCOMPARE(second->elsewhere, 1);
        QCOMPARE(claimEntries(), QStringList{QFileInfo(claimPath()).fileName()});
    }

    // Stale entries under the launch's own names stay through the sweep:
    // another copy may be claiming past them at this very moment, and one
    // swept away would free the name for a second claim. Another launch's
    // stale entry goes. The claim is made past them, under a next name.
    void sweepKeepsTheLaunchsOwnStaleNames()
    {
        const QString own = claimPath();
        const QString ownNext = own + QStringLiteral("-00000000");
        const QString other = runtimeFolder() + QLatin1Char('/')
            + LaunchClaimName(scheduleOf(QStringLiteral("/opt/other"), QStringLiteral("07:30")));
        for (const QString &path : {own, ownNext, other})
            QVERIFY(writeFile(path, "no claim at all\n"));
        const std::optional<CopyResult> copy = runCopy(claimArgs(QStringLiteral("swept")));
        QVERIFY(copy);
        QCOMPARE(copy->launches, 1);
        QVERIFY(!QFile::exists(other));
        for (const QString &path : {own, ownNext}) {
            QFile kept(path);
            QVERIFY2(kept.open(QIODevice::ReadOnly), qPrintable(path + QStringLiteral(" was swept")));
            QCOMPARE(kept.readAll(), QByteArray("no claim at all\n"));
        }
        const QStringList left = claimEntries();
        QCOMPARE(left.size(), 3);  // the two stale ones, and the claim made past them
        for (const QString &name : left)
            QVERIFY2(name.startsWith(QFileInfo(own).fileName()), qPrintable(name));
        const std::optional<CopyResult> second = runCopy(claimArgs(QStringLiteral("swept")));
        QVERIFY(second);
        QCOMPARE(second->elsewhere, 1);
    }

    // Another process holding the folder's lock, for longer than any wait
    // here, neither holds up nor stops a launch: a hundred launches claimed
    // in a row, each trying the lock, end well within the wait for the copy.
    void heldLockCostsNoLaunch()
    {
        QProcess holder;
        holder.start(QCoreApplication::applicationFilePath(),
                     {QStringLiteral("--hold-lock"), runtimeFolder()});
        QVERIFY(holder.waitForStarted(5000));
        QVERIFY(holder.waitForReadyRead(5000));
        QCOMPARE(holder.readLine().trimmed(), QByteArray("held"));
        const std::optional<CopyResult> copy = runCopy(claimArgs(QStringLiteral("swept"), 100));
        holder.closeWriteChannel();
        QVERIFY(holder.waitForFinished(5000));
        QVERIFY2(copy, "the copy waited for the lock");
        QCOMPARE(copy->launches, 100);
    }

    // A runtime folder of the copy's own that refuses the claim: a small
    // memory file system, full or read-only, mounted in a namespace of the
    // copy's own (no root needed where user namespaces are allowed).
    void folderThatRefusesTheClaimStillLaunches_data()
    {
        QTest::addColumn<QString>("prepare");
        QTest::newRow("full") << QStringLiteral(
            "mount -t tmpfs -o size=16k,mode=0700 runbell \"$0\" && "
            "{ cat /dev/zero > \"$0/filler\" 2>/dev/null; exec \"$@\"; }");
        QTest::newRow("read-only") << QStringLiteral(
            "mount -t tmpfs -o ro,size=16k,mode=0700 runbell \"$0\" && exec \"$@\"");
    }
    void folderThatRefusesTheClaimStillLaunches()
    {
        QFETCH(QString, prepare);
        if (QStandardPaths::findExecutable(QStringLiteral("unshare")).isEmpty())
            QSKIP("unshare is missing");
        QTemporaryDir runtime;
        QVERIFY(runtime.isValid());
        const QStringList namespaced{QStringLiteral("unshare"),
                                     QStringLiteral("--user"),
                                     QStringLiteral("--map-root-user"),
                                     QStringLiteral("--mount"),
                                     QStringLiteral("sh"),
                                     QStringLiteral("-c"),
                                     prepare,
                                     runtime.path()};
        if (QProcess::execute(namespaced.first(), namespaced.mid(1) + QStringList{QStringLiteral("true")})
            != 0)
            QSKIP("no memory file system can be mounted in a user namespace here");
        for (const QString &mode : {QStringLiteral("swept"), QStringLiteral("at-mark")}) {
            const std::optional<CopyResult> copy = runCopy(claimArgs(mode), namespaced, runtime.path());
            QVERIFY(copy);
            QCOMPARE(copy->folder, runtime.path());
            QCOMPARE(copy->launches, 1);
        }
    }
};

int main(int argc, char **argv)
{
    if (argc >= 2 && (qstrcmp(argv[1], "--claim") == 0 || qstrcmp(argv[1], "--hold-lock") == 0)) {
        QCoreApplication app(argc, argv);
        const QStringList args = QCoreApplication::arguments();
        return args[1] == QLatin1String("--claim") && args.size() >= 6 ? claimMain(args)
            : args.size() >= 3                                         ? holdLockMain(args[2])
                                                                       : 2;
    }
    testenv::prepare();
    QCoreApplication app(argc, argv);
    TestClaimFolder tc;
    return QTest::qExec(&tc, argc, argv);
}

#include "tst_claimfolder.moc"
