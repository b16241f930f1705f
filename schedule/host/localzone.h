// SPDX-License-Identifier: MIT
#pragma once
// The machine's time zone, for readings of the local clock many times a
// second. The C library checks its zone file for a change at each local
// time Qt asks of it, a look at the file system in every wake of a
// minimised countdown; on Linux the zone is held instead and looked at
// afresh when its file changes (localzone_linux.cpp), elsewhere each
// reading is Qt's own (localzone_portable.cpp).

#include <QDateTime>
#include <memory>

// Where the C library reads the local zone from when TZ names none.
inline constexpr char SystemZoneFile[] = "/etc/localtime";

class LocalZone
{
public:
    // Watches `zoneFile` (a link, the file it names, or a name yet to be
    // made) where the platform needs a watch.
    explicit LocalZone(const char *zoneFile = SystemZoneFile);
    ~LocalZone();
    LocalZone(const LocalZone &) = delete;
    LocalZone &operator=(const LocalZone &) = delete;

    // The local moment of `msSinceEpoch`, as the system's zone stood when
    // its file last changed.
    QDateTime momentAt(qint64 msSinceEpoch) const;

private:
    struct Watch;
    std::unique_ptr<Watch> watch;
};
