// SPDX-License-Identifier: MIT
// The main window's calendar modes: today mode, launch-day mode, and the
// user's picks in the calendar.

#include "rnblmain_fixture.h"

#include "schedule/launch.h"
#include "schedule/texts.h"

#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>

using namespace mainfixture;

namespace {

// Checks how picks, typed dates and the two mode buttons move the main window's calendar and its
// launch date, with clicks and keys sent to the real day grid. clickDay() finds its cell through
// cellOf(), which skips the heading row and hidden columns and matches only from the first 1 on,
// because the cells before it belong to the previous month; the first match wins, so the next
// month's days are not taken. An invalid index means the day is not on the page. In today mode the
// calendar shows the clock's day while editdate keeps the launch date.
QModelIndex cellOf(QTableView *view, int day)
{
    QAbstractItemModel *model = view->model();
    bool inMonth = false;
    for (int row = 1; row < model->rowCount(); ++row)
        for (int col = 0; col < model->columnCount(); ++col) {
            if (view->isColumnHidden(col))
                continue;
            const QModelIndex idx = model->index(row, col);
            if (idx.data().toInt() == 1)
                inMonth = true;
            if (inMonth && idx.data().toInt() == day)
                return idx;
        }
    return {};
}

// Navy marks today mode and maroon launch-day mode. They are written out as red, green and blue,
// so the checks do not depend on the program's own colour conversion.
const QColor navy = QColor(0x00, 0x00, 0x80);
const QColor maroon = QColor(0x80, 0x00, 0x00);

}  // namespace

// The store is not emptied between cases, so each one writes the schedule it needs before it opens
// the window.
class TestMainCalendar : public QObject
{
    Q_OBJECT

    // The schedule main would own, handed to each window the test opens.
    LaunchScheduleRecord LaunchSchedule;

    QPointer<RNBLMAIN> w;

    MonthCalendar *calendar() { return child<MonthCalendar>(w, "Calendar1"); }
    QRadioButton *option(int n) { return child<QRadioButton>(w, QString("Option%1").arg(n)); }
    QDate shown() { return CalendarDateOf(calendar()->calendarDate()); }
    void clickDay(int day)
    {
        QTableView *view = calendar()->dayView();
        const QModelIndex cell = cellOf(view, day);
        // On failure this leaves clickDay() only; the calling test goes on and fails at its next
        // comparison.
        QVERIFY(cell.isValid());
        // visualRect() is in viewport coordinates, so the click is sent to the viewport.
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(cell).center());
    }

