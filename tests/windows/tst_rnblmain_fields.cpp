// SPDX-License-Identifier: MIT
// The main window's five entry boxes: the commit of each box as it loses
// the focus, the Enter ring, and the two year rules.

#include "rnblmain_fixture.h"

#include "schedule/launch.h"
#include "schedule/texts.h"

#include <QLabel>

using namespace mainfixture;

// Each test stores a launch date and time, opens the main window through openWith(), types into
// its boxes and compares the result with the window's editdate and edittime. Leaving a box commits
// it to that state alone, and a refused entry gives way to the state's own text. CommitFields() is
// the later step that carries the state into LaunchSchedule, with a year rule of its own, so one
// typed year can give two different years. The clock is set to 15 June 2025, on which that second
// rule depends.
class TestMainFields : public QObject
{
    Q_OBJECT

    // The schedule main would own, handed to each window the test opens.
    LaunchScheduleRecord LaunchSchedule;

    // Guards against a window deleted by cleanup(); openWith() puts a new one here for each test.
    QPointer<RNBLMAIN> w;

    // Stores the date and time with no options, "0" for the calendar and no file. The pointer
    // turns into the result: false if no window opened.
    bool openWith(const QString &kiddate, const QString &kidtime = "9:05:00")
    {
        writeStore({kiddate, kidtime, "", "0", ""});
        w = openMain(LaunchSchedule);
        return w;
    }
    // The texts from year to minute. 20 June 2025, 9:05 reads 25, 6, 20, 9, 05: the year and
    // minute have two digits, the others no leading zero.
    QStringList shownBoxes()
    {
        QStringList t;
        for (int n = 1; n <= 5; ++n)
            t << box(w, n)->boxText();
        return t;
    }

private slots:
    void initTestCase() { setUpOnce(); }
    // The store is not cleared here because each test writes it through openWith() before it opens
    // a window.
    void init() { setNow(at(2025, 6, 15, 10, 20, 30)); }
    void cleanup() { closeAllWindows(); }

