// SPDX-License-Identifier: MIT
// The shell request on this host, for real: a recording script stands in for
// the launched program, recording desktop entries under a private data folder
// for a document's application, and a copy of this test run as another user
// meets files it may not read.

#include "testmain.h"

#include "support/launchrecords.h"
#include "support/stuckwatch.h"

#include <QAbstractEventDispatcher>
#include <QProcess>
#include <QScopeGuard>
#include <QStandardPaths>
#include <QThread>
#include <atomic>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <dirent.h>
#include <fcntl.h>
#include <thread>
#include <unistd.h>

#include "schedule/host/exactfilename.h"
#include "schedule/host/launchstarter.h"
#include "schedule/host/optiontext.h"
#include "schedule/host/startwatch.h"
#include "schedule/launch.h"
#include "schedule/preparedlaunch.h"
#include "schedule/shell.h"

using OptionalArgs = std::optional<QStringList>;
Q_DECLARE_METATYPE(OptionalArgs)

namespace {

// A folder name that a careless quoting or encoding step would break.
const QString FolderName = QStringLiteral("起動 テスト dir");

const char ChildFlag[] = "--open-and-print";
const char LostStateFlag[] = "--open-with-lost-state";

using testenv::writeFile;

// The script writes its working folder, one inherited variable and each
// argument NUL-separated, then renames the record into place so that a
// reader never sees half of it. The record's name is the test row's own.
const QByteArray RecorderScript =
    "#!/bin/sh\n"
    "record=\"$(dirname \"$0\")/$RUNBELL_TEST_RECORD\"\n"
    "printf '%s\\0' \"$(pwd -P)\" \"$RUNBELL_TEST_MARK\" \"$@\" > \"$record.part\"\n"
    "mv \"$record.part\" \"$record\"\n";

// Processes whose parent is this test and that have ended but were never
// reaped: a started program must not linger like that.
int zombieChildCount()
{
    int count = 0;
    const QString self = QString::number(QCoreApplication::applicationPid());
    for (const QString &pid : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs)) {
        QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
        if (!stat.open(QIODevice::ReadOnly))
            continue;
        const QByteArray text = stat.readAll();
        // "pid (name) state ppid ...": the name may hold spaces, so read after it.
        const QList<QByteArray> rest = text.mid(text.lastIndexOf(')') + 2).split(' ');
        if (rest.size() > 1 && rest[0] == "Z" && rest[1] == self.toLatin1())
            ++count;
    }
    return count;
}

QByteArray desktopEntry(const QString &program, const QByteArray &types)
{
    return "[Desktop Entry]\nType=Application\nName=Test\nExec=\"" + QFile::encodeName(program)
        + "\" %f\nMimeType=" + types + "\n";
}

// A launcher: a desktop entry of an application with the given Exec line.
QByteArray launcherEntry(const QByteArray &exec, const QByteArray &more = QByteArray())
{
    return "[Desktop Entry]\nType=Application\nName=Launcher\nExec=" + exec + "\n" + more;
}

// The descriptors open in this process now.
int openDescriptorCount()
{
    return QDir(QStringLiteral("/proc/self/fd")).entryList(QDir::AllEntries | QDir::NoDotAndDotDot).size();
}

// The name under which this test program, linked into a fixture's folder,
// records what it got from its starter instead of testing.
const char StateRecorderName[] = "state-recorder";
// The same, as the terminal a launcher to be run in one is started with.
const char TerminalName[] = "xterm";

QByteArray linkTarget(const QByteArray &path)
{
    char target[4096];
    const ssize_t n = readlink(path.constData(), target, sizeof target);
    return n < 0 ? QByteArray("closed") : QByteArray(target, int(n));
}

// The started process records, as its first act and into "record" beside
// itself: where its descriptors 0 to 2 lead, its blocked and ignored
// signals, whether it leads a session of its own, and every other
// descriptor open in it.
int RecordStartedState(const QByteArray &self)
{
    QByteArray others;
    if (DIR *fds = opendir("/proc/self/fd")) {
        while (const dirent *entry = readdir(fds)) {
            const int fd = atoi(entry->d_name);
            if (entry->d_name[0] != '.' && fd > 2 && fd != dirfd(fds))
                others += QByteArray(entry->d_name) + '='
                    + linkTarget("/proc/self/fd/" + QByteArray(entry->d_name)) + ' ';
        }
        closedir(fds);
    }
    QByteArray standard;
    for (const char *fd : {"0", "1", "2"})
        standard += linkTarget(QByteArray("/proc/self/fd/") + fd) + ' ';
    QByteArray signalLines;
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 2;
    for (const QByteArray &line : status.readAll().split('\n'))
        if (line.startsWith("SigBlk:") || line.startsWith("SigIgn:"))
            signalLines += line.simplified() + '\n';
    status.close();
    const QByteArray session = getsid(0) == getpid() ? "own session" : "RUNBELL's session";
    const QByteArray record = self.left(self.lastIndexOf('/') + 1) + "record";
    QFile out(QString::fromLocal8Bit(record + ".part"));
    if (!out.open(QIODevice::WriteOnly))
        return 3;
    for (const QByteArray &field : {standard.trimmed(), signalLines.trimmed(), session, others.trimmed()})
        out.write(field + '\0');
    out.close();
    return std::rename((record + ".part").constData(), record.constData()) == 0 ? 0 : 4;
}

// A file whose name is given as bytes, which need not be UTF-8.
bool writeRawName(const QByteArray &path, const QByteArray &content, bool executable)
{
    const int fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_TRUNC, executable ? 0755 : 0644);
    if (fd < 0)
        return false;
    const bool written = ::write(fd, content.constData(), size_t(content.size())) == content.size();
    return ::close(fd) == 0 && written;
}

// Each test runs twice: with the start made at the launch itself, and made
// ready ahead by the starter. The child processes get it as an argument.
QString starterOfThisRun()
{
    QFETCH_GLOBAL(QString, starter);
    return starter;
}

// The last word on a launch: for a start still watched, its answer, waited
// for in the event loop as the countdown waits for it.
LaunchResult answerOf(const LaunchResult &result)
{
    if (!result.watch)
        return result;
    LaunchResult answer;
    QObject::connect(result.watch.get(), &StartWatch::settled,
                     [&answer](const LaunchResult &given) { answer = given; });
    if (!QTest::qWaitFor([&] { return result.watch->isSettled(); }, 5000))
        return LaunchResult{false, QStringLiteral("the watch never answered")};
    return answer;
}

// The shell request as the launch makes it, in this run's way.
LaunchResult shellOpen(const QString &file, const QString &options, WindowHandle owner,
                       const QString &starter = starterOfThisRun())
{
    return answerOf(OpenPlanned(*PlanOpen(file, options, starter), owner));
}

// The host's request as the program's launch makes it, less its yield of
// the processor, which would slow the rest of this run.
class PlanningShell : public LaunchShell
{
public:
    LaunchPlan plan(const LaunchScheduleRecord &schedule) override
    {
        return PrepareLaunch(schedule, starterOfThisRun());
    }
    LaunchResult start(const LaunchPlan &plan, WindowHandle owner) override
    {
        return IssueLaunch(plan, owner);
    }
};

// The starters that wait to become `program`, by their command lines.
QList<int> startersOf(const QString &program)
{
    QList<int> found;
    for (const QString &pid : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs)) {
        QFile cmdline(QStringLiteral("/proc/%1/cmdline").arg(pid));
        if (!cmdline.open(QIODevice::ReadOnly))
            continue;
        const QList<QByteArray> argv = cmdline.readAll().split('\0');
        if (argv.size() > 2 && argv[0].endsWith("/runbell-starter") && argv[1] == QFile::encodeName(program))
            found << pid.toInt();
    }
    return found;
}

