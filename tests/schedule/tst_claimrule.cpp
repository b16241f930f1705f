// SPDX-License-Identifier: MIT
// The launch's identity and how long a claim of it stands.
#include "testmain.h"

#include "schedule/launchclaim.h"

class TestLaunchClaimRule : public QObject
{
    Q_OBJECT

    static LaunchScheduleRecord base()
    {
        LaunchScheduleRecord schedule;
        schedule.kiddate = DateOf(QDate(2031, 5, 6));
        schedule.kidtime = TimeOfDay(7, 30);
        schedule.kidFILE = QStringLiteral("/opt/tool");
        schedule.kidopt = QStringLiteral("a b");
        schedule.kidcal = QStringLiteral("0");
        return schedule;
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
        QTest::newRow("text moved from file to options") << QStringLiteral("shift") << false;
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
        if (change == QLatin1String("kiddate"))
            other.kiddate += 1;
        if (change == QLatin1String("kidtime"))
            other.kidtime = TimeOfDay(7, 31);
        const QString name = LaunchClaimName(base());
        QVERIFY(name.startsWith(QLatin1String(ClaimNamePrefix)));
        QCOMPARE(LaunchClaimName(other) == name, same);
    }

    void claimStandsForAboutAMinute_data()
    {
        QTest::addColumn<QByteArray>("contents");  // "" to write a valid claim below
        QTest::addColumn<QByteArray>("boot");
        QTest::addColumn<qint64>("ageMs");  // by the time since boot
        QTest::addColumn<qint64>("fileAgeMs");  // by the file's time
        QTest::addColumn<bool>("fresh");
        const QByteArray thisBoot = "boot-a";
        QTest::newRow("just written") << QByteArray() << thisBoot << 0LL << 0LL << true;
        QTest::newRow("a minute old") << QByteArray() << thisBoot << ClaimFreshMs << 0LL << true;
        QTest::newRow("older than a minute") << QByteArray() << thisBoot << ClaimFreshMs + 1 << 0LL << false;
        QTest::newRow("another boot") << QByteArray() << QByteArray("boot-b") << 0LL << 0LL << false;
        QTest::newRow("from later in this boot") << QByteArray() << thisBoot << -5000LL << 0LL << true;
        // The wall clock set back or forward does not matter.
        QTest::newRow("file time far off") << QByteArray() << thisBoot << 1000LL << 86400000LL << true;
        // Not readable as a claim: being written, or damaged.
        QTest::newRow("empty, new") << QByteArray("-") << thisBoot << 0LL << 2000LL << true;
        QTest::newRow("empty, old") << QByteArray("-") << thisBoot << 0LL << ClaimFreshMs + 1000 << false;
        QTest::newRow("damaged, new")
            << QByteArray("runbell launch claim\nboot-a\nx\n") << thisBoot << 0LL << 0LL << true;
        QTest::newRow("damaged, old") << QByteArray("garbage") << thisBoot << 0LL << 3600000LL << false;
    }
    void claimStandsForAboutAMinute()
    {
        QFETCH(QByteArray, contents);
        QFETCH(QByteArray, boot);
        QFETCH(qint64, ageMs);
        QFETCH(qint64, fileAgeMs);
        QFETCH(bool, fresh);
        const ClaimStamp now{"boot-a", 500000};
        if (contents.isEmpty())
            contents = ClaimContents({boot, now.sinceBootMs - ageMs});
        else if (contents == "-")
            contents.clear();
        const QDateTime wallNow(QDate(2031, 5, 6), QTime(7, 30));
        QCOMPARE(ClaimIsFresh(contents, wallNow.addMSecs(-fileAgeMs), now, wallNow), fresh);
    }
};

RUNBELL_TEST_MAIN(TestLaunchClaimRule)
#include "tst_claimrule.moc"
