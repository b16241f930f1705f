#pragma once
// The launch schedule in the per-user settings store: application "RUNBELL",
// group "StartUp", keys kiddate, kidtime, kidopt, kidcal, kidFILE.

#include <QtGlobal>

// Writes the five keys from LaunchSchedule. Returns false when the store
// could not be written (the old file is then left whole).
bool SaveStartUp();

// Reads the five keys into LaunchSchedule and checks them. 0: all valid.
// 1: something was invalid and the group has been deleted.
qint16 LoadStartUp();

// Deletes the group; nothing happens when it does not exist.
void ClearStartUp();
