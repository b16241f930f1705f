// SPDX-License-Identifier: MIT
// The countdown on a real Wayland compositor, where the window is never told
// that it is minimised. Where the compositor hides a minimised window
// (weston, mutter) it must show its countdown caption once it has minimised
// itself, keep it through the compositor's late frames, and launch once.
// Where the compositor never minimises (sway), RUNBELL_COMPOSITOR_MINIMISES=0:
// the window stays a live one, its caption and labels ticking, and launches
// once. Under the nested compositor of test_wayland_titlebar.sh a pointer
// presses the minimise button of the title bar Qt draws instead, with the
// same outcome. Run by the test_wayland*.sh scripts with
// QT_QPA_PLATFORM=wayland.

#include "testmain.h"

#include "e2e/wayland_pointer.h"
#include "forms/application.h"
#include "forms/minimisedstate.h"
#include "schedule/clock.h"
#include "schedule/launch.h"
#include "schedule/shell.h"
#include "schedule/texts.h"
#include "support/fakeshell.h"
#include "support/manualclock.h"
#include "windows/rnblbox.h"

#include <QLabel>
#include <QPointer>
#include <QTimer>
#include <QWindow>
#include <functional>

class WaylandCountdown : public QObject
{
    Q_OBJECT

    // The schedule main would own, handed to each window the test opens.
    LaunchScheduleRecord LaunchSchedule;

    QDateTime clock{QDate(2026, 3, 15), QTime(7, 29, 50)};
    ManualClock manualClock{&clock};
    FakeLaunchShell shell;
    const Services services{manualClock, shell};
    // Real time brings the ticks, a fifth of a second apart; the test sets
    // the clock they read.
    QTimer pace;
    QStringList launches;

private slots:
    void initTestCase()
    {
        QCOMPARE(QGuiApplication::platformName(), QStringLiteral("wayland"));
        forms::setUpApplication();
        connect(&pace, &QTimer::timeout, this, [this] { manualClock.deliverEveryTick(); });
        pace.start(200);
        shell.onStart = [this](const QString &file, const QString &options, WindowHandle) {
            launches << file + QLatin1Char(' ') + options;
        };
        LaunchSchedule.kiddate = DateOf(QDate(2026, 3, 15));
        LaunchSchedule.kidtime = TimeOfDay(7, 30, 0);
        LaunchSchedule.kidFILE = QStringLiteral("/usr/bin/true");
        LaunchSchedule.kidopt = QString();
        LaunchSchedule.kidcal = QStringLiteral("0");
    }

    // The window minimises itself half a second after it opened.
    void countdownThenOneLaunch() { countdown(false); }

    // The user minimises the window from the title bar Qt draws before the
    // window would minimise itself (its own request is held back).
    void titleBarMinimiseThenOneLaunch()
    {
        if (!pointer.available())
            QSKIP("needs the nested compositor of test_wayland_titlebar.sh");
        countdown(true);
    }

private:
    void countdown(bool byTitleBar)
    {
        // As ShowCountdownWindow does, with the window's surface made before
        // it is shown, so that the test hears of the request first.
        QPointer<RNBLBOX> box = new RNBLBOX(LaunchSchedule, services);
        box->Form_Load();
        box->winId();
        // A second passes as the window asks to be minimised: a tick that
        // still took it for a window in view would show the new second.
        Captions captions(box, [this] { clock = clock.addSecs(1); });
        if (byTitleBar)
            box->findChild<QTimer *>(QStringLiteral("Timer2"))->stop();
        box->show();
        QVERIFY(QTest::qWaitForWindowExposed(box));
        if (byTitleBar) {
            QTRY_VERIFY_WITH_TIMEOUT(box->windowTitle().startsWith(QStringLiteral("現在 ")), 10000);
            QVERIFY(pointer.locate(box, NestedScreenMiddle));
            QVERIFY(!captions.requested);
            QVERIFY(pointer.clickTitleBar(box, WaylandPointer::MinimiseFromRight,
                                          WaylandPointer::ButtonsFromTop));
        }
        QTRY_VERIFY_WITH_TIMEOUT(captions.requested, 10000);
        QTRY_VERIFY(!captions.firstTurn.isEmpty());
        QTRY_VERIFY(!captions.afterRequest.isEmpty());
        const QString minimised = QStringLiteral("起動 今日 07:30");
        QCOMPARE(captions.afterRequest.first(), minimised);
        // Showing the clock already, it changes its caption at once, not at
        // the next tick.
        if (!captions.beforeRequest.filter(QStringLiteral("現在 ")).isEmpty())
            QCOMPARE(captions.firstTurn, minimised);

        if (qEnvironmentVariable("RUNBELL_COMPOSITOR_MINIMISES", QStringLiteral("1")) == u"0") {
            staysLive(box);
        } else {
            staysMinimised(box);
            // Not one clock caption once the window asked to be minimised.
            QCOMPARE(captions.afterRequest.filter(QStringLiteral("現在 ")), QStringList());
        }
        if (QTest::currentTestFailed())
            return;

        clock = QDateTime(QDate(2026, 3, 15), QTime(7, 30, 0));
        QTRY_COMPARE_WITH_TIMEOUT(launches.size(), 1, 10000);
        QCOMPARE(launches.first(), QStringLiteral("/usr/bin/true "));
        QTRY_VERIFY(box.isNull() || !box->isVisible());
        QTest::qWait(400);
        QCOMPARE(launches.size(), 1);
    }