// The child: opens the file as RUNBELL would when started without its
// standard descriptors (and a file of its own, closed at exec, where the
// first one was) and with signals ignored and blocked; prints what it opened.
// Its own output stays open across exec, as a descriptor a library left
// behind would: a start that hands on what it should not hands on this one.
int RunLostStateChild(const QString &file, const QString &starter)
{
    const int out = dup(1);
    close(0);
    close(1);
    close(2);
    if (open("/proc/self/status", O_RDONLY | O_CLOEXEC) != 0)
        return 2;
    signal(SIGUSR1, SIG_IGN);
    signal(SIGPIPE, SIG_IGN);
    sigset_t blocked;
    sigemptyset(&blocked);
    sigaddset(&blocked, SIGUSR2);
    sigaddset(&blocked, SIGTERM);
    sigprocmask(SIG_BLOCK, &blocked, nullptr);
    const LaunchResult result = shellOpen(file, QString(), 0, starter);
    const QByteArray said = (result.started ? "opened\n" : "refused\n") + result.message.toUtf8();
    return ::write(out, said.constData(), size_t(said.size())) == said.size() ? 0 : 3;
}

// The child: opens the file as the shell layer does and prints the message
// it would show, if any.
int RunChild(const QString &file, const QString &starter)
{
    testenv::StuckWatch stuck;
    stuck.arm("the child's start of " + QFile::encodeName(file), std::chrono::seconds(10));
    const LaunchResult result = shellOpen(file, QString(), 0, starter);
    QFile out;
    out.open(stdout, QIODevice::WriteOnly);
    out.write((result.started ? "opened\n" : "refused\n") + result.message.toUtf8());
    return 0;
}

// The kernel shows a new program's command line a moment after its parent
// has gone on.
bool waitForOneStarterOf(const QString &program)
{
    return QTest::qWaitFor([&] { return startersOf(program).size() == 1; }, 5000);
}

// Started, and nothing to tell the user.
bool startedQuietly(const LaunchResult &result)
{
    const LaunchResult answer = answerOf(result);
    return answer.started && answer.message.isEmpty();
}

}  // namespace

class ShellTest : public QObject
{
    Q_OBJECT

    LaunchScheduleRecord schedule;  // the schedule each launch hands over
    QString dir;  // the folder with spaces and Japanese in its name
    QString script;  // an executable recorder whose name holds a space
    QString record;  // what the recorder (or any copy of it in `dir`) writes
    QString viewerRecord;  // what the document viewer writes
    int rows = 0;
    QStringList neverWritten;  // records of rows that start nothing, checked at the end
    // A start that never returns fails its case in seconds, with the case's
    // name and what the thread waits in; the longest case takes about 3 s.
    testenv::StuckWatch stuck;
    static constexpr std::chrono::seconds CaseLimit{20};

    QString workPath(const QString &name) const { return testenv::home().path() + QLatin1Char('/') + name; }

    // Every row records into files of its own: a start that comes late is
    // never taken for the next row's, nor lost when that row clears up.
    void useRecordsOfANewRow()
    {
        const QString name = QStringLiteral("record-%1").arg(++rows);
        qputenv("RUNBELL_TEST_RECORD", name.toUtf8());
        record = dir + QLatin1Char('/') + name;
        viewerRecord = workPath(name);
    }

    // The record a recorder in `folder` writes for the present row.
    static QString recordIn(const QString &folder)
    {
        return folder + QLatin1Char('/') + QString::fromUtf8(qgetenv("RUNBELL_TEST_RECORD"));
    }

private slots:
    void initTestCase_data() { AddStarterRows(QStringLiteral(RUNBELL_STARTER)); }

    void initTestCase()
    {
        dir = workPath(FolderName);
        QVERIFY(QDir().mkpath(dir));
        script = dir + QStringLiteral("/記録 tool");
        QVERIFY(writeFile(script, RecorderScript, true));

        // The launched program inherits where we are and what we carry.
        QVERIFY(QDir::setCurrent(testenv::home().path()));
        qputenv("RUNBELL_TEST_MARK", "環境 ok");

        // Associations come only from this test: a private data home with
        // its desktop entries, and of the system's data folders only the
        // type database, so that no installed application answers.
        const QString dataHome = workPath(QStringLiteral("data"));
        const QString systemData = workPath(QStringLiteral("system-data"));
        QVERIFY(QDir().mkpath(dataHome + QStringLiteral("/applications")));
        QVERIFY(QDir().mkpath(systemData));
        QVERIFY(QFile::link(QStringLiteral("/usr/share/mime"), systemData + QStringLiteral("/mime")));
        qputenv("XDG_DATA_HOME", QFile::encodeName(dataHome));
        qputenv("XDG_DATA_DIRS", QFile::encodeName(systemData));
        qunsetenv("XDG_CURRENT_DESKTOP");

        // The viewer records into the test's home; the broken one's
        // interpreter does not exist; the missing one's program was removed.
        const QString viewer = workPath(QStringLiteral("viewer"));
        QVERIFY(writeFile(viewer, RecorderScript, true));
        const QString broken = workPath(QStringLiteral("broken viewer"));
        QVERIFY(writeFile(broken, "#!/no/such/interpreter\n", true));
        const QString apps = dataHome + QStringLiteral("/applications/");
        QVERIFY(writeFile(apps + QStringLiteral("runbell-test-viewer.desktop"),
                          desktopEntry(viewer, "text/plain;application/pdf;")));
        QVERIFY(writeFile(apps + QStringLiteral("runbell-test-missing.desktop"),
                          desktopEntry(workPath(QStringLiteral("uninstalled viewer")), "image/png;")));
        QVERIFY(writeFile(apps + QStringLiteral("runbell-test-broken.desktop"),
                          desktopEntry(broken, "image/gif;")));
        // Its wrapper's exec of the application fails, as the shell says.
        const QString failing = workPath(QStringLiteral("failing viewer"));
        QVERIFY(writeFile(failing, "#!/bin/sh\nexec /no/such/viewer \"$@\"\n", true));
        QVERIFY(writeFile(apps + QStringLiteral("runbell-test-failing.desktop"),
                          desktopEntry(failing, "image/bmp;")));
        // One killed by a signal at once, and a wrapper that finds a moment
        // in that it cannot execute its application (127, as the shell says),
        // well within the watch on its first moments.
        const QString killed = workPath(QStringLiteral("killed viewer"));
        QVERIFY(writeFile(killed, "#!/bin/sh\nkill -KILL $$\n", true));
        QVERIFY(writeFile(apps + QStringLiteral("runbell-test-killed.desktop"),
                          desktopEntry(killed, "image/tiff;")));
        const QString late = workPath(QStringLiteral("late failing viewer"));
        QVERIFY(writeFile(late, "#!/bin/sh\nsleep 0.15\nexit 127\n", true));
        QVERIFY(writeFile(apps + QStringLiteral("runbell-test-late.desktop"),
                          desktopEntry(late, "image/x-portable-pixmap;")));
        // One that runs on past the watch, and then ends well.
        const QString lasting = workPath(QStringLiteral("lasting viewer"));
        QVERIFY(writeFile(lasting, "#!/bin/sh\nsleep 0.6\n", true));
        QVERIFY(writeFile(apps + QStringLiteral("runbell-test-lasting.desktop"),
                          desktopEntry(lasting, "image/vnd.microsoft.icon;")));
        // A working folder that does not exist: GIO cannot start it there.
        QVERIFY(writeFile(apps + QStringLiteral("runbell-test-nowhere.desktop"),
                          desktopEntry(viewer, "image/jpeg;") + "Path="
                              + QFile::encodeName(workPath(QStringLiteral("no such folder"))) + "\n"));
        QVERIFY(writeFile(testenv::configHome() + QStringLiteral("/mimeapps.list"),
                          "[Default Applications]\n"
                          "text/plain=runbell-test-viewer.desktop\n"
                          "application/pdf=runbell-test-viewer.desktop\n"
                          "image/png=runbell-test-missing.desktop\n"
                          "image/gif=runbell-test-broken.desktop\n"
                          "image/bmp=runbell-test-failing.desktop\n"
                          "image/jpeg=runbell-test-nowhere.desktop\n"
                          "image/tiff=runbell-test-killed.desktop\n"
                          "image/vnd.microsoft.icon=runbell-test-lasting.desktop\n"
                          "image/x-portable-pixmap=runbell-test-late.desktop\n"
                          "application/x-desktop=runbell-test-viewer.desktop\n"
                          "application/json=runbell-test-state.desktop\n"));
        // The state recorder answers for one type, in a folder of its own.
        const QString stateViewer = dir + QStringLiteral("/state document/") + StateRecorderName;
        QVERIFY(QDir().mkpath(dir + QStringLiteral("/state document")));
        QVERIFY(QFile::link(QCoreApplication::applicationFilePath(), stateViewer));
        QVERIFY(writeFile(apps + QStringLiteral("runbell-test-state.desktop"),
                          desktopEntry(stateViewer, "application/json;")));
    }

