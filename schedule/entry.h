// SPDX-License-Identifier: MIT
#pragma once
// What the main window's entry boxes accept and how they commit: the one home
// of the box ranges, the year rules each commit uses and the calendar modes.
// The window handlers only hand over the box texts and take the answer.

#include "datetime.h"

#include <QString>
#include <optional>

// The texts of the five boxes: two year digits, month, day, hour, minute.
struct EntryBoxes {
    QString year;
    QString month;
    QString day;
    QString hour;
    QString minute;
};

enum class EntryBox { Year, Month, Day, Hour, Minute };

inline bool IsDateBox(EntryBox box)
{
    return box == EntryBox::Year || box == EntryBox::Month || box == EntryBox::Day;
}

// The value a box gives when it loses the focus: the launch date for the
// three date boxes, the launch time of day for the two time boxes. No value
// when the box's text or the date it composes is refused; the last accepted
// value then stays.
std::optional<DateTime> CommitBox(EntryBox box, const EntryBoxes &boxes);

// The launch date and time the timer start takes from the boxes, the year
// placed by the window of years moving with `today`. No value when the
// boxes make no real date.
struct LaunchMoment {
    DateTime date = 0;
    DateTime time = 0;
};
std::optional<LaunchMoment> CommitEntries(const EntryBoxes &boxes, DateTime today);

// The two calendar modes and their stored texts "0" and "1".
enum class CalendarMode { Today, LaunchDay };
// The mode a stored text names, read as a number ("1", " 1", "1.0"); no
// value for any other text.
std::optional<CalendarMode> CalendarModeOf(const QString &text);
QString CalendarModeText(CalendarMode mode);
