// SPDX-License-Identifier: MIT
#pragma once
// The program's date-time value: days since 1899-12-30 as the whole part,
// the time of day as the fraction (one second is 1/86400).
// Dates and times of day are always kept in separate values.

#include <QDate>
#include <QtGlobal>

using DateTime = double;

constexpr int SecondsPerDay = 86400;

// Day number of a calendar date (proleptic Gregorian; 1899-12-30 is day 0).
DateTime DateOf(const QDate &date);
// The calendar date of a value's whole part.
QDate CalendarDateOf(DateTime value);
// Day number of a value (its whole part, truncated toward zero).
qint64 DayNumberOf(DateTime value);
// A time-of-day value from hours, minutes and seconds.
DateTime TimeOfDay(int hours, int minutes, int seconds = 0);
// The time-of-day part of a value as whole seconds since midnight (rounded,
// so 7:05 made of doubles never reads back as 7:04:59).
int SecondsOf(DateTime value);

// The parts of a date and of a time of day.
int YearOf(DateTime date);
int MonthOf(DateTime date);
int DayOf(DateTime date);
int HourOf(DateTime time);
int MinuteOf(DateTime time);
