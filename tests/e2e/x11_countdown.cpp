// SPDX-License-Identifier: MIT
// The countdown on a real X server, on the real clock, with the launch a day
// away. RUNBELL_EXPECT says what the window manager does with its minimise
// request: "live" (none, or one that never iconifies: the window stays a
// live window) or "iconic" (it iconifies; the test then brings the window
// back as a task bar would). Run by test_x11_countdown.sh.

#include "testmain.h"

#include "forms/application.h"
#include "schedule/clock.h"
#include "schedule/host/systemclock.h"
#include "schedule/launch.h"
#include "schedule/shell.h"
#include "schedule/texts.h"
#include "support/fakeshell.h"
#include "windows/rnblbox.h"

#include <QElapsedTimer>
#include <QLabel>
#include <QPointer>
#include <QProcess>
#include <QSet>

class X11Countdown : public QObject
{
    Q_OBJECT

    LaunchScheduleRecord LaunchSchedule;
    SystemClock clock;
    FakeLaunchShell shell;
    const Services services{clock, shell};
    QPointer<QWidget> box;

    QString countdownCaption() const
    {
        return QStringLiteral("起動 明日 ") + FormatValue(LaunchSchedule.kidtime, QStringLiteral("HH:MM"));
    }
    QLabel *label(const char *name) { return box->findChild<QLabel *>(QString::fromLatin1(name)); }

    // Over `ms` of real time: the captions, times and title colours shown.
    struct Seen {
        QSet<QString> captions, times;
        QSet<QRgb> colours;
    };
    Seen watch(int ms)
    {
        Seen seen;
        QElapsedTimer elapsed;
        elapsed.start();
        while (elapsed.elapsed() < ms && box) {
            seen.captions << box->windowTitle();
            seen.times << label("Label4_0")->text();
            seen.colours << label("Label3")->palette().color(QPalette::WindowText).rgb();
            QTest::qWait(50);
        }
        return seen;
    }
    // A live window: the clock caption, ticking labels, a blinking title.
    void verifyLive()
    {
        const Seen seen = watch(2600);
        for (const QString &caption : seen.captions)
            QVERIFY2(caption.startsWith(QStringLiteral("現在 ")), qPrintable(caption));
        QVERIFY(seen.captions.size() >= 2);
        QVERIFY(seen.times.size() >= 2);
        QCOMPARE(seen.colours.size(), 2);
    }

private slots:
    void initTestCase()
    {
        QCOMPARE(QGuiApplication::platformName(), QStringLiteral("xcb"));
        forms::setUpApplication();
        shell.onStart = [](const QString &, const QString &, WindowHandle) { QFAIL("launched"); };
        const QDateTime due = QDateTime::currentDateTime().addDays(1);
        LaunchSchedule.kiddate = DateOf(due.date());
        LaunchSchedule.kidtime = TimeOfDay(due.time().hour(), due.time().minute());
        LaunchSchedule.kidFILE = QStringLiteral("/usr/bin/true");
        LaunchSchedule.kidcal = QStringLiteral("0");
    }

    void countdownFollowsTheWindowManager()
    {
        const QByteArray expect = qgetenv("RUNBELL_EXPECT");
        box = ShowCountdownWindow(LaunchSchedule, services);
        QVERIFY(QTest::qWaitForWindowExposed(box));
        QTest::qWait(800);  // past the window's own minimise request
        if (expect == "live") {
            verifyLive();
            qInfo("a live window with the clock caption, ticking labels and a blinking title");
            return;
        }
        QCOMPARE(expect, QByteArray("iconic"));
        QTRY_VERIFY_WITH_TIMEOUT(box->windowHandle()->windowStates() & Qt::WindowMinimized, 2000);
        // Caption and icon are set as the window manager's answer arrives.
        QTRY_COMPARE_WITH_TIMEOUT(box->windowTitle(), countdownCaption(), 100);
        const Seen minimised = watch(1200);
        QCOMPARE(minimised.captions, QSet<QString>{countdownCaption()});

        // Brought back as a task bar does: the clock caption at once, and a
        // live window again.
        QProcess::execute(QStringLiteral("xdotool"),
                          {QStringLiteral("windowactivate"), QString::number(box->winId())});
        QTRY_VERIFY_WITH_TIMEOUT(!(box->windowHandle()->windowStates() & Qt::WindowMinimized), 2000);
        QTRY_VERIFY_WITH_TIMEOUT(box->windowTitle().startsWith(QStringLiteral("現在 ")), 100);
        verifyLive();
        qInfo("iconified with the countdown caption, restored as a live window");
    }
};

RUNBELL_TEST_MAIN(X11Countdown)
#include "x11_countdown.moc"
