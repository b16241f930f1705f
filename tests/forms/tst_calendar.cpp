// SPDX-License-Identifier: MIT
// The month calendar: Japanese, its date and colour, and the two
// notifications raised only by the user's own picks, date first.

#include "testmain.h"

#include "forms/application.h"
#include "forms/calendar.h"
#include "forms/colours.h"
#include "forms/twips.h"
#include "schedule/datetime.h"

#include <QItemSelectionModel>
#include <QLayout>
#include <QSpinBox>
#include <QTableView>
#include <QToolButton>

namespace {

// The cell of a day of the shown month in the day grid.
QModelIndex cellOf(QTableView *view, int day)
{
    // Row 0 holds the weekday names, so the scan starts at row 1. It reads the cells as the eye
    // does, left to right and top to bottom, because the month is told apart from its neighbours
    // by order alone.
    QAbstractItemModel *model = view->model();
    bool inMonth = false;
    for (int row = 1; row < model->rowCount(); ++row) {
        for (int col = 0; col < model->columnCount(); ++col) {
            // A number in a hidden column is not a day the user can see, so it must neither start
            // the month nor match the day asked for.
            if (view->isColumnHidden(col))
                continue;
            const QModelIndex idx = model->index(row, col);
            const int shown = idx.data().toInt();
            // The first 1 opens the shown month and the flag then stays set. Without it, asking
            // for 31 could return a leading cell such as the 31 of the month before. The next
            // month's 1 does no harm, since a day of the shown month has been returned by then.
            if (shown == 1)
                inMonth = !inMonth ? true : inMonth;
            if (inMonth && shown == day)
                return idx;
        }
    }
    // An invalid index means that the month has no such day, for example 31 in a month of 30 days.
    return {};
}

}  // namespace

// Drives a real, visible month calendar and checks what it shows and what it reports. Each test
// function and each data row starts with a new calendar on 15 June 2025, whose two notifications
// are written to a shared log. The tests then act through the program's setters, or through
// simulated mouse and keys on Qt's inner widgets, and compare the whole log. An empty log
// therefore means that nothing was raised, and a two-entry log proves the order as well as the
// number of notifications.
class TestCalendar : public QObject
{
    Q_OBJECT

    MonthCalendar *calendar = nullptr;
    // Notifications in the order they arrived. Comparing the full list also catches one raised
    // twice.
    QStringList events;
    // The date read back inside the DatePicked handler, which shows that the calendar already
    // holds the new date when it notifies.
    QDate dateAtPick;

private slots:
    // QtTest runs this once, before the first init(), so every calendar here is created under the
    // same application settings.
    void initTestCase() { forms::setUpApplication(); }

    void init()
    {
        calendar = new MonthCalendar;
        calendar->resize(forms::twipsToPixels(2775), forms::twipsToPixels(3495));
        // The starting date is set before the handlers are connected, so it cannot reach the log.
        calendar->setCalendarDate(DateOf(QDate(2025, 6, 15)));
        // QtTest uses one test object for the whole run, so entries from the test before would
        // otherwise remain.
        events.clear();
        connect(calendar, &MonthCalendar::DatePicked, this, [this](short &) {
            events << "date";
            // The date is read from the calendar during the notification. Reading it after the
            // click would not show whether it was already set at this moment.
            dateAtPick = CalendarDateOf(calendar->calendarDate());
        });
        connect(calendar, &MonthCalendar::Click, this, [this] { events << "click"; });
        calendar->show();
        // Key clicks and the focus checks depend on the window being active, not just visible.
        QVERIFY(QTest::qWaitForWindowActive(calendar));
    }
    // The pointer may be null here, as tornDownWhileAYearIsTyped leaves it; deleting null does
    // nothing.
    void cleanup() { delete calendar; }

    void speaksJapaneseWithSundayFirstAndNoWeekNumbers()
    {
        QCOMPARE(calendar->locale().language(), QLocale::Japanese);
        QCOMPARE(calendar->firstDayOfWeek(), Qt::Sunday);
        QCOMPARE(calendar->verticalHeaderFormat(), QCalendarWidget::NoVerticalHeader);
        QTableView *view = calendar->dayView();
        QVERIFY(view);
        QStringList header;
        // Row 0 is the weekday row that cellOf skips. Visible columns are joined in grid order, so
        // the comparison fixes Sunday as the first column the user sees.
        for (int col = 0; col < view->model()->columnCount(); ++col)
            if (!view->isColumnHidden(col))
                header << view->model()->index(0, col).data().toString();
        QCOMPARE(header, (QStringList{"日", "月", "火", "水", "木", "金", "土"}));
        QCOMPARE(calendar->locale().monthName(6), QString("6月"));
    }

