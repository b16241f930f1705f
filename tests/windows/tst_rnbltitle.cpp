// SPDX-License-Identifier: MIT
// The title window: its layout, its timeline and its single hand-over to the
// main window.
#include "testmain.h"

#include "forms/application.h"
#include "forms/colours.h"
#include "forms/placement.h"
#include "forms/twips.h"
#include "schedule/host/systemclock.h"
#include "schedule/launch.h"
#include "windows/rnbltitle.h"

#include <QLabel>
#include <QScreen>
#include <QSignalSpy>
#include <QTimer>

namespace {

QList<QWidget *> openWindows(const QString &name)
{
    QList<QWidget *> found;
    for (QWidget *window : QApplication::topLevelWidgets())
        if (window->objectName() == name && window->isVisible())
            found << window;
    return found;
}

void closeAll()
{
    // The splash refuses every close but its own hand-over: it is deleted.
    for (QWidget *window : QApplication::topLevelWidgets())
        if (!window->close())
            delete window;
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

}  // namespace

class TitleTest : public QObject
{
    Q_OBJECT

    // The schedule and the clock main would own, handed to each window the
    // test opens.
    LaunchScheduleRecord LaunchSchedule;
    SystemClock clock;
    HostLaunchShell shell;
    const Services services{clock, shell};

private slots:
    void initTestCase() { forms::setUpApplication(); }
    void cleanup() { closeAll(); }

    void layout();
    void timeline();
    void runsItsCourseOnTheTimer();
};

void TitleTest::layout()
{
    auto *title = static_cast<RNBLTITLE *>(ShowSplashWindow(LaunchSchedule, services));
    QCOMPARE(title->objectName(), QStringLiteral("RNBLTITLE"));
    QCOMPARE(title->windowTitle(), QStringLiteral("RNBLTITLE"));
    QCOMPARE(title->size(), QSize(104, 84));
    const Qt::WindowFlags flags = title->windowFlags();
    QVERIFY(!flags.testFlag(Qt::WindowCloseButtonHint));
    QVERIFY(!flags.testFlag(Qt::WindowSystemMenuHint));
    QVERIFY(!flags.testFlag(Qt::WindowMinimizeButtonHint));
    QVERIFY(!flags.testFlag(Qt::WindowMaximizeButtonHint));

    QCOMPARE(title->Picture1->geometry(), forms::twipsRect(480, 0, 615, 615));
    QVERIFY(!title->Picture1->pixmap().isNull());
    QCOMPARE(title->Label2->geometry(), forms::twipsRect(0, 960, 1575, 375));
    QCOMPARE(title->Label2->text(), QStringLiteral("Ver 1.2"));
    QCOMPARE(title->Label2->palette().color(QPalette::Window), forms::colour(0x00E0E0E0));
    QCOMPARE(title->Line1->geometry().top(), forms::twipsToPixels(960));
    QCOMPARE(title->Label1->geometry(), forms::twipsRect(120, 960, 1335, 375));
    QCOMPARE(title->Label1->text(), QStringLiteral("RUNBELL"));
    QCOMPARE(QFontInfo(title->Label1->font()).family(), QStringLiteral("IPAGothic"));
    QCOMPARE(title->Label1->font().pointSizeF(), 15.75);
    QVERIFY(title->Label1->font().bold());

    // Centred on its outer size (offscreen gives it a small frame too).
    const QRect screen = title->screen()->geometry();
    QTRY_COMPARE(title->frameGeometry().topLeft(),
                 screen.topLeft() + forms::centredPosition(screen.size(), title->frameGeometry().size()));
}

void TitleTest::timeline()
{
    QPointer<RNBLTITLE> title = static_cast<RNBLTITLE *>(ShowSplashWindow(LaunchSchedule, services));
    QCOMPARE(title->flashcount, 0);
    QCOMPARE(title->Label1Top(), 960.0);
    const QColor blue = forms::colour(0x00FF0000), black = forms::colour(0);

    // Ticks are driven by hand; no event loop runs in between.
    for (int tick = 1; tick <= 15; ++tick) {
        title->Timer1_Timer();
        const double top = 960 - 24 * tick;
        QCOMPARE(title->Label1Top(), top);
        QCOMPARE(title->Label1->y(), forms::twipsToPixels(top));
        QCOMPARE(title->Timer1->interval(), 50);
    }
    QCOMPARE(title->Label1Top(), 600.0);

    for (int tick = 16; tick <= 23; ++tick) {
        title->Timer1_Timer();
        QCOMPARE(title->Label1Top(), 600.0);
        QCOMPARE(title->Timer1->interval(), 200);
        QCOMPARE(title->flashcount, tick - 15);
        const QColor expected = (tick - 16) % 2 == 1 ? blue : black;
        QCOMPARE(title->Label1->palette().color(QPalette::WindowText), expected);
        QVERIFY(openWindows("RNBLMAIN").isEmpty());
    }

    title->Timer1_Timer();  // 24th: black, hand over, close
    QCOMPARE(title->Label1->palette().color(QPalette::WindowText), black);
    QCOMPARE(openWindows("RNBLMAIN").size(), 1);
    QVERIFY(!title->isVisible());
    QVERIFY(!title->Timer1->isActive());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(title.isNull());
}

void TitleTest::runsItsCourseOnTheTimer()
{
    QPointer<RNBLTITLE> title = static_cast<RNBLTITLE *>(ShowSplashWindow(LaunchSchedule, services));
    QSignalSpy ticks(title->Timer1, &QTimer::timeout);
    QTRY_VERIFY_WITH_TIMEOUT(!openWindows("RNBLMAIN").isEmpty(), 30000);
    // The whole course on its own timer, 16 ticks of 50 ms and 8 of 200 ms
    // (their intervals are checked tick by tick above), and not one more.
    QCOMPARE(ticks.size(), 24);
    QTRY_VERIFY(title.isNull());
    QTest::qWait(500);
    QCOMPARE(openWindows("RNBLMAIN").size(), 1);
    QCOMPARE(openWindows("RNBLTITLE").size(), 0);
}

RUNBELL_TEST_MAIN(TitleTest)
#include "tst_rnbltitle.moc"
