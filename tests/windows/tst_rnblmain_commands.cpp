// SPDX-License-Identifier: MIT
// The main window's commands: start the timer, choose the launch file,
// clear the launch data.

#include "rnblmain_fixture.h"

#include "forms/commondialog.h"
#include "forms/twips.h"
#include "schedule/launch.h"

#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QRadioButton>

#include <QTemporaryDir>
#include <fcntl.h>
#include <unistd.h>

using namespace mainfixture;

namespace {
// Each test fills or clears the store, opens a main window on LaunchSchedule, works its widgets as
// a user would, and then checks the widgets, the schedule, the stored keys and the message boxes
// seen. The file dialog is replaced by a chooser fed from dialogAnswers, and a MessageAnswerer
// made before the command replies to the boxes. The expected times rest on the clock that init()
// sets to 10:20:30 on 15 June 2025. The messages here are compared letter for letter with what the
// boxes show.
const QString pastMessage = QStringLiteral("起動時間を過ぎています。");
const QString noFileMessage = QStringLiteral("起動ファイル名が指定されていません");
const QString badDateMessage = QStringLiteral("起動日付が正しくありません。");
// The data and clear words are in half-width kana; the comparison is exact, so full-width letters
// here would fail.
const QString clearQuestion = QStringLiteral("起動ﾃﾞｰﾀを全てｸﾘｱしてもよろしいですか？");
}  // namespace

// QtTest runs the private slots on one object, so LaunchSchedule carries over from test to test;
// init() does not reset it. nameNotInUtf8IsRefusedWhenChosen expects an empty kidFILE after an
// earlier test has set one, so it relies on the opening window loading the schedule from the
// store.
class TestMainCommands : public QObject
{
    Q_OBJECT

    // The schedule main would own, handed to each window the test opens.
    LaunchScheduleRecord LaunchSchedule;

    // Turns null when the window is deleted, which is how acceptedStartHandsOverToTheCountdown
    // sees that it has gone.
    QPointer<RNBLMAIN> w;
    // One entry for each time the dialog was asked for, so its size also counts the calls.
    QList<int> dialogFlags;
    // Used up from the front, one answer a call; once empty, the chooser returns a default Answer.
    QList<CommonDialog::Answer> dialogAnswers;

    void chooseFileByMenu() { w->findChild<QAction *>("MNUKIDO")->trigger(); }
    void pressStart() { QTest::mouseClick(child<QPushButton>(w, "Command1"), Qt::LeftButton); }
    QWidget *countdownWindow()
    {
        // topLevelWidgets() lists hidden windows too, hence the test for visibility.
        for (QWidget *top : QApplication::topLevelWidgets())
            if (top->objectName() == "RNBLBOX" && top->isVisible())
                return top;
        return nullptr;
    }
    // The main window, its file dialog answering from dialogAnswers.
    RNBLMAIN *openMainAnswering()
    {
        RNBLMAIN *main = openMain(LaunchSchedule);
        // A window that failed to open is passed on as null, for the QVERIFY(w) of the calling
        // test to report.
        if (main) {
            main->findChild<CommonDialog *>(QStringLiteral("CommonDialog1"))
                ->setChooser([this](QWidget *, int flags) {
                    dialogFlags << flags;
                    return dialogAnswers.isEmpty() ? CommonDialog::Answer{} : dialogAnswers.takeFirst();
                });
        }
        return main;
    }
    // Opens the popup menu on the surface and clicks one of its entries.
    void choosePopupEntry(int index)
    {
        QTest::mouseClick(w->centralWidget(), Qt::RightButton, {}, QPoint(100, forms::twipsToPixels(4100)));
        // The click must return with the menu still open, so this works only for a menu shown
        // without blocking.
        auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
        // On failure QVERIFY leaves this helper only; the calling test is marked failed but runs
        // on.
        QVERIFY(menu);
        // Entry 0 chooses the file and entry 1 clears the launch data; a change to the menu's
        // order must be followed in the callers.
        QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(menu->actions().at(index)).center());
    }