    void programSettingsRaiseNoNotification()
    {
        calendar->setCalendarDate(DateOf(QDate(2025, 7, 4)));
        calendar->setCalendarColour(forms::colour(0x00000080));
        // The last setter goes to another year and month, so changing the page from the program is
        // covered along with changing the day.
        calendar->setCalendarDate(DateOf(QDate(1999, 12, 31)));
        QCOMPARE(events, QStringList());
        QCOMPARE(calendar->calendarDate(), DateOf(QDate(1999, 12, 31)));
    }

    void showsEveryYearOfTheDateValue()
    {
        // A one-digit year box gives a three-digit year.
        calendar->setCalendarDate(DateOf(QDate(205, 6, 20)));
        // Reading the same date back shows that it was not moved to a nearer limit. The two dates
        // try both ends, a year of three digits and the last day of year 9999.
        QCOMPARE(calendar->calendarDate(), DateOf(QDate(205, 6, 20)));
        calendar->setCalendarDate(DateOf(QDate(9999, 12, 31)));
        QCOMPARE(calendar->calendarDate(), DateOf(QDate(9999, 12, 31)));
    }

    void colourTintsNavigationBarAndSelectedDay()
    {
        // The blue byte is the highest of the three, so 0x00800000 is red 0, green 0, blue 128.
        const QColor navy = forms::colour(0x00800000);
        calendar->setCalendarColour(navy);
        QCOMPARE(calendar->calendarColour(), navy);
        // Both palette groups are checked because Qt paints from the Inactive one when the window
        // is not active, and the selected day must keep its colour then too.
        QCOMPARE(calendar->palette().color(QPalette::Active, QPalette::Highlight), navy);
        QCOMPARE(calendar->palette().color(QPalette::Inactive, QPalette::Highlight), navy);
        // This is the object name Qt gives the bar inside its own calendar widget. findChild
        // returns null if no child has that name, so the result is checked before use.
        auto *bar = calendar->findChild<QWidget *>("qt_calendar_navigationbar");
        QVERIFY(bar);
        // Asking the bar for its own background role tests the colour it is filled with, whichever
        // role that is.
        QCOMPARE(bar->palette().color(bar->backgroundRole()), navy);
    }

    // The month button's menu arrow is as light as its caption on the
    // coloured bar, not dark on it.
    void monthMenuArrowInTheHeadersTextColour()
    {
        calendar->setCalendarColour(forms::colour(0x00800000));
        auto *month = calendar->findChild<QToolButton *>("qt_calendar_monthbutton");
        QVERIFY(month);
        // The button as seen on its bar.
        const QImage picture = month->parentWidget()->grab(month->geometry()).toImage();
        // The arrow sits in the bottom right corner, clear of the caption.
        int light = 0;
        // Looks at the last 8 by 8 pixels and adds 1 for each light one. Lightness runs from 0 to
        // 255 and the navy bar has about 64, so the bar itself cannot pass the limit of 160.
        for (int x = picture.width() - 8; x < picture.width(); ++x) {
            for (int y = picture.height() - 8; y < picture.height(); ++y)
                light += picture.pixelColor(x, y).lightness() > 160;
        }
        QVERIFY2(light > 0, "no light arrow on the bar");
    }

