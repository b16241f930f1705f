// SPDX-License-Identifier: MIT
// The main window: layout, loading each kind of stored schedule, the clock
// tick with the day roll-over, quitting and the popup menu.

#include "rnblmain_fixture.h"

#include "forms/colours.h"
#include "forms/placement.h"
#include "forms/twips.h"
#include "schedule/launch.h"
#include "schedule/texts.h"

#include <QAbstractScrollArea>
#include <QCloseEvent>
#include <QGroupBox>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScopeGuard>
#include <QTimer>

using namespace mainfixture;

// Opens the main window on a settable clock and a test store, works it through its real widgets,
// and checks what it shows and what it leaves stored. A case first writes the store if it needs
// one, then opens the window, acts and compares. Every case starts at the same moment with an
// empty store, so one that writes nothing sees the defaults. The window deletes itself on close,
// and cases that end it, as well as the clean-up after each case, wait for or check that deletion.
class TestMainWindow : public QObject
{
    Q_OBJECT

    // The schedule main would own, handed to each window the test opens.
    LaunchScheduleRecord LaunchSchedule;

    // Qt sets this to null when the window is deleted, so isNull() tells a window that is gone
    // from one that is merely hidden.
    QPointer<RNBLMAIN> w;

    // Calls the tick handler directly, so the caption can be read without the ticker being due on
    // the test clock.
    QString windowTitleAfterTick()
    {
        w->Timer1_Timer();
        return w->windowTitle();
    }
    // n is the number in the object name, not an index: option(3) is today mode and option(4)
    // launch-day mode.
    QRadioButton *option(int n) { return child<QRadioButton>(w, QString("Option%1").arg(n)); }
    MonthCalendar *calendar() { return child<MonthCalendar>(w, "Calendar1"); }
    QString labelText(const QString &name) { return child<QLabel>(w, name)->text(); }
    // Must hit the bare surface: 4100 twips lies below the calendar, which ends at 120 + 3495 =
    // 3615, and still inside the client height of 4320.
    QPoint freeSurfacePoint() { return QPoint(100, forms::twipsToPixels(4100)); }

private slots:
    void initTestCase() { setUpOnce(); }
    void init()
    {
        // Expected values throughout the class rest on this moment, for instance the default boxes
        // 10 and 20 and the reset time 10:20:30.
        setNow(at(2025, 6, 15, 10, 20, 30));  // a Sunday
        clearStore();
    }
    void cleanup()
    {
        closeAllWindows();
        // A window that outlived its case would still be listening to the shared test clock and
        // could upset the tick counts of the next one.
        QVERIFY(w.isNull());
    }

    void layoutFollowsTheDesign()
    {
        w = openMain(LaunchSchedule);
        QVERIFY(w);
        QCOMPARE(w->objectName(), QString("RNBLMAIN"));
        // The design size is that of the client area; the menu bar comes on top of it, so the
        // central widget is measured and not the window.
        QCOMPARE(w->centralWidget()->size(), QSize(forms::twipsToPixels(7425), forms::twipsToPixels(4320)));
        QVERIFY(w->testAttribute(Qt::WA_DeleteOnClose));
        QVERIFY(w->windowFlags() & Qt::WindowMinimizeButtonHint);
        QVERIFY(!(w->windowFlags() & Qt::WindowMaximizeButtonHint));

        QCOMPARE(child<QWidget>(w, "Calendar1")->geometry(), forms::twipsRect(120, 120, 2775, 3495));
        QCOMPARE(child<QWidget>(w, "MaskEdBox3")->geometry(), forms::twipsRect(5880, 1320, 375, 375));
        QCOMPARE(child<QWidget>(w, "Command2")->geometry(), forms::twipsRect(5280, 3840, 1575, 375));
        QCOMPARE(option(4)->geometry(), forms::twipsRect(120, 600, 1695, 255));
        QCOMPARE(option(4)->parentWidget()->objectName(), QString("Frame2"));
        QCOMPARE(child<QPushButton>(w, "Command2")->text(), QString("終  了"));
        QCOMPARE(child<QGroupBox>(w, "Frame2")->title(), QString("カレンダーコントロール"));
        QCOMPARE(labelText("Label1_15"), QString("起動ファイル名"));
        QCOMPARE(child<QWidget>(w, "MaskEdBox1")->font().pointSizeF(), 12.0);
        QCOMPARE(child<QLabel>(w, "Label1_2")->font().bold(), true);
        // The number carries blue in its third byte and red in its lowest: 0x00800000 is dark
        // blue, 0x00000080 dark red.
        QCOMPARE(option(3)->palette().color(QPalette::WindowText), forms::colour(0x00800000));
        QVERIFY(!child<QWidget>(w, "Text2")->isEnabled());

        // Flattens the menu bar into one list, with entries indented by two spaces, so that a
        // single comparison covers texts, order and nesting. A separator would show up as an entry
        // with no text.
        QStringList menus;
        for (QAction *top : w->menuBar()->actions()) {
            menus << top->text();
            for (QAction *entry : top->menu()->actions())
                menus << "  " + entry->text();
        }
        QCOMPARE(menus,
                 (QStringList{"ﾌｧｲﾙ", "  起動ﾌｧｲﾙ関連付け", "  起動ﾃﾞｰﾀｸﾘｱ", "  終了", "ﾍﾙﾌﾟ",
                              "  RUNBELLとは", "  ﾊﾞｰｼﾞｮﾝ情報"}));
    }

