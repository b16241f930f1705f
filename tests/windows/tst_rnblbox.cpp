// SPDX-License-Identifier: MIT
// The countdown window driven tick by tick by a test clock, with a recording
// shell. Real time only where it is the point: the launch on the real whole
// second, the half second before the window minimises itself, and the event
// loops of a shell or a message box that blocks.

#include "testmain.h"

#include "forms/application.h"
#include "forms/colours.h"
#include "forms/pictures.h"
#include "forms/twips.h"
#include "schedule/clock.h"
#include "schedule/host/startwatch.h"
#include "schedule/host/systemclock.h"
#include "schedule/launch.h"
#include "schedule/shell.h"
#include "schedule/texts.h"
#include "store/startup.h"
#include "support/fakeshell.h"
#include "support/manualclock.h"
#include "support/runclock.h"
#include "support/schedules.h"
#include "windows/rnblbox.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QLabel>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QSet>
#include <QSignalSpy>
#include <QTimer>

namespace {

struct Launch {
    QString command;
    WindowHandle owner;
    QString caption;  // the window's caption while the shell is asked
    bool minimised;
    QDateTime realMoment;  // when the shell was asked, on the real clock
};

QDateTime at(int y, int mo, int d, int h, int mi, int s, int ms = 0)
{
    return QDateTime(QDate(y, mo, d), QTime(h, mi, s, ms));
}

QImage imageOf(const QIcon &icon)
{
    return icon.pixmap(32, 32).toImage();
}

// How long after it was started a window's close came, on the real clock.
class CloseTimer : public QObject
{
public:
    QElapsedTimer since;
    qint64 closedAfterMs = -1;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Close && closedAfterMs < 0)
            closedAfterMs = since.elapsed();
        return QObject::eventFilter(watched, event);
    }
};

}  // namespace

class TestRnblbox : public QObject
{
    Q_OBJECT

    // The schedule main would own, handed to each window the test opens.
    LaunchScheduleRecord LaunchSchedule;

    QDateTime clock;
    ManualClock manualClock{&clock};
    FakeLaunchShell shell;
    const Services services{manualClock, shell};
    SystemClock systemClock;
    const Services realServices{systemClock, shell};
    QList<Launch> launches;
    QList<bool> timersRunningAtLaunch;
    int blockMs = 0;  // how long the shell request waits in an event loop
    QPointer<RNBLBOX> box;

    RNBLBOX *open() { return open(services); }
    RNBLBOX *open(const Services &with)
    {
        box = qobject_cast<RNBLBOX *>(ShowCountdownWindow(LaunchSchedule, with));
        [&] { QVERIFY(QTest::qWaitForWindowExposed(box)); }();
        return box;
    }
    // What the platform reports (here offscreen, as a window manager that
    // iconifies at once) arrives as an event of its own.
    static void platformAnswers() { QCoreApplication::processEvents(); }
    void minimise(QWidget *window)
    {
        window->showMinimized();
        platformAnswers();
    }
    static WallClockTicker *timer1(QWidget *w)
    {
        return w->findChild<WallClockTicker *>(QStringLiteral("Timer1"));
    }
    static QTimer *timer2(QWidget *w) { return w->findChild<QTimer *>(QStringLiteral("Timer2")); }
    // For tests that minimise by hand: the half-second timer stays out.
    void stopTimer2() { timer2(box)->stop(); }

    // The next tick of Timer1: the clock moves to the mark it waits for, and
    // what comes due on the way (the lead before a launch mark) runs too.
    void tick()
    {
        QVERIFY(box);
        const QDateTime target = timer1(box)->nextTick();
        QVERIFY(target.isValid());
        int ticks = 0;
        for (QDateTime next = manualClock.nextDueTick(); next.isValid() && next <= target;
             next = manualClock.nextDueTick()) {
            clock = next;
            ticks += manualClock.deliverDueTicks();
        }
        QVERIFY(ticks >= 1);
    }
    // Every tick up to `to`, each at its mark; then the clock stands at `to`.
    // Capped, so that a timer that never moves on fails at once.
    int runClockTo(const QDateTime &to)
    {
        return RunClockTo(manualClock, clock, to) + manualClock.deliverDueTicks();
    }

