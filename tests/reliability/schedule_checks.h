// SPDX-License-Identifier: MIT
#pragma once
// What "a valid schedule on the screen" means, shared by the reliability
// tests: a date that exists with no time part, a time of day to the whole
// second, a usable calendar mode, and boxes that show what RefreshFields
// writes. Each check answers with the first thing wrong, or an empty text.

#include "forms/maskedbox.h"
#include "schedule/datetime.h"
#include "schedule/launch.h"
#include "schedule/readers.h"
#include "schedule/texts.h"
#include "schedule/yearwindow.h"
#include "windows/rnblmain.h"

#include <QLabel>
#include <QString>
#include <cmath>

namespace checks {

inline QString describe(DateTime value)
{
    return QString::number(value, 'g', 17);
}

// A day the calendar can show: years 100 to 9999, whole.
inline QString whyNotDate(DateTime value)
{
    if (!std::isfinite(value))
        return QStringLiteral("not finite: ") + describe(value);
    if (value != std::trunc(value))
        return QStringLiteral("has a time part: ") + describe(value);
    const QDate date = CalendarDateOf(value);
    if (!date.isValid() || date.year() < 100 || date.year() > 9999 || DateOf(date) != value)
        return QStringLiteral("no such day: ") + describe(value);
    return {};
}

inline QString whyNotTimeOfDay(DateTime value)
{
    if (!std::isfinite(value) || value < 0 || value >= 1)
        return QStringLiteral("not a time of day: ") + describe(value);
    const double seconds = value * SecondsPerDay;
    if (std::fabs(seconds - std::round(seconds)) > 1e-6)
        return QStringLiteral("not a whole second: ") + describe(value);
    if (value != TimeOfDay(0, 0, SecondsOf(value)))
        return QStringLiteral("not the canonical second value: ") + describe(value);
    return {};
}

inline bool isMode(const QString &text)
{
    return IsNumberText(text) && (NumberValue(text) == 0 || NumberValue(text) == 1);
}

// The launch date, time and mode as the program holds them after a start.
inline QString whyNotValidSchedule(const LaunchScheduleRecord &s)
{
    if (QString why = whyNotDate(std::trunc(s.kiddate)); !why.isEmpty())
        return QStringLiteral("kiddate ") + why;
    if (QString why = whyNotTimeOfDay(s.kidtime); !why.isEmpty())
        return QStringLiteral("kidtime ") + why;
    if (!isMode(s.kidcal))
        return QStringLiteral("kidcal not a mode: ") + s.kidcal;
    return {};
}

inline MaskEdBox *box(const RNBLMAIN &w, int n)
{
    return w.findChild<MaskEdBox *>(QStringLiteral("MaskEdBox%1").arg(n));
}

// The five box texts and the weekday label as RefreshFields writes them;
// `skip` names a box being typed into, whose text is the user's for now.
inline QString whyNotShown(const RNBLMAIN &w, int skip = 0)
{
    const QString expected[] = {
        YearTail(w.editdate),
        QString::number(MonthOf(w.editdate)),
        QString::number(DayOf(w.editdate)),
        QString::number(HourOf(w.edittime)),
        FormatValue(qint64(MinuteOf(w.edittime)), QStringLiteral("00")),
    };
    for (int n = 1; n <= 5; ++n) {
        if (n == skip)
            continue;
        const QString shown = box(w, n)->boxText();
        if (shown != expected[n - 1])
            return QStringLiteral("MaskEdBox%1 shows \"%2\", expected \"%3\"")
                .arg(n)
                .arg(shown, expected[n - 1]);
    }
    const auto *weekday = w.findChild<QLabel *>(QStringLiteral("Label1_8"));
    if (weekday && weekday->text() != WeekdayLabel(w.editdate))
        return QStringLiteral("Label1(8) shows ") + weekday->text();
    return {};
}

// editdate, edittime and the boxes of an open main window.
inline QString whyNotValidWindow(const RNBLMAIN &w, int skip = 0)
{
    if (QString why = whyNotDate(w.editdate); !why.isEmpty())
        return QStringLiteral("editdate ") + why;
    if (QString why = whyNotTimeOfDay(w.edittime); !why.isEmpty())
        return QStringLiteral("edittime ") + why;
    return whyNotShown(w, skip);
}

}  // namespace checks