    // Centred with its real size (client area plus menu bar) before it is
    // first shown, so that it needs no frame to end up in the middle; where
    // another framed window of the program is open, as the splash is, its
    // frame is foreseen too and the window does not move once shown.
    void centredWithItsRealSizeBeforeItIsShown()
    {
        const QRect screen = QGuiApplication::primaryScreen()->geometry();
        // Takes the outer size, frame included. The screen's corner is added because
        // centredPosition is given sizes only, and a primary screen need not begin at (0, 0).
        auto centred = [&](const QSize &outer) {
            return screen.topLeft() + forms::centredPosition(screen.size(), outer);
        };
        for (const bool otherWindowOpen : {false, true}) {
            QWidget other;
            if (otherWindowOpen) {
                other.show();
                QVERIFY(QTest::qWaitForWindowExposed(&other));
                // A window has no known frame until the window system reports one; before that
                // both rectangles are equal. Opening the main window earlier would leave it no
                // frame to go by.
                QTRY_VERIFY(other.frameGeometry() != other.geometry());
            }
            // Built by hand, because size and position have to be read between Form_Load and
            // show().
            w = new RNBLMAIN(LaunchSchedule, testServices());
            w->Form_Load();
            const QSize real = w->size();
            QCOMPARE(real.width(), forms::twipsToPixels(7425));
            QCOMPARE(real.height(), forms::twipsToPixels(4320) + w->menuBar()->sizeHint().height());
            const QPoint placed = w->pos();  // the outer corner
            w->show();
            QVERIFY(QTest::qWaitForWindowExposed(w));
            QCOMPARE(w->size(), real);
            QTRY_COMPARE(w->frameGeometry().topLeft(), centred(w->frameGeometry().size()));
            // Both sides together: left plus right in the width, top plus bottom in the height.
            const QSize frame = w->frameGeometry().size() - w->size();
            if (otherWindowOpen) {
                QCOMPARE(w->pos(), placed);  // no jump
            } else {  // the frame was not known: one step of half the frame at most
                // Centring without the frame is off by half of it, rounded up: a frame adding 10
                // to the width and 31 to the height allows a move of 5 across and 16 down.
                QVERIFY(qAbs(w->pos().x() - placed.x()) <= (frame.width() + 1) / 2);
                QVERIFY(qAbs(w->pos().y() - placed.y()) <= (frame.height() + 1) / 2);
            }
            // Gives a late second move time to happen; the check above would already have passed
            // before it.
            QTest::qWait(100);
            QCOMPARE(w->frameGeometry().topLeft(), centred(w->frameGeometry().size()));
            // Ends this pass's window before w is given the next one.
            closeAllWindows();
        }
    }

