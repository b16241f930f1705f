// The countdown window driven with a test clock and a recording shell.

#include "testmain.h"

#include "schedule/clock.h"
#include "windows/launchschedule.h"
#include "schedule/shell.h"
#include "schedule/texts.h"
#include "store/startup.h"
#include "windows/forms.h"
#include "windows/navigation.h"
#include "windows/rnblbox.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QLabel>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QSet>
#include <QTimer>

namespace {

struct Launch {
    QString command;
    WindowHandle owner;
    QString caption;  // the window's caption while the shell is asked
    bool minimised;
};

QDateTime at(int y, int mo, int d, int h, int mi, int s, int ms = 0)
{
    return QDateTime(QDate(y, mo, d), QTime(h, mi, s, ms));
}

QImage imageOf(const QIcon &icon) { return icon.pixmap(32, 32).toImage(); }

}  // namespace

class TestRnblbox : public QObject
{
    Q_OBJECT

    QDateTime clock;
    QList<Launch> launches;
    int blockMs = 0;  // how long the shell request waits in an event loop
    QPointer<RNBLBOX> box;

    RNBLBOX *open()
    {
        box = qobject_cast<RNBLBOX *>(ShowCountdownWindow());
        return box;
    }
    // For tests that drive the ticks by hand.
    void stopTimers()
    {
        box->findChild<QTimer *>(QStringLiteral("Timer1"))->stop();
        box->findChild<QTimer *>(QStringLiteral("Timer2"))->stop();
    }
    QLabel *label(const char *name) { return box->findChild<QLabel *>(QString::fromLatin1(name)); }
    QColor titleColour() { return label("Label3")->palette().color(QPalette::WindowText); }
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
        LaunchSchedule.kiddate = DateOf(day);
        LaunchSchedule.kidtime = TimeOfDay(time.hour(), time.minute(), time.second());
        LaunchSchedule.kidFILE = file;
        LaunchSchedule.kidopt = opt;
        LaunchSchedule.kidcal = QStringLiteral("0");
    }

