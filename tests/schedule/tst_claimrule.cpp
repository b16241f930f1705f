// SPDX-License-Identifier: MIT
// The launch's identity and how long a claim of it stands.
#include "testmain.h"

#include "schedule/launchclaim.h"
#include "support/schedules.h"

class TestLaunchClaimRule : public QObject
{
    Q_OBJECT

    static LaunchScheduleRecord base()
    {
        return ScheduleAt(QDate(2031, 5, 6), QTime(7, 30), QStringLiteral("/opt/tool"),
                          QStringLiteral("a b"));
    }

private slots:
    void nameFollowsTheLaunch_data()
    {
        QTest::addColumn<QString>("change");
        QTest::addColumn<bool>("same");
        QTest::newRow("nothing") << QString() << true;
        QTest::newRow("calendar mode only") << QStringLiteral("kidcal") << true;
        QTest::newRow("file") << QStringLiteral("kidFILE") << false;
        QTest::newRow("option text") << QStringLiteral("kidopt") << false;
        // Joined without a separator, "/opt/tool" with "a b" and "/opt/toola" with " b" give the
        // same text, so this row fails if the name is made from plain concatenation.
        QTest::newRow("text moved from file to options") << QStringLiteral("shift") << false;
        QTest::newRow("no option text: never set, or read back empty") << QStringLiteral("empty") << true;
        QTest::newRow("day") << QStringLiteral("kiddate") << false;
        QTest::newRow("minute") << QStringLiteral("kidtime") << false;
    }
    void nameFollowsTheLaunch()
    {
        QFETCH(QString, change);
        QFETCH(bool, same);
        LaunchScheduleRecord other = base();
        if (change == QLatin1String("kidcal"))
            other.kidcal = QStringLiteral("1");
        if (change == QLatin1String("kidFILE"))
            other.kidFILE += QLatin1Char('2');
        if (change == QLatin1String("kidopt"))
            other.kidopt += QLatin1Char(' ');
        if (change == QLatin1String("shift")) {
            other.kidFILE = QStringLiteral("/opt/toola");
            other.kidopt = QStringLiteral(" b");
        }
        LaunchScheduleRecord first = base();
        // Both records change here: one option text is null, the other empty but not null.
        // QString's == ignores that difference, while QDataStream, for one, writes the two
        // differently.
        if (change == QLatin1String("empty")) {
            first.kidopt = QString();
            other.kidopt = QLatin1String("");
        }
        if (change == QLatin1String("kiddate"))
            other.kiddate += 1;
        if (change == QLatin1String("kidtime"))
            other.kidtime = TimeOfDay(7, 31);
        const QString name = LaunchClaimName(first);
        QVERIFY(name.startsWith(QLatin1String(ClaimNamePrefix)));
        // Comparing the equality itself with the flag checks both directions: names that must
        // match and names that must differ.
        QCOMPARE(LaunchClaimName(other) == name, same);
    }

