// SPDX-License-Identifier: MIT
// The local zone as the system clock reads it: the zone's rules applied as
// Qt applies them, the zone held between readings (no look at its file in
// each), and read afresh the moment its file changes, as setting the
// machine's zone changes it. The zone's rules come from TZ here, its file
// is one in a temporary folder: the C library reads the zone afresh from
// TZ just as it would from the system's file.
#include "testmain.h"

#include "schedule/host/localzone.h"
#include "schedule/host/qtwallclocktimer.h"
#include "schedule/host/wallclocktimer.h"

#include <QFile>
#include <QTemporaryDir>

#include <ctime>
#include <memory>
#include <unistd.h>

namespace {

qint64 utcMs(int y, int mo, int d, int h, int mi, int s, int ms = 0)
{
    return QDateTime(QDate(y, mo, d), QTime(h, mi, s, ms), Qt::UTC).toMSecsSinceEpoch();
}

void setZone(const char *rules)
{
    qputenv("TZ", rules);
    tzset();
}

bool writeFile(const QString &path, const QByteArray &text)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(text) == text.size();
}

}  // namespace

class LocalZoneTest : public QObject
{
    Q_OBJECT

    QByteArray originalZone;
    bool hadZone = false;

private slots:
    void initTestCase()
    {
        hadZone = qEnvironmentVariableIsSet("TZ");
        originalZone = qgetenv("TZ");
    }

    void cleanup()
    {
        if (hadZone)
            qputenv("TZ", originalZone);
        else
            qunsetenv("TZ");
        tzset();
    }

    // Each reading is the local date, time and offset Qt's own local time
    // gives, on both sides of a change to and from summer time, north and
    // south, and before 1970.
    void readingsFollowTheZoneRules_data()
    {
        QTest::addColumn<QByteArray>("rules");
        QTest::addColumn<qint64>("ms");
        const QByteArray europe = "CET-1CEST,M3.5.0,M10.5.0/3";
        const QByteArray newZealand = "NZST-12NZDT,M9.5.0,M4.1.0/3";
        QTest::newRow("before spring forward") << europe << utcMs(2027, 3, 28, 0, 59, 59, 999);
        QTest::newRow("at spring forward") << europe << utcMs(2027, 3, 28, 1, 0, 0);
        QTest::newRow("before fall back") << europe << utcMs(2027, 10, 31, 0, 59, 59, 999);
        QTest::newRow("at fall back") << europe << utcMs(2027, 10, 31, 1, 0, 0);
        QTest::newRow("southern summer") << newZealand << utcMs(2027, 1, 4, 7, 0, 0);
        QTest::newRow("southern winter") << newZealand << utcMs(2027, 7, 4, 7, 0, 0);
        QTest::newRow("Tokyo") << QByteArray("JST-9") << utcMs(2027, 1, 4, 15, 0, 0, 500);
        QTest::newRow("before 1970") << QByteArray("JST-9") << qint64(-1);
        QTest::newRow("west of UTC, a day behind")
            << QByteArray("EST5EDT,M3.2.0,M11.1.0") << utcMs(2027, 1, 1, 3, 0, 0);
    }

    void readingsFollowTheZoneRules()
    {
        QFETCH(QByteArray, rules);
        QFETCH(qint64, ms);
        setZone(rules.constData());
        const LocalZone zone;
        const QDateTime read = zone.momentAt(ms);
        const QDateTime qt = QDateTime::fromMSecsSinceEpoch(ms);
        QCOMPARE(read.toMSecsSinceEpoch(), ms);
        QCOMPARE(read.date(), qt.date());
        QCOMPARE(read.time(), qt.time());
        QCOMPARE(read.offsetFromUtc(), qt.offsetFromUtc());
    }

    // The zone is held from one reading to the next, however the rules
    // behind it change, until its file changes; then the next reading is in
    // the new zone. A change beside the file is no change of the zone.
    void zoneFollowsItsFile_data()
    {
        QTest::addColumn<QString>("change");
        QTest::addColumn<bool>("seen");
        QTest::newRow("link replaced, as timedatectl sets a zone") << "replace link" << true;
        QTest::newRow("file it names rewritten, as a zone data update") << "rewrite target" << true;
        QTest::newRow("file made where there was none") << "make" << true;
        QTest::newRow("link taken away") << "remove" << true;
        QTest::newRow("another file in the folder") << "other" << false;
    }

