// SPDX-License-Identifier: MIT
#include "yearwindow.h"

#include "readers.h"
#include "texts.h"

#include <cmath>

int ExpandYear(const QString &yy, int span, DateTime today)
{
    const int year = YearOf(today);
    const int lo = year - 100 + span;
    const int hi = lo + span;
    const double digits = NumberValue(yy);
    const QString tail = std::isfinite(digits)
        ? FormatValue(static_cast<qint64>(std::llround(digits)), QStringLiteral("00"))
        : QStringLiteral("00");
    // The century comes as text from the window's ends, so in 2004 and 2005,
    // where both ends share a century, every pair keeps the lower end's.
    const int candidate = (QString::number(lo).left(2) + tail).toInt();
    if (lo <= candidate && candidate <= hi)
        return candidate;
    return (QString::number(hi).left(2) + tail).toInt();
}

QString CenturyText(double v)
{
    return (0 <= v && v < 80) ? QStringLiteral("20") : QStringLiteral("19");
}

QString YearTail(DateTime date)
{
    return QString::number(YearOf(date)).right(2);
}
