// SPDX-License-Identifier: MIT
#pragma once
// One launch, whatever number of copies count down to it. At the launch
// moment each copy claims the launch by creating a file named after it in
// the user's runtime folder; only one can create it. A copy that finds a
// fresh claim of the same launch leaves the launch to its creator.

#include "launch.h"

#include <QByteArray>
#include <QString>

enum class ClaimOutcome {
    Launch,  // this copy launches (also where no claim could be made)
    ClaimedElsewhere,  // another copy has just claimed this very launch
};

// The claim worked out a moment ahead: the folder swept of other launches'
// stale claims (when its lock is free at once), the claim's path and this
// boot's identity, so that at the launch moment only the exclusive create
// is left (and, past a stale entry under the launch's name, a next name).
struct ClaimPlan {
    QString folder;  // empty: no claim can be made, every copy launches
    QString path;
    QByteArray bootId;
};
ClaimPlan PrepareClaim(const LaunchScheduleRecord &schedule);
// Claims the launch at its moment, `sinceMomentMs` after it on the wall
// clock. Never fails towards the caller and never waits: a claim that cannot
// be made or read answers Launch.
ClaimOutcome ClaimLaunch(const ClaimPlan &plan, qint64 sinceMomentMs = 0);

// The claim file's name: the same for the same file, option text, launch
// date and launch time, another for any difference.
QString LaunchClaimName(const LaunchScheduleRecord &schedule);
inline constexpr char ClaimNamePrefix[] = "runbell-claim-";

// On which boot a claim was made, and for which moment: the time since boot
// at the launch moment it claims (not at its writing, which may come late).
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
// The most a claim file can hold; anything larger is not one.
inline constexpr qsizetype ClaimMaxBytes = 256;
// Whether a claim found with these contents still stands: written whole, in
// this format, on this boot, for a moment no later than `now` and within the
// fresh window. Anything else is not a copy's claim and stops nothing.
bool ClaimIsFresh(const QByteArray &contents, const ClaimStamp &now);

// Two copies counting down to the same moment in the same run of time work
// out the same time since boot for it, whenever each comes to its claim:
// the wall clock and the time since boot move on together. Set back and
// reached again, the moment lies that much later since boot. The margin
// covers the two clocks read one after the other and small corrections of
// the wall clock.
inline constexpr qint64 ClaimSameMomentMs = 2000;
// Whether a claim found with these contents stops this copy's launch of the
// moment `moment` (its time since boot): it stands at `now`, and it was made
// for that same moment, not for an earlier pass of the clock over it.
bool ClaimIsOfMoment(const QByteArray &contents, const ClaimStamp &moment, const ClaimStamp &now);
