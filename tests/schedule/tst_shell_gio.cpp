// SPDX-License-Identifier: MIT
// Documents and launchers side by side with GIO's own launch: each case is
// started once by GIO (the default handler as "gio open" finds it, a
// launcher loaded from its file) and once by RUNBELL's planned start, with
// the same recording application, and what the two recordings hold must be
// the same: the arguments, the working folder and the GIO_LAUNCHED_*
// variables. A private home, data and config folder, and a private PATH
// whose recorder and terminal are this test program under other names.

// Before any Qt header that brings QObject: GIO's headers use "signals" as a
// member name, which Qt defines as a keyword.
#include <gio/gdesktopappinfo.h>
#include <gio/gio.h>

#include "testmain.h"

#include <QProcess>
#include <QSaveFile>
#include <cstdio>
#include <cstdlib>
#include <unistd.h>

#include "schedule/host/openplan.h"
#include "schedule/host/startwatch.h"
#include "support/launchrecords.h"

namespace {

const char RecorderName[] = "gio-recorder";
const char TerminalName[] = "gnome-terminal";  // the first terminal GIO looks for
const char RecordVariable[] = "RUNBELL_ORACLE_RECORD";
const char ThroughGioFlag[] = "--launch-through-gio";
const char ThroughRunbellFlag[] = "--launch-through-runbell";

// The recording application: its working folder, the two variables (its
// pid told as "own" when it is its own), and every argument, its name first,
// NUL-separated, renamed into place whole.
int Record(int argc, char **argv)
{
    const char *record = getenv(RecordVariable);
    if (!record)
        return 2;
    QByteArray out;
    char cwd[4096];
    out += QByteArray(getcwd(cwd, sizeof cwd) ? cwd : "?") + '\0';
    const char *file = getenv("GIO_LAUNCHED_DESKTOP_FILE");
    out += QByteArray(file ? file : "(unset)") + '\0';
    const char *pid = getenv("GIO_LAUNCHED_DESKTOP_FILE_PID");
    out += QByteArray(!pid                                                  ? "(unset)"
                          : QByteArray(pid) == QByteArray::number(getpid()) ? "own"
                                                                            : pid)
        + '\0';
    for (int i = 0; i < argc; ++i)
        out += QByteArray(argv[i]) + '\0';
    const QByteArray part = QByteArray(record) + ".part";
    FILE *f = std::fopen(part.constData(), "wb");
    if (!f)
        return 3;
    const bool written = std::fwrite(out.constData(), 1, size_t(out.size()), f) == size_t(out.size());
    return std::fclose(f) == 0 && written && std::rename(part.constData(), record) == 0 ? 0 : 4;
}

struct Recording {
    bool started = true;  // false: refused, nothing recorded
    QString folder;
    QString entryFile;
    QString pid;
    QStringList argv;
};

std::optional<Recording> readRecord(const QString &path)
{
    const std::optional<QStringList> fields = ReadRecord(path, 10000);
    if (!fields || fields->size() < 4)
        return std::nullopt;
    return Recording{true, fields->at(0), fields->at(1), fields->at(2), fields->mid(3)};
}

QString describe(const Recording &r)
{
    if (!r.started)
        return QStringLiteral("refused");
    return QStringLiteral("folder %1, file %2, pid %3, argv [%4]")
        .arg(r.folder, r.entryFile, r.pid, r.argv.join(QStringLiteral("] [")));
}

// The file names a careless quoting, encoding or option step would break.
const QStringList FileNames{
    QStringLiteral("plain.txt"),         QStringLiteral("with space.txt"),  QStringLiteral("100% sure.txt"),
    QStringLiteral("line\nbreak.txt"),   QStringLiteral("日本語 メモ.txt"), QStringLiteral("-leading.txt"),
    QStringLiteral("a#b 'q' \"d\".txt"),
};

// The child that starts a launcher on a session bus of its own (the bus
// connection ends with it): through GIO, or as RUNBELL plans it with the
// starter and option text given. Exits 0 once the start is made and every
// message to the bus is sent.
int LaunchOnTheBus(const char *how, const char *launcher, const QString &starter, const QString &options)
{
    bool started = false;
    if (qstrcmp(how, ThroughGioFlag) == 0) {
        GDesktopAppInfo *application = g_desktop_app_info_new_from_filename(launcher);
        started = application
            && g_desktop_app_info_launch_uris_as_manager(application, nullptr, nullptr, G_SPAWN_SEARCH_PATH,
                                                         nullptr, nullptr, nullptr, nullptr, nullptr);
        if (application)
            g_object_unref(application);
    } else {
        const LaunchResult result = OpenPlanned(*PlanOpen(QString::fromUtf8(launcher), options, starter), 0);
        started = result.started;
        if (result.watch && !QTest::qWaitFor([&] { return result.watch->isSettled(); }, 5000))
            started = false;
    }
    if (GDBusConnection *bus = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, nullptr)) {
        g_dbus_connection_flush_sync(bus, nullptr, nullptr);
        g_object_unref(bus);
    }
    return started ? 0 : 1;
}

}  // namespace

