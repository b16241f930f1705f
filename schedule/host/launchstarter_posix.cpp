// SPDX-License-Identifier: MIT
// Where runbell-starter is installed beside the program.

#include "schedule/host/launchstarter.h"

#include <QFile>

#include <unistd.h>

QString LaunchStarterOf(const QString &programFolder)
{
    const QString beside = programFolder + QStringLiteral("/runbell-starter");
    // With "/usr/bin" this leads to /usr/libexec/runbell/runbell-starter; the ".." stays in the
    // returned text.
    const QString installed = programFolder + QStringLiteral("/../libexec/runbell/runbell-starter");
    for (const QString &path : {beside, installed}) {
        // A relative path would hang on the current folder, so it is passed over even when
        // executable.
        if (path.startsWith(QLatin1Char('/')) && access(QFile::encodeName(path).constData(), X_OK) == 0)
            return path;
    }
    return QString();
}