    void focusStartsOnTheStartButtonAndTabFollowsTheOrder()
    {
        w = openMain(LaunchSchedule);
        QVERIFY(w);
        // Focus arrives only once the window has been activated, which may take a few rounds of
        // the event loop.
        QTRY_COMPARE(QApplication::focusWidget(), child<QWidget>(w, "Command1"));
        QStringList order;
        QWidget *at = QApplication::focusWidget();
        // Ten stops and then the first two again, which shows that Tab wraps round.
        for (int i = 0; i < 12; ++i) {
            QWidget *named = at;
            // The calendar's grid stands for the calendar.
            while (named && (named->objectName().isEmpty() || named->objectName().startsWith("qt_")))
                named = named->parentWidget();
            order << (named ? named->objectName() : QString("?"));
            // The key goes to the widget that really has the focus, not to its named ancestor, so
            // that Tab moves on from there.
            QTest::keyClick(at, Qt::Key_Tab);
            at = QApplication::focusWidget();
        }
        // Option3 is the selected option after a load in today mode, so the
        // group is entered there.
        QCOMPARE(order,
                 (QStringList{"Command1", "Command2", "Calendar1", "Option3", "MaskEdBox1", "MaskEdBox2",
                              "MaskEdBox3", "MaskEdBox4", "MaskEdBox5", "Text1", "Command1", "Command2"}));
    }

    void captionAndTodayLabelsFromTheClock()
    {
        w = openMain(LaunchSchedule);
        QVERIFY(w);
        QCOMPARE(w->windowTitle(), ClockCaption(DateOf(QDate(2025, 6, 15)), TimeOfDay(10, 20, 30)));
        QCOMPARE(labelText("Label2"), QString("2025"));
        QCOMPARE(labelText("Label3"), QString("6"));
        QCOMPARE(labelText("Label4"), QString("15"));
        QCOMPARE(labelText("Label5"), QString("(日)"));

        // The timer keeps the caption running.
        setNow(at(2025, 6, 15, 10, 20, 31));
        // The result is the number of ticks delivered: exactly one shows that a single ticker was
        // due.
        QCOMPARE(testClock().deliverDueTicks(), 1);
        QCOMPARE(w->windowTitle(), ClockCaption(DateOf(QDate(2025, 6, 15)), TimeOfDay(10, 20, 31)));
    }