    void init()
    {
        stuck.arm(QByteArray(QTest::currentTestFunction()) + '(' + QTest::currentDataTag() + ')', CaseLimit);
        useRecordsOfANewRow();
    }
    void cleanup() { stuck.disarm(); }

    void cleanupTestCase()
    {
        // Seconds after the refusals: nothing they refused started late.
        for (const QString &path : neverWritten)
            QVERIFY2(!QFile::exists(path), qPrintable(path));
    }

    // --- Option text into arguments ---------------------------------------

    void splitOptionText_data()
    {
        QTest::addColumn<QString>("options");
        QTest::addColumn<OptionalArgs>("arguments");

        QTest::newRow("empty") << "" << OptionalArgs(QStringList());
        QTest::newRow("blank") << " \t " << OptionalArgs(QStringList());
        QTest::newRow("both quotes group, empty quoted kept")
            << "-a \"b c\" 'd e' \"\" ''" << OptionalArgs(QStringList{"-a", "b c", "d e", "", ""});
        QTest::newRow("quotes inside the other kind")
            << "\"it's\" 'say \"hi\"'" << OptionalArgs(QStringList{"it's", "say \"hi\""});
        QTest::newRow("nothing expands")
            << "a;b | $(id) `id` * ~ $HOME"
            << OptionalArgs(QStringList{"a;b", "|", "$(id)", "`id`", "*", "~", "$HOME"});
        QTest::newRow("a leading # is no comment")
            << "#1 a#b \"#c\" # d" << OptionalArgs(QStringList{"#1", "a#b", "#c", "#", "d"});
        QTest::newRow("line break separates") << "a\nb" << OptionalArgs(QStringList{"a", "b"});
        QTest::newRow("backslash escapes outside quotes")
            << "C:\\tmp a\\ b 'x\\y'" << OptionalArgs(QStringList{"C:tmp", "a b", "x\\y"});
        QTest::newRow("backslash inside double quotes")
            << "\"C:\\tmp\" \"a\\\"b\" \"c\\\\d\" \"e\\$f\""
            << OptionalArgs(QStringList{"C:\\tmp", "a\"b", "c\\d", "e$f"});
        QTest::newRow("japanese") << "日本語 「引数」　全角"
                                  << OptionalArgs(QStringList{"日本語", "「引数」　全角"});
        QTest::newRow("unbalanced double quote") << "-a \"b" << OptionalArgs();
        QTest::newRow("unbalanced single quote") << "it's" << OptionalArgs();
        QTest::newRow("trailing backslash") << "a\\" << OptionalArgs();
        QTest::newRow("NUL character") << QStringLiteral("a") + QChar(0) + "b" << OptionalArgs();
    }

    void splitOptionText()
    {
        QFETCH(QString, options);
        QFETCH(OptionalArgs, arguments);
        QCOMPARE(SplitOptionText(options), arguments);
    }

    // --- A program receives its arguments literally -------------------------

    void programGetsArgumentsLiterally_data()
    {
        QTest::addColumn<QString>("options");
        QTest::addColumn<QStringList>("arguments");

        QTest::newRow("no option") << "" << QStringList();
        QTest::newRow("quotes and an empty argument")
            << "-a \"two words\" 'single quoted' \"\" last"
            << QStringList{"-a", "two words", "single quoted", "", "last"};
        QTest::newRow("shell syntax stays text")
            << "a;touch pwned | cat $(touch pwned) `touch pwned` * ~ > out"
            << QStringList{"a;touch", "pwned",  "|", "cat", "$(touch", "pwned)",
                           "`touch",  "pwned`", "*", "~",   ">",       "out"};
        QTest::newRow("quoted shell syntax") << "\"$(touch pwned); touch pwned ~\" '`id`'"
                                             << QStringList{"$(touch pwned); touch pwned ~", "`id`"};
        QTest::newRow("japanese") << "起動 \"全角　空白 入り\" 'ｶﾅ'"
                                  << QStringList{"起動", "全角　空白 入り", "ｶﾅ"};
    }

    void programGetsArgumentsLiterally()
    {
        QFETCH(QString, options);
        QFETCH(QStringList, arguments);
        // A trace of an earlier row must not hide or fake this one's.
        for (const char *name : {"/pwned", "/out"})
            QFile::remove(testenv::home().path() + QLatin1String(name));

        QVERIFY(startedQuietly(shellOpen(script, options, 7)));
        const std::optional<QStringList> fields = ReadRecord(record);
        QVERIFY2(fields, "the program did not run");
        QCOMPARE(fields->mid(2), arguments);
        QCOMPARE(fields->at(0), QDir::current().canonicalPath());
        QCOMPARE(fields->at(1), QStringLiteral("環境 ok"));
        QVERIFY(!QFile::exists(testenv::home().path() + QStringLiteral("/pwned")));
        QVERIFY(!QFile::exists(testenv::home().path() + QStringLiteral("/out")));
    }

    void programWithoutScriptLineNorBinaryIsADocument()
    {
        // The execute bit alone, as on a disk formatted for Windows: a text
        // file that a shell would run as a script opens in its viewer.
        const QString document = dir + QStringLiteral("/メモ 実行可.txt");
        QVERIFY(writeFile(document, "touch pwned\n", true));
        QVERIFY(startedQuietly(shellOpen(document, QStringLiteral("-x"), 0)));
        const std::optional<QStringList> fields = ReadRecord(viewerRecord, 10000);
        QVERIFY2(fields, "the associated application did not run");
        QCOMPARE(fields->mid(2), QStringList{document});
        QVERIFY(!QFile::exists(testenv::home().path() + QStringLiteral("/pwned")));
    }

    void issueLaunchHandsOverTheSchedule()
    {
        // This program stays a moment after recording, so that it is still
        // running when the test looks for its parent.
        const QString lingering = dir + QStringLiteral("/長く 残る tool");
        QVERIFY(writeFile(lingering, RecorderScript + "sleep 2\n", true));
        schedule.kidFILE = lingering;
        schedule.kidopt = QStringLiteral("--at '10:30' 予定");
        QVERIFY(startedQuietly(IssueLaunch(PrepareLaunch(schedule), 0)));
        const std::optional<QStringList> fields = ReadRecord(record);
        QVERIFY2(fields, "the program did not run");
        QCOMPARE(fields->mid(2), (QStringList{"--at", "10:30", "予定"}));
        // It ends two seconds after recording; by then it has been reaped.
        QTest::qWait(2500);
        QTRY_COMPARE_WITH_TIMEOUT(zombieChildCount(), 0, 3000);
    }

    // The launch worked out ahead of its moment: the plan is used for the
    // request it was made for; one made for another file or option text is
    // set aside and the schedule's own request is made.
    void plannedLaunchKeepsToItsRequest()
    {
        schedule.kidFILE = script;
        schedule.kidopt = QStringLiteral("planned 'two words'");
        QVERIFY(startedQuietly(IssueLaunch(PrepareLaunch(schedule, starterOfThisRun()), 0)));
        std::optional<QStringList> fields = ReadRecord(record);
        QVERIFY2(fields, "the planned program did not run");
        QCOMPARE(fields->mid(2), (QStringList{"planned", "two words"}));

        useRecordsOfANewRow();
        // Made for another option text, the plan is set aside where the
        // launch is fired: the schedule's own request is made.
        testenv::forgetLaunchClaims();
        PlanningShell shell;
        PreparedLaunch launch(schedule, shell);
        const QDateTime mark = QDateTime::currentDateTime();
        const QString planned = schedule.kidopt;
        schedule.kidopt = QStringLiteral("another");
        launch.prepare(mark);
        schedule.kidopt = planned;
        QVERIFY(startedQuietly(launch.fire(mark, 0)));
        fields = ReadRecord(record);
        QVERIFY2(fields, "the program did not run");
        QCOMPARE(fields->mid(2), (QStringList{"planned", "two words"}));
    }

