// SPDX-License-Identifier: MIT
#include "lateness.h"

QString LatenessText(qint64 seconds)
{
    const qint64 late = qMax<qint64>(seconds, 0);
    const qint64 minutes = late / 60;
    const qint64 hours = minutes / 60;
    const qint64 days = hours / 24;
    if (minutes == 0)
        return QStringLiteral("%1秒").arg(late);
    if (hours == 0)
        return QStringLiteral("%1分").arg(minutes);
    if (days == 0)
        return minutes % 60 == 0 ? QStringLiteral("%1時間").arg(hours)
                                 : QStringLiteral("%1時間%2分").arg(hours).arg(minutes % 60);
    return hours % 24 == 0 ? QStringLiteral("%1日").arg(days)
                           : QStringLiteral("%1日と%2時間").arg(days).arg(hours % 24);
}
