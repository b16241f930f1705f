// SPDX-License-Identifier: MIT
// Labels, captions, year rules and formats, with the current year injected.
#include "testmain.h"

#include "schedule/datetime.h"
#include "schedule/texts.h"
#include "schedule/yearwindow.h"

// Checks the helpers for labels, captions, file names, two-digit years and formats, mostly by
// tables: a _data function fills the rows, and the test of the same name runs once for each,
// fetching its columns by name. Dates go in as day numbers from DateOf and times as fractions of a
// day from TimeOfDay; day 0 is 1899-12-30, so 36264 is 1999-04-14. Where a result depends on
// today, the day is passed as an argument, so the outcome does not change with the date of the
// run. The tests share no state.
class TextsTest : public QObject
{
    Q_OBJECT

private slots:

    void weekdayLabel_data()
    {
        QTest::addColumn<QDate>("date");
        QTest::addColumn<QString>("label");
        QTest::newRow("1999-04-14") << QDate(1999, 4, 14) << "(水)";
        QTest::newRow("1999-04-18") << QDate(1999, 4, 18) << "(日)";
        QTest::newRow("2000-01-01") << QDate(2000, 1, 1) << "(土)";
        // Day numbers 0 and -1 are neighbours in the calendar, Saturday and Friday, and the label
        // has to step back across zero in the same way.
        QTest::newRow("day 0") << QDate(1899, 12, 30) << "(土)";
        QTest::newRow("day -1") << QDate(1899, 12, 29) << "(金)";
        QTest::newRow("1999-04-19") << QDate(1999, 4, 19) << "(月)";
    }
    void weekdayLabel()
    {
        QFETCH(QDate, date);
        QFETCH(QString, label);
        QCOMPARE(WeekdayLabel(DateOf(date)), label);
    }

    void weekdayLabelFollowsTheCalendar()
    {
        // Across day 0 the modulo must stay non-negative.
        const QString labels[] = {"(月)", "(火)", "(水)", "(木)", "(金)", "(土)", "(日)"};
        // dayOfWeek() counts from 1 for Monday, hence the - 1. In C++ -1 % 7 is -1, so a plain
        // remainder would index before the table for 1899-12-29.
        for (QDate d(1899, 1, 1); d <= QDate(1901, 1, 1); d = d.addDays(1))
            QCOMPARE(WeekdayLabel(DateOf(d)), labels[d.dayOfWeek() - 1]);
    }

    void dayWord_data()
    {
        QTest::addColumn<QDate>("date");
        QTest::addColumn<QString>("word");
        QTest::newRow("today") << QDate(1999, 4, 30) << "今日";
        // Today is 30 April in this table. The next day has the day number one higher although its
        // day of the month falls from 30 to 1, so the comparison must be made on whole dates.
        QTest::newRow("tomorrow, next month") << QDate(1999, 5, 1) << "明日";
        QTest::newRow("two days ahead") << QDate(1999, 5, 2) << "1999/05/02";
        // Only today and tomorrow have a word; a past day is written out like one further ahead.
        QTest::newRow("yesterday") << QDate(1999, 4, 29) << "1999/04/29";
    }
    void dayWord()
    {
        QFETCH(QDate, date);
        QFETCH(QString, word);
        QCOMPARE(DayWord(DateOf(date), DateOf(QDate(1999, 4, 30))), word);
    }