    void commitOfOneBox_data()
    {
        QTest::addColumn<QString>("start");  // stored launch date
        QTest::addColumn<int>("n");  // box 1 year .. 5 minute
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QDate>("date");  // editdate afterwards
        QTest::addColumn<QString>("time");  // edittime afterwards, H:mm
        QTest::addColumn<QString>("shown");  // the box's text afterwards

        const QDate start(2025, 6, 20);
        // The window's own rule turns at 80: up to 79 the year is in the 2000s, from 80 in the
        // 1900s. It does not look at the clock, unlike the rule in CommitFields().
        QTest::newRow("year 79 is 2079") << "2025/06/20" << 1 << "79" << QDate(2079, 6, 20) << "9:05"
                                         << "79";
        QTest::newRow("year 80 is 1980") << "2025/06/20" << 1 << "80" << QDate(1980, 6, 20) << "9:05"
                                         << "80";
        QTest::newRow("year 00 is 2000") << "2025/06/20" << 1 << "00" << QDate(2000, 6, 20) << "9:05"
                                         << "00";
        QTest::newRow("year -5 refused") << "2025/06/20" << 1 << "-5" << start << "9:05"
                                         << "25";
        // A single digit is not padded first: 5 gives 205, as if 20 were put before the typed
        // text, just as 79 gives 2079. The box then shows the last two digits, 05.
        QTest::newRow("year 5 is 205") << "2025/06/20" << 1 << "5" << QDate(205, 6, 20) << "9:05"
                                       << "05";
        QTest::newRow("year letters refused") << "2025/06/20" << 1 << "ab" << start << "9:05"
                                              << "25";
        QTest::newRow("year empty refused") << "2025/06/20" << 1 << "" << start << "9:05"
                                            << "25";
        // Blanks count as no number, so the box goes back to 25 as it does for letters and for
        // empty text.
        QTest::newRow("year blanks refused") << "2025/06/20" << 1 << "  " << start << "9:05"
                                             << "25";
        QTest::newRow("month 7") << "2025/06/20" << 2 << "7" << QDate(2025, 7, 20) << "9:05"
                                 << "7";
        QTest::newRow("month 12") << "2025/06/20" << 2 << "12" << QDate(2025, 12, 20) << "9:05"
                                  << "12";
        // 13 and 0 lie just outside the months; neither rolls over into the next or the previous
        // year.
        QTest::newRow("month 13 refused") << "2025/06/20" << 2 << "13" << start << "9:05"
                                          << "6";
        QTest::newRow("month 0 refused") << "2025/06/20" << 2 << "0" << start << "9:05"
                                         << "6";
        // The new month must suit the day already there. 31 May with month 4 would be 31 April,
        // and it is refused whole, not cut back to the 30th.
        QTest::newRow("31 April refused") << "2025/05/31" << 2 << "4" << QDate(2025, 5, 31) << "9:05"
                                          << "5";
        // The same entry on 29 January passes in 2024 and fails in 2025, so the year takes part in
        // the check.
        QTest::newRow("29 February, leap year") << "2024/01/29" << 2 << "2" << QDate(2024, 2, 29) << "9:05"
                                                << "2";
        QTest::newRow("29 February, common year") << "2025/01/29" << 2 << "2" << QDate(2025, 1, 29) << "9:05"
                                                  << "1";
        QTest::newRow("day 1") << "2025/06/20" << 3 << "1" << QDate(2025, 6, 1) << "9:05"
                               << "1";
        // The upper limit is the month's own: 31 is refused because June has 30 days, while 32
        // fits no month.
        QTest::newRow("day 31 in June refused") << "2025/06/20" << 3 << "31" << start << "9:05"
                                                << "20";
        QTest::newRow("day 32 refused") << "2025/06/20" << 3 << "32" << start << "9:05"
                                        << "20";
        QTest::newRow("day 0 refused") << "2025/06/20" << 3 << "0" << start << "9:05"
                                       << "20";
        QTest::newRow("hour 7") << "2025/06/20" << 4 << "7" << start << "7:05"
                                << "7";
        QTest::newRow("hour 0") << "2025/06/20" << 4 << "0" << start << "0:05"
                                << "0";
        // A leading zero is accepted but dropped when the box is rewritten.
        QTest::newRow("hour 07") << "2025/06/20" << 4 << "07" << start << "7:05"
                                 << "7";
        // Hours run from 0 to 23; 24 is refused, not taken as midnight.
        QTest::newRow("hour 24 refused") << "2025/06/20" << 4 << "24" << start << "9:05"
                                         << "9";
        QTest::newRow("hour -1 refused") << "2025/06/20" << 4 << "-1" << start << "9:05"
                                         << "9";
        QTest::newRow("hour x refused") << "2025/06/20" << 4 << "x" << start << "9:05"
                                        << "9";
        // The stored minute is already 5, so the time stays the same; the row is about the padding
        // that turns 5 into 05.
        QTest::newRow("minute 5 shown 05") << "2025/06/20" << 5 << "5" << start << "9:05"
                                           << "05";
        QTest::newRow("minute 59") << "2025/06/20" << 5 << "59" << start << "9:59"
                                   << "59";
        QTest::newRow("minute 60 refused") << "2025/06/20" << 5 << "60" << start << "9:05"
                                           << "05";
        // A fraction is refused, not rounded to a whole minute.
        QTest::newRow("minute 0.5 refused") << "2025/06/20" << 5 << ".5" << start << "9:05"
                                            << "05";
    }
    void commitOfOneBox()
    {
        QFETCH(QString, start);
        QFETCH(int, n);
        QFETCH(QString, typed);
        QFETCH(QDate, date);
        QFETCH(QString, time);
        QFETCH(QString, shown);
        QVERIFY(openWith(start));
        typeInto(box(w, n), typed);
        // The commit hangs on the loss of focus, so nothing may be checked before this call.
        leaveBox(w);

        QCOMPARE(CalendarDateOf(w->editdate), date);
        // The minute is padded to two digits to match the table, where 9:05 is written so.
        QCOMPARE(QString("%1:%2").arg(HourOf(w->edittime)).arg(MinuteOf(w->edittime), 2, 10, QChar('0')),
                 time);
        // For a refused entry this is the text restored from the state, not the one typed.
        QCOMPARE(box(w, n)->boxText(), shown);
        // Checked for refused rows too, where the weekday has to stay that of the old date.
        QCOMPARE(child<QLabel>(w, "Label1_8")->text(), WeekdayLabel(w->editdate));
        // Only the window's state changes: the schedule waits for the start.
        QCOMPARE(CalendarDateOf(LaunchSchedule.kiddate), QDate::fromString(start, "yyyy/MM/dd"));
    }

