// SPDX-License-Identifier: MIT
// Whether a path's text names one file on a freedesktop host, where file
// names are bytes and RUNBELL reads them as UTF-8.

#include "schedule/host/exactfilename.h"

#include <QFile>
#include <QStringList>

#include <dirent.h>

namespace {

// True when no name in `folder` other than `name`'s own bytes reads as `name`.
bool onlyNameReadAs(const QByteArray &folder, const QString &name)
{
    DIR *entries = opendir(folder.constData());
    if (!entries)
        return true;  // nothing to compare with: the name is taken as it is
    const QByteArray exact = QFile::encodeName(name);
    bool only = true;
    while (const dirent *entry = readdir(entries)) {
        const QByteArray other(entry->d_name);
        if (other != exact && QFile::decodeName(other) == name)
            only = false;
    }
    closedir(entries);
    return only;
}

}  // namespace

bool IsExactFileName(const QString &path)
{
    if (QFile::decodeName(QFile::encodeName(path)) != path)
        return false;
    // A name that is not valid UTF-8 reads with U+FFFD in place of each bad
    // byte; only where one is shown can two names read alike.
    const QStringList parts = path.split(QLatin1Char('/'));
    for (int i = 0; i < parts.size(); ++i) {
        if (!parts[i].contains(QChar(0xFFFD)))
            continue;
        const QString folder = i == 0 ? QStringLiteral(".") : parts.mid(0, i).join(QLatin1Char('/'));
        if (!onlyNameReadAs(QFile::encodeName(folder.isEmpty() ? QStringLiteral("/") : folder), parts[i]))
            return false;
    }
    return true;
}
