// SPDX-License-Identifier: MIT
#pragma once
// The one file that holds the stored schedule, $XDG_CONFIG_HOME/RUNBELL/RUNBELL.conf
// in QSettings' INI format, and the only ways it is read or replaced: a file
// that is not a regular one is never opened, a damaged one is set aside
// rather than read, and a rewrite either replaces the file whole or leaves it
// as it was.

#include <QString>
#include <functional>

class QSettings;

// A store above this size is damaged: no schedule needs more than a few
// hundred bytes, and reading a huge one would stall the start.
constexpr qint64 StoreSizeLimit = 1024 * 1024;

QString StoreFilePath();

enum class StoreFileKind {
    Absent,  // nothing at the path: every value takes its default
    Readable,  // a regular file (or a link to one) of a sane size
    Unreadable,  // a folder, FIFO, device, or a link to one or to nothing
    Oversized,  // a regular file over StoreSizeLimit
};
StoreFileKind InspectStoreFile(const QString &path);

// Renames an oversized store out of the way, beside it, as
// RUNBELL.conf.damaged-<local time>; a link is moved, not what it points
// at. Gives the new path, or nothing when the rename failed.
QString SetStoreAside(const QString &path);

// What an edit of the parsed store did: a change to be written, or nothing
// to write.
enum class StoreEdit { Changed, Unchanged };

// Under the store's lock (bounded wait), parses the current file, lets
// `edit` change it, and writes the result over the file through QSaveFile.
// False, and the file untouched, when the lock cannot be had, the path is not
// a regular file (or a link to one), the file cannot be read whole, or any
// write fails.
bool RewriteStore(const std::function<StoreEdit(QSettings &)> &edit);
