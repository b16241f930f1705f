// SPDX-License-Identifier: MIT
#pragma once
// Whether a path's text names one file, as the system names files.

#include <QString>

// Whether the path names exactly one file as the system names files: false
// when its text has no exact form in the system's encoding, or when a name
// beside one of its parts that is not valid UTF-8 reads as the same text (each
// bad byte shows as U+FFFD), so that the text cannot tell the two apart.
bool IsExactFileName(const QString &path);