    // The middle of the nested compositor's screen (800 x 600).
    static constexpr QPoint NestedScreenMiddle{400, 300};
    WaylandPointer pointer;

    // The captions the window sets before and after it asks to be
    // minimised, and the one it shows when the event loop first comes round
    // after the request.
    struct Captions {
        bool requested = false;
        QStringList beforeRequest, afterRequest;
        QString firstTurn;
        QObject context;

        Captions(QWidget *box, const std::function<void()> &onRequest)
        {
            QObject::connect(box->windowHandle(), &QWindow::windowStateChanged, &context,
                             [this, box, onRequest](Qt::WindowState state) {
                                 if (state != Qt::WindowMinimized || requested)
                                     return;
                                 requested = true;
                                 onRequest();
                                 QTimer::singleShot(0, &context,
                                                    [this, box] { firstTurn = box->windowTitle(); });
                             });
            QObject::connect(box, &QWidget::windowTitleChanged, &context, [this](const QString &caption) {
                (requested ? afterRequest : beforeRequest) << caption;
            });
        }
    };

    // Half a second after it opened it minimised itself; the compositor
    // says nothing back, yet the caption turns to the countdown and stays
    // so, also when the compositor answers the hidden window's frames late.
    void staysMinimised(QWidget *box)
    {
        QTRY_COMPARE_WITH_TIMEOUT(box->windowTitle(), QStringLiteral("起動 今日 07:30"), 10000);
        qInfo("Qt's own window state after the request: %s", box->isMinimized() ? "minimised" : "normal");
        for (int second = 0; second < 3; ++second) {
            clock = clock.addSecs(1);
            QTest::qWait(1000);
            QCOMPARE(box->windowTitle(), QStringLiteral("起動 今日 07:30"));
        }
        QVERIFY(launches.isEmpty());
    }

    // The request was made and never honoured: after the compositor's time
    // to hide it has passed, the window still shows the clock, and its
    // caption and time label follow the clock's seconds.
    void staysLive(QWidget *box)
    {
        QTest::qWait(500 + int(MinimisedRule::HidingMs) + 500);
        QVERIFY(box->isVisible());
        const QLabel *time = box->findChild<QLabel *>(QStringLiteral("Label4_0"));
        QVERIFY(time);
        for (int second = 0; second < 2; ++second) {
            clock = clock.addSecs(1);
            const ClockReading now = ReadingOf(clock);
            QTRY_COMPARE_WITH_TIMEOUT(time->text(), TimeText(now.timeOfDay), 2000);
            QCOMPARE(box->windowTitle(), ClockCaption(now.today, now.timeOfDay));
        }
        QVERIFY(launches.isEmpty());
    }
};

RUNBELL_TEST_MAIN(WaylandCountdown)
#include "wayland_countdown.moc"