    QLabel *label(QWidget *w, const char *name) { return w->findChild<QLabel *>(QString::fromLatin1(name)); }
    QLabel *label(const char *name) { return label(box, name); }
    QColor titleColour(QWidget *w) { return label(w, "Label3")->palette().color(QPalette::WindowText); }
    QColor titleColour() { return titleColour(box); }
    static QWidget *visibleWindow(const QString &name)
    {
        for (QWidget *w : QApplication::topLevelWidgets())
            if (w->objectName() == name && w->isVisible())
                return w;
        return nullptr;
    }
    static int visibleWindows()
    {
        int n = 0;
        for (QWidget *w : QApplication::topLevelWidgets())
            n += w->isVisible() ? 1 : 0;
        return n;
    }
    void setSchedule(QDate day, QTime time, const QString &file, const QString &opt)
    {
        LaunchSchedule = ScheduleAt(day, time, file, opt);
    }

    // The countdown opened a moment before its mark and ticked to it; each
    // message box it shows is answered from inside the box's own event loop
    // after `looks` looks, while the clock runs on (no tick may come through).
    // Returns once the countdown has closed.
    struct MessagesSeen {
        QStringList texts;  // one per box
        bool timersRunning = true;  // when a box was last looked at
    };
    void runToTheMarkAnswering(QMessageBox::StandardButton answer, int looks, MessagesSeen &seen)
    {
        clock = at(2024, 3, 15, 7, 29, 59, 900);
        QSet<QWidget *> boxes;
        int rounds = 0;
        QTimer answerer;
        answerer.setInterval(20);
        connect(&answerer, &QTimer::timeout, this, [&] {
            auto *message = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
            if (!message)
                return;
            if (!boxes.contains(message)) {
                boxes.insert(message);
                seen.texts << message->text();
            }
            if (box)
                seen.timersRunning = timer1(box)->isActive() || timer2(box)->isActive();
            clock = clock.addMSecs(200);
            manualClock.deliverDueTicks();
            if (++rounds == looks) {
                rounds = 0;
                message->button(answer)->click();
            }
        });
        answerer.start();
        open();
        tick();
        QTRY_VERIFY_WITH_TIMEOUT(box.isNull(), 3000);
    }

private slots:
    void initTestCase()
    {
        forms::setUpApplication();
        shell.onStart = [this](const QString &file, const QString &options, WindowHandle owner) {
            QWidget *w = visibleWindow(QStringLiteral("RNBLBOX"));
            launches.append({file + QLatin1Char(' ') + options, owner, w ? w->windowTitle() : QString(),
                             w && w->isMinimized(), QDateTime::currentDateTime()});
            timersRunningAtLaunch.append(w && (timer1(w)->isActive() || timer2(w)->isActive()));
            if (blockMs > 0) {
                // Like a shell that shows a modal message of its own, while
                // the clock runs on and its ticks come due.
                QEventLoop loop;
                QTimer ticker;
                connect(&ticker, &QTimer::timeout, this, [this] {
                    clock = clock.addMSecs(200);
                    manualClock.deliverDueTicks();
                });
                ticker.start(50);
                QTimer::singleShot(blockMs, &loop, &QEventLoop::quit);
                loop.exec();
            }
        };
    }

    void init()
    {
        testenv::forgetLaunchClaims();
        launches.clear();
        timersRunningAtLaunch.clear();
        blockMs = 0;
        shell.answer = LaunchResult{true, QString()};
        clock = at(2024, 3, 15, 7, 29, 50);
        setSchedule(QDate(2024, 3, 15), QTime(7, 30), QStringLiteral("/opt/tools/edit tool"),
                    QStringLiteral("/x \"a b\";c"));
    }

    void cleanup()
    {
        for (QWidget *w : QApplication::topLevelWidgets())
            w->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        delete box;
        QVERIFY(!manualClock.nextDueTick().isValid());
    }

