// SPDX-License-Identifier: MIT
#pragma once
// The one file that holds the stored schedule, $XDG_CONFIG_HOME/RUNBELL/RUNBELL.conf
// in QSettings' INI format, and the only ways it is read or replaced: a file
// that is not a regular one is never opened, a damaged one is set aside
// rather than read, and a rewrite either replaces the file whole or leaves it
// as it was (storefile_posix.cpp). On Windows the store is the registry key
// HKEY_CURRENT_USER\Software\RUNBELL\RUNBELL, which the system keeps whole
// by itself: no lock, scratch copy or setting aside (storefile_windows.cpp).

#include "schedule/clock.h"

#include <QString>
#include <functional>

class QSettings;

// A store above this size is damaged: no schedule needs more than a few
// hundred bytes, and reading a huge one would stall the start.
constexpr qint64 StoreSizeLimit = 1024 * 1024;

// Empty where there is no absolute folder for the user's settings (a
// relative $XDG_CONFIG_HOME is ignored, and HOME is unset or relative):
// nothing is then read, and every save or clear is refused.
QString StoreFilePath();

enum class StoreFileKind {
    Absent,  // nothing at the path: every value takes its default
    Readable,  // a regular file (or a link to one) of a sane size
    Unreadable,  // a folder, FIFO, device, or a link to one or to nothing
    Oversized,  // a regular file over StoreSizeLimit
};
StoreFileKind InspectStoreFile(const QString &path);

// Renames an oversized store out of the way, beside it, as
// RUNBELL.conf.damaged-<now>, with -2, -3 ... after it when that name
// is taken: an earlier damaged file is never replaced. A link is moved, not
// what it points at. Gives the new path, or nothing when the rename failed.
QString SetStoreAside(const QString &path, const ClockReading &now);

// Lets `read` look at the store at `path` through QSettings, with every
// typed value taken out first (store/typedvalues.h). False, without a call,
// when the file cannot be read whole or its plain copy cannot be made.
bool ReadStore(const QString &path, const std::function<void(QSettings &)> &read);

// What an edit of the parsed store did: a change to be written, or nothing
// to write.
enum class StoreEdit { Changed, Unchanged };

// Under the store's lock (bounded wait), parses the current file, lets
// `edit` change it, and writes the result over the file through QSaveFile.
// False, and the file untouched, when there is no store path, the lock cannot
// be had, the path is not a regular file (or a link to one), the file
// belongs to another user, the file cannot be read whole, or any write
// fails. The parse and the write of QSettings happen in a scratch folder
// beside the store, on the file's bytes without typed values.
bool RewriteStore(const std::function<StoreEdit(QSettings &)> &edit);

// Whether the value under `key`, in the store's current group, is stored as
// text. A registry value of another type set by hand (a number, binary data,
// several strings) is not, and does not read, though QSettings would make
// text of it. A file holds nothing else.
bool IsStoredText(const QSettings &store, const QString &key);
