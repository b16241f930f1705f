// SPDX-License-Identifier: MIT
#pragma once
// The two-digit year: which century a year box's "26" or "85" belongs to.

#include "datetime.h"

#include <QString>

int ExpandYear(const QString &yy, int span, DateTime today);  // year window moving with today
QString CenturyText(double v);  // "20" for 0 <= v < 80, else "19"
QString YearTail(DateTime date);  // last two characters of the year