    // "reset" says whether loading has to replace the stored schedule. "storedCal" is the mode
    // expected in the store afterwards, which differs from "kidcal" where the mode had to be
    // mended.
    void reloadFromEachKindOfStore_data()
    {
        QTest::addColumn<bool>("stored");
        QTest::addColumn<QString>("kiddate");
        QTest::addColumn<QString>("kidcal");
        QTest::addColumn<bool>("reset");
        QTest::addColumn<int>("mode");  // 3 today mode, 4 launch-day mode
        QTest::addColumn<QString>("storedCal");

        QTest::newRow("none") << false << ""
                              << "" << false << 3 << "";
        QTest::newRow("launch-day mode") << true << "2025/07/04"
                                         << "1" << false << 4 << "1";
        QTest::newRow("today mode") << true << "2025/07/04"
                                    << "0" << false << 3 << "0";
        QTest::newRow("bad date keeps a good mode") << true << "garbage"
                                                    << "1" << true << 4 << "1";
        // The date is valid in this row and the two below; a mode other than "0" or "1" is enough
        // by itself to reset the schedule.
        QTest::newRow("mode 7 mended to today") << true << "2025/07/04"
                                                << "7" << true << 3 << "0";
        QTest::newRow("mode x mended to today") << true << "2025/07/04"
                                                << "x" << true << 3 << "0";
        QTest::newRow("empty mode mended") << true << "2025/07/04"
                                           << "" << true << 3 << "0";
    }
    void reloadFromEachKindOfStore()
    {
        QFETCH(bool, stored);
        QFETCH(QString, kiddate);
        QFETCH(QString, kidcal);
        QFETCH(bool, reset);
        QFETCH(int, mode);
        QFETCH(QString, storedCal);
        // The values are date, time, options, mode and file. The leading blank and the quotes must
        // come back unchanged, and the blank in the file name must not cut it short.
        if (stored)
            writeStore({kiddate, "8:05:00", " -a \"b\"", kidcal, "/opt/tools/run me.sh"});

        w = openMain(LaunchSchedule);
        QVERIFY(w);
        const QDate today(2025, 6, 15);
        QCOMPARE(option(mode)->isChecked(), true);
        QCOMPARE(option(mode == 3 ? 4 : 3)->isChecked(), false);
        // In launch-day mode the expected day is read from the record after loading. In the row
        // with the bad date that is the mended date, today, so the row needs no expected day of
        // its own.
        const QDate shownDay = mode == 3 ? today : CalendarDateOf(LaunchSchedule.kiddate);
        QCOMPARE(CalendarDateOf(calendar()->calendarDate()), shownDay);
        QCOMPARE(calendar()->calendarColour(), forms::colour(mode == 3 ? 0x00800000 : 0x00000080));

        if (!stored) {
            // Defaults: today and now, nothing written.
            QCOMPARE(box(w, 1)->boxText(), QString("25"));
            QCOMPARE(box(w, 2)->boxText(), QString("6"));
            QCOMPARE(box(w, 3)->boxText(), QString("15"));
            QCOMPARE(box(w, 4)->boxText(), QString("10"));
            QCOMPARE(box(w, 5)->boxText(), QString("20"));
            QCOMPARE(child<QLineEdit>(w, "Text2")->text(), QString());
            // Opening the window must not create a schedule the user never stored.
            QVERIFY(storedKeys().isEmpty());
            return;
        }
        if (!reset) {
            QCOMPARE(CalendarDateOf(w->editdate), QDate(2025, 7, 4));
            // The month and hour boxes show no leading zero, while the minute keeps its two
            // digits: 8:05:00 gives "8" and "05".
            QCOMPARE(box(w, 2)->boxText(), QString("7"));
            QCOMPARE(box(w, 4)->boxText(), QString("8"));
            QCOMPARE(box(w, 5)->boxText(), QString("05"));
            QCOMPARE(labelText("Label1_8"), QString("(金)"));
            QCOMPARE(child<QLineEdit>(w, "Text1")->text(), QString(" -a \"b\""));
            QCOMPARE(child<QLineEdit>(w, "Text2")->text(), QString("run me.sh"));
            QCOMPARE(storedKeys().value("kidcal"), storedCal);
            return;
        }
        // Reset: now, no file, no option, and a mode a later load accepts.
        const QMap<QString, QString> keys = storedKeys();
        // The stored time, options and file were usable, yet they go too: one bad value resets
        // everything but a valid mode.
        QCOMPARE(keys.value("kiddate"), QString("2025/06/15"));
        QCOMPARE(keys.value("kidtime"), QString("10:20:30"));
        QCOMPARE(keys.value("kidopt"), QString());
        QCOMPARE(keys.value("kidFILE"), QString());
        QCOMPARE(keys.value("kidcal"), storedCal);
        QCOMPARE(child<QLineEdit>(w, "Text1")->text(), QString());

        // The next opening finds the store valid: nothing is reset again.
        w->close();
        // Closing only posts the deletion; without this the old window would still exist beside
        // the new one.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        // A later time makes a second reset visible: it would store 11:00:00 in place of 10:20:30.
        setNow(at(2025, 6, 15, 11, 0, 0));
        w = openMain(LaunchSchedule);
        QVERIFY(w);
        QCOMPARE(storedKeys().value("kidtime"), QString("10:20:30"));
        QCOMPARE(box(w, 4)->boxText(), QString("10"));
    }

    void midnightInTodayModeMovesTheCalendar()
    {
        w = openMain(LaunchSchedule);
        QVERIFY(w);
        QVERIFY(option(3)->isChecked());
        calendar()->setCalendarColour(Qt::green);  // shows whether the tick repaints it
        setNow(at(2025, 6, 16, 0, 0, 0));
        w->Timer1_Timer();
        QCOMPARE(CalendarDateOf(calendar()->calendarDate()), QDate(2025, 6, 16));
        QCOMPARE(calendar()->calendarColour(), forms::colour(0x00800000));
        // The tick has to remember the day it has just shown. The step back below differs from
        // this day and so counts as another change of day.
        QCOMPARE(CalendarDateOf(w->lastdate), QDate(2025, 6, 16));
        QCOMPARE(labelText("Label4"), QString("16"));
        QCOMPARE(labelText("Label5"), QString("(月)"));

        // A clock set back a day is a new day as well.
        setNow(at(2025, 6, 15, 23, 59, 59));
        w->Timer1_Timer();
        QCOMPARE(CalendarDateOf(calendar()->calendarDate()), QDate(2025, 6, 15));
        QCOMPARE(CalendarDateOf(w->lastdate), QDate(2025, 6, 15));
        QCOMPARE(w->windowTitle(), ClockCaption(DateOf(QDate(2025, 6, 15)), TimeOfDay(23, 59, 59)));
    }

