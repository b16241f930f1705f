// SPDX-License-Identifier: MIT
// The shell request on Windows, against the system's own shell: exactly the
// stored file, by a full path in any script, started with the option text
// as its parameters as typed; a document through the association of its
// type; every failure told in the program's words, the file named as stored.
#include "testmain.h"

#include "schedule/host/openrequest.h"

#include <QTemporaryDir>

#include <windows.h>

namespace {

const wchar_t *wide(const QString &text)
{
    return reinterpret_cast<const wchar_t *>(text.utf16());
}

LaunchResult open(const QString &file, const QString &options = QString())
{
    return OpenPlanned(*PlanOpen(file, options), 0);
}

QString cannotOpen(const QString &file, const QString &reason)
{
    return QStringLiteral("「%1」を開けません。\n%2").arg(file, reason);
}

// What the probe at `probe` wrote when it was started: its command line,
// then its arguments; empty when it was not started within the wait.
QStringList probeSaid(const QString &probe)
{
    QFile said(probe + QStringLiteral(".txt"));
    for (int waited = 0; waited < 200 && !said.exists(); ++waited)
        QTest::qWait(100);
    if (!said.open(QIODevice::ReadOnly))
        return {};
    QStringList lines = QString::fromUtf8(said.readAll()).split(QLatin1Char('\n'));
    lines.removeLast();
    return lines;
}

// A type and its application among the classes (in the private prefix;
// Wine's classes do not take in the user's own), removed with the test.
struct Association {
    explicit Association(const QString &extension, const QString &command)
        : keys{extension, QStringLiteral("RUNBELL.test") + extension}
    {
        RegSetKeyValueW(HKEY_CLASSES_ROOT, wide(keys[0]), nullptr, REG_SZ, wide(keys[1]),
                        DWORD((keys[1].size() + 1) * 2));
        RegSetKeyValueW(HKEY_CLASSES_ROOT, wide(keys[1] + QStringLiteral("\\shell\\open\\command")), nullptr,
                        REG_SZ, wide(command), DWORD((command.size() + 1) * 2));
    }
    ~Association()
    {
        for (const QString &key : keys)
            RegDeleteTreeW(HKEY_CLASSES_ROOT, wide(key));
    }
    QStringList keys;
};

}  // namespace

class TestShellWindows : public QObject
{
    Q_OBJECT

    QTemporaryDir dir;

