// SPDX-License-Identifier: MIT
#pragma once
// The launch schedule in the per-user settings store: application "RUNBELL",
// group "StartUp", keys kiddate, kidtime, kidopt, kidcal, kidFILE. Only the
// user's own file is read or written (store/storefile.h).

#include "schedule/launch.h"

#include <QtGlobal>

// The longest option text a save can keep: the whole store may hold no more
// than 1 MiB (a larger one is taken to be damaged and set aside). The option
// box takes this much, so that a long stored text is shown and saved whole.
constexpr int OptionTextLimit = 1024 * 1024;

// Writes the five keys of the schedule. Returns false when the store could
// not be written (the old file is then left whole): a failed write, a lock
// not had within two seconds, or something other than a regular file (or a
// link to one) in the store's place.
bool SaveStartUp(const LaunchScheduleRecord &schedule);

// What a load found: the schedule read, and its flag. 0: all valid. 1:
// something was invalid and the group has been deleted; the date or time
// that could not be read is then 0, to be reset by the caller. A store that
// is not a regular file is not read: the defaults, flag 0. A store too large
// to be a schedule is moved aside unread (flag 1, setAside names where it
// went; the user should be told). Texts that are missing read as `now`.
struct StoredSchedule {
    LaunchScheduleRecord schedule;
    qint16 flag = 0;
    QString setAside;
};
StoredSchedule LoadStartUp(const ClockReading &now);

// Deletes the group; nothing happens when it does not exist. Returns false
// when the group could not be deleted (the store could not be written).
bool ClearStartUp();
