// SPDX-License-Identifier: MIT
// The numeric and date readers: accepted and refused forms, and the
// read-back of every date and every second the program can write.
#include "testmain.h"

#include "schedule/datetime.h"
#include "schedule/readers.h"
#include "schedule/texts.h"

// Checks the text readers first against tables of input, then with exhaustive round trips. Qt Test
// pairs a test with the slot of the same name ending in _data and runs the body afresh for each
// row, with QFETCH picking columns by name. The table tests fix which texts are accepted and what
// value they give; the read-back tests pass what DateText and TimeText write to DateTimeFromText.
// The tests share no fields, so none relies on another having run.
class ReadersTest : public QObject
{
    Q_OBJECT
private slots:
    void numberText_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("numeric");
        QTest::addColumn<double>("value");
        QTest::newRow("5") << "5" << true << 5.0;
        QTest::newRow("05") << "05" << true << 5.0;
        QTest::newRow("-5") << "-5" << true << -5.0;
        QTest::newRow("+5") << "+5" << true << 5.0;
        QTest::newRow("0.5") << "0.5" << true << 0.5;
        QTest::newRow(".5") << ".5" << true << 0.5;
        QTest::newRow("5.") << "5." << true << 5.0;
        QTest::newRow("blank before") << " 5" << true << 5.0;
        QTest::newRow("blank after") << "5 " << true << 5.0;
        // Tab and U+3000 are trimmed like spaces, but a line break is not: "5\n" is refused below.
        QTest::newRow("tab and ideographic space") << "\t5\u3000" << true << 5.0;
        QTest::newRow("full-width digits") << "０７" << true << 7.0;
        QTest::newRow("full-width sign and point") << "－０．５" << true << -0.5;
        QTest::newRow("full-width plus") << "＋1" << true << 1.0;
        // The comparison holds -0.0 and 0.0 equal, so the sign of the zero is left open.
        QTest::newRow("-0") << "-0" << true << 0.0;
        // Refused texts carry 0.0 because the body compares NumberValue for them too: it must
        // return zero, not leave the result open.
        QTest::newRow("empty") << "" << false << 0.0;
        QTest::newRow("two blanks") << "  " << false << 0.0;
        QTest::newRow("letters") << "ab" << false << 0.0;
        QTest::newRow("trailing letter") << "5a" << false << 0.0;
        QTest::newRow("fraction") << "1/2" << false << 0.0;
        QTest::newRow("sign only") << "-" << false << 0.0;
        QTest::newRow("point only") << "." << false << 0.0;
        QTest::newRow("two points") << "1.2.3" << false << 0.0;
        QTest::newRow("two signs") << "+-5" << false << 0.0;
        QTest::newRow("inner blank") << "1 2" << false << 0.0;
        QTest::newRow("exponent") << "1e3" << false << 0.0;
        QTest::newRow("group separator") << "1,000" << false << 0.0;
        QTest::newRow("sign after blank") << "- 5" << false << 0.0;
        QTest::newRow("line break") << "5\n" << false << 0.0;
    }
    void numberText()
    {
        QFETCH(QString, text);
        QFETCH(bool, numeric);
        QFETCH(double, value);
        QCOMPARE(IsNumberText(text), numeric);
        QCOMPARE(NumberValue(text), value);
    }

    void hugeNumberStaysNumeric()
    {
        // 400 nines are far beyond the largest double, about 1.8e308, so the value becomes
        // infinity. Overflow does not make the text non-numeric, so code that relies on
        // IsNumberText alone can still meet an infinite value.
        const QString digits(400, QLatin1Char('9'));
        QVERIFY(IsNumberText(digits));
        QVERIFY(qIsInf(NumberValue(digits)));
    }

    void dateTimeText_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("valid");
        QTest::addColumn<QDate>("date");  // null: a time of day alone
        QTest::addColumn<int>("seconds");
        const QDate none;
        QTest::newRow("date") << "1999/4/14" << true << QDate(1999, 4, 14) << 0;
        QTest::newRow("leading zeros") << "1999/04/04" << true << QDate(1999, 4, 4) << 0;
        QTest::newRow("leap day 2000") << "2000/2/29" << true << QDate(2000, 2, 29) << 0;
        QTest::newRow("leap day 00") << "00/2/29" << true << QDate(2000, 2, 29) << 0;
        // One or two digits are a short year: 0 to 79 fall in the 2000s, 80 to 99 in the 1900s. So
        // 79 gives 2079 and 80 gives 1980.
        QTest::newRow("two digits 79") << "79/1/1" << true << QDate(2079, 1, 1) << 0;
        QTest::newRow("two digits 80") << "80/1/1" << true << QDate(1980, 1, 1) << 0;
        QTest::newRow("two digits 99") << "99/4/14" << true << QDate(1999, 4, 14) << 0;
        QTest::newRow("one digit 5") << "5/1/1" << true << QDate(2005, 1, 1) << 0;
        QTest::newRow("two digits 05") << "05/1/1" << true << QDate(2005, 1, 1) << 0;
        // From three digits on the year is taken as written, so the number of digits matters: "05"
        // is 2005, but "0205" is the year 205.
        QTest::newRow("three digits 205") << "205/1/1" << true << QDate(205, 1, 1) << 0;
        QTest::newRow("four digits 0205") << "0205/01/01" << true << QDate(205, 1, 1) << 0;
        QTest::newRow("month and day with leading zeros")
            << "1999/004/014" << true << QDate(1999, 4, 14) << 0;
        QTest::newRow("many leading zeros") << "1999/0000000000012/00031" << true << QDate(1999, 12, 31) << 0;
        // 8:05 is 8 * 3600 + 5 * 60 = 29100 seconds.
        QTest::newRow("leading zeros and a time")
            << "1999/004/14 8:05" << true << QDate(1999, 4, 14) << 29100;
        QTest::newRow("year 100") << "100/1/1" << true << QDate(100, 1, 1) << 0;
        QTest::newRow("year 9999") << "9999/12/31" << true << QDate(9999, 12, 31) << 0;
        QTest::newRow("date and time") << "1999/4/14 8:05:09" << true << QDate(1999, 4, 14) << 29109;
        QTest::newRow("date and h:m") << "1999/4/14 23:59" << true << QDate(1999, 4, 14) << 86340;
        QTest::newRow("time h:m") << "7:5" << true << none << 25500;
        QTest::newRow("time h:mm:ss") << "8:05:09" << true << none << 29109;
        QTest::newRow("last second") << "23:59:59" << true << none << 86399;
        QTest::newRow("midnight") << "0:00:00" << true << none << 0;
        QTest::newRow("blanks around") << " \u30001999/4/14\t" << true << QDate(1999, 4, 14) << 0;
        QTest::newRow("full-width date") << "１９９９／４／１４" << true << QDate(1999, 4, 14) << 0;
        QTest::newRow("full-width time") << "１２：３０" << true << none << 45000;
        QTest::newRow("full-width blank between")
            << "1999/4/14\u300012:30" << true << QDate(1999, 4, 14) << 45000;
        // The time still counts forward from midnight, 6 * 3600 = 21600, even where the date lies
        // before day 0.
        QTest::newRow("before day 0 with time") << "1899/12/29 6:00" << true << QDate(1899, 12, 29) << 21600;

        // For the refused rows the date and seconds only fill the columns; the body returns before
        // it looks at them.
        QTest::newRow("29 Feb common year") << "1999/2/29" << false << none << 0;
        QTest::newRow("29 Feb 01") << "01/2/29" << false << none << 0;
        QTest::newRow("31 April") << "99/4/31" << false << none << 0;
        QTest::newRow("month 13") << "1999/13/1" << false << none << 0;
        // No other field order is tried: a 13 in the month's place is refused, not taken as the
        // day.
        QTest::newRow("month 13, two-digit year") << "99/13/1" << false << none << 0;
        QTest::newRow("month 13, one-digit year") << "5/13/1" << false << none << 0;
        QTest::newRow("month 13 with a time") << "1999/13/1 8:00" << false << none << 0;
        QTest::newRow("full-width month 13") << "1999/１３/1" << false << none << 0;
        QTest::newRow("month 0") << "1999/0/1" << false << none << 0;
        QTest::newRow("day 0") << "1999/1/0" << false << none << 0;
        // Four digits rule out the short-year reading, which leaves the year 99, below the first
        // accepted year, 100.
        QTest::newRow("year 99 written long") << "0099/1/1" << false << none << 0;
        QTest::newRow("year 099") << "099/1/1" << false << none << 0;
        QTest::newRow("five-digit year") << "10000/1/1" << false << none << 0;
        // Refused for its value, not its length: 013 is month 13, while 004 above passes as month
        // 4.
        QTest::newRow("three-digit month 13") << "1999/013/1" << false << none << 0;
        QTest::newRow("three digits in the day") << "1999/4/100" << false << none << 0;
        QTest::newRow("negative year") << "19-5/4/14" << false << none << 0;
        QTest::newRow("24:00") << "24:00" << false << none << 0;
        QTest::newRow("minute 60") << "12:60" << false << none << 0;
        QTest::newRow("second 60") << "12:00:60" << false << none << 0;
        // Extra leading zeros are accepted in months and days, but not in minutes.
        QTest::newRow("three-digit minute") << "12:005" << false << none << 0;
        QTest::newRow("hour only") << "12" << false << none << 0;
        QTest::newRow("two parts of a date") << "4/14" << false << none << 0;
        QTest::newRow("time without blank") << "1999/4/148:05" << false << none << 0;
        QTest::newRow("time then date") << "8:05 1999/4/14" << false << none << 0;
        QTest::newRow("dashes") << "1999-04-14" << false << none << 0;
        QTest::newRow("point in year") << "20./4/14" << false << none << 0;
        QTest::newRow("trailing slash") << "1999/4/14/" << false << none << 0;
        QTest::newRow("empty") << "" << false << none << 0;
        QTest::newRow("blanks") << "  " << false << none << 0;
        QTest::newRow("letters") << "abc" << false << none << 0;
    }
    void dateTimeText()
    {
        QFETCH(QString, text);
        QFETCH(bool, valid);
        QFETCH(QDate, date);
        QFETCH(int, seconds);
        const std::optional<DateTime> value = DateTimeFromText(text);
        // The four functions must agree on every row. A time alone therefore still gives a date,
        // and a date alone still gives a time.
        QCOMPARE(IsDateText(text), valid);
        QCOMPARE(value.has_value(), valid);
        QCOMPARE(DateFromText(text).has_value(), valid);
        QCOMPARE(TimeFromText(text).has_value(), valid);
        // A refused text leaves the optionals empty, and dereferencing them below would be
        // undefined.
        if (!valid)
            return;
        // A time without a date belongs to day 0.
        const qint64 day = date.isNull() ? 0 : qint64(DateOf(date));
        QCOMPARE(DayNumberOf(*value), day);
        QCOMPARE(SecondsOf(*value), seconds);
        // Each reader must drop the other half: "1999/4/14 8:05:09" gives the bare day here and
        // 29109 seconds, with no day, on the next line.
        QVERIFY(*DateFromText(text) == DateTime(day));
        QVERIFY(*TimeFromText(text) == TimeOfDay(0, 0, seconds));
    }

    void everyDateReadsBack()
    {
        // The bounds are the first and last dates the table accepts, about 3.6 million days.
        // DateText must write the year so that it reads back unchanged: 1979 shortened to 79 would
        // return as 2079.
        const qint64 first = qint64(DateOf(QDate(100, 1, 1)));
        const qint64 last = qint64(DateOf(QDate(9999, 12, 31)));
        for (qint64 day = first; day <= last; ++day) {
            const std::optional<DateTime> back = DateTimeFromText(DateText(DateTime(day)));
            // The empty case is tested first, so the dereference is never reached without a value.
            // QFAIL leaves the function, so the first bad day ends the run.
            if (!back || *back != DateTime(day))
                QFAIL(qPrintable(DateText(DateTime(day)) + QStringLiteral(" does not read back")));
        }
    }

    void everySecondReadsBack()
    {
        for (int s = 0; s < SecondsPerDay; ++s) {
            const DateTime t = TimeOfDay(0, 0, s);
            const QString text = TimeText(t);
            const std::optional<DateTime> back = DateTimeFromText(text);
            // Equality alone says nothing about the written digits, so the last two characters are
            // checked as well: second 3725 is 1:02:05, and "05" must equal 3725 % 60 = 5.
            if (!back || *back != t || text.right(2).toInt() != s % 60)
                QFAIL(qPrintable(text + QStringLiteral(" does not read back")));
        }
    }
};

// Because Q_OBJECT stands in a .cpp file, the moc output has to be included after the class;
// without it the class's meta-object code would be missing at link time.
RUNBELL_TEST_MAIN(ReadersTest)
#include "tst_readers.moc"
