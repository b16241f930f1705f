// SPDX-License-Identifier: MIT
// The claim on Windows, where copies of the program are separate processes
// that share the user's local application data: two copies counting down to
// the same launch start it once, copies of different launches both start.
// Each claim is made by a copy of this program:
//
// "--claim FILE HH:MM" claims the launch of FILE at HH:MM as a copy at its
// launch moment does (the plan made ahead, then the claim) and prints
// "launch" or "elsewhere"; "--boot" prints this boot's identity.

#include "testmain.h"

#include "schedule/host/claimfolder.h"
#include "schedule/launchclaim.h"
#include "support/schedules.h"

#include <QProcess>
#include <QStandardPaths>
#include <cstdio>

namespace {

LaunchScheduleRecord scheduleOf(const QString &file, const QString &time)
{
    return ScheduleAt(QDate(2031, 5, 6), QTime::fromString(time, QStringLiteral("HH:mm")), file);
}

int claimMain(const QStringList &args)
{
    const ClaimPlan plan = PrepareClaim(scheduleOf(args[2], args[3]));
    std::printf("%s\n", ClaimLaunch(plan) == ClaimOutcome::Launch ? "launch" : "elsewhere");
    return 0;
}

// Copies of this program run side by side, one for each launch given, all
// started before any is waited for; what each said, in the order given.
QStringList runCopies(const QList<QStringList> &launches)
{
    std::vector<std::unique_ptr<QProcess>> copies;
    for (const QStringList &launch : launches) {
        copies.push_back(std::make_unique<QProcess>());
        copies.back()->start(QCoreApplication::applicationFilePath(),
                             QStringList{QStringLiteral("--claim")} + launch);
    }
    QStringList said;
    for (const auto &copy : copies) {
        copy->waitForFinished(60000);
        said << QString::fromLatin1(copy->readAllStandardOutput()).trimmed();
    }
    return said;
}

}  // namespace

class TestClaimFolderWindows : public QObject
{
    Q_OBJECT

    QString folder;

private slots:
    void init()
    {
        testenv::forgetLaunchClaims();
        folder = claimhost::RuntimeFolder();
        QVERIFY(!folder.isEmpty());
    }

    // The folder is the user's own, on this machine: under the local, not
    // the roaming, application data, as the session names it.
    void folderIsTheUsersLocalOne()
    {
        const QString local = QDir::fromNativeSeparators(qEnvironmentVariable("LOCALAPPDATA"));
        QCOMPARE(folder, local + QStringLiteral("/RUNBELL/claims"));
        QVERIFY(QFileInfo(folder).isDir());
        // Unset, the system's own known folder.
        qunsetenv("LOCALAPPDATA");
        const QString known = claimhost::RuntimeFolder();
        qputenv("LOCALAPPDATA", QDir::toNativeSeparators(local).toLocal8Bit());
        QCOMPARE(known,
                 QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation)
                     + QStringLiteral("/RUNBELL/claims"));
        QVERIFY(!known.contains(QLatin1String("Roaming"), Qt::CaseInsensitive));
    }

    // Every copy must see the same boot, or none would honour another's claim.
    void bootIsTheSameForEveryCopy()
    {
        const QByteArray boot = claimhost::BootId();
        QVERIFY(!boot.isEmpty());
        QProcess copy;
        copy.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--boot")});
        QVERIFY(copy.waitForFinished(60000));
        QCOMPARE(copy.readAllStandardOutput().trimmed(), boot);
        QVERIFY(claimhost::SinceBootMs() > 0);
    }

    void exclusiveCreateAndRead()
    {
        const QString path = folder + QStringLiteral("/runbell-claim-test");
        QCOMPARE(claimhost::ReadClaim(path, 64), std::nullopt);
        QCOMPARE(claimhost::CreateExclusive(path, "first"), claimhost::CreateResult::Created);
        QCOMPARE(claimhost::CreateExclusive(path, "second"), claimhost::CreateResult::Exists);
        QCOMPARE(claimhost::ReadClaim(path, 64), std::optional<QByteArray>("first"));
        // Nothing of the second attempt is left behind.
        QCOMPARE(claimhost::FilesStartingWith(folder, QStringLiteral("runbell-claim-"), 100),
                 QStringList{QStringLiteral("runbell-claim-test")});
        // Too long to be a claim, or a folder: read as nothing that stands.
        QCOMPARE(claimhost::ReadClaim(path, 3), std::optional<QByteArray>(QByteArray()));
        QVERIFY(QDir().mkdir(folder + QStringLiteral("/runbell-claim-folder")));
        QCOMPARE(claimhost::ReadClaim(folder + QStringLiteral("/runbell-claim-folder"), 64),
                 std::optional<QByteArray>(QByteArray()));
        QVERIFY(QDir().rmdir(folder + QStringLiteral("/runbell-claim-folder")));
        QVERIFY(claimhost::RemoveFile(path));
        QCOMPARE(claimhost::ReadClaim(path, 64), std::nullopt);
    }

    // The lock never waits: a second holder is told at once.
    void lockIsHeldOnce()
    {
        claimhost::FolderLock first(folder);
        QVERIFY(first.isHeld());
        claimhost::FolderLock second(folder);
        QVERIFY(!second.isHeld());
    }

    void copiesLaunchOnce_data()
    {
        QTest::addColumn<QList<QStringList>>("launches");
        QTest::addColumn<QStringList>("expected");
        const QStringList tool{QStringLiteral("C:\\tools\\記録.exe"), QStringLiteral("09:30")};
        QTest::newRow("two copies of one launch")
            << QList<QStringList>{tool, tool} << QStringList{QStringLiteral("launch")};
        QTest::newRow("three copies of one launch")
            << QList<QStringList>{tool, tool, tool} << QStringList{QStringLiteral("launch")};
        QTest::newRow("other files") << QList<QStringList>{tool,
                                                           {QStringLiteral("C:\\tools\\b.exe"), tool[1]}}
                                     << QStringList{QStringLiteral("launch"), QStringLiteral("launch")};
        QTest::newRow("other times") << QList<QStringList>{tool, {tool[0], QStringLiteral("09:31")}}
                                     << QStringList{QStringLiteral("launch"), QStringLiteral("launch")};
    }

    void copiesLaunchOnce()
    {
        QFETCH(QList<QStringList>, launches);
        QFETCH(QStringList, expected);
        const QStringList said = runCopies(launches);
        QCOMPARE(said.count(QStringLiteral("launch")), expected.size());
        QCOMPARE(said.count(QStringLiteral("elsewhere")), launches.size() - expected.size());
    }
};

int main(int argc, char **argv)
{
    if (argc >= 2 && (qstrcmp(argv[1], "--claim") == 0 || qstrcmp(argv[1], "--boot") == 0)) {
        QCoreApplication app(argc, argv);
        const QStringList args = QCoreApplication::arguments();
        if (args[1] == QLatin1String("--boot")) {
            std::printf("%s\n", claimhost::BootId().constData());
            return 0;
        }
        return args.size() >= 4 ? claimMain(args) : 2;
    }
    testenv::prepare();
    QCoreApplication app(argc, argv);
    TestClaimFolderWindows tc;
    return QTest::qExec(&tc, argc, argv);
}

#include "tst_claimfolder_windows.moc"