    // Only a copy's own claim of this moment stops a launch; the figures are
    // fixed, so that a changed window shows here.
    void claimStandsForAboutAMinute_data()
    {
        QTest::addColumn<QByteArray>("contents");
        QTest::addColumn<bool>("fresh");
        // Must equal the stamp in claimStandsForAboutAMinute(), since the ages in the row names
        // count back from its 500000 ms.
        const ClaimStamp now{"boot-a", 500000};
        const auto written = [](qint64 sinceBootMs, const QByteArray &boot = "boot-a") {
            return QByteArray("runbell launch claim\n" + boot + '\n' + QByteArray::number(sinceBootMs)
                              + '\n');
        };
        QTest::newRow("just written") << written(500000) << true;
        // 500000 - 441000 = 59000 ms. With the 61 s row this brackets the limit and leaves the
        // exact edge open.
        QTest::newRow("59 s old") << written(441000) << true;
        QTest::newRow("61 s old") << written(439000) << false;
        QTest::newRow("another boot") << written(500000, "boot-b") << false;
        QTest::newRow("1 ms in the future") << written(500001) << false;
        QTest::newRow("a day in the future") << written(500000 + 86400000LL) << false;
        QTest::newRow("empty") << QByteArray() << false;
        // Only the last newline is gone and the number is still whole, so the missing line end
        // alone must refuse the claim.
        QTest::newRow("cut short") << written(500000).chopped(1) << false;
        QTest::newRow("cut in the stamp") << QByteArray("runbell launch claim\nboot-a\n50") << false;
        QTest::newRow("line added") << written(500000) + "x\n" << false;
        QTest::newRow("not a number") << QByteArray("runbell launch claim\nboot-a\nx\n") << false;
        // With the sign accepted this would equal the present stamp, so the row tests how strictly
        // the digits are read, not the age.
        QTest::newRow("signed") << QByteArray("runbell launch claim\nboot-a\n+500000\n") << false;
        QTest::newRow("no boot") << QByteArray("runbell launch claim\n\n500000\n") << false;
        QTest::newRow("other header") << QByteArray("runbell launch claims\nboot-a\n500000\n") << false;
        // What this copy writes reads back as fresh.
        QTest::newRow("written by ClaimContents") << ClaimContents(now) << true;
    }
    void claimStandsForAboutAMinute()
    {
        QFETCH(QByteArray, contents);
        QFETCH(bool, fresh);
        QCOMPARE(ClaimIsFresh(contents, ClaimStamp{"boot-a", 500000}), fresh);
    }

    // A standing claim stops only a launch of the moment it was made for:
    // not a later pass of the clock over the same moment (set back and
    // reached again), however fresh the claim still is.
    void claimStopsOnlyItsOwnMoment_data()
    {
        QTest::addColumn<qint64>("claimedFor");  // time since boot of the claimed moment
        QTest::addColumn<qint64>("moment");  // this copy's moment
        QTest::addColumn<QByteArray>("boot");
        QTest::addColumn<bool>("stops");
        QTest::newRow("same moment") << qint64(490000) << qint64(490000) << QByteArray("boot-a") << true;
        QTest::newRow("same moment, clocks read apart")
            << qint64(490000) << qint64(491500) << QByteArray("boot-a") << true;
        // Both copies at the mark together: the other's reading of the moment
        // lies a few ms past this copy's clock (a tick count updated every
        // 16 ms), and its claim still stops this launch.
        QTest::newRow("same moment, the other's reading just past this clock")
            << qint64(500012) << qint64(500000) << QByteArray("boot-a") << true;
        QTest::newRow("claimed for a moment still seconds ahead")
            << qint64(503000) << qint64(503000) << QByteArray("boot-a") << false;
        QTest::newRow("clock set back 25 s, reached again")
            << qint64(475000) << qint64(500000) << QByteArray("boot-a") << false;
        QTest::newRow("clock set back 3 s")
            << qint64(497000) << qint64(500000) << QByteArray("boot-a") << false;
        QTest::newRow("moment of a later pass")
            << qint64(500000) << qint64(470000) << QByteArray("boot-a") << false;
        QTest::newRow("other boot") << qint64(490000) << qint64(490000) << QByteArray("boot-b") << false;
        QTest::newRow("stale") << qint64(430000) << qint64(430000) << QByteArray("boot-a") << false;
    }
    void claimStopsOnlyItsOwnMoment()
    {
        QFETCH(qint64, claimedFor);
        QFETCH(qint64, moment);
        QFETCH(QByteArray, boot);
        QFETCH(bool, stops);
        const QByteArray contents = ClaimContents({boot, claimedFor});
        QCOMPARE(ClaimIsOfMoment(contents, {"boot-a", moment}, {"boot-a", 500000}), stops);
    }
};

RUNBELL_TEST_MAIN(TestLaunchClaimRule)
#include "tst_claimrule.moc"