    // A copy of the probe at `path`, under folders made for it.
    QString probeAt(const QString &path)
    {
        const QString probe = dir.path() + QLatin1Char('/') + path;
        QDir().mkpath(QFileInfo(probe).path());
        QFile::remove(probe);
        QFile::remove(probe + QStringLiteral(".txt"));
        const QString built = QCoreApplication::applicationDirPath() + QStringLiteral("/shellprobe.exe");
        return QFile::copy(built, probe) ? QDir::toNativeSeparators(probe) : QString();
    }

private slots:
    void refusedAsStored_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("reason");
        const QString notFull = QStringLiteral("起動ファイルがフルパスで指定されていません。");
        const QString unclear =
            QStringLiteral("ファイル名の形式が正しくないため、どのファイルか特定できません。");
        const QString missing = QStringLiteral("ファイルが見つかりません。");
        QTest::newRow("empty") << "" << missing;
        QTest::newRow("name only") << "tool.exe" << notFull;
        QTest::newRow("relative folder") << "tools\\tool.exe" << notFull;
        QTest::newRow("current drive's root") << "\\tools\\tool.exe" << notFull;
        QTest::newRow("drive without root") << "C:tool.exe" << notFull;
        QTest::newRow("device path") << "\\\\.\\C:\\tool.exe" << notFull;
        QTest::newRow("long path prefix") << "\\\\?\\C:\\tool.exe" << notFull;
        QTest::newRow("trailing dot") << "C:\\tools\\tool.exe." << unclear;
        QTest::newRow("trailing space") << "C:\\tools \\tool.exe" << unclear;
        QTest::newRow("device name") << "C:\\tools\\NUL.txt" << unclear;
        QTest::newRow("serial port") << "C:\\tools\\com1" << unclear;
        QTest::newRow("stream") << "C:\\tools\\tool.exe:hidden" << missing;
        QTest::newRow("wildcard") << "C:\\tools\\*.exe" << missing;
        QTest::newRow("missing") << "C:\\no such folder\\記録.exe" << missing;
    }
    void refusedAsStored()
    {
        QFETCH(QString, file);
        QFETCH(QString, reason);
        const LaunchResult result = open(file, QStringLiteral("-v"));
        QVERIFY(!result.started);
        QCOMPARE(result.message, cannotOpen(file, reason));
    }

    // A name in any script, characters outside every code page among them,
    // and the option text as typed: spaces, quotes, Japanese.
    void programStartsWithItsParameters_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("options");
        QTest::addColumn<QStringList>("arguments");
        QTest::newRow("plain, no options") << "plain/probe.exe"
                                           << "" << QStringList{};
        QTest::newRow("japanese folder and name")
            << "起動 テスト/記録ツール.exe"
            << "-v \"a b\" 日本語" << QStringList{"-v", "a b", "日本語"};
        QTest::newRow("outside the code page") << "Ωü ñ/😀 한국어.exe"
                                               << "Ω 😀 \"x \\\"y\\\"\"" << QStringList{"Ω", "😀", "x \"y\""};
    }
    void programStartsWithItsParameters()
    {
        QFETCH(QString, path);
        QFETCH(QString, options);
        QFETCH(QStringList, arguments);
        const QString probe = probeAt(path);
        QVERIFY(!probe.isEmpty());
        const LaunchResult result = open(probe, options);
        QCOMPARE(result.message, QString());
        QVERIFY(result.started);
        const QStringList said = probeSaid(probe);
        QVERIFY2(!said.isEmpty(), "the probe was not started");
        // The program itself, then the option text exactly as typed.
        QVERIFY2(said[0].contains(QFileInfo(probe).fileName()), qPrintable(said[0]));
        if (!options.isEmpty())
            QVERIFY2(said[0].endsWith(QLatin1Char(' ') + options), qPrintable(said[0]));
        QCOMPARE(said.mid(1), arguments);
    }

    // A document opens in the application of its type, which gets the
    // document and none of the option text from the shell.
    void documentOpensByAssociation()
    {
        const QString probe = probeAt(QStringLiteral("viewer/ビューア.exe"));
        const Association association(QStringLiteral(".runbelldoc"),
                                      QStringLiteral("\"%1\" \"%2\"").arg(probe, QStringLiteral("%1")));
        const QString document = QDir::toNativeSeparators(dir.path() + QStringLiteral("/書類 1.runbelldoc"));
        QFile file(document);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.close();
        const LaunchResult result = open(document, QStringLiteral("-ignored"));
        QCOMPARE(result.message, QString());
        QVERIFY(result.started);
        const QStringList said = probeSaid(probe);
        QVERIFY2(!said.isEmpty(), "the application was not started");
        QCOMPARE(said.mid(1), QStringList{document});
    }

    void noApplicationForTheType()
    {
        const QString document = QDir::toNativeSeparators(dir.path() + QStringLiteral("/data.runbellnone"));
        QFile file(document);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.close();
        QCOMPARE(open(document).message,
                 cannotOpen(document,
                            QStringLiteral("このファイルを開くアプリケーションが関連付けられていません。")));
    }

    void folderIsNoFile()
    {
        const QString folder = QDir::toNativeSeparators(dir.path());
        QCOMPARE(open(folder).message, cannotOpen(folder, QStringLiteral("フォルダーは起動できません。")));
    }

    // Gone between the plan and the launch: told as gone.
    void fileGoneSincePlan()
    {
        const QString probe = probeAt(QStringLiteral("gone/probe.exe"));
        const auto plan = PlanOpen(probe, QString());
        QVERIFY(QFile::remove(probe));
        const LaunchResult result = OpenPlanned(*plan, 0);
        QVERIFY(!result.started);
        QCOMPARE(result.message, cannotOpen(probe, QStringLiteral("ファイルが見つかりません。")));
    }
};

RUNBELL_TEST_MAIN(TestShellWindows)
#include "tst_shell_windows.moc"