class ShellGioTest : public QObject
{
    Q_OBJECT

    QString home;
    QString bin;  // the private PATH's first folder
    QString documents;
    QString applications;
    QString work;  // a working folder for Path=
    int records = 0;

    QString nextRecord()
    {
        const QString path = home + QStringLiteral("/records/%1").arg(++records);
        qputenv(RecordVariable, QFile::encodeName(path));
        return path;
    }

    QString handlerFile() const { return applications + QStringLiteral("/runbell-oracle.desktop"); }

    static QByteArray entry(const QByteArray &exec, const QByteArray &keys)
    {
        return "[Desktop Entry]\nType=Application\nExec=" + exec + "\n" + keys;
    }

    std::optional<Recording> gioLaunch(GDesktopAppInfo *application, const QByteArray &uri)
    {
        const QString record = nextRecord();
        GList uris = {const_cast<char *>(uri.constData()), nullptr, nullptr};
        GError *error = nullptr;
        const bool launched = g_desktop_app_info_launch_uris_as_manager(
            application, uri.isEmpty() ? nullptr : &uris, nullptr, G_SPAWN_SEARCH_PATH, nullptr, nullptr,
            nullptr, nullptr, &error);
        if (error)
            g_error_free(error);  // an Exec line GIO cannot split, say
        if (!launched)
            return Recording{false, {}, {}, {}, {}};
        return readRecord(record);
    }

    std::optional<Recording> runbellLaunch(const QString &file, const QString &options)
    {
        QFETCH_GLOBAL(QString, starter);
        const QString record = nextRecord();
        const LaunchResult result = OpenPlanned(*PlanOpen(file, options, starter), 0);
        if (!result.started)
            return Recording{false, {}, {}, {}, {}};
        if (result.watch && !QTest::qWaitFor([&] { return result.watch->isSettled(); }, 5000))
            return std::nullopt;
        return readRecord(record);
    }

    // The document through "gio open"'s choice and launch.
    std::optional<Recording> gioOpen(const QString &document)
    {
        GFile *file = g_file_new_for_path(QFile::encodeName(document).constData());
        GAppInfo *handler = g_file_query_default_handler(file, nullptr, nullptr);
        gchar *uri = g_file_get_uri(file);
        const QByteArray uriBytes = uri;
        g_free(uri);
        g_object_unref(file);
        if (!handler)
            return std::nullopt;
        const std::optional<Recording> r = gioLaunch(G_DESKTOP_APP_INFO(handler), uriBytes);
        g_object_unref(handler);
        return r;
    }

    static bool sameRecording(const Recording &a, const Recording &b)
    {
        if (!a.started || !b.started)
            return a.started == b.started;
        return a.folder == b.folder && a.entryFile == b.entryFile && a.pid == b.pid && a.argv == b.argv;
    }

private slots:
    void initTestCase_data() { AddStarterRows(QStringLiteral(RUNBELL_STARTER)); }

