// SPDX-License-Identifier: MIT
#pragma once
// Texts about dates, times and paths: labels, captions, formats. The
// two-digit year rules are in yearwindow.h, the parts of a date in datetime.h.

#include "datetime.h"

#include <QString>

QString WeekdayLabel(DateTime date);  // "(日)" .. "(土)"
QString DayWord(DateTime date, DateTime today);  // "今日", "明日" or DateText(date)
QString FileTitleOf(const QString &path);  // after the last backslash
// The name a user knows the file by on this host: after the last backslash
// or slash, so a path cut by "/" shows its file name too.
QString ShownFileName(const QString &path);
QString ClockCaption(DateTime today, DateTime timeOfDay);  // "現在 " date " " time
// The minimised countdown's caption: "起動 " day word " " HH:MM.
QString LaunchCaption(DateTime date, DateTime time, DateTime today);
// What the desktop shows for the hold on suspend while the countdown waits:
// "起動を待っています（" day word " " HH:MM[" " file]"）".
QString WaitingReason(DateTime date, DateTime time, DateTime today, const QString &shownFile);

// Patterns: "YYYY/MM/DD", "HH:MM:SS", "HH:MM" (DateTime) and "00" (number).
QString FormatValue(DateTime value, const QString &pattern);
QString FormatValue(qint64 number, const QString &pattern);
// Plain int (a box value, MinuteOf) would be ambiguous between the two above.
QString FormatValue(int number, const QString &pattern);
// A text is first read as a date-time (or a number for "00").
QString FormatValue(const QString &text, const QString &pattern);

QString DateText(DateTime date);  // yyyy/MM/dd, e.g. 1999/04/14
QString TimeText(DateTime time);  // H:mm:ss, e.g. 8:05:09
