// The shell request on this host, for real: a recording script stands in for
// the launched program, a recording desktop entry for a document's
// application, and a recording xdg-open proves that a refused file starts
// nothing.

#include "testmain.h"

#include <unistd.h>

#include "schedule/launch.h"
#include "schedule/shell.h"

using OptionalArgs = std::optional<QStringList>;
Q_DECLARE_METATYPE(OptionalArgs)

namespace {

// A folder name that a careless quoting or encoding step would break.
const QString FolderName = QStringLiteral("起動 テスト dir");

bool writeFile(const QString &path, const QByteArray &content, bool executable = false)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(content) != content.size())
        return false;
    file.close();
    if (executable)
        file.setPermissions(file.permissions() | QFile::ExeOwner | QFile::ExeUser);
    return true;
}

// The script writes its working folder, one inherited variable and each
// argument NUL-separated, then renames the record into place so that a
// reader never sees half of it.
const QByteArray RecorderScript =
    "#!/bin/sh\n"
    "record=\"$(dirname \"$0\")/record\"\n"
    "printf '%s\\0' \"$(pwd -P)\" \"$RUNBELL_TEST_MARK\" \"$@\" > \"$record.part\"\n"
    "mv \"$record.part\" \"$record\"\n";

std::optional<QStringList> readRecord(const QString &path, int timeoutMs = 5000)
{
    if (!QTest::qWaitFor([&] { return QFile::exists(path); }, timeoutMs))
        return std::nullopt;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    QList<QByteArray> parts = file.readAll().split('\0');
    parts.removeLast();  // after the last separator
    QStringList fields;
    for (const QByteArray &part : parts)
        fields << QString::fromUtf8(part);
    return fields;
}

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

}  // namespace

class ShellTest : public QObject {
    Q_OBJECT

    LaunchScheduleRecord schedule;  // the schedule each launch hands over
    QString dir;          // the folder with spaces and Japanese in its name
    QString script;       // an executable recorder whose name holds a space
    QString record;       // what the recorder writes
    QString xdgRecord;    // what a stand-in xdg-open writes, when installed
    QList<QPair<WindowHandle, QString>> reports;

    QString workPath(const QString &name) const { return testenv::home().path() + QLatin1Char('/') + name; }