    void initTestCase()
    {
        home = testenv::home().path();
        bin = home + QStringLiteral("/bin 録");
        documents = home + QStringLiteral("/書類 folder");
        work = home + QStringLiteral("/作業 folder");
        applications = home + QStringLiteral("/data/applications");
        for (const QString &folder : {bin, documents, work, applications, home + QStringLiteral("/records"),
                                      home + QStringLiteral("/system-data")})
            QVERIFY(QDir().mkpath(folder));
        QVERIFY(QFile::link(QStringLiteral("/usr/share/mime"), home + QStringLiteral("/system-data/mime")));
        QVERIFY(QFile::link(QCoreApplication::applicationFilePath(), bin + '/' + RecorderName));
        QVERIFY(QFile::link(QCoreApplication::applicationFilePath(), bin + '/' + TerminalName));
        // Executable, without "#!": run by /bin/sh.
        QVERIFY(testenv::writeFile(bin + QStringLiteral("/no-hashbang"),
                                   QByteArray("exec gio-recorder \"$0\" \"$@\"\n"), true));
        qputenv("HOME", QFile::encodeName(home));
        qputenv("XDG_DATA_HOME", QFile::encodeName(home + QStringLiteral("/data")));
        qputenv("XDG_DATA_DIRS", QFile::encodeName(home + QStringLiteral("/system-data")));
        qputenv("PATH", QFile::encodeName(bin) + ":/usr/bin:/bin");
        qputenv("LANGUAGE", "ja");
        qunsetenv("XDG_CURRENT_DESKTOP");
        // As if the desktop had started RUNBELL from its own entry.
        qputenv("GIO_LAUNCHED_DESKTOP_FILE", "/usr/share/applications/runbell.desktop");
        qputenv("GIO_LAUNCHED_DESKTOP_FILE_PID", "1");
        QVERIFY(QDir::setCurrent(home));
        QVERIFY(testenv::writeFile(handlerFile(), entry("gio-recorder %f", "MimeType=text/plain;\n")));
        QVERIFY(testenv::writeFile(testenv::configHome() + QStringLiteral("/mimeapps.list"),
                                   "[Default Applications]\ntext/plain=runbell-oracle.desktop\n"));
        for (const QString &name : FileNames)
            QVERIFY(testenv::writeFile(documents + '/' + name, "oracle text\n"));
    }

    // --- Documents: every Exec line with every file name; the keys with one ----

    void documentAsGioOpensIt_data()
    {
        QTest::addColumn<QByteArray>("exec");
        QTest::addColumn<QByteArray>("keys");
        QTest::addColumn<QString>("name");
        const QByteArray inBin = "\"" + QFile::encodeName(bin) + "/gio-recorder\"";
        const QList<QByteArray> execs{
            "gio-recorder %f",
            "gio-recorder %u",
            "gio-recorder %U",
            "gio-recorder %F",
            "gio-recorder",
            "gio-recorder %f --then %f",
            "gio-recorder %u %F",
            "gio-recorder %d %D %n %N",
            "gio-recorder --name=%n --dir=%d",
            "gio-recorder --file=%f",
            "gio-recorder '%f'",
            "gio-recorder %i %c %k",
            "gio-recorder 100%% %m %v %f",
            "gio-recorder #comment %f",
            inBin + " %U",
            "no-hashbang %f",
        };
        int row = 0;
        for (const QByteArray &exec : execs)
            for (const QString &name : FileNames)
                QTest::addRow("%d: %s | %s", ++row, exec.constData(), qPrintable(name))
                    << exec << QByteArray("Name=Oracle\n") << name;
        const QList<QByteArray> keys{
            "Name=Oracle\nX-GIO-NoFuse=true\n",
            "Name=Oracle\nIcon=probe-icon.png\n",
            "Name=Oracle\nName[ja]=神託\nIcon=probe-icon.svg\nIcon[ja]=ja-icon.xpm\n",
            "Name=Oracle\nIcon=/usr/share/icons/probe icon.png\n",
            "Comment=no name\n",
            "Name=\nIcon=\n",
            "Name=Oracle\nPath=" + QFile::encodeName(work) + "\n",
            "Name=Oracle\nTerminal=true\n",
            "Name=Oracle\nTerminal=true\nX-GIO-NoFuse=true\nPath=" + QFile::encodeName(work) + "\n",
        };
        for (const QByteArray &key : keys)
            for (const QByteArray exec : {"gio-recorder %u %i %c %k", "no-hashbang %U"})
                QTest::addRow("%d: %s | %s", ++row, exec.constData(), key.simplified().constData())
                    << exec << key << QStringLiteral("日本語 メモ.txt");
    }

