// SPDX-License-Identifier: MIT
#pragma once
// One launch, whatever number of copies count down to it. At the launch
// moment each copy claims the launch by creating a file named after it in
// the user's runtime folder; only one can create it. A copy that finds a
// fresh claim of the same launch leaves the launch to its creator.

#include "launch.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>

enum class ClaimOutcome {
    Launch,  // this copy launches (also where no claim could be made)
    ClaimedElsewhere,  // another copy has just claimed this very launch
};

// Claims the schedule's launch. Never fails towards the caller: a runtime
// folder that cannot be used answers Launch.
ClaimOutcome ClaimLaunch(const LaunchScheduleRecord &schedule);

// The claim worked out a moment ahead: the folder swept of stale claims, the
// claim's path and this boot's identity, so that at the launch moment only
// the exclusive create is left.
struct ClaimPlan {
    QString folder;  // empty: no runtime folder, every copy launches
    QString path;
    QByteArray bootId;
};
ClaimPlan PrepareClaim(const LaunchScheduleRecord &schedule);
ClaimOutcome ClaimLaunch(const ClaimPlan &plan);

// The claim file's name: the same for the same file, option text, launch
// date and launch time, another for any difference.
QString LaunchClaimName(const LaunchScheduleRecord &schedule);
inline constexpr char ClaimNamePrefix[] = "runbell-claim-";

// When and on which boot a claim was written.
struct ClaimStamp {
    QByteArray bootId;
    qint64 sinceBootMs = -1;
};
ClaimStamp CurrentClaimStamp();
QByteArray ClaimContents(const ClaimStamp &stamp);

// A claim counts for about a minute after it was written, on the same boot:
// long enough for every copy's due tick, short enough that a later launch
// of the same moment (the clock set back) is not taken for this one.
inline constexpr qint64 ClaimFreshMs = 60 * 1000;
// Whether a claim found with these contents, last written at `modified`,
// still stands. One that cannot be read counts by the file's age.
bool ClaimIsFresh(const QByteArray &contents, const QDateTime &modified, const ClaimStamp &now,
                  const QDateTime &wallNow);
