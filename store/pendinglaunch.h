// SPDX-License-Identifier: MIT
#pragma once
// A countdown remembered until it ends, so that a reboot, a log-out or a
// crash does not lose its launch: one record per countdown, and while any
// record is pending an entry that starts RUNBELL at the next login
// (`runbell --resume`). On Linux the records are files in
// $XDG_STATE_HOME/RUNBELL/ and the entry is
// $XDG_CONFIG_HOME/autostart/runbell-pending.desktop (pendinglaunch_posix.cpp);
// on Windows both live in the registry (pendinglaunch_windows.cpp).
//
// A record is held by the copy of RUNBELL whose countdown it is, for as long
// as that copy runs; the system lets the hold go when the copy ends, killed
// included. A record nobody holds is one whose countdown ended without its
// end being seen: another copy may take it over.

#include "schedule/launchschedule.h"

#include <QDateTime>
#include <QString>
#include <optional>
#include <vector>

// What a record holds: the launch (file, option text, day and minute; the
// calendar mode is not kept) and when the timer was started.
struct PendingLaunch {
    LaunchScheduleRecord schedule;
    QDateTime setAt;
};

// A record and the hold on it. Move-only; letting it go without
// ForgetPendingLaunch leaves the record pending for a later start.
class PendingRecord
{
public:
    PendingRecord() = default;
    PendingRecord(PendingLaunch launch, QString id, qintptr hold);
    PendingRecord(PendingRecord &&other) noexcept;
    PendingRecord &operator=(PendingRecord &&other) noexcept;
    PendingRecord(const PendingRecord &) = delete;
    PendingRecord &operator=(const PendingRecord &) = delete;
    ~PendingRecord();

    bool isHeld() const { return hold != NoHold; }
    const PendingLaunch &launch() const { return content; }
    const QString &id() const { return name; }
    // Lets the hold go (the record stays).
    void release();

    static constexpr qintptr NoHold = -1;

private:
    PendingLaunch content;
    QString name;
    qintptr hold = NoHold;
};

// The largest record read or written: an option text of the store's limit
// written out. A larger one is damaged.
constexpr qint64 PendingRecordLimit = 4 * 1024 * 1024;

// Records the countdown about to start, durably and whole (a crash at any
// moment leaves either no record or the whole one), and makes sure the
// login entry exists. Nothing, and nothing left behind, when either cannot be
// written: the caller says so as a failed save is said.
std::optional<PendingRecord> RecordPendingLaunch(const PendingLaunch &launch);

// The countdown has ended (launched, cancelled, closed, a failure told): its
// record goes, and with the last record the login entry. Does nothing for a
// record not held.
void ForgetPendingLaunch(PendingRecord &record);

// Records that no running copy holds, now held by the caller, the earliest
// launch first. Anything in a record's place that is not one of ours
// (damaged, foreign, too large, a link, not a regular file) is removed
// unread. The login entry is put right on the way: present while any record
// is, gone when none is.
std::vector<PendingRecord> TakeOrphanedLaunches();

// Where the records and the login entry are; empty where there is no
// usable folder (then nothing is recorded).
QString PendingFolder();
QString AutostartEntry();

// The command line the login entry starts RUNBELL with.
inline QString ResumeArgument()
{
    return QStringLiteral("--resume");
}

// The record's text, and the launch read back from one; nothing for anything
// that is not a whole record of ours (pendinglaunch.cpp).
QByteArray RecordText(const PendingLaunch &launch);
std::optional<PendingLaunch> LaunchOfRecord(const QByteArray &text);

// The records in the order of their launch moments, earliest first
// (pendinglaunch.cpp).
void SortByMoment(std::vector<PendingRecord> &records);

// The platform's own: lets a hold go (pendinglaunch_posix.cpp or _windows).
void ReleasePendingHold(qintptr hold);
