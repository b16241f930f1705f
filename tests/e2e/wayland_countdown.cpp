// SPDX-License-Identifier: MIT
// The countdown on a real Wayland compositor, where the window is never told
// that it is minimised: it must still show its countdown caption once it has
// minimised itself, keep it, and launch once. Run by test_wayland.sh with
// QT_QPA_PLATFORM=wayland under a private weston.

#include "testmain.h"

#include "forms/application.h"
#include "forms/forms.h"
#include "schedule/clock.h"
#include "schedule/launch.h"
#include "schedule/shell.h"
#include "windows/rnblbox.h"

#include <QPointer>

class WaylandCountdown : public QObject
{
    Q_OBJECT

    // The schedule main would own, handed to each window the test opens.
    LaunchScheduleRecord LaunchSchedule;

    QDateTime clock{QDate(2026, 3, 15), QTime(7, 29, 50)};
    QStringList launches;

private slots:
    void initTestCase()
    {
        QCOMPARE(QGuiApplication::platformName(), QStringLiteral("wayland"));
        forms::setUpApplication();
        SetClockSource([this] { return clock; });
        SetShellOpener([this](const QString &file, const QString &options, WindowHandle) {
            launches << file + QLatin1Char(' ') + options;
        });
        LaunchSchedule.kiddate = DateOf(QDate(2026, 3, 15));
        LaunchSchedule.kidtime = TimeOfDay(7, 30, 0);
        LaunchSchedule.kidFILE = QStringLiteral("/usr/bin/true");
        LaunchSchedule.kidopt = QString();
        LaunchSchedule.kidcal = QStringLiteral("0");
    }

    void minimisedCaptionThenOneLaunch()
    {
        QPointer<QWidget> box = ShowCountdownWindow(LaunchSchedule);
        QVERIFY(QTest::qWaitForWindowExposed(box));
        QTRY_VERIFY_WITH_TIMEOUT(box->windowTitle().startsWith(QStringLiteral("現在 ")), 10000);

        // Half a second after it opened it minimised itself; the compositor
        // says nothing back, yet the caption turns to the countdown.
        QTRY_COMPARE_WITH_TIMEOUT(box->windowTitle(), QStringLiteral("起動 今日 07:30"), 10000);
        qInfo("Qt's own window state after the request: %s", box->isMinimized() ? "minimised" : "normal");
        clock = clock.addSecs(1);
        QTest::qWait(600);  // three ticks: it stays
        QCOMPARE(box->windowTitle(), QStringLiteral("起動 今日 07:30"));
        QVERIFY(launches.isEmpty());

        clock = QDateTime(QDate(2026, 3, 15), QTime(7, 30, 0));
        QTRY_COMPARE_WITH_TIMEOUT(launches.size(), 1, 10000);
        QCOMPARE(launches.first(), QStringLiteral("/usr/bin/true "));
        QTRY_VERIFY(box.isNull() || !box->isVisible());
        QTest::qWait(400);
        QCOMPARE(launches.size(), 1);
    }
};

RUNBELL_TEST_MAIN(WaylandCountdown)
#include "wayland_countdown.moc"