    // What the desktop starts is decided by the plan: the launcher's entry
    // and the document's application are looked up ahead, and at the launch
    // moment only the start is left. Changed after the plan, they do not
    // count: a lookup at the moment would find nothing to start.
    void desktopStartIsDecidedByThePlan_data()
    {
        QTest::addColumn<bool>("launcher");
        QTest::newRow("launcher") << true;
        QTest::newRow("document") << false;
    }

    void desktopStartIsDecidedByThePlan()
    {
        QFETCH(bool, launcher);
        const QString folder = dir + QStringLiteral("/planned ") + QTest::currentDataTag();
        QVERIFY(QDir().mkpath(folder));
        QVERIFY(writeFile(folder + QStringLiteral("/recorder"), RecorderScript, true));
        const QByteArray entry = launcherEntry("\"" + QFile::encodeName(folder) + "/recorder\" planned");
        schedule.kidFILE = folder + (launcher ? QStringLiteral("/始める.desktop") : QStringLiteral("/メモ"));
        schedule.kidopt = QString();
        QVERIFY(writeFile(schedule.kidFILE, launcher ? entry : QByteArray("plain text\n"), launcher));
        const LaunchPlan plan = PrepareLaunch(schedule, starterOfThisRun());
        // Now a launcher whose program is gone; a picture whose application is.
        QVERIFY(writeFile(schedule.kidFILE,
                          launcher ? launcherEntry("/no/such/program") : QByteArray("\x89PNG\r\n\x1a\n", 8),
                          launcher));

        QVERIFY(startedQuietly(IssueLaunch(plan, 0)));
        const std::optional<QStringList> fields =
            ReadRecord(launcher ? recordIn(folder) : viewerRecord, 10000);
        QVERIFY2(fields, "the planned application did not run");
        QCOMPARE(fields->mid(2), launcher ? QStringList{"planned"} : QStringList{schedule.kidFILE});
    }

