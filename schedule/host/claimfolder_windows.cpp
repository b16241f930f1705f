// SPDX-License-Identifier: MIT
// The claims on Windows: a folder of the user's own under the local
// application data (not roaming: a claim is about this machine), the
// kernel's boot moment as this boot's identity and the milliseconds since it
// (sleep included), a rename that refuses to replace as the exclusive create,
// and a lock file opened for no one else to share.
#include "schedule/host/claimfolder.h"

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QStandardPaths>

#include <windows.h>

#include <fcntl.h>
#include <io.h>
#include <share.h>
#include <sys/stat.h>
#include <winternl.h>

namespace claimhost {

namespace {

const wchar_t *wide(const QString &text)
{
    return reinterpret_cast<const wchar_t *>(text.utf16());
}

QString native(const QString &path)
{
    return QDir::toNativeSeparators(path);
}

}  // namespace

QString RuntimeFolder()
{
    // %LOCALAPPDATA%, as the user's session sets it and every copy inherits
    // it; the known folder where it is unset.
    QString local = QDir::fromNativeSeparators(qEnvironmentVariable("LOCALAPPDATA"));
    if (!QDir::isAbsolutePath(local) || local.startsWith(QLatin1Char('/')))
        local = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    if (local.isEmpty() || !QFileInfo(local).isDir())
        return QString();
    const QString folder = local + QStringLiteral("/RUNBELL/claims");
    // Copies reaching the mark together make it at the same moment, and the
    // one that loses the race may be told it failed: what counts is that it
    // is there (without it that copy would launch unclaimed).
    if (!QDir().mkpath(folder) && !QFileInfo(folder).isDir())
        return QString();
    return folder;
}

// The moment the kernel records as this boot's start: the same for every
// process until the next boot.
QByteArray BootId()
{
    // The system's own layout, 48 bytes; the boot moment comes first.
    struct {
        LARGE_INTEGER bootTime;
        BYTE rest[40];
    } timeOfDay{};
    static_assert(sizeof timeOfDay == 48, "the size the system checks");
    ULONG length = 0;
    const NTSTATUS status =
        NtQuerySystemInformation(SystemTimeOfDayInformation, &timeOfDay, sizeof timeOfDay, &length);
    if (status < 0 || timeOfDay.bootTime.QuadPart == 0)
        return QByteArray();
    return QByteArray::number(timeOfDay.bootTime.QuadPart);
}

qint64 SinceBootMs()
{
    return qint64(GetTickCount64());
}

FolderLock::FolderLock(const QString &folder)
{
    // Shared with no one: a second open fails at once instead of waiting.
    const QString path = native(folder + QStringLiteral("/runbell-claims.lock"));
    if (_wsopen_s(&fd, wide(path), _O_RDWR | _O_CREAT | _O_BINARY | _O_NOINHERIT, _SH_DENYRW,
                  _S_IREAD | _S_IWRITE)
        != 0)
        fd = -1;
}

FolderLock::~FolderLock()
{
    if (fd >= 0)
        _close(fd);
}

// The contents go into a file of this process's own first, which a rename
// that never replaces then gives the claim's name: the name appears with the
// whole claim behind it, or not at all.
CreateResult CreateExclusive(const QString &path, const QByteArray &contents)
{
    const QString own = native(path + QStringLiteral(".new") + QString::number(GetCurrentProcessId()));
    const HANDLE file =
        CreateFileW(wide(own), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return CreateResult::Failed;
    DWORD written = 0;
    const bool whole = WriteFile(file, contents.constData(), DWORD(contents.size()), &written, nullptr)
        && written == DWORD(contents.size());
    const bool closed = CloseHandle(file);
    if (!whole || !closed) {
        DeleteFileW(wide(own));
        return CreateResult::Failed;
    }
    const bool moved = MoveFileExW(wide(own), wide(native(path)), 0);
    const DWORD error = GetLastError();
    if (moved)
        return CreateResult::Created;
    DeleteFileW(wide(own));
    return error == ERROR_ALREADY_EXISTS || error == ERROR_FILE_EXISTS ? CreateResult::Exists
                                                                       : CreateResult::Failed;
}

std::optional<QByteArray> ReadClaim(const QString &path, qsizetype limit)
{
    // A link is not followed; a device or pipe under the name is no claim.
    const HANDLE file = CreateFileW(wide(native(path)), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_DELETE,
                                    nullptr, OPEN_EXISTING, FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        const DWORD error = GetLastError();
        if (error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND)
            return std::nullopt;
        return QByteArray();
    }
    QByteArray contents;
    BY_HANDLE_FILE_INFORMATION about{};
    const bool regular = GetFileType(file) == FILE_TYPE_DISK && GetFileInformationByHandle(file, &about)
        && !(about.dwFileAttributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT));
    if (regular && about.nFileSizeHigh == 0 && qsizetype(about.nFileSizeLow) <= limit) {
        contents.resize(limit + 1);
        DWORD got = 0;
        if (!ReadFile(file, contents.data(), DWORD(contents.size()), &got, nullptr))
            got = 0;
        contents.resize(qsizetype(got) <= limit ? qsizetype(got) : 0);
    }
    CloseHandle(file);
    return contents;
}

bool RemoveFile(const QString &path)
{
    return DeleteFileW(wide(native(path)));
}

QStringList FilesStartingWith(const QString &folder, const QString &prefix, int most)
{
    // Unsorted and bounded, as on the other hosts: however full the folder,
    // the listing costs about the same.
    QStringList names;
    QDirIterator entries(folder, {prefix + QLatin1Char('*')}, QDir::Files | QDir::System | QDir::Hidden);
    while (names.size() < most && entries.hasNext())
        names << entries.nextFileInfo().fileName();
    return names;
}

}  // namespace claimhost