private slots:
    void initTestCase() { setUpOnce(); }
    void init()
    {
        // Thirty seconds into the minute, so that a launch at 10:20:00 is already past and one at
        // 10:21:00 is still to come.
        setNow(at(2025, 6, 15, 10, 20, 30));
        clearStore();
        dialogFlags.clear();
        dialogAnswers.clear();
    }
    void cleanup() { closeAllWindows(); }

    void refusedStartsStoreFirstAndSayWhy_data()
    {
        QTest::addColumn<QString>("hour");
        QTest::addColumn<QString>("minute");
        QTest::addColumn<QString>("file");
        QTest::addColumn<QStringList>("messages");
        // With the clock at 10:20:30, 9:59 and 10:20 are both past, while 10:21 lies 30 seconds
        // ahead and so leaves only the missing file to complain of. The last row fixes the order
        // when both reasons hold: time first, then file.
        QTest::newRow("past") << "9"
                              << "59"
                              << "/bin/true" << QStringList{pastMessage};
        QTest::newRow("current minute") << "10"
                                        << "20"
                                        << "/bin/true" << QStringList{pastMessage};
        QTest::newRow("no file") << "10"
                                 << "21"
                                 << "" << QStringList{noFileMessage};
        QTest::newRow("both") << "10"
                              << "20"
                              << "" << QStringList{pastMessage, noFileMessage};
    }
    void refusedStartsStoreFirstAndSayWhy()
    {
        QFETCH(QString, hour);
        QFETCH(QString, minute);
        QFETCH(QString, file);
        QFETCH(QStringList, messages);
        // The stored 12:00 would still be ahead, so a refusal for the time can only come from the
        // typed hour and minute, and a changed kidtime proves that the start wrote the store.
        writeStore({"2025/06/15", "12:00:00", "", "1", file});
        w = openMainAnswering();
        QVERIFY(w);
        typeInto(box(w, 4), hour);
        typeInto(box(w, 5), minute);
        // The blanks at both ends and the quotes must reach the store untouched; trimming the
        // options would break the kidopt check below.
        QTest::keyClicks(child<QLineEdit>(w, "Text1"), " -x 'a b' ");

        MessageAnswerer answerer({QMessageBox::Ok});
        pressStart();
        // Compared with no wait: the boxes have to be shown and answered before pressStart()
        // returns. The whole list is compared, so an extra box or another order fails too.
        QCOMPARE(answerer.texts(), messages);
        for (const auto &seen : answerer.seen) {
            QCOMPARE(seen.title, QString("RUNBELL"));
            QCOMPARE(seen.icon, QMessageBox::Warning);
            QVERIFY(!seen.hasCancel);
        }
        QVERIFY(w->isVisible());
        QCOMPARE(countdownWindow(), nullptr);

        const QMap<QString, QString> keys = storedKeys();
        QCOMPARE(keys.value("kiddate"), QString("2025/06/15"));
        // The hour is stored without a leading zero and the seconds as 00: "9" and "59" give
        // 9:59:00.
        QCOMPARE(keys.value("kidtime"), QString("%1:%2:00").arg(hour, minute));
        QCOMPARE(keys.value("kidopt"), QString(" -x 'a b' "));
        QCOMPARE(keys.value("kidcal"), QString("1"));
        QCOMPARE(keys.value("kidFILE"), file);
        // Even a refused start leaves the schedule holding the window's time.
        QCOMPARE(w->edittime, LaunchSchedule.kidtime);
    }

    void acceptedStartHandsOverToTheCountdown()
    {
        // The stored 12:00 is replaced by 10:21, the first whole minute after the clock's
        // 10:20:30, so the start is accepted with the least margin.
        writeStore({"2025/06/15", "12:00:00", "", "0", "/bin/true"});
        w = openMainAnswering();
        QVERIFY(w);
        typeInto(box(w, 4), "10");
        typeInto(box(w, 5), "21");
        MessageAnswerer answerer({QMessageBox::Ok});
        pressStart();
        // Waits with the event loop running, since the window may be deleted only after the click
        // has returned.
        QTRY_VERIFY(w.isNull());
        QVERIFY(countdownWindow());
        QCOMPARE(answerer.texts(), QStringList());
        QCOMPARE(storedKeys().value("kidtime"), QString("10:21:00"));
        QCOMPARE(storedKeys().value("kidcal"), QString("0"));
    }

    void aDayTheYearWindowMakesImpossibleIsRefusedStoringNothing()
    {
        // 29 February 2000 on the window; "00" launches in 2100, a common year.
        writeStore({"2000/02/29", "12:00:00", "old", "1", "/bin/true"});
        // The raw bytes are kept, not the parsed keys, so that even a rewrite with equal values
        // would show.
        const QByteArray before = storeBytes();
        w = openMainAnswering();
        QVERIFY(w);
        QTest::keyClicks(child<QLineEdit>(w, "Text1"), " new");
        // Read after the window has opened, because opening it loads the stored launch date into
        // the schedule.
        const DateTime kiddate = LaunchSchedule.kiddate;

        MessageAnswerer answerer({QMessageBox::Ok});
        pressStart();
        // The date is the only reason given, although 2000 is long past: an impossible day stops
        // the start before the other checks report.
        QCOMPARE(answerer.texts(), QStringList{badDateMessage});
        QCOMPARE(answerer.seen.first().icon, QMessageBox::Warning);
        QCOMPARE(answerer.seen.first().title, QString("RUNBELL"));
        QCOMPARE(storeBytes(), before);
        QCOMPARE(LaunchSchedule.kiddate, kiddate);
        // The typed options stay out of the schedule as well, so the date must be checked before a
        // field is copied.
        QCOMPARE(LaunchSchedule.kidopt, QString("old"));
        QVERIFY(w->isVisible());
        QCOMPARE(countdownWindow(), nullptr);
    }

    void fileChoiceAndItsCancel()
    {
        writeStore({"2025/06/15", "12:00:00", "", "0", "/old/tool.sh"});
        w = openMainAnswering();
        QVERIFY(w);
        auto *text2 = child<QLineEdit>(w, "Text2");
        QCOMPARE(text2->text(), QString("tool.sh"));

        // The flag tells whether the dialog could be shown and the text is the name chosen: true
        // with an empty name is a cancel, false is a dialog that did not open.
        dialogAnswers = {CommonDialog::Answer{true, "/home/u/my apps/launch me.sh"},
                         CommonDialog::Answer{true, ""}, CommonDialog::Answer{false, ""}};
        chooseFileByMenu();
        QCOMPARE(dialogFlags, QList<int>{CommonDialog::PathMustExist | CommonDialog::FileMustExist});
        // The schedule keeps the full path, while Text2 shows only the part after the last
        // separator, blanks included.
        QCOMPARE(LaunchSchedule.kidFILE, QString("/home/u/my apps/launch me.sh"));
        QCOMPARE(text2->text(), QString("launch me.sh"));

        chooseFileByMenu();  // cancelled
        choosePopupEntry(0);  // the dialog fails to show
        // Both later calls did reach the dialog, so the unchanged file below comes from their
        // answers and not from a command that did nothing.
        QCOMPARE(dialogFlags.size(), 3);
        QCOMPARE(LaunchSchedule.kidFILE, QString("/home/u/my apps/launch me.sh"));
        QCOMPARE(text2->text(), QString("launch me.sh"));
        QCOMPARE(storedKeys().value("kidFILE"), QString("/old/tool.sh"));  // stored at the start only

        // A backslash path shows its last part as well.
        dialogAnswers = {CommonDialog::Answer{true, "C:\\tools\\app.exe"}};
        choosePopupEntry(0);
        QCOMPARE(text2->text(), QString("app.exe"));
    }

    // The dialog shows each byte of a name that is not UTF-8 as U+FFFD;
    // such a name is refused at once, with the reason, and nothing changes.
    void nameNotInUtf8IsRefusedWhenChosen()
    {
        QTemporaryDir folder;
        QVERIFY(folder.isValid());
        // The byte 0xFF occurs in no UTF-8 text. It is added after encodeName() because a QString
        // could not carry it to the file system.
        const QByteArray raw = QFile::encodeName(folder.path()) + "/tool\xff";
        // Made with the system call, which takes the name as bytes; QFile would encode it from a
        // QString.
        const int fd = ::open(raw.constData(), O_WRONLY | O_CREAT, 0755);
        QVERIFY(fd >= 0);
        ::close(fd);
        const QString shown = folder.path() + QStringLiteral("/tool") + QChar(0xFFFD);

        w = openMainAnswering();
        QVERIFY(w);
        MessageAnswerer answerer({QMessageBox::Ok});
        dialogAnswers = {CommonDialog::Answer{true, shown}};
        chooseFileByMenu();
        QCOMPARE(answerer.texts(),
                 QStringList{QStringLiteral("このファイル名の文字コードはUTF-8ではないため、"
                                            "起動ファイルに指定できません。\n"
                                            "ファイル名を変更してから選び直してください。")});
        QCOMPARE(LaunchSchedule.kidFILE, QString());
        QCOMPARE(child<QLineEdit>(w, "Text2")->text(), QString());

        // The same text, where it is the file's own UTF-8 name, is taken.
        QCOMPARE(::unlink(raw.constData()), 0);
        QFile real(shown);
        QVERIFY(real.open(QIODevice::WriteOnly));
        real.close();
        dialogAnswers = {CommonDialog::Answer{true, shown}};
        chooseFileByMenu();
        QCOMPARE(LaunchSchedule.kidFILE, shown);
        // Still the one message from the first choice.
        QCOMPARE(answerer.seen.size(), 1);
    }

    void clearAsksThenReloadsFromTheDefaults()
    {
        writeStore({"2025/07/04", "8:05:00", "opt", "1", "/bin/true"});
        w = openMainAnswering();
        QVERIFY(w);
        QVERIFY(child<QRadioButton>(w, "Option4")->isChecked());
        const QByteArray before = storeBytes();

        {
            // The block ends this answerer before the next one is made.
            MessageAnswerer answerer({QMessageBox::Cancel});
            w->findChild<QAction *>("MNUCLS")->trigger();
            QCOMPARE(answerer.texts(), QStringList{clearQuestion});
            QCOMPARE(answerer.seen.first().icon, QMessageBox::Question);
            QVERIFY(answerer.seen.first().hasCancel);
        }
        QCOMPARE(storeBytes(), before);
        QCOMPARE(child<QLineEdit>(w, "Text1")->text(), QString("opt"));
        QCOMPARE(box(w, 3)->boxText(), QString("4"));

        // The first round clears through the menu bar, the second through the popup, on a store
        // that is already empty.
        for (int round = 0; round < 2; ++round) {
            // Gives the second round something to clear too; without it the empty Text1 would
            // prove nothing there.
            QTest::keyClicks(child<QLineEdit>(w, "Text1"), "x");
            MessageAnswerer answerer({QMessageBox::Ok});
            if (round == 0)
                w->findChild<QAction *>("MNUCLS")->trigger();
            else
                choosePopupEntry(1);
            QTRY_COMPARE(answerer.texts(), QStringList{clearQuestion});
            // Clearing removes the keys instead of storing defaults; the boxes then show the
            // clock's own day and minute, 15 June and 10:20.
            QVERIFY(storedKeys().isEmpty());
            QCOMPARE(child<QLineEdit>(w, "Text1")->text(), QString());
            QCOMPARE(child<QLineEdit>(w, "Text2")->text(), QString());
            QCOMPARE(LaunchSchedule.kidFILE, QString());
            QCOMPARE(box(w, 2)->boxText(), QString("6"));
            QCOMPARE(box(w, 3)->boxText(), QString("15"));
            QCOMPARE(box(w, 4)->boxText(), QString("10"));
            QCOMPARE(box(w, 5)->boxText(), QString("20"));
            QVERIFY(child<QRadioButton>(w, "Option3")->isChecked());
            QCOMPARE(CalendarDateOf(child<MonthCalendar>(w, "Calendar1")->calendarDate()),
                     QDate(2025, 6, 15));
        }

        // Starting at once is refused twice over: the current minute, no file.
        MessageAnswerer answerer({QMessageBox::Ok});
        pressStart();
        QCOMPARE(answerer.texts(), (QStringList{pastMessage, noFileMessage}));
    }
};

RUNBELL_TEST_MAIN(TestMainCommands)
#include "tst_rnblmain_commands.moc"