private slots:
    void initTestCase() { setUpOnce(); }
    void init() { setNow(at(2025, 6, 15, 10, 20, 30)); }
    void cleanup() { closeAllWindows(); }

    void pickInTodayModeSurvivesTheSwitch()
    {
        // Launch day and today differ on purpose: switching the mode before taking the pick would
        // throw the calendar to July 4.
        writeStore({"2025/07/04", "8:05:00", "", "0", ""});
        w = openMain(LaunchSchedule);
        QVERIFY(w);
        QCOMPARE(shown(), QDate(2025, 6, 15));
        clickDay(20);  // June 20 on today's page

        QVERIFY(option(4)->isChecked());
        QCOMPARE(CalendarDateOf(w->editdate), QDate(2025, 6, 20));
        QCOMPARE(shown(), QDate(2025, 6, 20));
        QCOMPARE(calendar()->calendarColour(), maroon);
        QCOMPARE(box(w, 2)->boxText(), QString("6"));
        QCOMPARE(box(w, 3)->boxText(), QString("20"));
        QCOMPARE(child<QLabel>(w, "Label1_8")->text(), QString("(金)"));
        QCOMPARE(box(w, 4)->boxText(), QString("8"));  // the time stays
        QCOMPARE(box(w, 5)->boxText(), QString("05"));
    }

    void pickInLaunchDayModeTakesTheDateOnly()
    {
        writeStore({"2025/07/04", "8:05:00", "", "1", ""});
        w = openMain(LaunchSchedule);
        QVERIFY(w);
        QCOMPARE(shown(), QDate(2025, 7, 4));
        calendar()->dayView()->setFocus();
        // One row down is seven days: July 4 becomes July 11.
        QTest::keyClick(calendar()->dayView(), Qt::Key_Down);  // a week later
        QCOMPARE(CalendarDateOf(w->editdate), QDate(2025, 7, 11));
        QCOMPARE(box(w, 3)->boxText(), QString("11"));
        QCOMPARE(HourOf(w->edittime), 8);
        QVERIFY(option(4)->isChecked());
        QCOMPARE(shown(), QDate(2025, 7, 11));
    }

    void typedDateMovesTheCalendarOnlyWhenLaunchDayModeIsEntered()
    {
        writeStore({"2025/07/04", "8:05:00", "", "0", ""});
        w = openMain(LaunchSchedule);
        QVERIFY(w);
        // Replaces the day alone, so 2025/07/04 becomes 2025/07/09.
        typeInto(box(w, 3), "9");
        leaveBox(w);
        QCOMPARE(CalendarDateOf(w->editdate), QDate(2025, 7, 9));
        QCOMPARE(shown(), QDate(2025, 6, 15));  // today mode keeps today

        QTest::mouseClick(option(4), Qt::LeftButton);
        QVERIFY(option(4)->isChecked());
        QCOMPARE(shown(), QDate(2025, 7, 9));
        QCOMPARE(calendar()->calendarColour(), maroon);

        // In launch-day mode a typed date leaves the calendar where it was.
        typeInto(box(w, 3), "12");
        leaveBox(w);
        QCOMPARE(CalendarDateOf(w->editdate), QDate(2025, 7, 12));
        QCOMPARE(shown(), QDate(2025, 7, 9));
    }

    void option3FocusAppliesTodayModeAgain()
    {
        writeStore({"2025/07/04", "8:05:00", "", "0", ""});
        w = openMain(LaunchSchedule);
        QVERIFY(w);
        // Today mode already; the calendar is moved away by hand.
        calendar()->setCalendarDate(DateOf(QDate(2030, 1, 1)));
        calendar()->setCalendarColour(Qt::green);
        // The option is already checked, so the click toggles nothing; today mode has to be
        // applied by the focus it brings.
        QTest::mouseClick(option(3), Qt::LeftButton);
        QCOMPARE(shown(), QDate(2025, 6, 15));
        QCOMPARE(calendar()->calendarColour(), navy);
        QVERIFY(option(3)->isChecked());
        QCOMPARE(CalendarDateOf(w->editdate), QDate(2025, 7, 4));  // the launch date stays
    }

    void noModeStoresTodayMode()
    {
        // A window in neither mode: the start stores mode "0".
        writeStore({"2025/07/04", "8:05:00", "", "0", ""});
        w = openMain(LaunchSchedule);
        QVERIFY(w);
        // Qt does not let the checked button of an exclusive group be unchecked, so the
        // exclusiveness goes first.
        option(3)->setAutoExclusive(false);
        option(3)->setChecked(false);
        QVERIFY(!option(3)->isChecked() && !option(4)->isChecked());
        calendar()->dayView()->setFocus();
        // One day on from June 15, the day today mode had left in the calendar; the date is taken
        // although the mode stays as it is.
        QTest::keyClick(calendar()->dayView(), Qt::Key_Right);
        QVERIFY(!option(4)->isChecked());  // a pick switches only today mode
        QCOMPARE(CalendarDateOf(w->editdate), QDate(2025, 6, 16));

        MessageAnswerer answerer({QMessageBox::Ok});
        QTest::mouseClick(child<QPushButton>(w, "Command1"), Qt::LeftButton);
        QCOMPARE(storedKeys().value("kidcal"), QString("0"));
    }
};

RUNBELL_TEST_MAIN(TestMainCalendar)
#include "tst_rnblmain_calendar.moc"
