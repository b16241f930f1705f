// SPDX-License-Identifier: MIT
#pragma once
// What the store's tests ask alike wherever the store lives (a file on Linux,
// the registry on Windows): the record printed so that it survives a pipe,
// the other copy of the program that loads and saves it again, the texts
// that must come back as saved and the round trip that checks them.
#include "schedule/clock.h"
#include "schedule/datetime.h"
#include "schedule/launch.h"
#include "store/startup.h"

#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QSettings>
#include <QTest>

namespace startupcases {

const char ChildFlag[] = "--load-and-print";

// The record in a form that survives a pipe unchanged: hex UTF-8 texts and
// the two values to seventeen digits.
inline QByteArray Printed(const LaunchScheduleRecord &r, qint16 flag)
{
    return QByteArray::number(flag) + ' ' + QByteArray::number(r.kiddate, 'g', 17) + ' '
        + QByteArray::number(r.kidtime, 'g', 17) + ' ' + r.kidopt.toUtf8().toHex() + '.' + ' '
        + r.kidcal.toUtf8().toHex() + '.' + ' ' + r.kidFILE.toUtf8().toHex() + '.';
}

// Another copy of the program: loads, prints, and saves what it loaded.
inline int RunChild()
{
    const StoredSchedule loaded = LoadStartUp(ReadingOf(QDateTime::currentDateTime()));
    const bool saved = SaveStartUp(loaded.schedule);
    QFile out;
    out.open(stdout, QIODevice::WriteOnly);
    out.write(Printed(loaded.schedule, loaded.flag) + (saved ? " saved" : " unsaved") + '\n');
    return 0;
}

// The present the tests load the store at.
inline QDateTime LoadMoment()
{
    return QDateTime(QDate(1999, 4, 14), QTime(8, 5, 9));
}

// Loads the store at `now` into `record` and gives the flag.
inline qint16 LoadInto(LaunchScheduleRecord &record, const QDateTime &now = LoadMoment())
{
    const StoredSchedule loaded = LoadStartUp(ReadingOf(now));
    record = loaded.schedule;
    return loaded.flag;
}

inline QSettings Store()
{
    return QSettings(QSettings::NativeFormat, QSettings::UserScope, "RUNBELL", "RUNBELL");
}

// A valid group as a hand edit or an older save leaves it, the file `file`.
inline void StoreValidGroup(const QString &file)
{
    QSettings store = Store();
    store.beginGroup("StartUp");
    store.setValue("kiddate", "1999/04/20");
    store.setValue("kidtime", "10:30:00");
    store.setValue("kidopt", "/opt");
    store.setValue("kidcal", "1");
    store.setValue("kidFILE", file);
}

// The texts that come back as saved on every system; each platform's test
// adds the rows its own store has reason to fear.
inline void AddRoundTripRows()
{
    QTest::addColumn<QString>("text");
    QTest::newRow("empty") << "";
    QTest::newRow("spaces around") << "  a b  ";
    QTest::newRow("commas") << "a, b,c";
    QTest::newRow("quotes") << "\"a\" 'b' \"";
    QTest::newRow("backslashes") << "C:\\Program Files\\x.exe \\\\ \\";
    QTest::newRow("at sign first") << "@Variant(x)";
    QTest::newRow("line break and tab") << "a\nb\r\n\tc";
}

// Saves `text` as the option and `file` as the file, reads them back in this
// process, then in another copy of the program (started with `childArgs`),
// which saves them again, and reads what it wrote back here.
inline void RoundTrip(const QString &text, const QString &file, const QStringList &childArgs, int childWaitMs)
{
    const LaunchScheduleRecord saved{DateOf(QDate(100, 1, 1)), TimeOfDay(23, 59, 59), text, "1", file};
    QVERIFY(SaveStartUp(saved));

    // Same process, a new reading of the store.
    LaunchScheduleRecord record;
    QCOMPARE(LoadInto(record), qint16(0));
    QCOMPARE(Printed(record, 0), Printed(saved, 0));

    // Another process loads it, prints it and saves it again.
    QProcess child;
    child.start(QCoreApplication::applicationFilePath(), childArgs);
    QVERIFY(child.waitForFinished(childWaitMs));
    QCOMPARE(child.exitCode(), 0);
    QCOMPARE(child.readAllStandardOutput().trimmed(), Printed(saved, 0) + " saved");

    // What the other process wrote reads back here.
    record = {};
    QCOMPARE(LoadInto(record), qint16(0));
    QCOMPARE(record.kidopt, text);
    QCOMPARE(record.kidFILE, file);
    QVERIFY(record.kiddate == saved.kiddate && record.kidtime == saved.kidtime);
}

}  // namespace startupcases
