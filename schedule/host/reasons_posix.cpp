// SPDX-License-Identifier: MIT
// Why a launch on a freedesktop host could not be made, in the words the
// user is told.

#include "schedule/host/reasons_posix.h"

#include <cerrno>
#include <sys/stat.h>

LaunchResult cannotOpen(const QString &name, const QString &reason)
{
    return LaunchResult{false, QStringLiteral("「%1」を開けません。\n%2").arg(name, reason)};
}

QString whyUnusable(const QByteArray &path)
{
    struct stat st {
    };
    if (stat(path.constData(), &st) != 0) {
        if (errno == EACCES)
            return unreadable();
        return errno == ENAMETOOLONG ? QStringLiteral("ファイル名が長すぎます。") : notFound();
    }
    if (S_ISDIR(st.st_mode))
        return QStringLiteral("フォルダーは起動できません。");
    if (!S_ISREG(st.st_mode))
        return QStringLiteral("通常のファイルではありません。");
    return QString();
}
