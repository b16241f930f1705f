// SPDX-License-Identifier: MIT
#pragma once
// What the recording programs of the launch tests leave behind: one record of
// NUL-separated fields, renamed into place whole so that a reader never sees
// half of it; and the two ways those tests have a start made.

#include <QByteArray>
#include <QFile>
#include <QStringList>
#include <QTest>

#include <optional>

// The fields of the record at `path` once it is there, waiting up to
// `timeoutMs` for it; nothing when it does not come or does not open.
inline std::optional<QStringList> ReadRecord(const QString &path, int timeoutMs = 5000)
{
    if (!QTest::qWaitFor([&] { return QFile::exists(path); }, timeoutMs))
        return std::nullopt;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    QList<QByteArray> parts = file.readAll().split('\0');
    parts.removeLast();  // after the last separator
    QStringList fields;
    for (const QByteArray &part : parts)
        fields << QString::fromUtf8(part);
    return fields;
}

// The global column "starter": every case runs once started at the launch
// (no starter) and once made ready ahead by the starter at `starter`.
inline void AddStarterRows(const QString &starter)
{
    QTest::addColumn<QString>("starter");
    QTest::newRow("started at the launch") << QString();
    QTest::newRow("made ready ahead") << starter;
}