    void layoutAtLoad()
    {
        LaunchSchedule.kidFILE = QStringLiteral("C:\\TOOLS\\EDIT.EXE");
        open();
        stopTimer2();
        QCOMPARE(box->objectName(), QStringLiteral("RNBLBOX"));
        QCOMPARE(box->windowTitle(), QStringLiteral("タイマー起動中"));
        QCOMPARE(box->size(), QSize(forms::twipsToPixels(4320), forms::twipsToPixels(2025)));
        QVERIFY(!(box->windowFlags() & Qt::WindowMaximizeButtonHint));
        QVERIFY(box->windowFlags() & Qt::WindowMinimizeButtonHint);
        QCOMPARE(label("Label3")->text(), QStringLiteral("タイマー起動中"));
        QCOMPARE(label("Label4_1")->text(), QStringLiteral("07:30:00"));
        QCOMPARE(label("Label4_2")->text(), QStringLiteral("2024/03/15(金)"));
        QCOMPARE(label("Label4_3")->text(), QStringLiteral("2024/03/15(金)"));
        QCOMPARE(label("Label4_0")->text(), TimeText(TimeOfDay(7, 29, 50)));
        QCOMPARE(label("Label1")->palette().color(QPalette::WindowText), forms::colour(0x000000FF));
        QVERIFY(!label("Picture1_0")->isVisible());
        QVERIFY(!label("Picture1_1")->isVisible());
        QCOMPARE(label("Label4_5")->pos(), forms::twipsRect(120, 720, 1, 1).topLeft());
        // Only the button takes the focus.
        int focusable = 0;
        for (QWidget *child : box->findChildren<QWidget *>())
            focusable += child->focusPolicy() != Qt::NoFocus ? 1 : 0;
        QCOMPARE(focusable, 1);
        QCOMPARE(box->findChild<QPushButton *>(QStringLiteral("Command1"))->text(), QStringLiteral("ｷｬﾝｾﾙ"));
    }