    // The caption changes once a second, so the clock wakes once a second,
    // on it; a clock set forward or back brings the caption up to date at
    // once, not a second later.
    void clockTicksOnTheWholeSecond()
    {
        // Starts 0.3 s into a second, so a ticker that merely waited a full second would be due at
        // 31.300 and not at 31.000.
        setNow(QDateTime(QDate(2025, 6, 15), QTime(10, 20, 30, 300)));
        w = openMain(LaunchSchedule);
        QVERIFY(w);
        auto *timer = child<WallClockTicker>(w, "Timer1");
        QVERIFY(timer);
        QCOMPARE(timer->nextTick(), at(2025, 6, 15, 10, 20, 31));
        // One millisecond short of the whole second: nothing may be due yet.
        setNow(QDateTime(QDate(2025, 6, 15), QTime(10, 20, 30, 999)));
        QCOMPARE(testClock().deliverDueTicks(), 0);
        setNow(at(2025, 6, 15, 10, 20, 31));
        QCOMPARE(testClock().deliverDueTicks(), 1);
        QCOMPARE(w->windowTitle(), ClockCaption(DateOf(QDate(2025, 6, 15)), TimeOfDay(10, 20, 31)));

        // One jump ahead and one back, both landing off the whole second, so the tick can only
        // come from the jump.
        const QDateTime moved[] = {QDateTime(QDate(2025, 6, 15), QTime(11, 0, 5, 500)),
                                   QDateTime(QDate(2025, 6, 15), QTime(9, 0, 0, 200))};
        for (const QDateTime &moment : moved) {
            setNow(moment);
            // One tick, not one for each second passed over: the jump from 10:20:31 to 11:00:05
            // skips 2374 of them. After the jump back the next whole second planned is still hours
            // ahead, so the ticker must notice the change itself.
            QCOMPARE(testClock().deliverDueTicks(), 1);
            QCOMPARE(w->windowTitle(),
                     ClockCaption(
                         DateOf(moment.date()),
                         TimeOfDay(moment.time().hour(), moment.time().minute(), moment.time().second())));
        }
    }

    void midnightInLaunchDayModeKeepsTheCalendar()
    {
        writeStore({"2025/07/04", "8:05:00", "", "1", ""});
        w = openMain(LaunchSchedule);
        QVERIFY(w);
        setNow(at(2025, 6, 16, 0, 0, 0));
        // The time 0 is midnight. The caption, the day labels and lastdate follow the clock, while
        // the calendar stays on the launch day.
        QCOMPARE(windowTitleAfterTick(), ClockCaption(DateOf(QDate(2025, 6, 16)), 0));
        QCOMPARE(CalendarDateOf(calendar()->calendarDate()), QDate(2025, 7, 4));
        QCOMPARE(calendar()->calendarColour(), forms::colour(0x00000080));
        QCOMPARE(CalendarDateOf(w->lastdate), QDate(2025, 6, 16));
        QCOMPARE(labelText("Label4"), QString("16"));
    }

    void helpEntriesOpenTheirWindows()
    {
        w = openMain(LaunchSchedule);
        QVERIFY(w);
        QString modal;
        // Queued beforehand because trigger() below does not return while the modal window is
        // open; the timer fires inside that window's event loop. If no modal window were up after
        // 50 ms, nothing would close it.
        QTimer::singleShot(50, this, [&] {
            if (QWidget *box = QApplication::activeModalWidget()) {
                modal = box->objectName();
                box->close();
            }
        });
        w->findChild<QAction *>("MNUVER")->trigger();  // returns once closed
        QCOMPARE(modal, QString("RNBLVER"));

        w->findChild<QAction *>("MNUTIMER")->trigger();
        // The second trigger has to bring back the window already open; a second copy would make
        // the count below 2.
        w->findChild<QAction *>("MNUTIMER")->trigger();
        int shown = 0;
        for (QWidget *top : QApplication::topLevelWidgets())
            shown += top->objectName() == "RNBLWHAT" && top->isVisible();
        QCOMPARE(shown, 1);
    }