    void mouseClickOnADayPicksItDateFirst()
    {
        QTableView *view = calendar->dayView();
        const QModelIndex cell = cellOf(view, 20);
        QVERIFY(cell.isValid());
        // visualRect gives viewport coordinates, so the click must go to the viewport and not to
        // the view around it.
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(cell).center());
        QCOMPARE(events, (QStringList{"date", "click"}));
        QCOMPARE(dateAtPick, QDate(2025, 6, 20));
    }

    void clickOnTheSelectedDayIsAPickToo()
    {
        QTableView *view = calendar->dayView();
        // The 15th is already selected by init(), so the selected date does not change here. The
        // notifications have to come from the click itself, not from a change of date.
        const QModelIndex cell = cellOf(view, 15);
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(cell).center());
        QCOMPARE(events, (QStringList{"date", "click"}));
        QCOMPARE(dateAtPick, QDate(2025, 6, 15));
    }

    void keyboardMoveAndEnterArePicks()
    {
        QTableView *view = calendar->dayView();
        // Keys go to the day grid, so it takes the focus first.
        view->setFocus();
        QTest::keyClick(view, Qt::Key_Right);
        QCOMPARE(events, (QStringList{"date", "click"}));
        QCOMPARE(dateAtPick, QDate(2025, 6, 16));
        // Emptied so that the next comparison sees what Enter alone raises. Enter leaves the date
        // on the 16th and still counts as a pick.
        events.clear();
        QTest::keyClick(view, Qt::Key_Return);
        QCOMPARE(events, (QStringList{"date", "click"}));
        QCOMPARE(dateAtPick, QDate(2025, 6, 16));
    }

    void turningThePageIsNoPick()
    {
        auto *next = calendar->findChild<QToolButton *>("qt_calendar_nextmonth");
        QVERIFY(next);
        QTest::mouseClick(next, Qt::LeftButton);
        // The page and the date are separate: July is shown while the calendar's date stays at 15
        // June.
        QCOMPARE(calendar->monthShown(), 7);
        QCOMPARE(events, QStringList());
        QCOMPARE(calendar->calendarDate(), DateOf(QDate(2025, 6, 15)));
    }

    // Left to right as the bar shows it: year, then month.
    void headerReadsYearThenMonth_data()
    {
        // Each row runs with its own new calendar, so no row depends on the page left by another.
        QTest::addColumn<QDate>("date");
        QTest::addColumn<QString>("header");
        QTest::newRow("December") << QDate(2026, 12, 16) << "2026年12月";
        QTest::newRow("January") << QDate(2027, 1, 1) << "2027年1月";
        QTest::newRow("three-digit year") << QDate(205, 6, 20) << "205年6月";
    }

    void headerReadsYearThenMonth()
    {
        QFETCH(QDate, date);
        QFETCH(QString, header);
        calendar->setCalendarDate(DateOf(date));
        auto *bar = calendar->findChild<QWidget *>("qt_calendar_navigationbar");
        // Applies any pending layout now; the positions read below could otherwise be those from
        // before the new date's captions.
        bar->layout()->activate();
        QList<QToolButton *> buttons;
        // Hidden buttons and buttons without a caption add nothing to what is read, and would
        // upset the first and last places used below.
        for (QToolButton *b : bar->findChildren<QToolButton *>())
            if (b->isVisible() && !b->text().isEmpty())
                buttons << b;
        // findChildren follows the object tree, not the screen, so the buttons are sorted by x.
        // For December 2026 the captions then join as 2026年 and 12月.
        std::sort(buttons.begin(), buttons.end(),
                  [](QToolButton *a, QToolButton *b) { return a->x() < b->x(); });
        QString shown;
        for (QToolButton *b : buttons)
            shown += b->text();
        QCOMPARE(shown, header);
        // Between the page buttons.
        const auto *prev = calendar->findChild<QWidget *>("qt_calendar_prevmonth");
        const auto *next = calendar->findChild<QWidget *>("qt_calendar_nextmonth");
        // QRect::right() is the last pixel inside the rectangle, so a strict comparison lets
        // neighbours touch but not overlap. A button covering x 0 to 19 may be followed by one at
        // 20.
        QVERIFY(prev->geometry().right() < buttons.first()->x());
        QVERIFY(buttons.last()->geometry().right() < next->x());
    }

    // The year typed into the year box: the header still reads year, month.
    void typedYearKeepsTheJapaneseHeader()
    {
        calendar->setCalendarDate(DateOf(QDate(2026, 12, 16)));
        auto *yearButton = calendar->findChild<QToolButton *>("qt_calendar_yearbutton");
        auto *yearEdit = calendar->findChild<QSpinBox *>("qt_calendar_yearedit");
        // Clicking the year button puts the year box in its place, which the matching top left
        // corners below confirm.
        QTest::mouseClick(yearButton, Qt::LeftButton);
        QTRY_VERIFY(yearEdit->isVisible());
        QCOMPARE(yearEdit->geometry().topLeft(), yearButton->geometry().topLeft());
        // With the old year selected, the typed digits replace it instead of being added to it.
        yearEdit->selectAll();
        QTest::keyClicks(yearEdit, "2030");
        QTest::keyClick(yearEdit, Qt::Key_Return);
        QTRY_VERIFY(yearButton->isVisible());
        QCOMPARE(calendar->yearShown(), 2030);
        QCOMPARE(yearButton->text(), QString("2030年"));
        // The year typed turns the page and nothing more; Enter in this box is not the Enter that
        // picks a day in the grid.
        QCOMPARE(events, QStringList());
    }

    // After the pages are turned, only the selected date may look selected.
    void onlyTheSelectedDayLooksSelected()
    {
        // The 31st is chosen because February lacks it and March has it, so a selection kept by
        // day number or by cell would show up.
        calendar->setCalendarDate(DateOf(QDate(2027, 1, 31)));
        auto *next = calendar->findChild<QToolButton *>("qt_calendar_nextmonth");
        auto *prev = calendar->findChild<QToolButton *>("qt_calendar_prevmonth");
        QItemSelectionModel *selection = calendar->dayView()->selectionModel();
        auto selectedDays = [&] {
            QCoreApplication::processEvents();  // what the user sees once the page is drawn
            QStringList days;
            // Gives the captions of the selected cells, so an empty list means that no day is
            // marked.
            for (const QModelIndex &idx : selection->selectedIndexes())
                days << idx.data().toString();
            return days;
        };
        QTableView *view = calendar->dayView();
        view->setFocus();
        QCOMPARE(selectedDays(), QStringList{"31"});
        QTest::mouseClick(next, Qt::LeftButton);  // February: no 31st
        QCOMPARE(selectedDays(), QStringList());
        QTest::mouseClick(next, Qt::LeftButton);  // March has one, but it is not chosen
        QCOMPARE(selectedDays(), QStringList());
        // Nor does the keyboard cursor, left on the 28th, look like a mark.
        QVERIFY(view->hasFocus());
        const QRect cursor = view->visualRect(view->currentIndex());
        QCOMPARE(view->currentIndex().data().toString(), QString("28"));
        // The same cell is grabbed with and without the focus. Equal pictures show that no focus
        // frame is drawn on a day that is not selected.
        const QImage withFocus = view->viewport()->grab(cursor).toImage();
        view->clearFocus();
        QCOMPARE(view->viewport()->grab(cursor).toImage(), withFocus);
        // Two pages back, from March through February to January, where the chosen date is on the
        // page again and must be marked again.
        QTest::mouseClick(prev, Qt::LeftButton);
        QTest::mouseClick(prev, Qt::LeftButton);
        QCOMPARE(calendar->monthShown(), 1);
        QCOMPARE(selectedDays(), QStringList{"31"});
        QCOMPARE(events, QStringList());
        QCOMPARE(calendar->calendarDate(), DateOf(QDate(2027, 1, 31)));
    }

    // Closed with a year half typed: the year box loses the focus as the
    // calendar is torn down, and must not call back into it (the sanitizer
    // build sees such a call).
    void tornDownWhileAYearIsTyped()
    {
        auto *yearButton = calendar->findChild<QToolButton *>("qt_calendar_yearbutton");
        auto *yearEdit = calendar->findChild<QSpinBox *>("qt_calendar_yearedit");
        QTest::mouseClick(yearButton, Qt::LeftButton);
        // Waits for the focus itself, not just visibility, because the case under test is the box
        // losing it during the delete.
        QTRY_VERIFY(yearEdit->hasFocus());
        // No Enter follows, so the entry is still open when the calendar is deleted.
        QTest::keyClicks(yearEdit, "20");
        delete calendar;
        // cleanup() deletes this pointer again, so it has to be null by then.
        calendar = nullptr;
        // The log belongs to the test object, so it can still be read after the calendar is gone.
        QCOMPARE(events, QStringList());
    }
};

RUNBELL_TEST_MAIN(TestCalendar)
#include "tst_calendar.moc"