private slots:
    void initTestCase()
    {
        forms::setUpApplication();
        SetClockSource([this] { return clock; });
        SetShellOpener([this](const QString &file, const QString &options, WindowHandle owner) {
            QWidget *w = visibleWindow(QStringLiteral("RNBLBOX"));
            launches.append({file + QLatin1Char(' ') + options, owner, w ? w->windowTitle() : QString(),
                             w && w->isMinimized()});
            if (blockMs > 0) {
                // Like a shell that shows a modal message of its own.
                QEventLoop loop;
                QTimer::singleShot(blockMs, &loop, &QEventLoop::quit);
                clock = clock.addSecs(1);
                loop.exec();
            }
        });
    }

    void init()
    {
        launches.clear();
        blockMs = 0;
        clock = at(2024, 3, 15, 7, 29, 50);
        setSchedule(QDate(2024, 3, 15), QTime(7, 30), QStringLiteral("/opt/tools/edit tool"),
                    QStringLiteral("/x \"a b\";c"));
    }

    void cleanup()
    {
        for (QWidget *w : QApplication::topLevelWidgets())
            w->close();
        QTest::qWait(20);
        delete box;
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    void layoutAtLoad()
    {
        LaunchSchedule.kidFILE = QStringLiteral("C:\\TOOLS\\EDIT.EXE");
        open();
        stopTimers();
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
        QCOMPARE(box->findChild<QPushButton *>(QStringLiteral("Command1"))->text(),
                 QStringLiteral("ｷｬﾝｾﾙ"));
    }

    void launchMessageNamesTheFile_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("name");
        QTest::newRow("backslashes") << QStringLiteral("C:\\TOOLS\\EDIT.EXE") << QStringLiteral("EDIT.EXE");
        QTest::newRow("slashes, a space") << QStringLiteral("/home/u/my tools/run me.sh")
                                          << QStringLiteral("run me.sh");
        QTest::newRow("no folder") << QStringLiteral("メモ.txt") << QStringLiteral("メモ.txt");
    }
    void launchMessageNamesTheFile()
    {
        QFETCH(QString, file);
        QFETCH(QString, name);
        LaunchSchedule.kidFILE = file;
        open();
        stopTimers();
        QCOMPARE(label("Label1")->text(),
                 QStringLiteral("上記の時間になると\n") + name + QStringLiteral(" を立ち上げます。"));
    }

    void minimisesOnceAfterHalfASecond()
    {
        clock = at(2024, 3, 14, 12, 0, 0);
        open();
        QVERIFY(!box->isMinimized());
        QTRY_VERIFY_WITH_TIMEOUT(box->isMinimized(), 1500);
        QVERIFY(!box->findChild<QTimer *>(QStringLiteral("Timer2"))->isActive());
        box->showNormal();
        QTest::qWait(700);
        QVERIFY(!box->isMinimized());
        QVERIFY(launches.isEmpty());
    }

    // Caption and icon follow the window state; the day word follows midnight.
    void captionAndIconByWindowState()
    {
        setSchedule(QDate(2024, 3, 16), QTime(7, 30), QStringLiteral("/bin/true"), QString());
        clock = at(2024, 3, 15, 23, 59, 58);
        open();
        stopTimers();
        const QImage pictureA = imageOf(forms::clockIcon(0));
        const QImage pictureB = imageOf(forms::clockIcon(1));
        QVERIFY(pictureA != pictureB);

        box->Timer1_Timer();  // shown normally: the clock caption
        QCOMPARE(box->windowTitle(), ClockCaption(DateOf(QDate(2024, 3, 15)), TimeOfDay(23, 59, 58)));
        QCOMPARE(imageOf(box->windowIcon()), pictureA);

        box->Timer2_Timer();
        QVERIFY(box->isMinimized());
        box->Timer1_Timer();
        QCOMPARE(box->windowTitle(), QStringLiteral("起動 明日 07:30"));
        QCOMPARE(imageOf(box->windowIcon()), pictureA);  // second 58
        clock = at(2024, 3, 15, 23, 59, 59);
        box->Timer1_Timer();
        QCOMPARE(box->windowTitle(), QStringLiteral("起動 明日 07:30"));
        QCOMPARE(imageOf(box->windowIcon()), pictureB);  // second 59
        clock = at(2024, 3, 16, 0, 0, 0);
        box->Timer1_Timer();
        QCOMPARE(box->windowTitle(), QStringLiteral("起動 今日 07:30"));
        QCOMPARE(imageOf(box->windowIcon()), pictureA);
        QCOMPARE(label("Label4_3")->text(), QStringLiteral("2024/03/16(土)"));
        QCOMPARE(label("Label4_0")->text(), TimeText(0));

        // Restored: the clock caption, and the icon stays as it was.
        box->showNormal();
        clock = at(2024, 3, 16, 0, 0, 1);
        box->Timer1_Timer();
        QCOMPARE(box->windowTitle(), ClockCaption(DateOf(QDate(2024, 3, 16)), TimeOfDay(0, 0, 1)));
        QCOMPARE(imageOf(box->windowIcon()), pictureA);

        // Minimised again: the countdown caption at the next tick.
        box->showMinimized();
        box->Timer1_Timer();
        QCOMPARE(box->windowTitle(), QStringLiteral("起動 今日 07:30"));
        QCOMPARE(imageOf(box->windowIcon()), pictureB);

        // Clock set back two days: the date text of the launch day.
        clock = at(2024, 3, 14, 0, 0, 1);
        box->Timer1_Timer();
        QCOMPARE(box->windowTitle(),
                 QStringLiteral("起動 ") + DateText(DateOf(QDate(2024, 3, 16))) + QStringLiteral(" 07:30"));
        QCOMPARE(label("Label4_3")->text(), QStringLiteral("2024/03/14(木)"));
        QVERIFY(launches.isEmpty());
    }

    void titleBlinks()
    {
        open();
        stopTimers();
        const QColor normal = titleColour();
        const QColor blue = forms::colour(0x00FF0000);
        QVERIFY(normal != blue);
        const QSet<int> blueTicks{6, 7, 8, 9, 10, 17, 18, 19, 20, 21};
        for (int tick = 1; tick <= 23; ++tick) {
            box->Timer1_Timer();
            QCOMPARE(titleColour(), blueTicks.contains(tick) ? blue : normal);
        }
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
        clock = at(2024, 3, 15, 7, 29, 59);
        open();
        stopTimers();
        if (minimised)
            box->Timer2_Timer();
        box->Timer1_Timer();
        QVERIFY(launches.isEmpty());
        const WindowHandle owner = box->winId();

        clock = at(2024, 3, 15, 7, 30, 0);
        box->Timer1_Timer();
        QCOMPARE(launches.size(), 1);
        QCOMPARE(launches[0].command, QStringLiteral("/opt/tools/edit tool ") + opt);
        QCOMPARE(launches[0].owner, owner);
        QCOMPARE(launches[0].caption, QStringLiteral("/opt/tools/edit tool ") + opt + QStringLiteral("を起動"));
        QCOMPARE(launches[0].minimised, minimised);
        QTRY_VERIFY(box.isNull());
        QCOMPARE(visibleWindows(), 0);
    }

    void pastLaunchMomentLaunchesAtFirstTick()
    {
        clock = at(2024, 3, 16, 9, 0, 0);  // the launch was yesterday
        open();
        QTRY_COMPARE_WITH_TIMEOUT(launches.size(), 1, 1000);
        QCOMPARE(launches[0].minimised, false);
        QTRY_VERIFY(box.isNull());
        QTest::qWait(300);
        QCOMPARE(launches.size(), 1);
    }

    void launchesOnceWhileTheShellBlocks()
    {
        blockMs = 1200;  // longer than Timer2 and several ticks
        clock = at(2024, 3, 15, 7, 29, 59, 900);
        open();
        QTimer::singleShot(150, this, [this] { clock = at(2024, 3, 15, 7, 30, 0, 5); });
        QTRY_COMPARE_WITH_TIMEOUT(launches.size(), 1, 1000);
        QTest::qWait(1500);
        QCOMPARE(launches.size(), 1);
        QVERIFY(box.isNull());
        QCOMPARE(visibleWindows(), 0);
    }

    void clockJumpForwardLaunchesAtNextTick()
    {
        setSchedule(QDate(2024, 3, 16), QTime(7, 30), QStringLiteral("/bin/true"), QString());
        clock = at(2024, 3, 15, 12, 0, 0);
        open();
        QTest::qWait(450);
        QVERIFY(launches.isEmpty());
        clock = at(2024, 3, 16, 9, 15, 0, 300);  // as after a night of sleep
        QTRY_COMPARE_WITH_TIMEOUT(launches.size(), 1, 400);
        QTRY_VERIFY(box.isNull());
    }

    void clockSetBackLaunchesNothing()
    {
        clock = at(2024, 3, 15, 7, 29, 58);
        open();
        QTest::qWait(300);
        clock = at(2024, 3, 14, 7, 31, 0);  // a day back, past the time of day
        QTest::qWait(450);
        QVERIFY(launches.isEmpty());
        QVERIFY(!box.isNull());
    }

    // The first tick after each whole second follows it by a few ms.
    void ticksFollowTheWholeSecond_data()
    {
        QTest::addColumn<int>("msec");
        QTest::addColumn<int>("wait");
        QTest::newRow("on the second") << 0 << 5;
        QTest::newRow("just after a slot") << 7 << 198;
        QTest::newRow("mid slot") << 100 << 105;
        QTest::newRow("late in the second") << 950 << 55;
        QTest::newRow("very late") << 990 << 15;
        QTest::newRow("just before the second") << 998 << 7;
    }
    void ticksFollowTheWholeSecond()
    {
        QFETCH(int, msec);
        QFETCH(int, wait);
        clock = at(2024, 3, 15, 7, 0, 10, msec);
        open();
        const int remaining = box->findChild<QTimer *>(QStringLiteral("Timer1"))->remainingTime();
        QVERIFY2(remaining <= wait && remaining >= wait - 3, qPrintable(QString::number(remaining)));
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
        clock = at(2024, 3, 15, 7, 30, 0);
        QSet<QWidget *> boxesSeen;
        QString text;
        QElapsedTimer sinceShown;
        QTimer answerer;
        answerer.setInterval(50);
        connect(&answerer, &QTimer::timeout, this, [&] {
            auto *message = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
            if (!message)
                return;
            if (boxesSeen.isEmpty())
                sinceShown.start();
            boxesSeen.insert(message);
            text = message->text();
            // Left open for a while: ticks must not come through meanwhile.
            if (sinceShown.elapsed() > 800)
                message->button(answer)->click();
        });
        answerer.start();
        open();
        QTRY_VERIFY_WITH_TIMEOUT(box.isNull(), 3000);
        answerer.stop();
        QCOMPARE(boxesSeen.size(), 1);
        QCOMPARE(text, QStringLiteral("起動ファイルが設定されていません"));
        QVERIFY(visibleWindow(QStringLiteral("RNBLMAIN")));
        QVERIFY(launches.isEmpty());
    }

    void cancelReturnsToTheMainWindow()
    {
        open();
        QTest::qWait(250);
        QTest::mouseClick(box->findChild<QPushButton *>(QStringLiteral("Command1")), Qt::LeftButton);
        QTRY_VERIFY(box.isNull());
        QVERIFY(visibleWindow(QStringLiteral("RNBLMAIN")));
        clock = at(2024, 3, 15, 7, 31, 0);  // past the launch moment
        QTest::qWait(450);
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
        QTest::qWait(250);
        box->close();  // what the title bar's close button does
        QTRY_VERIFY(box.isNull());
        clock = at(2024, 3, 15, 7, 31, 0);
        QTest::qWait(450);
        QVERIFY(launches.isEmpty());
        QCOMPARE(visibleWindows(), 0);
        QVERIFY(store.open(QIODevice::ReadOnly));
        QCOMPARE(store.readAll(), saved);
    }
};

RUNBELL_TEST_MAIN(TestRnblbox)
#include "tst_rnblbox.moc"