    void quitAsksFirst_data()
    {
        QTest::addColumn<QString>("how");
        QTest::addColumn<bool>("confirm");
        QTest::newRow("button, OK") << "Command2" << true;
        QTest::newRow("button, cancel") << "Command2" << false;
        QTest::newRow("menu, OK") << "MNUEND" << true;
        QTest::newRow("menu, cancel") << "MNUEND" << false;
    }
    void quitAsksFirst()
    {
        QFETCH(QString, how);
        QFETCH(bool, confirm);
        writeStore({"2025/07/04", "8:05:00", "", "1", ""});
        // Raw bytes, so that even a rewrite with equal values would be noticed if it changed the
        // file.
        const QByteArray before = storeBytes();
        w = openMain(LaunchSchedule);
        QVERIFY(w);
        typeInto(box(w, 4), "9");  // an edit that a quit must not keep
        // A typed value reaches the window's launch time when the box is left, so this makes it a
        // finished edit.
        leaveBox(w);

        // Has to exist before the click, since the question blocks until it is answered.
        MessageAnswerer answerer({confirm ? QMessageBox::Ok : QMessageBox::Cancel});
        if (how == "Command2")
            QTest::mouseClick(child<QPushButton>(w, "Command2"), Qt::LeftButton);
        else
            w->findChild<QAction *>("MNUEND")->trigger();
        // Comparing the whole list also shows that the question came once only.
        QCOMPARE(answerer.texts(), QStringList{"RUNBELLを終了しますか？"});
        QCOMPARE(answerer.seen.first().title, QString("RUNBELL"));
        QCOMPARE(answerer.seen.first().icon, QMessageBox::Question);
        QVERIFY(answerer.seen.first().hasCancel);
        if (confirm) {
            QTRY_VERIFY(w.isNull());
        } else {
            QVERIFY(w->isVisible());
            QCOMPARE(box(w, 4)->boxText(), QString("9"));
        }
        QCOMPARE(storeBytes(), before);
    }

    // A store too large to be a schedule is moved aside unread; the user is
    // told where it went, once, and the window goes on as for an invalid one.
    void damagedStoreIsSetAsideAndToldOnce()
    {
        // Opening a file for writing creates the file but not its folder.
        QVERIFY(QDir().mkpath(QFileInfo(testenv::storeFile()).path()));
        QFile huge(testenv::storeFile());
        QVERIFY(huge.open(QIODevice::WriteOnly));
        // One byte over 1 MiB, 1048577 in all; resize() sets the length without any content being
        // written.
        QVERIFY(huge.resize(1024 * 1024 + 1));
        huge.close();

        MessageAnswerer answerer({QMessageBox::Ok});
        w = openMain(LaunchSchedule);
        QVERIFY(w);
        // The end of the new name is not known here, so the file is looked up by pattern; there
        // must be exactly one.
        const QStringList aside = QDir(QFileInfo(testenv::storeFile()).path())
                                      .entryList({QStringLiteral("RUNBELL.conf.damaged-*")}, QDir::Files);
        QCOMPARE(aside.size(), 1);
        const QString path = QFileInfo(testenv::storeFile()).path() + QLatin1Char('/') + aside[0];
        QCOMPARE(answerer.texts(),
                 QStringList{QStringLiteral("起動ﾃﾞｰﾀが壊れていたため、初期設定に戻しました。\n"
                                            "元のファイルは次の名前で残してあります:\n")
                             + path});
        QCOMPARE(answerer.seen[0].title, QStringLiteral("RUNBELL"));
        QCOMPARE(answerer.seen[0].icon, QMessageBox::Warning);
        // The full length shows that the file was moved whole, not cut or replaced.
        QCOMPARE(QFileInfo(path).size(), 1024 * 1024 + 1);
        QCOMPARE(storedKeys().value("kiddate"), QString("2025/06/15"));  // reset to now and stored

        w->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        // The first opening stored a fresh schedule, so this one finds nothing damaged and the
        // number of messages stays at one.
        w = openMain(LaunchSchedule);
        QVERIFY(w);
        QCOMPARE(answerer.seen.size(), 1);
        // Left in place, it would be counted as well the next time this check looked in the same
        // folder.
        QVERIFY(QFile::remove(path));
    }

    // Longer than a text box holds by default: shown, and stored again, whole.
    void longStoredOptionTextIsKeptWhole()
    {
        // 40003 characters, where a QLineEdit takes 32767 unless told otherwise.
        const QString options = QStringLiteral("-x ") + QString(40000, QLatin1Char('o'));
        writeStore({"2025/07/04", "8:05:00", options, "0", "/opt/tools/run.sh"});
        w = openMain(LaunchSchedule);
        QVERIFY(w);
        QCOMPARE(child<QLineEdit>(w, "Text1")->text(), options);
        MessageAnswerer answerer({QMessageBox::Ok});
        // The start button writes the schedule back from the boxes, so a text cut short on display
        // would be stored short.
        QTest::mouseClick(child<QPushButton>(w, "Command1"), Qt::LeftButton);
        QCOMPARE(storedKeys().value("kidopt"), options);
    }

