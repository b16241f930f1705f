// SPDX-License-Identifier: MIT
// How late a missed launch is, as the question at the next start says it.

#include "testmain.h"

#include "schedule/lateness.h"

// Holds LatenessText to fixed Japanese wording: latenessText_data fills a table of second counts
// and expected texts, and Qt Test runs latenessText once for each row.
class TestLateness : public QObject
{
    Q_OBJECT

private slots:
    void latenessText_data()
    {
        // QFETCH finds a column by this name and type, so a change here must be made there too.
        QTest::addColumn<qint64>("seconds");
        QTest::addColumn<QString>("text");
        // A negative count reads as zero, with no minus sign.
        QTest::newRow("early clock") << qint64(-5) << QStringLiteral("0秒");
        QTest::newRow("seconds") << qint64(59) << QStringLiteral("59秒");
        QTest::newRow("a minute") << qint64(60) << QStringLiteral("1分");
        QTest::newRow("minutes drop seconds") << qint64(59 * 60 + 59) << QStringLiteral("59分");
        QTest::newRow("an hour") << qint64(3600) << QStringLiteral("1時間");
        QTest::newRow("hours and minutes") << qint64(2 * 3600 + 15 * 60 + 20) << QStringLiteral("2時間15分");
        QTest::newRow("a day") << qint64(86400) << QStringLiteral("1日");
        // At most two units are expected, cut and not rounded: the 59 minutes left over do not
        // make it 5 hours.
        QTest::newRow("days and hours")
            << qint64(3 * 86400 + 4 * 3600 + 59 * 60) << QStringLiteral("3日と4時間");
    }
    void latenessText()
    {
        QFETCH(qint64, seconds);
        QFETCH(QString, text);
        QCOMPARE(LatenessText(seconds), text);
    }
};

RUNBELL_TEST_MAIN(TestLateness)
#include "tst_lateness.moc"