    void aCommitRewritesEveryBoxFromTheState()
    {
        QVERIFY(openWith("2025/06/20", "9:05:00"));
        // Text left in a box that is not being edited is not a value: the
        // next commit of another box puts the state back into all of them.
        box(w, 3)->setBoxText("zz");
        // 7 is a good month, yet this commit is refused: the date is read from its boxes together
        // and the day box holds zz. The rewrite puts back both 6 and 20, so the same entry
        // succeeds the second time.
        typeInto(box(w, 2), "7");
        leaveBox(w);
        QCOMPARE(shownBoxes(), (QStringList{"25", "6", "20", "9", "05"}));
        typeInto(box(w, 2), "7");
        leaveBox(w);
        QCOMPARE(shownBoxes(), (QStringList{"25", "7", "20", "9", "05"}));
        // 20 July 2025 is a Sunday, while 20 June was a Friday, so the label must have followed
        // the accepted month.
        QCOMPARE(child<QLabel>(w, "Label1_8")->text(), QString("(日)"));
    }

    void enterMovesRoundTheRingAndCommits()
    {
        QVERIFY(openWith("2025/06/20"));
        QTest::mouseClick(box(w, 1), Qt::LeftButton);
        QList<MaskEdBox *> visited;
        for (int i = 0; i < 5; ++i) {
            // Sent to whichever widget has the focus, so each press starts where the last one
            // ended. Five presses from the year box come back to it.
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
            // Gives null if the focus went to something other than an entry box, and the
            // comparison below then fails.
            visited << qobject_cast<MaskEdBox *>(QApplication::focusWidget());
        }
        QCOMPARE(visited, (QList<MaskEdBox *>{box(w, 2), box(w, 3), box(w, 4), box(w, 5), box(w, 1)}));
        QCOMPARE(shownBoxes(), (QStringList{"25", "6", "20", "9", "05"}));  // Enter typed nothing

        // Enter in the hour box commits it as it leaves.
        typeInto(box(w, 4), "7");
        // Key_Enter is the keypad's key, where the loop above used Key_Return; both have to move
        // on and commit.
        QTest::keyClick(box(w, 4), Qt::Key_Enter);
        QCOMPARE(QApplication::focusWidget(), box(w, 5));
        QCOMPARE(HourOf(w->edittime), 7);
        QCOMPARE(box(w, 4)->boxText(), QString("7"));

        // Tab follows the window's order instead: from the minute to Text1.
        QTest::keyClick(box(w, 5), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), child<QWidget>(w, "Text1"));
    }

    void launchYearComesFromTheMovingWindow_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<int>("shownYear");  // editdate on the window
        QTest::addColumn<int>("launchYear");  // kiddate after CommitFields
        // In 2025 the window runs from 2022 to 2119.
        QTest::newRow("25") << "25" << 2025 << 2025;
        // These two rows mark the turn of the window: 22 stays in this century as 2022, while 21
        // goes on to 2121 instead of back to 2021.
        QTest::newRow("22") << "22" << 2022 << 2022;
        QTest::newRow("21 is 2121") << "21" << 2021 << 2121;
        QTest::newRow("79") << "79" << 2079 << 2079;
        QTest::newRow("85 is 1985 shown, 2085 launched") << "85" << 1985 << 2085;
        QTest::newRow("99") << "99" << 1999 << 2099;
        QTest::newRow("00 is 2100") << "00" << 2000 << 2100;
        // The launch year is found from the two digits, not from the year held: 205 ends in 05,
        // which gives 2105.
        QTest::newRow("5 is 205 shown, 2105 launched") << "5" << 205 << 2105;
    }
    void launchYearComesFromTheMovingWindow()
    {
        QFETCH(QString, typed);
        QFETCH(int, shownYear);
        QFETCH(int, launchYear);
        QVERIFY(openWith("2025/06/20", "9:05:00"));
        typeInto(box(w, 1), typed);
        leaveBox(w);
        // Leaving the box has applied only the first rule; the second comes with CommitFields()
        // and shows in the schedule.
        QCOMPARE(YearOf(w->editdate), shownYear);
        QVERIFY(w->CommitFields());
        // Only the year is moved; the month and day stay as they were on the window.
        QCOMPARE(CalendarDateOf(LaunchSchedule.kiddate), QDate(launchYear, 6, 20));
        QCOMPARE(LaunchSchedule.kidtime, TimeOfDay(9, 5));
    }

    void commitOfTheBoxesRefusesADayTheWindowMakesImpossible()
    {
        // 29 February 2000 on the window; the year window makes it 2100.
        QVERIFY(openWith("2000/02/29", "9:05:00"));
        // Taken after openWith(), since opening the window loads the stored date into the
        // schedule.
        const DateTime before = LaunchSchedule.kiddate;
        // 2100 is divisible by 100 but not by 400, so it has no 29 February; the call returns
        // false and leaves the launch date alone.
        QVERIFY(!w->CommitFields());
        QCOMPARE(LaunchSchedule.kiddate, before);
    }
};

RUNBELL_TEST_MAIN(TestMainFields)
#include "tst_rnblmain_fields.moc"