    void documentAsGioOpensIt()
    {
        QFETCH(QByteArray, exec);
        QFETCH(QByteArray, keys);
        QFETCH(QString, name);
        QVERIFY(testenv::writeFile(handlerFile(), entry(exec, keys + "MimeType=text/plain;\n")));
        const QString document = documents + '/' + name;

        const std::optional<Recording> gio = gioOpen(document);
        QVERIFY2(gio, "GIO's application recorded nothing");
        // The oracle is what it is taken for.
        if (gio->started) {
            QCOMPARE(gio->entryFile, handlerFile());
            QCOMPARE(gio->pid, QStringLiteral("own"));
        }
        const std::optional<Recording> runbell = runbellLaunch(document, QString());
        QVERIFY2(runbell, "RUNBELL's application recorded nothing");
        QVERIFY2(
            sameRecording(*gio, *runbell),
            qPrintable(QStringLiteral("\nGIO:     %1\nRUNBELL: %2").arg(describe(*gio), describe(*runbell))));
    }

    // --- Launchers: as GIO starts the entry, the option text after ----------

    void launcherAsGioStartsIt_data()
    {
        QTest::addColumn<QByteArray>("exec");
        QTest::addColumn<QByteArray>("keys");
        QTest::addColumn<QString>("options");
        QTest::addColumn<QStringList>("arguments");
        const QList<QPair<QByteArray, QByteArray>> entries{
            {"gio-recorder %k %c %i", "Name=起動\nIcon=probe-icon.png\n"},
            {"gio-recorder %f %u --x %%", "Name=起動\n"},
            {"gio-recorder #comment %k", "Name=起動\n"},
            {"no-hashbang %k", ""},
            {"gio-recorder %k", "Name=起動\nTerminal=true\nPath=" + QFile::encodeName(work) + "\n"},
        };
        const QList<QPair<QString, QStringList>> options{
            {QString(), {}},
            {QStringLiteral("-a \"b c\" '#x' 100% '$HOME' -"), {"-a", "b c", "#x", "100%", "$HOME", "-"}},
            {QStringLiteral("日本語 '%f' \"\""), {"日本語", "%f", ""}},
        };
        int row = 0;
        for (const auto &[exec, keys] : entries)
            for (const auto &[text, arguments] : options)
                QTest::addRow("%d: %s | %s", ++row, exec.constData(), qPrintable(text))
                    << exec << keys << text << arguments;
    }

    void launcherAsGioStartsIt()
    {
        QFETCH(QByteArray, exec);
        QFETCH(QByteArray, keys);
        QFETCH(QString, options);
        QFETCH(QStringList, arguments);
        const QString launcher = documents + QStringLiteral("/起動 launcher.desktop");
        QVERIFY(testenv::writeFile(launcher, entry(exec, keys), true));

        GDesktopAppInfo *application = g_desktop_app_info_new_from_filename(QFile::encodeName(launcher));
        QVERIFY(application);
        std::optional<Recording> gio = gioLaunch(application, QByteArray());
        g_object_unref(application);
        QVERIFY2(gio && gio->started, "GIO did not start the application");
        QCOMPARE(gio->entryFile, launcher);
        QCOMPARE(gio->pid, QStringLiteral("own"));
        gio->argv += arguments;
        const std::optional<Recording> runbell = runbellLaunch(launcher, options);
        QVERIFY2(runbell, "RUNBELL's application recorded nothing");
        QVERIFY2(
            sameRecording(*gio, *runbell),
            qPrintable(QStringLiteral("\nGIO:     %1\nRUNBELL: %2").arg(describe(*gio), describe(*runbell))));
    }

