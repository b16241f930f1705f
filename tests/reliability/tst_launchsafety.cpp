// SPDX-License-Identifier: MIT
// What reaches the launched program, and how often. A path or an option text
// full of shell syntax must arrive literally, never run through a shell; and
// a launch that fails with the shell's message on screen for a while must
// bring that message once, and nothing else.

#include "testmain.h"

#include "forms/application.h"
#include "forms/messagebox.h"
#include "schedule/clock.h"
#include "schedule/launch.h"
#include "schedule/shell.h"
#include "support/launchrecords.h"
#include "support/manualclock.h"
#include "support/schedules.h"
#include "windows/rnblbox.h"

#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QTimer>

namespace {

// Records its own name as it was started and each argument, NUL-separated,
// then moves the record into place so that a reader never sees half of it.
const QByteArray RecorderScript = "#!/bin/sh\n"
                                  "record=\"$(dirname \"$0\")/record\"\n"
                                  "printf '%s\\0' \"$0\" \"$@\" > \"$record.part\"\n"
                                  "mv \"$record.part\" \"$record\"\n";

using testenv::writeFile;

}  // namespace

class TestLaunchSafety : public QObject
{
    Q_OBJECT

    // The schedule main would own, handed to each window the test opens.
    LaunchScheduleRecord LaunchSchedule;

    LaunchScheduleRecord schedule;  // what a direct launch hands over
    QString dir;
    QDateTime clock;
    ManualClock manualClock{&clock};
    HostLaunchShell shell;  // the host's own request: what reaches the program is the point
    const Services services{manualClock, shell};

    QString record() const { return dir + QStringLiteral("/record"); }

    // Files a shell would create or match if it ever saw the texts.
    bool shellLeftATrace() const
    {
        for (const QString &where : {dir, QDir::currentPath()})
            for (const char *name : {"pwned", "out"})
                if (QFile::exists(where + QLatin1Char('/') + QLatin1String(name)))
                    return true;
        return false;
    }

private slots:
    void initTestCase()
    {
        forms::setUpApplication();
        dir = testenv::home().path() + QStringLiteral("/起動 dir");
        QVERIFY(QDir().mkpath(dir));
        QVERIFY(QDir::setCurrent(dir));
    }

    // A trace left by one row must not fail every later one, nor stand in
    // for a trace of its own.
    void init()
    {
        QFile::remove(record());
        for (const QString &where : {dir, QDir::currentPath()})
            for (const char *name : {"pwned", "out"})
                QFile::remove(where + QLatin1Char('/') + QLatin1String(name));
    }

    void reachesTheProgramLiterally_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("options");
        QTest::addColumn<QStringList>("arguments");

        QTest::newRow("; and | in the name") << "run;touch pwned|cat"
                                             << "-a" << QStringList{"-a"};
        QTest::newRow("$(...) in the name") << "run $(touch pwned)"
                                            << "" << QStringList();
        QTest::newRow("backquotes in the name") << "run `touch pwned`"
                                                << "x" << QStringList{"x"};
        // A glob would pick the decoy next to it.
        QTest::newRow("* in the name") << "r*n"
                                       << "*" << QStringList{"*"};
        QTest::newRow("quotes in the name") << "it's \"quoted\""
                                            << "'a b'" << QStringList{"a b"};
        QTest::newRow("newline in the name") << "two\nlines; touch pwned"
                                             << "" << QStringList();
        QTest::newRow("japanese name") << "起動 ツール（全角）"
                                       << "日本語 'ｶﾅ 引数'" << QStringList{"日本語", "ｶﾅ 引数"};
        QTest::newRow("quoted newlines stay in one argument")
            << "tool"
            << "\"a\nb\" 'c\nd'" << QStringList{"a\nb", "c\nd"};
        QTest::newRow("a bare newline only parts arguments")
            << "tool"
            << "x\ntouch pwned\n> out" << QStringList{"x", "touch", "pwned", ">", "out"};
        QTest::newRow("newline then shell syntax, quoted")
            << "tool"
            << "\"\n$(touch pwned)\n`touch pwned`;|*\"" << QStringList{"\n$(touch pwned)\n`touch pwned`;|*"};
        QTest::newRow("a line break written as CR LF") << "tool"
                                                       << "a\r\nb" << QStringList{"a\r", "b"};
    }

    void reachesTheProgramLiterally()
    {
        QFETCH(QString, name);
        QFETCH(QString, options);
        QFETCH(QStringList, arguments);

        const QString program = dir + QLatin1Char('/') + name;
        QVERIFY(writeFile(program, RecorderScript, true));
        QVERIFY(writeFile(dir + QStringLiteral("/run"), RecorderScript, true));  // the glob's decoy
        schedule.kidFILE = program;
        schedule.kidopt = options;
        IssueLaunch(PrepareLaunch(schedule), 0);

        const std::optional<QStringList> fields = ReadRecord(record());
        QVERIFY2(fields, "the program did not run");
        QCOMPARE(fields->value(0), program);
        QCOMPARE(fields->mid(1), arguments);
        QTest::qWait(100);
        QVERIFY(!shellLeftATrace());
        QFile::remove(program);
    }

    // The countdown window at the launch moment, with a file that is gone:
    // the shell's message stays open for a second and a half while the
    // clock runs on. One message, no launch, and the window is gone after.
    void failedLaunchWithItsMessageOpen()
    {
        int messages = 0;
        QTimer watcher;
        QPointer<QMessageBox> seen;
        QElapsedTimer open;
        connect(&watcher, &QTimer::timeout, this, [&] {
            auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
            if (!box)
                return;
            if (box != seen) {
                seen = box;
                ++messages;
                open.start();
            }
            clock = clock.addMSecs(200);
            if (open.elapsed() > 1500)
                box->defaultButton()->click();
        });
        watcher.start(50);
        // The ticks that come due as the clock runs on, also inside the message.
        QTimer pump;
        connect(&pump, &QTimer::timeout, this, [&] { manualClock.deliverDueTicks(); });
        pump.start(20);

        clock = QDateTime(QDate(2024, 3, 15), QTime(7, 29, 59, 500));
        LaunchSchedule = ScheduleAt(QDate(2024, 3, 15), QTime(7, 30), dir + QStringLiteral("/消えた tool"),
                                    QStringLiteral("-a"));
        QPointer<QWidget> box = ShowCountdownWindow(LaunchSchedule, services);
        QVERIFY(box);
        QTest::qWait(100);
        clock = QDateTime(QDate(2024, 3, 15), QTime(7, 30, 0, 10));

        QTRY_COMPARE_WITH_TIMEOUT(messages, 1, 3000);
        QTRY_VERIFY_WITH_TIMEOUT(box.isNull() || !box->isVisible(), 5000);
        QTest::qWait(600);  // several ticks' worth after the message
        QCOMPARE(messages, 1);
        QVERIFY(!QFile::exists(record()));
        for (QWidget *w : QApplication::topLevelWidgets())
            QVERIFY2(!w->isVisible(), qPrintable(w->objectName() + QStringLiteral(" is still open")));
    }
};

RUNBELL_TEST_MAIN(TestLaunchSafety)
#include "tst_launchsafety.moc"
