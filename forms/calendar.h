// SPDX-License-Identifier: MIT
#pragma once
// The month calendar of the main window.
//
// It speaks Japanese whatever the machine's locale: Japanese month and
// weekday names, weeks from Sunday, no week numbers. It can show every day
// the program's date value can hold (years 100 to 9999).
//
// The calendar colour tints the navigation bar at the top (year and month,
// in Japanese order: "2026年" "12月") and the highlight of the selected day,
// so the mode colour is seen at once. Only the selected day is marked: a page
// of another month shows no day as chosen.
//
// A screen reader hears it as "カレンダー", with "前の月" and "次の月" for the
// page buttons.
//
// Two notifications report the user's own picks, never the program's
// setCalendarDate or setCalendarColour:
//   DatePicked(short &unused)  the calendar date now holds the date the user
//                              picked; emitted first
//   Click()                    the user has picked a date; emitted second
// A pick is a mouse click on a day (also on the day already selected), a
// keyboard move in the day grid, or Enter there. Browsing to another month
// or year with the navigation bar only turns the page and picks nothing.

#include "schedule/datetime.h"

#include <QCalendarWidget>
#include <QColor>

class QTableView;

class MonthCalendar : public QCalendarWidget
{
    Q_OBJECT
public:
    explicit MonthCalendar(QWidget *parent = nullptr);
    ~MonthCalendar() override;

    DateTime calendarDate() const;
    void setCalendarDate(DateTime date);

    QColor calendarColour() const { return tint; }
    void setCalendarColour(const QColor &colour);

    // The grid of days, for tests that click it.
    QTableView *dayView() const { return dayGrid; }

signals:
    void DatePicked(short &unused);
    void Click();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void picked();
    void onSelectionChanged();
    void putYearBeforeMonth();
    void nameForScreenReaders();
    void markSelectedDayOnly();

    QTableView *dayGrid = nullptr;
    QColor tint;
    int settingByProgram = 0;
    bool inMouseRelease = false;
};
