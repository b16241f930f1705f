// SPDX-License-Identifier: MIT
// The records in the registry beside the schedule, one text value per
// record under HKEY_CURRENT_USER\Software\RUNBELL\RUNBELL\Pending (the
// registry writes a value whole, so a record is there whole or not at
// all), each held by a named object "Local\RUNBELL-pending-<id>" that the
// system removes when the copy holding it ends; and the login entry, the
// value "RUNBELL-pending" of the user's Run key.
#include "pendinglaunch.h"

#include <QCoreApplication>
#include <QDir>
#include <QSettings>
#include <QUuid>

#include <algorithm>
#include <windows.h>

namespace {

const QString PendingGroup = QStringLiteral("Pending");
const wchar_t PendingKey[] = L"Software\\RUNBELL\\RUNBELL\\Pending";
const QString RunKey = QStringLiteral("HKEY_CURRENT_USER\\Software\\Microsoft\\Windows\\CurrentVersion\\Run");
const QString EntryName = QStringLiteral("RUNBELL-pending");

// The guard of the records while one is added or taken away with the entry
// perhaps: held for a few registry calls, never waited on long.
const wchar_t FolderGuard[] = L"Local\\RUNBELL-pending-guard";
constexpr DWORD FolderGuardWaitMs = 200;

const wchar_t *wide(const QString &text)
{
    return reinterpret_cast<const wchar_t *>(text.utf16());
}

QSettings Schedule()
{
    return QSettings(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("RUNBELL"),
                     QStringLiteral("RUNBELL"));
}

class FolderLock
{
public:
    FolderLock() : mutex(CreateMutexW(nullptr, FALSE, FolderGuard))
    {
        if (!mutex)
            return;
        const DWORD waited = WaitForSingleObject(mutex, FolderGuardWaitMs);
        owned = waited == WAIT_OBJECT_0 || waited == WAIT_ABANDONED;
    }
    ~FolderLock()
    {
        if (owned)
            ReleaseMutex(mutex);
        if (mutex)
            CloseHandle(mutex);
    }
    FolderLock(const FolderLock &) = delete;
    FolderLock &operator=(const FolderLock &) = delete;

private:
    HANDLE mutex = nullptr;
    bool owned = false;
};

// The hold on a record: the named object, made by the one copy that holds
// it; a copy that finds it made already leaves the record alone. Not
// inherited by what RUNBELL starts.
HANDLE Hold(const QString &id)
{
    const QString name = QStringLiteral("Local\\RUNBELL-pending-") + id;
    HANDLE hold = CreateMutexW(nullptr, FALSE, wide(name));
    if (hold && GetLastError() == ERROR_ALREADY_EXISTS) {
        CloseHandle(hold);
        return nullptr;
    }
    return hold;
}

// What a record's value is, looked at before it is read: only a text of a
// sane size is read at all.
bool IsSaneText(const QString &id)
{
    DWORD type = REG_NONE;
    DWORD bytes = 0;
    const LSTATUS found = RegGetValueW(HKEY_CURRENT_USER, PendingKey, wide(id), RRF_RT_ANY | RRF_NOEXPAND,
                                       &type, nullptr, &bytes);
    return found == ERROR_SUCCESS && type == REG_SZ && bytes <= DWORD(PendingRecordLimit) * 2;
}

// The registry keeps a change in memory for a while; a record must survive
// a power cut from the moment the countdown shows.
void Flush()
{
    HKEY key = nullptr;
    if (RegOpenKeyExW(HKEY_CURRENT_USER, PendingKey, 0, KEY_READ, &key) == ERROR_SUCCESS) {
        RegFlushKey(key);
        RegCloseKey(key);
    }
}

QString EntryCommand()
{
    const QString program = QDir::toNativeSeparators(QCoreApplication::applicationFilePath());
    return QLatin1Char('"') + program + QStringLiteral("\" ") + ResumeArgument();
}

bool WriteEntry()
{
    QSettings run(RunKey, QSettings::NativeFormat);
    run.setValue(EntryName, EntryCommand());
    run.sync();
    return run.status() == QSettings::NoError;
}

void RemoveEntry()
{
    QSettings run(RunKey, QSettings::NativeFormat);
    run.remove(EntryName);
}

bool AnyRecord()
{
    QSettings store = Schedule();
    store.beginGroup(PendingGroup);
    return !store.childKeys().isEmpty();
}

void Remove(const QString &id)
{
    QSettings store = Schedule();
    store.beginGroup(PendingGroup);
    store.remove(id);
    store.sync();
    Flush();
}

}  // namespace

QString PendingFolder()
{
    return QStringLiteral("HKEY_CURRENT_USER\\Software\\RUNBELL\\RUNBELL\\Pending");
}

QString AutostartEntry()
{
    return RunKey + QLatin1Char('\\') + EntryName;
}

std::optional<PendingRecord> RecordPendingLaunch(const PendingLaunch &launch)
{
    const QByteArray text = RecordText(launch);
    if (text.size() > PendingRecordLimit)
        return std::nullopt;
    const FolderLock lock;
    const QString id = QUuid::createUuid().toString(QUuid::WithoutBraces);
    HANDLE hold = Hold(id);
    if (!hold)
        return std::nullopt;
    QSettings store = Schedule();
    store.beginGroup(PendingGroup);
    store.setValue(id, QString::fromUtf8(text));
    store.sync();
    if (store.status() != QSettings::NoError || !WriteEntry()) {
        Remove(id);
        CloseHandle(hold);
        return std::nullopt;
    }
    Flush();
    return PendingRecord(launch, id, reinterpret_cast<qintptr>(hold));
}

void ForgetPendingLaunch(PendingRecord &record)
{
    if (!record.isHeld())
        return;
    {
        const FolderLock lock;
        Remove(record.id());
        if (!AnyRecord())
            RemoveEntry();
    }
    record.release();
}

std::vector<PendingRecord> TakeOrphanedLaunches()
{
    std::vector<PendingRecord> taken;
    const FolderLock lock;
    QSettings store = Schedule();
    store.beginGroup(PendingGroup);
    for (const QString &id : store.childKeys()) {
        HANDLE hold = Hold(id);
        if (!hold)
            continue;  // the countdown of a copy still running
        std::optional<PendingLaunch> launch;
        if (IsSaneText(id))
            launch = LaunchOfRecord(store.value(id).toString().toUtf8());
        if (!launch) {
            store.remove(id);  // not ours, or damaged: never trusted
            CloseHandle(hold);
            continue;
        }
        taken.emplace_back(*launch, id, reinterpret_cast<qintptr>(hold));
    }
    // Records in groups of their own are nobody's: a record is a value.
    for (const QString &group : store.childGroups())
        store.remove(group);
    store.endGroup();
    store.sync();
    if (AnyRecord())
        WriteEntry();
    else
        RemoveEntry();
    SortByMoment(taken);
    return taken;
}

void ReleasePendingHold(qintptr hold)
{
    CloseHandle(reinterpret_cast<HANDLE>(hold));
}
