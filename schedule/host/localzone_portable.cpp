// SPDX-License-Identifier: MIT
#include "schedule/host/localzone.h"

// Nothing to watch: the system's own conversion reads no file.
struct LocalZone::Watch {
};

LocalZone::LocalZone(const char *) { }

LocalZone::~LocalZone() = default;

QDateTime LocalZone::momentAt(qint64 msSinceEpoch) const
{
    return QDateTime::fromMSecsSinceEpoch(msSinceEpoch);
}