    void launchMessageNamesTheFile_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("name");
        QTest::newRow("backslashes") << QStringLiteral("C:\\TOOLS\\EDIT.EXE") << QStringLiteral("EDIT.EXE");
        QTest::newRow("slashes, a space")
            << QStringLiteral("/home/u/my tools/run me.sh") << QStringLiteral("run me.sh");
        QTest::newRow("no folder") << QStringLiteral("メモ.txt") << QStringLiteral("メモ.txt");
    }
    void launchMessageNamesTheFile()
    {
        QFETCH(QString, file);
        QFETCH(QString, name);
        LaunchSchedule.kidFILE = file;
        open();
        stopTimer2();
        QCOMPARE(label("Label1")->text(),
                 QStringLiteral("上記の時間になると\n") + name + QStringLiteral(" を立ち上げます。"));
    }

    // Real time: the half second is Timer2's own. Minimised, the countdown
    // ticks on whole seconds; shown again, on fifths.
    void minimisesOnceAfterHalfASecond()
    {
        clock = at(2024, 3, 14, 12, 0, 0, 300);
        open();
        QVERIFY(!box->isMinimized());
        QCOMPARE(timer1(box)->nextTick(), at(2024, 3, 14, 12, 0, 0, 400));
        QTRY_VERIFY_WITH_TIMEOUT(box->isMinimized(), 1500);
        QVERIFY(!timer2(box)->isActive());
        QCOMPARE(timer1(box)->nextTick(), at(2024, 3, 14, 12, 0, 1));
        box->showNormal();
        QCOMPARE(timer1(box)->nextTick(), at(2024, 3, 14, 12, 0, 0, 400));
        minimise(box);
        QCOMPARE(runClockTo(at(2024, 3, 14, 12, 0, 3, 999)), 3);
        box->showNormal();
        QCOMPARE(runClockTo(at(2024, 3, 14, 12, 0, 5)), 6);
        QVERIFY(!box->isMinimized());
        QVERIFY(launches.isEmpty());
    }

    // Where the next tick falls: the next fifth of a second while shown, the
    // next whole second while minimised, never the mark the clock is on.
    void nextTickByWindowState_data()
    {
        QTest::addColumn<int>("msec");
        QTest::addColumn<bool>("minimised");
        QTest::addColumn<int>("next");  // ms after 07:00:10.000
        QTest::newRow("shown, on the second") << 0 << false << 200;
        QTest::newRow("shown, just after a mark") << 7 << false << 200;
        QTest::newRow("shown, mid slot") << 100 << false << 200;
        QTest::newRow("shown, just before the second") << 999 << false << 1000;
        QTest::newRow("minimised, on the second") << 0 << true << 1000;
        QTest::newRow("minimised, mid second") << 450 << true << 1000;
        QTest::newRow("minimised, just before the second") << 999 << true << 1000;
    }
    void nextTickByWindowState()
    {
        QFETCH(int, msec);
        QFETCH(bool, minimised);
        QFETCH(int, next);
        clock = at(2024, 3, 15, 7, 0, 10, msec);
        open();
        stopTimer2();
        if (minimised) {
            box->Timer2_Timer();
            platformAnswers();
        }
        QCOMPARE(timer1(box)->nextTick(), at(2024, 3, 15, 7, 0, 10).addMSecs(next));
    }

    // Caption and icon follow the window state; the day word follows midnight.
    void captionAndIconByWindowState()
    {
        setSchedule(QDate(2024, 3, 16), QTime(7, 30), QStringLiteral("/bin/true"), QString());
        clock = at(2024, 3, 15, 23, 59, 57, 900);
        open();
        stopTimer2();
        const QImage pictureA = imageOf(forms::clockIcon(0));
        const QImage pictureB = imageOf(forms::clockIcon(1));
        QVERIFY(pictureA != pictureB);

        runClockTo(at(2024, 3, 15, 23, 59, 58));  // shown normally: the clock caption
        QCOMPARE(box->windowTitle(), ClockCaption(DateOf(QDate(2024, 3, 15)), TimeOfDay(23, 59, 58)));
        QCOMPARE(imageOf(box->windowIcon()), pictureA);

        // Minimised: caption and icon follow at once, with no tick between.
        runClockTo(at(2024, 3, 15, 23, 59, 59, 300));
        QCOMPARE(box->windowTitle(), ClockCaption(DateOf(QDate(2024, 3, 15)), TimeOfDay(23, 59, 59)));
        const QDateTime nextTick = manualClock.nextDueTick();
        box->Timer2_Timer();
        platformAnswers();
        QVERIFY(box->isMinimized());
        QCOMPARE(box->windowTitle(), QStringLiteral("起動 明日 07:30"));
        QCOMPARE(imageOf(box->windowIcon()), pictureB);  // second 59
        QVERIFY(manualClock.nextDueTick() > nextTick);  // no tick did it
        tick();
        QCOMPARE(clock, at(2024, 3, 16, 0, 0, 0));
        QCOMPARE(box->windowTitle(), QStringLiteral("起動 今日 07:30"));
        QCOMPARE(imageOf(box->windowIcon()), pictureA);
        // Unseen while minimised, the labels keep what they showed last.
        QCOMPARE(label("Label4_3")->text(), QStringLiteral("2024/03/15(金)"));
        QCOMPARE(label("Label4_0")->text(), TimeText(TimeOfDay(23, 59, 59)));

        // Restored: labels and caption show the present at once, without
        // waiting for a tick; the icon stays as it was.
        clock = clock.addMSecs(300);
        box->showNormal();
        QCOMPARE(label("Label4_3")->text(), QStringLiteral("2024/03/16(土)"));
        QCOMPARE(label("Label4_0")->text(), TimeText(0));
        QCOMPARE(box->windowTitle(), ClockCaption(DateOf(QDate(2024, 3, 16)), TimeOfDay(0, 0, 0)));
        runClockTo(at(2024, 3, 16, 0, 0, 1));
        QCOMPARE(box->windowTitle(), ClockCaption(DateOf(QDate(2024, 3, 16)), TimeOfDay(0, 0, 1)));
        QCOMPARE(imageOf(box->windowIcon()), pictureA);

        // Minimised again: the countdown caption and the second's icon at
        // once, then the icon of each second.
        minimise(box);
        QCOMPARE(box->windowTitle(), QStringLiteral("起動 今日 07:30"));
        QCOMPARE(imageOf(box->windowIcon()), pictureB);  // second 1
        tick();
        QCOMPARE(clock, at(2024, 3, 16, 0, 0, 2));
        QCOMPARE(imageOf(box->windowIcon()), pictureA);

        // Clock set back two days: the tick comes at once, with the date
        // text of the launch day.
        clock = at(2024, 3, 14, 0, 0, 1, 500);
        QCOMPARE(manualClock.deliverDueTicks(), 1);
        QCOMPARE(box->windowTitle(),
                 QStringLiteral("起動 ") + DateText(DateOf(QDate(2024, 3, 16))) + QStringLiteral(" 07:30"));
        QCOMPARE(imageOf(box->windowIcon()), pictureB);
        box->showNormal();
        QCOMPARE(label("Label4_3")->text(), QStringLiteral("2024/03/14(木)"));
        QVERIFY(launches.isEmpty());
    }

    // Shown, one tick each fifth of a second: 6 ticks normal, 5 blue.
    void titleBlinks()
    {
        open();
        stopTimer2();
        const QColor normal = titleColour();
        const QColor blue = forms::colour(0x00FF0000);
        QVERIFY(normal != blue);
        const QSet<int> blueTicks{6, 7, 8, 9, 10, 17, 18, 19, 20, 21};
        for (int n = 1; n <= 23; ++n) {
            tick();
            QCOMPARE(titleColour(), blueTicks.contains(n) ? blue : normal);
        }
        QCOMPARE(clock, at(2024, 3, 15, 7, 29, 54, 600));
        QVERIFY(launches.isEmpty());
    }

    // Minimised, the window wakes only on whole seconds; restored, it shows
    // the blink phase of a window that stayed shown all along.
    void restoredWindowKeepsTheBlinkPhase_data()
    {
        QTest::addColumn<int>("minimisedMs");
        QTest::newRow("under a cycle") << 1700;
        QTest::newRow("restored mid fifth") << 2750;
        QTest::newRow("a few cycles") << 7400;
        QTest::newRow("an hour") << 3600 * 1000 + 600;
    }
    void restoredWindowKeepsTheBlinkPhase()
    {
        QFETCH(int, minimisedMs);
        setSchedule(QDate(2024, 3, 16), QTime(7, 30), QStringLiteral("/bin/true"), QString());
        clock = at(2024, 3, 15, 12, 0, 0, 130);
        QPointer<RNBLBOX> shown = qobject_cast<RNBLBOX *>(ShowCountdownWindow(LaunchSchedule, services));
        open();
        timer2(shown)->stop();
        stopTimer2();
        runClockTo(at(2024, 3, 15, 12, 0, 0, 500));

        box->Timer2_Timer();
        platformAnswers();
        QSignalSpy minimisedTicks(timer1(box), &WallClockTicker::timeout);
        QSignalSpy shownTicks(timer1(shown), &WallClockTicker::timeout);
        QList<int> tickMs;
        connect(timer1(box), &WallClockTicker::timeout, this, [&] { tickMs.append(clock.time().msec()); });
        const QDateTime restore = clock.addMSecs(minimisedMs);
        runClockTo(restore);
        QCOMPARE(minimisedTicks.size(), minimisedMs / 1000 + (clock.time().msec() < 500 ? 1 : 0));
        QCOMPARE(QSet<int>(tickMs.begin(), tickMs.end()), QSet<int>{0});
        QVERIFY(shownTicks.size() >= 5 * minimisedMs / 1000);

        // Restored: the colour of the present fifth at once, before a tick.
        box->showNormal();
        QCOMPARE(box->blinkcount, shown->blinkcount);
        QCOMPARE(titleColour(box), titleColour(shown));
        tick();  // the next fifth
        QCOMPARE(box->blinkcount, shown->blinkcount);
        QCOMPARE(titleColour(box), titleColour(shown));
        for (int n = 0; n < 11; ++n) {
            tick();
            QCOMPARE(box->blinkcount, shown->blinkcount);
            QCOMPARE(titleColour(box), titleColour(shown));
        }
        shown->close();
        QVERIFY(launches.isEmpty());
    }

    void launchesAtTheDueTick_data()
    {
        QTest::addColumn<QString>("opt");
        QTest::addColumn<bool>("minimised");
        QTest::newRow("option text, minimised") << QStringLiteral("/x \"a b\";c") << true;
        QTest::newRow("empty option, shown normally") << QString() << false;
    }
    void launchesAtTheDueTick()
    {
        QFETCH(QString, opt);
        QFETCH(bool, minimised);
        LaunchSchedule.kidopt = opt;
        clock = at(2024, 3, 15, 7, 29, 58, 500);
        open();
        if (minimised) {
            box->Timer2_Timer();
            platformAnswers();
        }
        const WindowHandle owner = box->winId();
        runClockTo(at(2024, 3, 15, 7, 29, 59, 999));
        QVERIFY(launches.isEmpty());

        tick();
        QCOMPARE(clock, at(2024, 3, 15, 7, 30, 0));
        QCOMPARE(launches.size(), 1);
        QCOMPARE(launches[0].command, QStringLiteral("/opt/tools/edit tool ") + opt);
        QCOMPARE(launches[0].owner, owner);
        QCOMPARE(launches[0].caption,
                 QStringLiteral("/opt/tools/edit tool ") + opt + QStringLiteral("を起動"));
        QCOMPARE(launches[0].minimised, minimised);
        QCOMPARE(timersRunningAtLaunch, QList<bool>{false});
        QTRY_VERIFY(box.isNull());
        QCOMPARE(visibleWindows(), 0);
    }

    // Real time is the point: after a start the window stays a moment, so
    // that closing it (which wakes the X server and the window manager) does
    // not take a processor from the program in its first moments, and then
    // closes without making anyone wait: about 100 ms, not a second later.
    void closesAMomentAfterAStart()
    {
        clock = at(2024, 3, 15, 7, 29, 59, 900);
        open();
        CloseTimer closing;
        box->installEventFilter(&closing);
        closing.since.start();
        tick();
        QCOMPARE(launches.size(), 1);
        QTRY_VERIFY_WITH_TIMEOUT(closing.closedAfterMs >= 0, 5000);
        QVERIFY2(closing.closedAfterMs >= 90 && closing.closedAfterMs <= 600,
                 qPrintable(QStringLiteral("closed %1 ms after the start").arg(closing.closedAfterMs)));
        QTRY_VERIFY(box.isNull());
    }

    // Real time: on the real clock the launch comes on the whole second,
    // never before it.
    void launchesOnTheRealWholeSecond()
    {
        QDateTime due = QDateTime::currentDateTime().addSecs(1);
        if (due.time().msec() > 700)
            due = due.addSecs(1);  // room for the window to open first
        due.setTime(QTime(due.time().hour(), due.time().minute(), due.time().second()));
        setSchedule(due.date(), due.time(), QStringLiteral("/bin/true"), QString());
        open(realServices);
        QTRY_COMPARE_WITH_TIMEOUT(launches.size(), 1, 10000);
        // Never early. How late is the bench's figure, not a test's: a busy
        // machine adds what it likes to a wake-up.
        const qint64 lateMs = due.msecsTo(launches[0].realMoment);
        QVERIFY2(lateMs >= 0, qPrintable(QString::number(lateMs)));
        qInfo("launched %lld ms after the whole second", lateMs);
    }

    void pastLaunchMomentLaunchesAtFirstTick()
    {
        clock = at(2024, 3, 16, 9, 0, 0, 50);  // the launch was yesterday
        open();
        tick();
        QCOMPARE(clock, at(2024, 3, 16, 9, 0, 0, 200));
        QCOMPARE(launches.size(), 1);
        QCOMPARE(launches[0].minimised, false);
        QVERIFY(!manualClock.nextDueTick().isValid());
        QTRY_VERIFY(box.isNull());
        QCOMPARE(launches.size(), 1);
    }

    // Real time: the shell's event loop outlasts Timer2, and the clock runs
    // on while it waits.
    void launchesOnceWhileTheShellBlocks()
    {
        blockMs = 700;
        clock = at(2024, 3, 15, 7, 29, 59, 900);
        open();
        tick();
        QCOMPARE(launches.size(), 1);
        QCOMPARE(timersRunningAtLaunch, QList<bool>{false});
        QTRY_VERIFY(box.isNull());
        QVERIFY(clock >= at(2024, 3, 15, 7, 30, 2));
        runClockTo(clock.addSecs(2));
        QCOMPARE(launches.size(), 1);
        QCOMPARE(visibleWindows(), 0);
    }

    // As after a night of sleep or a clock set forward: the first tick after
    // it launches, minimised or not.
    void clockJumpForwardLaunchesAtNextTick_data()
    {
        QTest::addColumn<bool>("minimised");
        QTest::newRow("minimised") << true;
        QTest::newRow("shown") << false;
    }
    void clockJumpForwardLaunchesAtNextTick()
    {
        QFETCH(bool, minimised);
        setSchedule(QDate(2024, 3, 16), QTime(7, 30), QStringLiteral("/bin/true"), QString());
        clock = at(2024, 3, 15, 12, 0, 0);
        open();
        stopTimer2();
        if (minimised) {
            box->Timer2_Timer();
            platformAnswers();
        }
        runClockTo(at(2024, 3, 15, 12, 0, 2, 450));
        QVERIFY(launches.isEmpty());
        clock = at(2024, 3, 16, 9, 15, 0, 300);
        QCOMPARE(manualClock.deliverDueTicks(), 1);
        QCOMPARE(launches.size(), 1);
        QTRY_VERIFY(box.isNull());
    }

    void clockSetBackLaunchesNothing()
    {
        clock = at(2024, 3, 15, 7, 29, 58);
        open();
        stopTimer2();
        runClockTo(at(2024, 3, 15, 7, 29, 58, 300));
        clock = at(2024, 3, 14, 7, 31, 0);  // a day back, past the time of day
        QCOMPARE(manualClock.deliverDueTicks(), 1);  // the set clock wakes it
        QCOMPARE(label("Label4_3")->text(), QStringLiteral("2024/03/14(木)"));
        runClockTo(at(2024, 3, 14, 7, 31, 5));
        QVERIFY(launches.isEmpty());
        QVERIFY(!box.isNull());
    }

    // The launch's caption comes a moment ahead with the lead; a clock set
    // back before the mark puts the countdown's caption back and launches
    // nothing until the launch moment comes again.
    // The same two rows as the clock set forward: minimised and shown.
    void clockSetBackAfterTheLead_data() { clockJumpForwardLaunchesAtNextTick_data(); }
    void clockSetBackAfterTheLead()
    {
        QFETCH(bool, minimised);
        const QString launching = QStringLiteral("/opt/tools/edit tool /x \"a b\";cを起動");
        clock = at(2024, 3, 15, 7, 29, 58);
        open();
        stopTimer2();
        if (minimised)
            minimise(box);
        runClockTo(at(2024, 3, 15, 7, 29, 59, 990));
        QCOMPARE(box->windowTitle(), launching);
        QVERIFY(launches.isEmpty());

        clock = at(2024, 3, 15, 7, 29, 50);
        QCOMPARE(manualClock.deliverDueTicks(), 1);  // the set clock wakes it
        QVERIFY(launches.isEmpty());
        QCOMPARE(box->windowTitle(),
                 minimised ? QStringLiteral("起動 今日 07:30")
                           : ClockCaption(DateOf(QDate(2024, 3, 15)), TimeOfDay(7, 29, 50)));
        runClockTo(at(2024, 3, 15, 7, 30, 0));
        QCOMPARE(launches.size(), 1);
        QCOMPARE(launches[0].caption, launching);
    }

    // The launch is worked out ahead by a lead that grows with the option
    // text, so that splitting a long one never runs into the mark; the lead
    // stays within the step the window ticks at. Seen from the shell's
    // plans: prepared by the moment given, not before the lead.
    void leadGrowsWithTheOptionText_data()
    {
        QTest::addColumn<int>("characters");
        QTest::addColumn<bool>("minimised");
        QTest::addColumn<int>("leadMs");
        QTest::newRow("short, minimised") << 10 << true << 20;
        QTest::newRow("150,000 characters, minimised") << 150000 << true << 170;
        QTest::newRow("a mebibyte, minimised") << 1024 * 1024 << true << 950;
        QTest::newRow("150,000 characters, shown") << 150000 << false << 150;
    }
    void leadGrowsWithTheOptionText()
    {
        QFETCH(int, characters);
        QFETCH(bool, minimised);
        QFETCH(int, leadMs);
        LaunchSchedule.kidopt =
            QString(characters / 2, QLatin1Char('a')).replace(QLatin1String("a"), QLatin1String("a "));
        LaunchSchedule.kidopt.truncate(characters);
        clock = at(2024, 3, 15, 7, 29, 58);
        open();
        stopTimer2();
        if (minimised)
            minimise(box);
        const int plans = shell.plans;
        runClockTo(at(2024, 3, 15, 7, 30, 0).addMSecs(-leadMs - 1));
        QCOMPARE(shell.plans, plans);
        runClockTo(at(2024, 3, 15, 7, 30, 0).addMSecs(-leadMs));
        QCOMPARE(shell.plans, plans + 1);
        runClockTo(at(2024, 3, 15, 7, 30, 0));
        QCOMPARE(launches.size(), 1);
        QCOMPARE(shell.plans, plans + 1);  // nothing worked out again at the mark
    }

    void dueWithoutFileShowsMessageOnce_data()
    {
        QTest::addColumn<QMessageBox::StandardButton>("answer");
        QTest::newRow("OK") << QMessageBox::Ok;
        QTest::newRow("Cancel") << QMessageBox::Cancel;
    }
    void dueWithoutFileShowsMessageOnce()
    {
        QFETCH(QMessageBox::StandardButton, answer);
        LaunchSchedule.kidFILE.clear();
        MessagesSeen seen;
        runToTheMarkAnswering(answer, 10, seen);
        QCOMPARE(seen.texts, QStringList{QStringLiteral("起動ファイルが設定されていません")});
        QVERIFY(!seen.timersRunning);
        QVERIFY(visibleWindow(QStringLiteral("RNBLMAIN")));
        QVERIFY(launches.isEmpty());
    }

    // A request that could not start the file says why: the countdown shows
    // that message once, its timers stopped, and then ends as after a launch.
    void launchFailureShownThenEnds()
    {
        shell.answer =
            LaunchResult{false, QStringLiteral("「edit tool」を開けません。\nファイルが見つかりません。")};
        MessagesSeen seen;
        runToTheMarkAnswering(QMessageBox::Ok, 1, seen);
        QCOMPARE(seen.texts, QStringList{shell.answer.message});
        QVERIFY(!seen.timersRunning);
        QCOMPARE(launches.size(), 1);
        QVERIFY(!visibleWindow(QStringLiteral("RNBLMAIN")));
    }

    // A start whose application is still watched: the window stays, its
    // timers stopped, until the answer comes from the event loop; a failure
    // is then shown once, and either way the countdown ends.
    void watchedStartWaitsForItsAnswer_data()
    {
        QTest::addColumn<QString>("message");
        QTest::newRow("the application fails at once") << QStringLiteral(
            "「edit tool」を開けません。\n関連付けられたアプリケーションを起動できませんでした。");
        QTest::newRow("the application runs on") << QString();
    }
    void watchedStartWaitsForItsAnswer()
    {
        QFETCH(QString, message);
        auto watch = std::make_shared<StartWatch>();
        shell.answer = LaunchResult{true, QString(), watch};
        bool waitingWhenAnswered = false;
        QTimer::singleShot(400, watch.get(), [&] {
            waitingWhenAnswered = box && box->isVisible() && !timer1(box)->isActive();
            watch->settle(LaunchResult{message.isEmpty(), message});
        });
        MessagesSeen seen;
        runToTheMarkAnswering(QMessageBox::Ok, 1, seen);
        QVERIFY(waitingWhenAnswered);
        QCOMPARE(seen.texts, message.isEmpty() ? QStringList() : QStringList{message});
        QCOMPARE(launches.size(), 1);
        QVERIFY(!visibleWindow(QStringLiteral("RNBLMAIN")));
    }

    void cancelReturnsToTheMainWindow()
    {
        open();
        runClockTo(clock.addMSecs(250));
        QTest::mouseClick(box->findChild<QPushButton *>(QStringLiteral("Command1")), Qt::LeftButton);
        QTRY_VERIFY(box.isNull());
        QVERIFY(visibleWindow(QStringLiteral("RNBLMAIN")));
        runClockTo(at(2024, 3, 15, 7, 31, 0));  // past the launch moment
        QVERIFY(launches.isEmpty());
    }

    void titleBarCloseLaunchesNothing()
    {
        QVERIFY(SaveStartUp(LaunchSchedule));
        QFile store(testenv::storeFile());
        QVERIFY(store.open(QIODevice::ReadOnly));
        const QByteArray saved = store.readAll();
        store.close();

        open();
        runClockTo(clock.addMSecs(250));
        box->close();  // what the title bar's close button does
        QTRY_VERIFY(box.isNull());
        runClockTo(at(2024, 3, 15, 7, 31, 0));
        QVERIFY(launches.isEmpty());
        QCOMPARE(visibleWindows(), 0);
        QVERIFY(store.open(QIODevice::ReadOnly));
        QCOMPARE(store.readAll(), saved);
    }
};

RUNBELL_TEST_MAIN(TestRnblbox)
#include "tst_rnblbox.moc"