    void clearRecords()
    {
        QFile::remove(record);
        QFile::remove(xdgRecord);
        reports.clear();
    }

private slots:
    void initTestCase()
    {
        dir = workPath(FolderName);
        QVERIFY(QDir().mkpath(dir));
        script = dir + QStringLiteral("/記録 tool");
        record = dir + QStringLiteral("/record");
        xdgRecord = workPath(QStringLiteral("xdg-open-record"));
        QVERIFY(writeFile(script, RecorderScript, true));

        // The launched program inherits where we are and what we carry.
        QVERIFY(QDir::setCurrent(testenv::home().path()));
        qputenv("RUNBELL_TEST_MARK", "環境 ok");

        // Associations come only from this test: a private data home with one
        // desktop entry for plain text, and no system data folders.
        const QString dataHome = workPath(QStringLiteral("data"));
        QVERIFY(QDir().mkpath(dataHome + QStringLiteral("/applications")));
        QVERIFY(QDir().mkpath(workPath(QStringLiteral("no-system-data"))));
        qputenv("XDG_DATA_HOME", QFile::encodeName(dataHome));
        qputenv("XDG_DATA_DIRS", QFile::encodeName(workPath(QStringLiteral("no-system-data"))));
        qunsetenv("XDG_CURRENT_DESKTOP");
        // xdg-open consults the associations only when it sees a display.
        if (qEnvironmentVariableIsEmpty("DISPLAY") && qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY"))
            qputenv("DISPLAY", ":987");

        const QString viewer = workPath(QStringLiteral("viewer"));
        QVERIFY(writeFile(viewer, RecorderScript, true));
        QVERIFY(writeFile(dataHome + QStringLiteral("/applications/runbell-test-viewer.desktop"),
                          "[Desktop Entry]\nType=Application\nName=Test viewer\n"
                          "Exec=" + QFile::encodeName(viewer) + " %f\nMimeType=text/plain;\n"));
        QVERIFY(writeFile(testenv::configHome() + QStringLiteral("/mimeapps.list"),
                          "[Default Applications]\ntext/plain=runbell-test-viewer.desktop\n"));

        SetShellReporter([this](WindowHandle owner, const QString &message) {
            reports.append({owner, message});
        });
    }

    void init() { clearRecords(); }

    void cleanupTestCase()
    {
        SetShellReporter({});
        SetShellOpener({});
    }

    // --- Cutting the command text -----------------------------------------

    void splitCommandText_data()
    {
        QTest::addColumn<QString>("command");
        QTest::addColumn<bool>("found");
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("options");

        const QString d = workPath(QStringLiteral("split/my dir"));
        QVERIFY(QDir().mkpath(d + QStringLiteral("/folder x")));
        QVERIFY(writeFile(d + QStringLiteral("/tool"), ""));
        QVERIFY(writeFile(d + QStringLiteral("/tool x"), ""));

        QTest::newRow("longest file wins over a shorter one")
            << d + "/tool x -a" << true << d + "/tool x" << "-a";
        QTest::newRow("shorter file when the longer is not there")
            << d + "/tool y -a" << true << d + "/tool" << "y -a";
        QTest::newRow("empty option leaves a trailing space")
            << d + "/tool x " << true << d + "/tool x" << "";
        QTest::newRow("option spaces are kept exactly")
            << d + "/tool x   a  \"b  c\" " << true << d + "/tool x" << "  a  \"b  c\" ";
        QTest::newRow("path with a trailing space of its own")
            << d + "/tool x  " << true << d + "/tool x" << " ";
        QTest::newRow("no existing prefix") << d + "/gone -a" << false << "" << "";
        QTest::newRow("a folder is no file") << d + "/folder x -a" << false << "" << "";
        QTest::newRow("no space, no cut") << d + "/tool" << false << "" << "";
        QTest::newRow("empty") << "" << false << "" << "";
        QTest::newRow("only a space") << " " << false << "" << "";
    }

    void splitCommandText()
    {
        QFETCH(QString, command);
        QFETCH(bool, found);
        QFETCH(QString, path);
        QFETCH(QString, options);

        const std::optional<ShellTarget> target = SplitCommandText(command);
        QCOMPARE(target.has_value(), found);
        if (found) {
            QCOMPARE(target->path, path);
            QCOMPARE(target->options, options);
        }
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

        QTest::newRow("no option (trailing space)") << "" << QStringList();
        QTest::newRow("quotes and an empty argument")
            << "-a \"two words\" 'single quoted' \"\" last"
            << QStringList{"-a", "two words", "single quoted", "", "last"};
        QTest::newRow("shell syntax stays text")
            << "a;touch pwned | cat $(touch pwned) `touch pwned` * ~ > out"
            << QStringList{"a;touch", "pwned", "|", "cat", "$(touch", "pwned)", "`touch",
                           "pwned`", "*", "~", ">", "out"};
        QTest::newRow("quoted shell syntax")
            << "\"$(touch pwned); touch pwned ~\" '`id`'"
            << QStringList{"$(touch pwned); touch pwned ~", "`id`"};
        QTest::newRow("japanese") << "起動 \"全角　空白 入り\" 'ｶﾅ'"
                                  << QStringList{"起動", "全角　空白 入り", "ｶﾅ"};
    }

    void programGetsArgumentsLiterally()
    {
        QFETCH(QString, options);
        QFETCH(QStringList, arguments);

        QVERIFY(ShellOpen(script + QLatin1Char(' ') + options, 7));
        const std::optional<QStringList> fields = readRecord(record);
        QVERIFY2(fields, "the program did not run");
        QCOMPARE(fields->mid(2), arguments);
        QCOMPARE(fields->at(0), QDir::current().canonicalPath());
        QCOMPARE(fields->at(1), QStringLiteral("環境 ok"));
        QVERIFY(reports.isEmpty());
        QVERIFY(!QFile::exists(testenv::home().path() + QStringLiteral("/pwned")));
        QVERIFY(!QFile::exists(testenv::home().path() + QStringLiteral("/out")));
    }

    void issueLaunchHandsOverTheSchedule()
    {
        // This program stays a moment after recording, so that it is still
        // running when the test looks for its parent.
        const QString lingering = dir + QStringLiteral("/長く 残る tool");
        QVERIFY(writeFile(lingering, RecorderScript + "sleep 2\n", true));
        schedule.kidFILE = lingering;
        schedule.kidopt = QStringLiteral("--at '10:30' 予定");
        IssueLaunch(schedule, 0);
        const std::optional<QStringList> fields = readRecord(record);
        QVERIFY2(fields, "the program did not run");
        QCOMPARE(fields->mid(2), (QStringList{"--at", "10:30", "予定"}));
        // It ends two seconds after recording; by then it has been reaped.
        QTest::qWait(2500);
        QTRY_COMPARE_WITH_TIMEOUT(zombieChildCount(), 0, 3000);
    }

    // --- A document opens with its associated application ----------------

    void documentOpensWithItsApplication()
    {
        const QString document = dir + QStringLiteral("/メモ 1.txt");
        QVERIFY(writeFile(document, "plain text\n"));
        const QString viewerRecord = workPath(QStringLiteral("record"));
        QFile::remove(viewerRecord);

        QVERIFY(ShellOpen(document + QStringLiteral(" -a ignored"), 0));
        const std::optional<QStringList> fields = readRecord(viewerRecord, 10000);
        QVERIFY2(fields, "the associated application did not run");
        QCOMPARE(fields->mid(2), QStringList{document});  // the option text is not applied
        QVERIFY(reports.isEmpty());
    }

    // --- What cannot be opened is reported once, and nothing starts --------

    void refusedFileIsReported_data()
    {
        QTest::addColumn<QString>("command");
        QTest::addColumn<QString>("named");
        QTest::addColumn<QString>("reason");

        const QString folder = dir + QStringLiteral("/フォルダー x");
        QVERIFY(QDir().mkpath(folder));
        const QString binary = dir + QStringLiteral("/データ.bin");
        QVERIFY(writeFile(binary, QByteArray("\x00\x01\x02\xfe\xff\x00\x10", 7)));

        QTest::newRow("missing file")
            << dir + "/消えた tool -a" << dir + "/消えた tool -a" << "ファイルが見つかりません。";
        QTest::newRow("missing file, empty option")
            << dir + "/消えた tool " << dir + "/消えた tool" << "ファイルが見つかりません。";
        QTest::newRow("folder") << folder + " " << folder << "フォルダーは起動できません。";
        QTest::newRow("document with no application")
            << binary + " " << binary << "このファイルを開くアプリケーションが関連付けられていません。";
        QTest::newRow("unbalanced quote")
            << script + " -a \"b" << script << "オプションの引用符の対応が正しくありません。";
    }

    void refusedFileIsReported()
    {
        QFETCH(QString, command);
        QFETCH(QString, named);
        QFETCH(QString, reason);

        // A stand-in xdg-open ahead on the path shows whether one was started.
        const QString bin = workPath(QStringLiteral("fake-bin"));
        QVERIFY(QDir().mkpath(bin));
        QVERIFY(writeFile(bin + QStringLiteral("/xdg-open"),
                          "#!/bin/sh\necho \"$@\" > '" + QFile::encodeName(xdgRecord) + "'\n", true));
        const QByteArray path = qgetenv("PATH");
        qputenv("PATH", QFile::encodeName(bin) + ':' + path);
        const bool opened = ShellOpen(command, 42);
        qputenv("PATH", path);

        QVERIFY(!opened);
        QCOMPARE(reports.size(), 1);
        QCOMPARE(reports[0].first, WindowHandle(42));
        QCOMPARE(reports[0].second, QStringLiteral("「%1」を開けません。\n%2").arg(named, reason));
        QTest::qWait(300);
        QVERIFY(!QFile::exists(record));
        QVERIFY(!QFile::exists(xdgRecord));
    }

    void unreadableDocumentIsReported()
    {
        if (geteuid() == 0)
            QSKIP("root reads any file");
        const QString document = dir + QStringLiteral("/秘密.txt");
        QVERIFY(writeFile(document, "secret\n"));
        QVERIFY(QFile::setPermissions(document, QFile::WriteOwner));
        QVERIFY(!ShellOpen(document + QStringLiteral(" "), 0));
        QCOMPARE(reports.size(), 1);
        QVERIFY(reports[0].second.endsWith(QStringLiteral("アクセスが許可されていません。")));
    }

    void noReporterStaysQuiet()
    {
        SetShellReporter({});
        QVERIFY(!ShellOpen(dir + QStringLiteral("/消えた tool "), 0));
        SetShellReporter([this](WindowHandle owner, const QString &message) {
            reports.append({owner, message});
        });
        QVERIFY(reports.isEmpty());
    }

    // --- The hook and one launch only --------------------------------------

    void openerReplacesTheRequest()
    {
        QList<QPair<QString, WindowHandle>> requests;
        SetShellOpener([&](const QString &command, WindowHandle owner) { requests.append({command, owner}); });
        schedule.kidFILE = script;
        schedule.kidopt = QString();
        IssueLaunch(schedule, 5);
        SetShellOpener({});

        QCOMPARE(requests.size(), 1);
        QCOMPARE(requests[0].first, script + QLatin1Char(' '));
        QCOMPARE(requests[0].second, WindowHandle(5));
        QTest::qWait(300);
        QVERIFY(!QFile::exists(record));

        // The host's own request is back.
        IssueLaunch(schedule, 5);
        QVERIFY(readRecord(record));
    }

    void launchDuringAWaitingRequestIsIgnored()
    {
        int requests = 0;
        SetShellOpener([&](const QString &, WindowHandle owner) {
            ++requests;
            IssueLaunch(schedule, owner);  // as if a tick arrived inside a modal message
        });
        IssueLaunch(schedule, 0);
        QCOMPARE(requests, 1);
        IssueLaunch(schedule, 0);  // once the first has returned, a new launch is served
        QCOMPARE(requests, 2);
        SetShellOpener({});
    }

    void reportDuringAWaitingMessageIsNotRepeated()
    {
        // The reporter's message box runs an event loop; a launch from there
        // must neither start anything nor bring a second message.
        SetShellReporter([this](WindowHandle owner, const QString &message) {
            reports.append({owner, message});
            IssueLaunch(schedule, owner);
        });
        schedule.kidFILE = dir + QStringLiteral("/消えた tool");
        schedule.kidopt = QString();
        IssueLaunch(schedule, 0);
        QCOMPARE(reports.size(), 1);
        SetShellReporter([this](WindowHandle owner, const QString &message) {
            reports.append({owner, message});
        });
    }
};

RUNBELL_TEST_MAIN(ShellTest)
#include "tst_shell.moc"