    void zoneFollowsItsFile()
    {
        QFETCH(QString, change);
        QFETCH(bool, seen);
        QTemporaryDir dir;
        const QString zoneFile = dir.filePath(QStringLiteral("localtime"));
        QVERIFY(writeFile(dir.filePath(QStringLiteral("Tokyo")), "tokyo"));
        QVERIFY(writeFile(dir.filePath(QStringLiteral("UTC")), "utc"));
        if (change != QLatin1String("make"))
            QVERIFY(QFile::link(dir.filePath(QStringLiteral("Tokyo")), zoneFile));

        setZone("JST-9");
        const QByteArray path = QFile::encodeName(zoneFile);
        const LocalZone zone(path.constData());
        const qint64 now = utcMs(2027, 1, 4, 15, 0, 0);
        QCOMPARE(zone.momentAt(now).offsetFromUtc(), 9 * 3600);
        // The rules change without the file: the readings stay in the zone
        // they were read in, no check made at each.
        qputenv("TZ", "UTC0");
        QCOMPARE(zone.momentAt(now).offsetFromUtc(), 9 * 3600);
        QCOMPARE(zone.momentAt(now).time(), QTime(0, 0));

        if (change == QLatin1String("replace link")) {
            const QString fresh = dir.filePath(QStringLiteral("localtime.new"));
            QVERIFY(QFile::link(dir.filePath(QStringLiteral("UTC")), fresh));
            QCOMPARE(::rename(QFile::encodeName(fresh).constData(), path.constData()), 0);
        } else if (change == QLatin1String("rewrite target")) {
            QVERIFY(writeFile(dir.filePath(QStringLiteral("Tokyo")), "tokyo, amended"));
        } else if (change == QLatin1String("make")) {
            QVERIFY(writeFile(zoneFile, "utc"));
        } else if (change == QLatin1String("remove")) {
            QVERIFY(QFile::remove(zoneFile));
        } else {
            QVERIFY(writeFile(dir.filePath(QStringLiteral("adjtime")), "0.0 0 0.0"));
        }

        if (seen) {
            QTRY_COMPARE(zone.momentAt(now).offsetFromUtc(), 0);
            QCOMPARE(zone.momentAt(now).time(), QTime(15, 0));
        } else {
            // The kernel queues the watch's events as the file is written:
            // one pass of the event loop hands them to the zone.
            QCoreApplication::processEvents();
            QCOMPARE(zone.momentAt(now).offsetFromUtc(), 9 * 3600);
        }
    }

    // The wall-clock timers name their next mark on the local clock in the
    // zone they are handed, as held, without a look at the zone file (which
    // a mark made by Qt's own local time would take at every tick).
    void timersNameTheirMarksInTheHeldZone()
    {
        setZone("JST-9");
        const LocalZone zone;
        const std::unique_ptr<WallClockTicker> timerFd(NewWallClockTimer(zone, nullptr));
        QtWallClockTimer qtTimer(zone);
        for (WallClockTicker *timer : {timerFd.get(), static_cast<WallClockTicker *>(&qtTimer)}) {
            timer->start(1000);
            qputenv("TZ", "UTC0");
            const QDateTime mark = timer->nextTick();
            QCOMPARE(mark.offsetFromUtc(), 9 * 3600);
            QCOMPARE(mark.time().msec(), 0);
            timer->stop();
            setZone("JST-9");
        }
    }

    // A second change after the first is seen as well: the watch follows
    // the file the link names now, not the one it named at the start.
    void laterChangesAreSeenToo()
    {
        QTemporaryDir dir;
        const QString zoneFile = dir.filePath(QStringLiteral("localtime"));
        QVERIFY(writeFile(dir.filePath(QStringLiteral("Tokyo")), "tokyo"));
        QVERIFY(writeFile(dir.filePath(QStringLiteral("UTC")), "utc"));
        QVERIFY(QFile::link(dir.filePath(QStringLiteral("Tokyo")), zoneFile));
        setZone("JST-9");
        const QByteArray path = QFile::encodeName(zoneFile);
        const LocalZone zone(path.constData());
        const qint64 now = utcMs(2027, 1, 4, 15, 0, 0);

        qputenv("TZ", "UTC0");
        QVERIFY(QFile::remove(zoneFile));
        QVERIFY(QFile::link(dir.filePath(QStringLiteral("UTC")), zoneFile));
        QTRY_COMPARE(zone.momentAt(now).offsetFromUtc(), 0);

        qputenv("TZ", "EST5");
        QVERIFY(writeFile(dir.filePath(QStringLiteral("UTC")), "utc, amended"));
        QTRY_COMPARE(zone.momentAt(now).offsetFromUtc(), -5 * 3600);
    }
};

RUNBELL_TEST_MAIN(LocalZoneTest)
#include "tst_localzone_linux.moc"