    // --- A default for the file: scheme comes before the type's -------------

    void schemeDefaultComesFirst()
    {
        const QString scheme = applications + QStringLiteral("/runbell-oracle-scheme.desktop");
        QVERIFY(testenv::writeFile(
            scheme, entry("gio-recorder --scheme %u", "Name=Scheme\nMimeType=x-scheme-handler/file;\n")));
        QVERIFY(testenv::writeFile(handlerFile(), entry("gio-recorder %f", "MimeType=text/plain;\n")));
        QSaveFile list(testenv::configHome() + QStringLiteral("/mimeapps.list"));
        QVERIFY(list.open(QIODevice::WriteOnly));
        list.write("[Default Applications]\ntext/plain=runbell-oracle.desktop\n"
                   "x-scheme-handler/file=runbell-oracle-scheme.desktop\n");
        QVERIFY(list.commit());
        // GIO notices the new defaults through its folder watch.
        QTRY_VERIFY_WITH_TIMEOUT(
            [] {
                GAppInfo *found = g_app_info_get_default_for_uri_scheme("file");
                const bool seen =
                    found && qstrcmp(g_app_info_get_id(found), "runbell-oracle-scheme.desktop") == 0;
                if (found)
                    g_object_unref(found);
                return seen;
            }(),
            5000);

        const QString document = documents + QStringLiteral("/日本語 メモ.txt");
        const std::optional<Recording> gio = gioOpen(document);
        QVERIFY2(gio && gio->started, "GIO did not start the application");
        QCOMPARE(gio->entryFile, scheme);
        const std::optional<Recording> runbell = runbellLaunch(document, QString());
        QVERIFY2(runbell, "RUNBELL's application recorded nothing");
        QVERIFY2(
            sameRecording(*gio, *runbell),
            qPrintable(QStringLiteral("\nGIO:     %1\nRUNBELL: %2").arg(describe(*gio), describe(*runbell))));

        QVERIFY(list.open(QIODevice::WriteOnly));
        list.write("[Default Applications]\ntext/plain=runbell-oracle.desktop\n");
        QVERIFY(list.commit());
        QTRY_VERIFY_WITH_TIMEOUT(
            [] {
                GAppInfo *found = g_app_info_get_default_for_uri_scheme("file");
                if (found)
                    g_object_unref(found);
                return !found;
            }(),
            5000);
    }

    // --- A program carries none of the desktop's word on RUNBELL's own start --

    // The desktop told RUNBELL which entry started it; handed on, the
    // started program would claim RUNBELL's entry (and pid) as its own.
    void programGetsNoneOfRunbellsOwnEntry()
    {
        const QString program = bin + '/' + RecorderName;
        const std::optional<Recording> runbell = runbellLaunch(program, QStringLiteral("a \"b c\""));
        QVERIFY2(runbell && runbell->started, "the program did not run");
        QCOMPARE(runbell->argv, (QStringList{program, "a", "b c"}));
        QCOMPARE(runbell->entryFile, QStringLiteral("(unset)"));
        QCOMPARE(runbell->pid, QStringLiteral("(unset)"));
    }

    // --- An entry activated over D-Bus ----------------------------------------