    void titleBarCloseAsksNothingAndSavesNothing()
    {
        writeStore({"2025/07/04", "8:05:00", "x", "1", "/bin/true"});
        const QByteArray before = storeBytes();
        w = openMain(LaunchSchedule);
        QVERIFY(w);
        typeInto(box(w, 5), "45");
        leaveBox(w);
        // This box is not left afterwards, so an edit still under way is covered besides the
        // finished one.
        QTest::keyClicks(child<QWidget>(w, "Text1"), "more");

        // Cancel, so that a question asked by mistake would keep the window open as well as appear
        // in the list.
        MessageAnswerer answerer({QMessageBox::Cancel});
        QCloseEvent close;
        // Sent to the native window, the way the window system reports the title bar's close
        // button, and not through w->close().
        QApplication::sendEvent(w->windowHandle(), &close);
        QTRY_VERIFY(w.isNull());
        QCOMPARE(answerer.texts(), QStringList());
        QCOMPARE(storeBytes(), before);
    }

    // An empty target stands for the bare surface; the others are object names. The calendar row
    // names the view inside Qt's calendar, which is what a click there really meets.
    void rightClickOnTheSurfaceOnlyOpensTheFileMenu_data()
    {
        QTest::addColumn<QString>("target");
        QTest::addColumn<bool>("opens");
        QTest::newRow("surface") << "" << true;
        QTest::newRow("label") << "Label1_2" << false;
        QTest::newRow("entry box") << "MaskEdBox1" << false;
        QTest::newRow("button") << "Command1" << false;
        QTest::newRow("frame") << "Frame2" << false;
        QTest::newRow("calendar") << "qt_calendar_calendarview" << false;
    }
    void rightClickOnTheSurfaceOnlyOpensTheFileMenu()
    {
        QFETCH(QString, target);
        QFETCH(bool, opens);
        w = openMain(LaunchSchedule);
        QVERIFY(w);
        if (target.isEmpty()) {
            // The left button on the same spot must open nothing, which ties the menu to the right
            // button.
            QTest::mouseClick(w->centralWidget(), Qt::LeftButton, {}, freeSurfacePoint());
            QCOMPARE(QApplication::activePopupWidget(), nullptr);
            QTest::mouseClick(w->centralWidget(), Qt::RightButton, {}, freeSurfacePoint());
        } else {
            QWidget *control = child<QWidget>(w, target);
            QVERIFY(control);
            // A scroll area receives its mouse events through its viewport, so the click has to go
            // there.
            if (auto *view = qobject_cast<QAbstractScrollArea *>(control))
                control = view->viewport();
            QTest::mouseClick(control, Qt::RightButton, {}, QPoint(3, 3));
        }
        // The menu must open without blocking, or the click above would not return while it is up.
        auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
        if (!opens) {
            // Another menu is allowed, such as the edit menu a text box brings itself. It is
            // closed because an open popup would catch the input that follows.
            QVERIFY(!menu || menu->objectName() != "MNUFILE");
            if (menu)
                menu->close();
            return;
        }
        QVERIFY(menu);
        QStringList entries;
        for (QAction *a : menu->actions())
            entries << a->text();
        QCOMPARE(entries, (QStringList{"起動ﾌｧｲﾙ関連付け", "起動ﾃﾞｰﾀｸﾘｱ", "終了"}));

        // Its "終了" is the quit of the menu bar.
        MessageAnswerer answerer({QMessageBox::Cancel});
        QAction *end = menu->actions().at(2);
        // actionGeometry() is in the menu's own coordinates, as the click needs.
        QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(end).center());
        QTRY_COMPARE(answerer.texts(), QStringList{"RUNBELLを終了しますか？"});
        QVERIFY(!w.isNull());
    }
};

// The class with Q_OBJECT stands in a .cpp file, so its moc output has to be included after it.
RUNBELL_TEST_MAIN(TestMainWindow)
#include "tst_rnblmain.moc"
