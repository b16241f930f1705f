// SPDX-License-Identifier: MIT
// Whether a path's text names one file on Windows.

#include "schedule/host/exactfilename.h"

// Windows names files in UTF-16, which every text holds exactly.
bool IsExactFileName(const QString &path)
{
    return !path.contains(QChar(0));
}