    // DBusActivatable=true in an entry named as a bus name: GIO asks the bus
    // to activate the application (here the bus starts the recorder with
    // "--activated"), and RUNBELL leaves such a launcher to GIO. With option
    // text, which activation cannot carry, the Exec line runs with it.
    void busActivatedLauncher_data()
    {
        QTest::addColumn<QString>("options");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("no option text") << QString() << QStringList();
        QTest::newRow("option text") << QStringLiteral("x \"y z\"")
                                     << QStringList{RecorderName, "--spawned", "x", "y z"};
    }

    void busActivatedLauncher()
    {
        QFETCH_GLOBAL(QString, starter);
        QFETCH(QString, options);
        QFETCH(QStringList, expected);
        const QString services = home + QStringLiteral("/data/dbus-1/services");
        QVERIFY(QDir().mkpath(services));
        QVERIFY(testenv::writeFile(services + QStringLiteral("/org.example.RunbellOracle.service"),
                                   "[D-BUS Service]\nName=org.example.RunbellOracle\nExec=\""
                                       + QFile::encodeName(bin) + "/gio-recorder\" --activated\n"));
        const QString launcher = documents + QStringLiteral("/org.example.RunbellOracle.desktop");
        QVERIFY(testenv::writeFile(
            launcher, entry("gio-recorder --spawned", "Name=起動\nDBusActivatable=true\n"), true));
        const QString record = home + QStringLiteral("/records/bus");
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(RecordVariable, record);
        // A bus of its own for each start: the recorder never takes the name,
        // and the bus would not start it again while it still waits for that.
        const auto launch = [&](const char *how) -> std::optional<Recording> {
            QFile::remove(record);
            QProcess bus;
            bus.setProcessEnvironment(environment);
            bus.start(QStringLiteral("dbus-daemon"), {"--session", "--nofork", "--print-address=1"});
            if (!bus.waitForReadyRead(10000))
                return std::nullopt;
            QProcessEnvironment onTheBus = environment;
            onTheBus.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"),
                            QString::fromUtf8(bus.readLine().trimmed()));
            QProcess child;
            child.setProcessEnvironment(onTheBus);
            child.start(QCoreApplication::applicationFilePath(), {how, launcher, starter, options});
            const bool launched = child.waitForFinished(20000) && child.exitCode() == 0;
            const std::optional<Recording> recorded = launched ? readRecord(record) : std::nullopt;
            bus.terminate();
            bus.waitForFinished(10000);
            return recorded;
        };

        const std::optional<Recording> runbell = launch(ThroughRunbellFlag);
        QVERIFY2(runbell, "RUNBELL's application recorded nothing");
        if (expected.isEmpty()) {
            const std::optional<Recording> gio = launch(ThroughGioFlag);
            QVERIFY2(gio, "GIO's application recorded nothing");
            QCOMPARE(gio->argv.mid(1), QStringList{"--activated"});  // the bus's start, not the Exec line
            QVERIFY2(
                sameRecording(*gio, *runbell),
                qPrintable(
                    QStringLiteral("\nGIO:     %1\nRUNBELL: %2").arg(describe(*gio), describe(*runbell))));
        } else {
            QCOMPARE(runbell->argv, expected);
            QCOMPARE(runbell->entryFile, launcher);
            QCOMPARE(runbell->pid, QStringLiteral("own"));
        }
    }
};

int main(int argc, char **argv)
{
    const QByteArray self = QByteArray(argv[0]).mid(QByteArray(argv[0]).lastIndexOf('/') + 1);
    if (self == RecorderName || self == TerminalName)
        return Record(argc, argv);
    if (argc > 4 && (qstrcmp(argv[1], ThroughGioFlag) == 0 || qstrcmp(argv[1], ThroughRunbellFlag) == 0)) {
        QCoreApplication app(argc, argv);
        return LaunchOnTheBus(argv[1], argv[2], QString::fromUtf8(argv[3]), QString::fromUtf8(argv[4]));
    }
    testenv::prepare();
    QCoreApplication app(argc, argv);
    ShellGioTest tc;
    return QTest::qExec(&tc, argc, argv);
}
#include "tst_shell_gio.moc"