    // A file removed between the plan and the launch moment is told as
    // gone, not as a program that failed or a document without an
    // application, and nothing starts.
    void removedSinceThePlanIsNotFound_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::newRow("program") << "program";
        QTest::newRow("launcher") << "launcher";
        QTest::newRow("document") << "document";
    }

    void removedSinceThePlanIsNotFound()
    {
        QFETCH(QString, kind);
        const QString folder = dir + QStringLiteral("/removed ") + kind;
        QVERIFY(QDir().mkpath(folder));
        QVERIFY(writeFile(folder + QStringLiteral("/recorder"), RecorderScript, true));
        const QMap<QString, QString> names{
            {"program", "/消える tool"}, {"launcher", "/消える.desktop"}, {"document", "/消える.txt"}};
        schedule.kidFILE = folder + names[kind];
        schedule.kidopt = QString();
        QVERIFY(writeFile(schedule.kidFILE,
                          kind == "program" ? RecorderScript
                              : kind == "launcher"
                              ? launcherEntry("\"" + QFile::encodeName(folder) + "/recorder\"")
                              : QByteArray("text\n"),
                          kind != "document"));
        const LaunchPlan plan = PrepareLaunch(schedule, starterOfThisRun());
        QVERIFY(QFile::remove(schedule.kidFILE));

        const LaunchResult result = IssueLaunch(plan, 0);
        QVERIFY(!result.started);
        QCOMPARE(result.message,
                 QStringLiteral("「%1」を開けません。\nファイルが見つかりません。").arg(schedule.kidFILE));
        QTest::qWait(300);
        QVERIFY(!QFile::exists(recordIn(folder)));
        QVERIFY(!QFile::exists(viewerRecord));
        neverWritten << recordIn(folder) << viewerRecord;
    }

    // --- A document opens with its associated application ----------------

    void documentOpensWithItsApplication_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<bool>("executable");

        QTest::newRow("text") << "メモ 1.txt" << QByteArray("plain text\n") << false;
        QTest::newRow("pdf with the execute bit")
            << "報告.pdf" << QByteArray("%PDF-1.4\n%\xe2\xe3\xcf\xd3\n1 0 obj\n<<>>\nendobj\n") << true;
        QTest::newRow("script without the execute bit")
            << "手順.sh" << QByteArray("#!/bin/sh\ntouch pwned\n") << false;
    }

    void documentOpensWithItsApplication()
    {
        QFETCH(QString, name);
        QFETCH(QByteArray, content);
        QFETCH(bool, executable);
        const QString document = dir + QLatin1Char('/') + name;
        QVERIFY(writeFile(document, content, executable));

        QVERIFY(startedQuietly(shellOpen(document, QStringLiteral("-a ignored"), 0)));
        const std::optional<QStringList> fields = ReadRecord(viewerRecord, 10000);
        QVERIFY2(fields, "the associated application did not run");
        QCOMPARE(fields->mid(2), QStringList{document});  // the option text is not applied
        QVERIFY(!QFile::exists(testenv::home().path() + QStringLiteral("/pwned")));
        QTRY_COMPARE_WITH_TIMEOUT(zombieChildCount(), 0, 3000);
    }

    // --- What cannot be opened is reported once, and nothing starts --------

    void refusedFileIsReported_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("options");
        QTest::addColumn<QString>("reason");

        // A program whose name is a prefix of the files below, cut at a
        // space: it must never stand in for them.
        const QString prefix = dir + QStringLiteral("/a");
        QVERIFY(writeFile(prefix, RecorderScript, true));
        const QString folder = dir + QStringLiteral("/a dir");
        QVERIFY(QDir().mkpath(folder));
        const QString binary = dir + QStringLiteral("/データ.bin");
        QVERIFY(writeFile(binary, QByteArray("\x00\x01\x02\xfe\xff\x00\x10", 7)));
        // Types of their own, outside plain text, so that the viewer is no
        // fallback for them.
        const QString picture = dir + QStringLiteral("/写真.png");
        QVERIFY(writeFile(picture, QByteArray("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16)));
        const QString animation = dir + QStringLiteral("/動画.gif");
        QVERIFY(writeFile(animation, "GIF89a\x01\0\x01\0\0\0\0;"));
        const QString bitmap = dir + QStringLiteral("/画像.bmp");
        QVERIFY(writeFile(bitmap, QByteArray("BM\x3a\0\0\0\0\0\0\0\x36\0\0\0\x28\0", 16)));
        QFile elf(QStringLiteral("/bin/true"));
        QVERIFY(elf.open(QIODevice::ReadOnly));
        const QString plainElf = dir + QStringLiteral("/実行権なし");
        QVERIFY(writeFile(plainElf, elf.readAll(), false));
        const QString notFound = QStringLiteral("ファイルが見つかりません。");
        const QString tooLong = QStringLiteral("ファイル名が長すぎます。");
        const QString programFailed = QStringLiteral("プログラムを起動できませんでした。");
        const QString hugeOption = QStringLiteral("'%1'").arg(QString(200000, QLatin1Char('x')));
        const QString badFolder = dir + QStringLiteral("/作業場所なし.desktop");
        QVERIFY(writeFile(badFolder,
                          launcherEntry("\"" + QFile::encodeName(script) + "\"", "Path=/no/such/folder\n"),
                          true));
        const QString goneProgram = dir + QStringLiteral("/本体なし.desktop");
        QVERIFY(writeFile(goneProgram, launcherEntry("/no/such/program --x"), true));
        const QString launcher = dir + QStringLiteral("/起動 用.desktop");
        QVERIFY(writeFile(launcher, launcherEntry("\"" + QFile::encodeName(script) + "\""), true));
        // A working launcher, but larger than any desktop entry: reading it
        // whole would hold the launch up for as long as it takes.
        const QString hugeLauncher = dir + QStringLiteral("/巨大.desktop");
        QVERIFY(writeFile(hugeLauncher,
                          launcherEntry("\"" + QFile::encodeName(script) + "\"") + "# "
                              + QByteArray(1024 * 1024, 'x') + "\n",
                          true));

        QTest::newRow("removed, a prefix is a program") << prefix + " b/tool"
                                                        << "-a" << notFound;
        QTest::newRow("removed, empty option") << dir + "/消えた tool"
                                               << "" << notFound;
        QTest::newRow("a folder whose prefix is a program") << folder << ""
                                                            << "フォルダーは起動できません。";
        QTest::newRow("NUL in the path cuts to a program") << prefix + QChar(0) + "x"
                                                           << "" << notFound;
        QTest::newRow("empty path") << ""
                                    << "" << notFound;
        QTest::newRow("not a regular file") << "/dev/null"
                                            << ""
                                            << "通常のファイルではありません。";
        QTest::newRow("document with no application")
            << binary << ""
            << "このファイルを開くアプリケーションが関連付けられていません。";
        QTest::newRow("program without the execute bit")
            << plainElf << ""
            << "このファイルを開くアプリケーションが関連付けられていません。";
        // Its desktop entry names a program that is no longer installed:
        // for the desktop that is no association at all.
        QTest::newRow("associated application missing")
            << picture << ""
            << "このファイルを開くアプリケーションが関連付けられていません。";
        QTest::newRow("associated application cannot start")
            << animation << ""
            << "関連付けられたアプリケーションを起動できませんでした。";
        QTest::newRow("associated application's wrapper cannot execute it")
            << bitmap << ""
            << "関連付けられたアプリケーションを起動できませんでした。";
        // Death by a signal is no start either, and the watch lasts long
        // enough for a wrapper that gives up 0.15 s in.
        const QString tiff = dir + QStringLiteral("/図面.tif");
        QVERIFY(writeFile(tiff, QByteArray("II*\0\x08\0\0\0", 8)));
        QTest::newRow("associated application killed by a signal")
            << tiff << ""
            << "関連付けられたアプリケーションを起動できませんでした。";
        const QString pixmap = dir + QStringLiteral("/画素.ppm");
        QVERIFY(writeFile(pixmap, QByteArray("P6\n1 1\n255\n\0\0\0", 14)));
        QTest::newRow("associated application's wrapper gives up a moment in")
            << pixmap << ""
            << "関連付けられたアプリケーションを起動できませんでした。";
        QTest::newRow("unbalanced quote") << script << "-a \"b"
                                          << "起動オプションの引用符の対応が正しくありません。";
        QTest::newRow("trailing backslash") << script << "-a b\\"
                                            << "起動オプションが「\\」で終わっています。";
        QTest::newRow("relative path") << QStringLiteral("起動 テスト dir/a") << ""
                                       << "起動ファイルがフルパスで指定されていません。";
        QTest::newRow("a name over the limit")
            << dir + QLatin1Char('/') + QString(256, QLatin1Char('n')) << "" << tooLong;
        QTest::newRow("a path over the limit")
            << dir + QString(1400, QLatin1Char('/')).replace(QLatin1String("/"), QLatin1String("/..")) + "/a"
            << "" << tooLong;
        QTest::newRow("option text over the argument limit")
            << script << hugeOption << "起動オプションが長すぎます。";
        QTest::newRow("launcher, option text over the argument limit")
            << launcher << hugeOption << "起動オプションが長すぎます。";
        QTest::newRow("launcher, unbalanced quote") << launcher << "-a \"b"
                                                    << "起動オプションの引用符の対応が正しくありません。";
        QTest::newRow("launcher whose working folder is gone") << badFolder << "" << programFailed;
        QTest::newRow("launcher whose program is gone") << goneProgram << "" << programFailed;
        QTest::newRow("launcher larger than any entry") << hugeLauncher << "" << programFailed;
        QTest::newRow("NUL in the option text") << script << QStringLiteral("-a ") + QChar(0) + " \"b"
                                                << "起動オプションにNUL文字が含まれています。";
        const QString photo = dir + QStringLiteral("/写真.jpg");
        QVERIFY(writeFile(photo, QByteArray("\xff\xd8\xff\xe0\0\x10JFIF\0", 11)));
        QTest::newRow("associated application's folder missing")
            << photo << ""
            << "関連付けられたアプリケーションを起動できませんでした。";
    }

    void refusedFileIsReported()
    {
        QFETCH(QString, file);
        QFETCH(QString, options);
        QFETCH(QString, reason);

        const LaunchResult result = shellOpen(file, options, 42);
        QVERIFY(!result.started);
        QCOMPARE(result.message, QStringLiteral("「%1」を開けません。\n%2").arg(file, reason));
        QTest::qWait(300);
        QVERIFY(!QFile::exists(record));
        QVERIFY(!QFile::exists(viewerRecord));
        neverWritten << record << viewerRecord;
    }

    // An application started for a document is watched through its first
    // moments from the event loop: the request comes back at once, and the
    // application's failure is told after it.
    void launchDoesNotWaitForTheApplication()
    {
        const QString bitmap = dir + QStringLiteral("/待たない.bmp");
        QVERIFY(writeFile(bitmap, QByteArray("BM\x3a\0\0\0\0\0\0\0\x36\0\0\0\x28\0", 16)));
        const LaunchResult result = OpenPlanned(*PlanOpen(bitmap, QString(), starterOfThisRun()), 0);
        QVERIFY(result.started);
        QVERIFY(result.watch);
        QVERIFY(!result.watch->isSettled());
        const LaunchResult answer = answerOf(result);
        QVERIFY(!answer.started);
        QCOMPARE(
            answer.message,
            QStringLiteral("「%1」を開けません。\n関連付けられたアプリケーションを起動できませんでした。")
                .arg(bitmap));
    }

    // The watch answers once, whichever comes first, the application's end
    // or the watch's time, and the other changes nothing. Answered, it rests:
    // held on (as the window holds it until it closes), with the ended
    // application's notice still there to read, it keeps the event loop
    // no busier than an idle one.
    void watchAnswersOnceThenRests_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("content");
        QTest::newRow("the application ends at once") << "一瞬.txt" << QByteArray("plain text\n");
        QTest::newRow("the application ends after the watch") << "長め.ico" << QByteArray("\0\0\1\0\1\0", 6);
    }
    void watchAnswersOnceThenRests()
    {
        QFETCH(QString, name);
        QFETCH(QByteArray, content);
        const QString document = dir + QLatin1Char('/') + name;
        QVERIFY(writeFile(document, content));
        const LaunchResult result = OpenPlanned(*PlanOpen(document, QString(), starterOfThisRun()), 0);
        QVERIFY(result.started);
        QVERIFY(result.watch);
        QList<LaunchResult> answers;
        connect(result.watch.get(), &StartWatch::settled, this,
                [&answers](const LaunchResult &answer) { answers << answer; });
        // Past the watch's time and the end of either application.
        QEventLoop loop;
        QTimer::singleShot(1200, &loop, &QEventLoop::quit);
        loop.exec();
        QCOMPARE(answers.size(), 1);
        QVERIFY(answers[0].started);
        QCOMPARE(answers[0].message, QString());

        int wakes = 0;
        const QMetaObject::Connection counting =
            connect(QAbstractEventDispatcher::instance(), &QAbstractEventDispatcher::aboutToBlock, this,
                    [&wakes] { ++wakes; });
        QTimer::singleShot(300, &loop, &QEventLoop::quit);
        loop.exec();
        disconnect(counting);
        QVERIFY2(wakes < 100, qPrintable(QStringLiteral("%1 wakes of the event loop in 0.3 s").arg(wakes)));
        QCOMPARE(answers.size(), 1);
    }

    // Root reads every file; a copy of this test run as the user nobody
    // meets the permissions a user does.
    void unreadableFileIsReported_data()
    {
        QTest::addColumn<QString>("where");
        QTest::addRow("document") << "document";
        QTest::addRow("program") << "program";
        QTest::addRow("in a closed folder") << "closed";
    }

    void unreadableFileIsReported()
    {
        QFETCH(QString, where);
        const bool root = geteuid() == 0;
        if (root && QStandardPaths::findExecutable(QStringLiteral("setpriv")).isEmpty())
            QSKIP("running as root, and setpriv is missing: permissions cannot be made to count");

        // A folder everybody may enter, outside the private test home.
        QTemporaryDir open;
        QVERIFY(open.isValid());
        const auto everybody = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadGroup
            | QFile::ExeGroup | QFile::ReadOther | QFile::ExeOther;
        QVERIFY(QFile::setPermissions(open.path(), everybody));
        QString file = open.path() + QStringLiteral("/秘密.txt");
        if (where == QLatin1String("closed")) {
            QVERIFY(QDir().mkdir(open.path() + QStringLiteral("/closed")));
            QVERIFY(QFile::setPermissions(open.path() + QStringLiteral("/closed"),
                                          QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
            file = open.path() + QStringLiteral("/closed/秘密.txt");
        }
        const bool program = where == QLatin1String("program");
        QVERIFY(writeFile(file, program ? RecorderScript : QByteArray("secret\n")));
        // Anyone may run it; no one but its owner may read it.
        QVERIFY(QFile::setPermissions(
            file,
            QFile::WriteOwner
                | (program ? QFile::ExeOwner | QFile::ExeGroup | QFile::ExeOther : QFile::Permissions())));

        QProcess child;
        if (root) {
            child.setProgram(QStringLiteral("setpriv"));
            child.setArguments({QStringLiteral("--reuid=nobody"), QStringLiteral("--regid=nogroup"),
                                QStringLiteral("--clear-groups"), QStringLiteral("--"),
                                QCoreApplication::applicationFilePath(), ChildFlag, file,
                                starterOfThisRun()});
        } else {
            child.setProgram(QCoreApplication::applicationFilePath());
            child.setArguments({ChildFlag, file, starterOfThisRun()});
        }
        child.start();
        QVERIFY(child.waitForFinished(30000));
        QCOMPARE(child.exitStatus(), QProcess::NormalExit);
        QCOMPARE(child.exitCode(), 0);
        const QString out = QString::fromUtf8(child.readAllStandardOutput());
        QCOMPARE(out,
                 QStringLiteral("refused\n「%1」を開けません。\nアクセスが許可されていません。").arg(file));
        QTest::qWait(300);
        QVERIFY(!QFile::exists(open.path() + QLatin1Char('/') + qEnvironmentVariable("RUNBELL_TEST_RECORD")));
    }

    // --- A launcher the user marked executable starts its application ------

    void launcherStartsItsApplication_data()
    {
        QTest::addColumn<QString>("options");
        QTest::addColumn<QStringList>("arguments");

        const QStringList own{"--from-entry", "記録 済"};
        QTest::newRow("no option text") << "" << own;
        // Each character special in an Exec line, and an empty argument.
        QTest::newRow("option text after the entry's own")
            << "-a \"b c\" '#x' 100% '$HOME' 'q\"t' 'back\\\\slash' 'a`b' \"\""
            << own + QStringList{"-a", "b c", "#x", "100%", "$HOME", "q\"t", "back\\\\slash", "a`b", ""};
    }

    void launcherStartsItsApplication()
    {
        QFETCH(QString, options);
        QFETCH(QStringList, arguments);
        const QString folder = dir + QStringLiteral("/launcher ") + QTest::currentDataTag();
        QVERIFY(QDir().mkpath(folder));
        QVERIFY(writeFile(folder + QStringLiteral("/recorder"), RecorderScript, true));
        const QString launcher = folder + QStringLiteral("/始める.desktop");
        QVERIFY(writeFile(
            launcher,
            launcherEntry("\"" + QFile::encodeName(folder) + "/recorder\" --from-entry \"記録 済\" %U"),
            true));

        QVERIFY(startedQuietly(shellOpen(launcher, options, 0)));
        const std::optional<QStringList> fields = ReadRecord(recordIn(folder), 10000);
        QVERIFY2(fields, "the launcher's application did not run");
        QCOMPARE(fields->mid(2), arguments);
    }

    // The start is judged by the exec, as the desktop judges it: a wrapper
    // that starts its program and ends with a failure of its own has
    // started it. Only a wrapper that could not execute its program, or a
    // process killed at once, is told as a failure.
    void launcherWrapperIsJudgedByItsExec_data()
    {
        QTest::addColumn<QByteArray>("wrapper");  // after "#!/bin/sh\n"
        QTest::addColumn<bool>("started");
        QTest::newRow("program started, wrapper exits 1")
            << QByteArray("\"$(dirname \"$0\")/recorder\" \"$@\" &\nexit 1\n") << true;
        QTest::newRow("program started, wrapper exits 2 at once")
            << QByteArray("\"$(dirname \"$0\")/recorder\" \"$@\" &\nexit 2\n") << true;
        QTest::newRow("wrapper cannot find its program") << QByteArray("exec /no/such/program\n") << false;
        QTest::newRow("wrapper's program not executable")
            << QByteArray("exec \"$(dirname \"$0\")/plain\"\n") << false;
        QTest::newRow("killed at once") << QByteArray("kill -SEGV $$\n") << false;
    }
    void launcherWrapperIsJudgedByItsExec()
    {
        QFETCH(QByteArray, wrapper);
        QFETCH(bool, started);
        const QString folder = dir + QStringLiteral("/wrapper ") + QTest::currentDataTag();
        QVERIFY(QDir().mkpath(folder));
        QVERIFY(writeFile(folder + QStringLiteral("/recorder"), RecorderScript, true));
        QVERIFY(writeFile(folder + QStringLiteral("/plain"), "not a program\n", false));
        QVERIFY(writeFile(folder + QStringLiteral("/wrapper"), "#!/bin/sh\n" + wrapper, true));
        const QString launcher = folder + QStringLiteral("/包む.desktop");
        QVERIFY(
            writeFile(launcher, launcherEntry("\"" + QFile::encodeName(folder) + "/wrapper\" --x"), true));

        const LaunchResult answer =
            answerOf(OpenPlanned(*PlanOpen(launcher, QString(), starterOfThisRun()), 0));
        QCOMPARE(answer.started, started);
        if (started) {
            QCOMPARE(answer.message, QString());
            const std::optional<QStringList> fields = ReadRecord(recordIn(folder), 10000);
            QVERIFY2(fields, "the wrapper's program did not run");
            QCOMPARE(fields->mid(2), QStringList{QStringLiteral("--x")});
        } else {
            QCOMPARE(
                answer.message,
                QStringLiteral("「%1」を開けません。\nプログラムを起動できませんでした。").arg(launcher));
        }
    }

    // The Exec line's other field codes are filled in as the desktop fills
    // them: the icon, the name, the entry's own path, a "%"; the old codes
    // are dropped.
    void launcherFieldCodesAsTheDesktopFillsThem()
    {
        const QString folder = dir + QStringLiteral("/launcher codes");
        QVERIFY(QDir().mkpath(folder));
        QVERIFY(writeFile(folder + QStringLiteral("/recorder"), RecorderScript, true));
        const QString launcher = folder + QStringLiteral("/始める.desktop");
        QVERIFY(writeFile(launcher,
                          launcherEntry("\"" + QFile::encodeName(folder) + "/recorder\" %k %c %i 100%% %d %m",
                                        "Icon=runbell test\n"),
                          true));

        QVERIFY(startedQuietly(shellOpen(launcher, QString(), 0)));
        const std::optional<QStringList> fields = ReadRecord(recordIn(folder), 10000);
        QVERIFY2(fields, "the launcher's application did not run");
        QCOMPARE(fields->mid(2), (QStringList{launcher, "Launcher", "--icon", "runbell test", "100%"}));
    }

    void launcherWithoutTheExecuteBitIsADocument()
    {
        const QString folder = dir + QStringLiteral("/plain launcher");
        QVERIFY(QDir().mkpath(folder));
        QVERIFY(writeFile(folder + QStringLiteral("/recorder"), RecorderScript, true));
        const QString launcher = folder + QStringLiteral("/始める.desktop");
        QVERIFY(writeFile(launcher, launcherEntry("\"" + QFile::encodeName(folder) + "/recorder\"")));

        QVERIFY(startedQuietly(shellOpen(launcher, QStringLiteral("-a"), 0)));
        const std::optional<QStringList> fields = ReadRecord(viewerRecord, 10000);
        QVERIFY2(fields, "the document's application did not run");
        QCOMPARE(fields->mid(2), QStringList{launcher});
        QVERIFY(!QFile::exists(recordIn(folder)));
    }

    // --- The path as stored, exactly -----------------------------------------

    // "link/../tool" is the tool beside the folder the link leads to, not the
    // one beside the link: a cleaned path would start the wrong program.
    void pathWithALinkAndDotDotIsTheKernels_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("program");
        QTest::newRow("program") << "tool" << true;
        QTest::newRow("document") << "メモ.txt" << false;
    }

    void pathWithALinkAndDotDotIsTheKernels()
    {
        QFETCH(QString, name);
        QFETCH(bool, program);
        const QString folder = dir + QStringLiteral("/dotdot ") + QTest::currentDataTag()
            + (starterOfThisRun().isEmpty() ? QString() : QStringLiteral(" ready"));
        QVERIFY(QDir().mkpath(folder + QStringLiteral("/real/sub")));
        QVERIFY(QFile::link(QStringLiteral("real/sub"), folder + QStringLiteral("/link")));
        for (const QString &place : {folder, folder + QStringLiteral("/real")})
            QVERIFY(writeFile(place + QLatin1Char('/') + name, program ? RecorderScript : "text\n", program));

        QVERIFY(startedQuietly(shellOpen(folder + QStringLiteral("/link/../") + name, QString(), 0)));
        if (program) {
            QVERIFY2(ReadRecord(recordIn(folder + QStringLiteral("/real"))), "the kernel's file did not run");
            QVERIFY(!QFile::exists(recordIn(folder)));
        } else {
            const std::optional<QStringList> fields = ReadRecord(viewerRecord, 10000);
            QVERIFY2(fields, "the document's application did not run");
            QCOMPARE(fields->mid(2), QStringList{folder + QStringLiteral("/real/") + name});
        }
    }

    // A name that is not UTF-8 reads with U+FFFD in place of its bad byte; a
    // file really named so must not stand in for it.
    void nameNotInUtf8NamesNoFile_data()
    {
        QTest::addColumn<QByteArray>("beside");  // a second file in the folder, if any
        QTest::addColumn<bool>("exact");
        QTest::newRow("only a name not in UTF-8") << QByteArray("tool\xff") << false;
        QTest::newRow("only the real U+FFFD name") << QByteArray() << true;
        QTest::newRow("both") << QByteArray("tool\xfe") << false;
    }

    void nameNotInUtf8NamesNoFile()
    {
        QFETCH(QByteArray, beside);
        QFETCH(bool, exact);
        const QString folder = dir + QStringLiteral("/bytes ") + QTest::currentDataTag();
        QVERIFY(QDir().mkpath(folder));
        const QByteArray bytes = QFile::encodeName(folder) + '/';
        if (!beside.isEmpty())
            QVERIFY(writeRawName(bytes + beside, RecorderScript, true));
        const QString shown = folder + QStringLiteral("/tool") + QChar(0xFFFD);
        if (beside != "tool\xff")
            QVERIFY(writeFile(shown, RecorderScript, true));  // "tool" and U+FFFD in UTF-8

        QCOMPARE(IsExactFileName(shown), exact);
        const LaunchResult result = shellOpen(shown, QString(), 0);
        QCOMPARE(result.started, exact);
        if (exact) {
            QVERIFY(ReadRecord(recordIn(folder)));
            return;
        }
        QVERIFY(result.message.endsWith(
            QStringLiteral("ファイル名の文字コードがUTF-8ではないため、どのファイルか特定できません。")));
        QTest::qWait(300);
        QVERIFY(!QFile::exists(recordIn(folder)));
    }

    void textWithNoExactFormIsNoFileName()
    {
        QVERIFY(IsExactFileName(dir + QStringLiteral("/記録 tool")));
        QVERIFY(!IsExactFileName(dir + QStringLiteral("/a") + QChar(0xD800) + QStringLiteral("b")));
    }

    // --- The start made ready ahead ----------------------------------------

    void droppedPlanStartsNothing()
    {
        const QString starter = starterOfThisRun();
        if (starter.isEmpty())
            QSKIP("nothing is made ready without the starter");
        std::shared_ptr<const OpenPlan> plan = PlanOpen(script, QStringLiteral("-a"), starter);
        QVERIFY(waitForOneStarterOf(script));
        plan.reset();  // as when the launch is given up, or RUNBELL ends
        QVERIFY(QTest::qWaitFor([&] { return startersOf(script).isEmpty(); }, 5000));
        QTest::qWait(300);
        QVERIFY(!QFile::exists(record));
        QCOMPARE(zombieChildCount(), 0);
    }

    void starterGoneBeforeTheLaunchStillStarts()
    {
        const QString starter = starterOfThisRun();
        if (starter.isEmpty())
            QSKIP("nothing is made ready without the starter");
        const std::shared_ptr<const OpenPlan> plan = PlanOpen(script, QStringLiteral("-a"), starter);
        QVERIFY(waitForOneStarterOf(script));
        const QList<int> waiting = startersOf(script);
        QCOMPARE(::kill(waiting.first(), SIGKILL), 0);
        QVERIFY(QTest::qWaitFor([&] { return startersOf(script).isEmpty(); }, 5000));
        QVERIFY(startedQuietly(OpenPlanned(*plan, 0)));
        const std::optional<QStringList> fields = ReadRecord(record);
        QVERIFY2(fields, "nothing ran");
        QCOMPARE(fields->mid(2), QStringList{QStringLiteral("-a")});
    }

    // A starter that cannot be started (here a file without the execute
    // bit) costs no descriptor: both ends of its channel are closed, each
    // once, and the launch starts the program itself.
    void starterThatCannotStartLeavesNoDescriptor_data()
    {
        QTest::addColumn<QString>("file");
        const QString launcher = dir + QStringLiteral("/起動 用 2.desktop");
        QVERIFY(writeFile(launcher, launcherEntry("\"" + QFile::encodeName(script) + "\""), true));
        const QString document = dir + QStringLiteral("/メモ 2.txt");
        QVERIFY(writeFile(document, "plain text\n"));
        QTest::newRow("program") << script;
        QTest::newRow("launcher") << launcher;
        QTest::newRow("document") << document;
    }
    void starterThatCannotStartLeavesNoDescriptor()
    {
        QFETCH(QString, file);
        if (starterOfThisRun().isEmpty())
            QSKIP("nothing is made ready without the starter");
        const QString starter = workPath(QStringLiteral("starter without the execute bit"));
        QVERIFY(writeFile(starter, "#!/bin/sh\n", false));
        // The first plan may open what GIO keeps for later.
        PlanOpen(file, QStringLiteral("-a"), starter).reset();
        const int before = openDescriptorCount();
        std::shared_ptr<const OpenPlan> plan = PlanOpen(file, QStringLiteral("-a"), starter);
        QCOMPARE(openDescriptorCount(), before);
        plan.reset();
        QCOMPARE(openDescriptorCount(), before);
        QVERIFY(startedQuietly(shellOpen(file, QStringLiteral("-a"), 0, starter)));
    }

    // A starter stopped by another process (SIGSTOP, a freezer) holds
    // nothing up: the launch does not wait for it, starts the program
    // itself and ends the stuck starter. Should the launch wait for the
    // starter after all, the rescue continues it after 20 s, and the
    // launch is found to have waited for it.
    void stoppedStarterHoldsNothingUp_data()
    {
        QTest::addColumn<bool>("dropped");
        QTest::newRow("launched") << false;
        QTest::newRow("dropped unused, as by a copy that stands back") << true;
    }
    void stoppedStarterHoldsNothingUp()
    {
        QFETCH(bool, dropped);
        const QString starter = starterOfThisRun();
        if (starter.isEmpty())
            QSKIP("nothing is made ready without the starter");
        std::shared_ptr<const OpenPlan> plan = PlanOpen(script, QStringLiteral("-a"), starter);
        QVERIFY(waitForOneStarterOf(script));
        const int stuck = startersOf(script).first();
        QCOMPARE(::kill(stuck, SIGSTOP), 0);
        std::atomic<bool> rescued{false};
        std::atomic<bool> done{false};
        std::thread rescue([&] {
            for (int i = 0; i < 2000 && !done && !dropped; ++i)
                QThread::msleep(10);
            if (!done && !dropped) {
                rescued = true;
                ::kill(stuck, SIGCONT);
            }
        });
        LaunchResult result;
        if (dropped)
            plan.reset();
        else
            result = OpenPlanned(*plan, 0);
        done = true;
        rescue.join();
        const auto cleanUp = qScopeGuard([stuck] { ::kill(stuck, SIGKILL); });
        QVERIFY2(!rescued, "the launch waited for the stopped starter");
        if (!dropped) {
            QVERIFY(startedQuietly(result));
            const std::optional<QStringList> fields = ReadRecord(record);
            QVERIFY2(fields, "nothing ran");
            QCOMPARE(fields->mid(2), QStringList{QStringLiteral("-a")});
        }
        // Ended, not left stopped behind.
        QVERIFY(QTest::qWaitFor([&] { return startersOf(script).isEmpty(); }, 5000));
        QVERIFY(QTest::qWaitFor([&] { return zombieChildCount() == 0; }, 5000));
        if (dropped) {
            QTest::qWait(300);
            QVERIFY(!QFile::exists(record));
        }
    }

    void starterIsFoundWhereItIsInstalled_data()
    {
        QTest::addColumn<QString>("installedAt");  // below a fresh folder's "bin"
        QTest::addColumn<bool>("found");
        QTest::newRow("beside the program") << "bin/runbell-starter" << true;
        QTest::newRow("in the package's libexec") << "libexec/runbell/runbell-starter" << true;
        QTest::newRow("elsewhere") << "lib/runbell-starter" << false;
    }

    void starterIsFoundWhereItIsInstalled()
    {
        QFETCH(QString, installedAt);
        QFETCH(bool, found);
        QTemporaryDir root;
        QVERIFY(root.isValid());
        const QString path = root.path() + QLatin1Char('/') + installedAt;
        QVERIFY(QDir().mkpath(root.path() + QStringLiteral("/bin")));
        QVERIFY(QDir().mkpath(QFileInfo(path).path()));
        QVERIFY(writeFile(path, "#!/bin/sh\n", true));
        const QString bin = root.path() + QStringLiteral("/bin");
        QCOMPARE(QFileInfo(LaunchStarterOf(bin)).canonicalFilePath(),
                 found ? QFileInfo(path).canonicalFilePath() : QString());
        // A folder named relative to wherever RUNBELL is now names no program.
        QVERIFY(QDir::setCurrent(root.path()));
        QCOMPARE(LaunchStarterOf(QStringLiteral("bin")), QString());
        QVERIFY(QDir::setCurrent(testenv::home().path()));
    }

    // --- What a started process gets from RUNBELL ----------------------------

    void startedProcessGetsAFreshState_data()
    {
        QTest::addColumn<QString>("file");
        const QString program = dir + QStringLiteral("/state program");
        QVERIFY(QDir().mkpath(program));
        QVERIFY(QFile::link(QCoreApplication::applicationFilePath(),
                            program + QLatin1Char('/') + StateRecorderName));
        const QString launcher = dir + QStringLiteral("/state launcher");
        QVERIFY(QDir().mkpath(launcher));
        QVERIFY(QFile::link(QCoreApplication::applicationFilePath(),
                            launcher + QLatin1Char('/') + StateRecorderName));
        QVERIFY(writeFile(launcher + QStringLiteral("/始める.desktop"),
                          launcherEntry("\"" + QFile::encodeName(launcher) + "/" + StateRecorderName + "\""),
                          true));
        const QString document = dir + QStringLiteral("/state document");
        QVERIFY(writeFile(document + QStringLiteral("/data.json"), "{}\n"));
        // A launcher to be run in a terminal is started by GIO itself, with
        // the terminal found on PATH: here the recorder, as the only one.
        const QString terminal = dir + QStringLiteral("/state terminal");
        QVERIFY(QDir().mkpath(terminal));
        QVERIFY(
            QFile::link(QCoreApplication::applicationFilePath(), terminal + QLatin1Char('/') + TerminalName));
        QVERIFY(writeFile(terminal + QStringLiteral("/端末.desktop"),
                          launcherEntry("/bin/true", "Terminal=true\n"), true));

        QTest::addColumn<QString>("path");  // PATH for RUNBELL; empty: as it is
        QTest::newRow("program") << program + QLatin1Char('/') + StateRecorderName << QString();
        QTest::newRow("launcher") << launcher + QStringLiteral("/始める.desktop") << QString();
        QTest::newRow("document") << document + QStringLiteral("/data.json") << QString();
        QTest::newRow("launcher in a terminal, through GIO")
            << terminal + QStringLiteral("/端末.desktop") << terminal;
    }

    void startedProcessGetsAFreshState()
    {
        QFETCH(QString, file);
        QFETCH(QString, path);
        const QString record = QFileInfo(file).path() + QStringLiteral("/record");
        QFile::remove(record);
        QProcess child;
        if (!path.isEmpty()) {
            QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
            environment.insert(QStringLiteral("PATH"), path);
            child.setProcessEnvironment(environment);
        }
        child.start(QCoreApplication::applicationFilePath(), {LostStateFlag, file, starterOfThisRun()});
        QVERIFY(child.waitForFinished(30000));
        QCOMPARE(child.exitCode(), 0);
        QCOMPARE(QString::fromUtf8(child.readAllStandardOutput()), QStringLiteral("opened\n"));
        const std::optional<QStringList> fields = ReadRecord(record, 10000);
        QVERIFY2(fields, "nothing ran");
        QCOMPARE(fields->at(0), QStringLiteral("/dev/null /dev/null /dev/null"));
        // Signals 32 and 33 are the C library's own: it cannot set them from
        // a program, sets them itself where it needs them, and a test runner
        // may hand them down ignored.
        const quint64 libraryOwn = quint64(3) << 31;
        for (const QString &line : fields->at(1).split(QLatin1Char('\n'))) {
            const quint64 mask = line.section(QLatin1Char(' '), 1).toULongLong(nullptr, 16);
            QVERIFY2((mask & ~libraryOwn) == 0, qPrintable(line));
        }
        QCOMPARE(fields->at(1).count(QLatin1String("Sig")), 2);
        // Closing the terminal RUNBELL was started from must not take it down.
        QCOMPARE(fields->at(2), QStringLiteral("own session"));
        QCOMPARE(fields->at(3), QString());  // no descriptor beyond 0 to 2
    }
};

int main(int argc, char **argv)
{
    if (QByteArray(argv[0]).endsWith(QByteArray("/") + StateRecorderName)
        || QByteArray(argv[0]).endsWith(QByteArray("/") + TerminalName))
        return RecordStartedState(argv[0]);
    if (argc > 3 && qstrcmp(argv[1], LostStateFlag) == 0) {
        QCoreApplication app(argc, argv);
        return RunLostStateChild(QString::fromLocal8Bit(argv[2]), QString::fromLocal8Bit(argv[3]));
    }
    if (argc > 3 && qstrcmp(argv[1], ChildFlag) == 0) {
        QCoreApplication app(argc, argv);
        return RunChild(QString::fromLocal8Bit(argv[2]), QString::fromLocal8Bit(argv[3]));
    }
    testenv::prepare();
    QCoreApplication app(argc, argv);
    ShellTest tc;
    return QTest::qExec(&tc, argc, argv);
}
#include "tst_shell.moc"