    // The title is what follows the last backslash. Neither a slash nor a drive's colon separates,
    // so "C:/tools/app.exe" and "C:app.exe" come back whole, and a path ending in a backslash
    // gives an empty title.
    void fileTitleOf_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("title");
        QTest::newRow("full path") << "C:\\tools\\app.exe"
                                   << "app.exe";
        QTest::newRow("name only") << "app.exe"
                                   << "app.exe";
        QTest::newRow("empty") << ""
                               << "";
        QTest::newRow("folder") << "C:\\tools\\"
                                << "";
        QTest::newRow("spaces") << "C:\\My Documents\\letter 1.doc"
                                << "letter 1.doc";
        QTest::newRow("slashes") << "C:/tools/app.exe"
                                 << "C:/tools/app.exe";
        QTest::newRow("drive relative") << "C:app.exe"
                                        << "C:app.exe";
        // In Shift_JIS the second byte of 表 has the code of the backslash. The cut must be made by
        // characters, or it would fall inside that name.
        QTest::newRow("kanji") << "C:\\表\\ソフト.exe"
                               << "ソフト.exe";
    }
    void fileTitleOf()
    {
        QFETCH(QString, path);
        QFETCH(QString, title);
        QCOMPARE(FileTitleOf(path), title);
    }

    // Unlike FileTitleOf, this one cuts at either separator, whichever comes last: "C:\a/b\c.exe"
    // gives "c.exe".
    void shownFileName_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("name");
        QTest::newRow("posix") << "/home/u/launch dir/tool.sh"
                               << "tool.sh";
        QTest::newRow("windows") << "C:\\tools\\app.exe"
                                 << "app.exe";
        QTest::newRow("mixed") << "C:\\a/b\\c.exe"
                               << "c.exe";
        QTest::newRow("folder") << "/home/u/"
                                << "";
        QTest::newRow("empty") << ""
                               << "";
    }
    void shownFileName()
    {
        QFETCH(QString, path);
        QFETCH(QString, name);
        QCOMPARE(ShownFileName(path), name);
    }

    // The hour has no leading zero, while month, day, minutes and seconds have two digits.
    void clockCaption()
    {
        QCOMPARE(ClockCaption(36264, TimeOfDay(8, 5, 9)), QStringLiteral("現在 1999/04/14 8:05:09"));
        QCOMPARE(ClockCaption(DateOf(QDate(2000, 1, 1)), 0), QStringLiteral("現在 2000/01/01 0:00:00"));
    }

    void expandYear_data()
    {
        QTest::addColumn<int>("currentYear");
        QTest::addColumn<QString>("digits");
        QTest::addColumn<int>("year");
        // For 1999, 2006 and 2025 the hundred years start three years back: in 1999 "96" is 1996
        // but "95" is 2095, and in 2006 "03" is 2003 but "02" is 2102. For 2004 and 2005 the rows
        // stay within 2000 to 2099, so "00" is 2000. One digit and full-width digits are read as
        // well.
        const struct {
            int current;
            const char *digits;
            int year;
        } rows[] = {
            {1999, "96", 1996}, {1999, "99", 1999},   {1999, "00", 2000}, {1999, "93", 2093},
            {1999, "94", 2094}, {1999, "95", 2095},   {1999, "5", 2005},  {1999, "05", 2005},
            {1999, "85", 2085}, {2004, "00", 2000},   {2004, "01", 2001}, {2004, "98", 2098},
            {2004, "99", 2099}, {2005, "00", 2000},   {2005, "01", 2001}, {2005, "02", 2002},
            {2005, "99", 2099}, {2006, "00", 2100},   {2006, "02", 2102}, {2006, "03", 2003},
            {2006, "99", 2099}, {2025, "21", 2121},   {2025, "22", 2022}, {2025, "99", 2099},
            {2025, "00", 2100}, {2025, "０５", 2105},
        };
        // The row's name shows both inputs, as in "1999: 96". The digits are decoded as UTF-8
        // because one row holds full-width ones.
        for (const auto &r : rows)
            QTest::addRow("%d: %s", r.current, r.digits)
                << r.current << QString::fromUtf8(r.digits) << r.year;
    }
    void expandYear()
    {
        QFETCH(int, currentYear);
        QFETCH(QString, digits);
        QFETCH(int, year);
        QCOMPARE(ExpandYear(digits, 97, DateOf(QDate(currentYear, 6, 15))), year);
    }

    void expandYearGivesHundredYears()
    {
        for (int current : {1999, 2004, 2005, 2006, 2025, 2099, 2100}) {
            const DateTime today = DateOf(QDate(current, 1, 1));
            QSet<int> years;
            // A hundred inputs must give a hundred different years, so no two pairs of digits
            // share a year. Numbers below 10 go in as one digit. The years 2099 and 2100 put the
            // window across a change of century.
            for (int yy = 0; yy < 100; ++yy)
                years.insert(ExpandYear(QString::number(yy), 97, today));
            QCOMPARE(years.size(), 100);
        }
    }

    // In these rows 0 up to but not including 80 gives "20", and anything else "19". 79.5 must not
    // be rounded to 80 before the comparison, and a negative value does not count as small.
    void centuryText_data()
    {
        QTest::addColumn<double>("v");
        QTest::addColumn<QString>("century");
        QTest::newRow("0") << 0.0 << "20";
        QTest::newRow("79") << 79.0 << "20";
        QTest::newRow("79.5") << 79.5 << "20";
        QTest::newRow("80") << 80.0 << "19";
        QTest::newRow("99") << 99.0 << "19";
        QTest::newRow("-5") << -5.0 << "19";
        QTest::newRow("150") << 150.0 << "19";
    }
    void centuryText()
    {
        QFETCH(double, v);
        QFETCH(QString, century);
        QCOMPARE(CenturyText(v), century);
    }

    void yearTail_data()
    {
        QTest::addColumn<int>("year");
        QTest::addColumn<QString>("tail");
        QTest::newRow("1999") << 1999 << "99";
        QTest::newRow("2000") << 2000 << "00";
        QTest::newRow("2005") << 2005 << "05";
        // A year below 1000 still gives its last two digits: 205 leaves 5, padded to "05".
        QTest::newRow("205") << 205 << "05";
    }
    void yearTail()
    {
        QFETCH(int, year);
        QFETCH(QString, tail);
        QCOMPARE(YearTail(DateOf(QDate(year, 3, 1))), tail);
    }

    void formatDateTime_data()
    {
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("pattern");
        QTest::addColumn<QString>("text");
        QTest::newRow("date") << 36264.0 << "YYYY/MM/DD"
                              << "1999/04/14";
        QTest::newRow("year 205") << DateOf(QDate(205, 1, 1)) << "YYYY/MM/DD"
                                  << "0205/01/01";
        QTest::newRow("7:05 seconds") << TimeOfDay(7, 5) << "HH:MM:SS"
                                      << "07:05:00";
        QTest::newRow("midnight") << 0.0 << "HH:MM:SS"
                                  << "00:00:00";
        QTest::newRow("last second") << TimeOfDay(23, 59, 59) << "HH:MM:SS"
                                     << "23:59:59";
        QTest::newRow("7:05") << TimeOfDay(7, 5) << "HH:MM"
                              << "07:05";
        QTest::newRow("19:30") << TimeOfDay(19, 30) << "HH:MM"
                               << "19:30";
        // Neither fraction is exact in binary, so the sum may lie a hair below 7:05. Cutting it
        // off instead of rounding could then show 07:04.
        QTest::newRow("7:05 from doubles") << 7.0 / 24 + 5.0 / 1440 << "HH:MM"
                                           << "07:05";
        // Patterns are matched with their case, and one that is not known gives an empty text.
        QTest::newRow("unknown pattern") << 36264.0 << "yyyy"
                                         << "";
    }
    void formatDateTime()
    {
        QFETCH(double, value);
        QFETCH(QString, pattern);
        QFETCH(QString, text);
        QCOMPARE(FormatValue(value, pattern), text);
    }

    void formatNumber_data()
    {
        QTest::addColumn<int>("number");
        QTest::addColumn<QString>("text");
        QTest::newRow("0") << 0 << "00";
        QTest::newRow("5") << 5 << "05";
        QTest::newRow("9") << 9 << "09";
        QTest::newRow("12") << 12 << "12";
        QTest::newRow("59") << 59 << "59";
        // The pattern sets a least width of two digits; longer numbers are not cut.
        QTest::newRow("123") << 123 << "123";
    }
    void formatNumber()
    {
        QFETCH(int, number);
        QFETCH(QString, text);
        // The same number goes in as int, as qint64 and as text, and the three must agree.
        QCOMPARE(FormatValue(number, QStringLiteral("00")), text);
        QCOMPARE(FormatValue(qint64(number), QStringLiteral("00")), text);
        QCOMPARE(FormatValue(QString::number(number), QStringLiteral("00")), text);
    }

    void formatText_data()
    {
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("pattern");
        QTest::addColumn<QString>("text");
        QTest::newRow("time text to HH:MM") << "8:05:09"
                                            << "HH:MM"
                                            << "08:05";
        QTest::newRow("date text") << "1999/4/14"
                                   << "YYYY/MM/DD"
                                   << "1999/04/14";
        // Spaces around the number are ignored and the full-width 7 is read as a digit.
        QTest::newRow("numeric text") << " ７ "
                                      << "00"
                                      << "07";
        // 24:00 lies past the last time of a day. Text that cannot be read as the pattern's kind
        // gives an empty result.
        QTest::newRow("not a time") << "24:00"
                                    << "HH:MM"
                                    << "";
        QTest::newRow("not a number") << "ab"
                                      << "00"
                                      << "";
    }
    void formatText()
    {
        QFETCH(QString, value);
        QFETCH(QString, pattern);
        QFETCH(QString, text);
        QCOMPARE(FormatValue(value, pattern), text);
    }

    void defaultTexts()
    {
        QCOMPARE(DateText(36264), QStringLiteral("1999/04/14"));
        QCOMPARE(DateText(DateOf(QDate(205, 1, 1))), QStringLiteral("0205/01/01"));
        // TimeText leaves the hour unpadded, unlike the pattern HH:MM:SS, which gives 08:05:09 for
        // the same time.
        QCOMPARE(TimeText(TimeOfDay(8, 5, 9)), QStringLiteral("8:05:09"));
        QCOMPARE(TimeText(0), QStringLiteral("0:00:00"));
        QCOMPARE(TimeText(TimeOfDay(23, 59, 59)), QStringLiteral("23:59:59"));
    }

    void parts()
    {
        const DateTime date = DateOf(QDate(1999, 4, 14));
        QCOMPARE(YearOf(date), 1999);
        QCOMPARE(MonthOf(date), 4);
        QCOMPARE(DayOf(date), 14);
        // The same inexact sum as in the format table: hour and minute must both come from the
        // rounded time, or they could read 7 and 4.
        QCOMPARE(HourOf(7.0 / 24 + 5.0 / 1440), 7);
        QCOMPARE(MinuteOf(7.0 / 24 + 5.0 / 1440), 5);
        // The last second of the day must not be carried upwards into hour 24 or minute 60.
        QCOMPARE(HourOf(TimeOfDay(23, 59, 59)), 23);
        QCOMPARE(MinuteOf(TimeOfDay(23, 59, 59)), 59);
    }
};

RUNBELL_TEST_MAIN(TextsTest)
#include "tst_texts.moc"
