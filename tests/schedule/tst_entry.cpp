// SPDX-License-Identifier: MIT
// What the entry boxes accept and how they commit, and the calendar modes.
#include "testmain.h"

#include "schedule/datetime.h"
#include "schedule/entry.h"

// Checks how the texts of the five entry boxes become a date or a time, and how calendar mode text
// is read. CommitBox() commits one box and CommitEntries() commits the five together; they resolve
// a two-digit year differently, so each has its own table. Refusal is marked differently in each
// table: an invalid QVariant, an invalid QDate, or -1. Declaring EntryBox to the meta-type system
// lets it serve as a test data column.
Q_DECLARE_METATYPE(EntryBox)

class EntryTest : public QObject
{
    Q_OBJECT

    // A value the commit gives: a date, a time of day, or none.
    static QVariant expected(const std::optional<DateTime> &value, bool isDate)
    {
        // An invalid QVariant marks refusal. It differs from a QVariant that holds an invalid
        // QDate, so an impossible date that was accepted can't pass for a refused one.
        if (!value)
            return QVariant();
        if (isDate)
            return CalendarDateOf(*value);
        // Splits whole seconds back into clock parts: 7:05 is 25500 s, giving 25500 / 3600 = 7,
        // then 425 % 60 = 5, and 0 seconds.
        const int s = SecondsOf(*value);
        return QTime(s / 3600, s / 60 % 60, s % 60);
    }

private slots:

    void commitBox_data()
    {
        QTest::addColumn<EntryBox>("box");
        QTest::addColumn<QStringList>("texts");  // year, month, day, hour, minute
        QTest::addColumn<QVariant>("value");  // QDate, QTime, or none
        const QVariant none;
        // The strings must keep the order in which commitBox() unpacks them by index; two swapped
        // here would feed the wrong boxes without a compile error.
        const auto boxes = [](const char *y, const char *mo, const char *d, const char *h, const char *mi) {
            return QStringList{y, mo, d, h, mi};
        };
        // The year box gives the digits a fixed century, written in front of
        // them as typed.
        QTest::newRow("year 99") << EntryBox::Year << boxes("99", "4", "14", "8", "00")
                                 << QVariant(QDate(1999, 4, 14));
        // 79 and 80 lie on either side of the switch: 79 gets 20 in front, 80 gets 19.
        QTest::newRow("year 79") << EntryBox::Year << boxes("79", "4", "14", "8", "00")
                                 << QVariant(QDate(2079, 4, 14));
        QTest::newRow("year 80") << EntryBox::Year << boxes("80", "4", "14", "8", "00")
                                 << QVariant(QDate(1980, 4, 14));
        // The century is joined as text, not added as 2000: "20" before "5" reads as 205, still a
        // valid year.
        QTest::newRow("year 5: three digits")
            << EntryBox::Year << boxes("5", "4", "14", "8", "00") << QVariant(QDate(205, 4, 14));
        QTest::newRow("year not a number") << EntryBox::Year << boxes("ab", "4", "14", "8", "00") << none;
        QTest::newRow("year negative") << EntryBox::Year << boxes("-5", "4", "14", "8", "00") << none;
        // 2001 has no 29 February, so a good year is refused because of the day standing in
        // another box.
        QTest::newRow("year into a common year")
            << EntryBox::Year << boxes("01", "2", "29", "8", "00") << none;
        // A month box left at 13 is refused by every box that composes the date.
        QTest::newRow("year with month 13") << EntryBox::Year << boxes("99", "13", "14", "8", "00") << none;
        QTest::newRow("day with month 13") << EntryBox::Day << boxes("99", "13", "14", "8", "00") << none;
        // Month and day compose the year digits without a century.
        QTest::newRow("month 12") << EntryBox::Month << boxes("99", "12", "14", "8", "00")
                                  << QVariant(QDate(1999, 12, 14));
        QTest::newRow("month 13") << EntryBox::Month << boxes("99", "13", "14", "8", "00") << none;
        QTest::newRow("month 0") << EntryBox::Month << boxes("99", "0", "14", "8", "00") << none;
        // 00 gives 2000 here, a leap year by the 400-year rule, so the day exists;
        // commitEntries_data() takes the same digits as 2100.
        QTest::newRow("month 29 Feb 00")
            << EntryBox::Month << boxes("00", "2", "29", "8", "00") << QVariant(QDate(2000, 2, 29));
        QTest::newRow("month: April 31") << EntryBox::Month << boxes("99", "4", "31", "8", "00") << none;
        QTest::newRow("day 31") << EntryBox::Day << boxes("99", "5", "31", "8", "00")
                                << QVariant(QDate(1999, 5, 31));
        QTest::newRow("day 32") << EntryBox::Day << boxes("99", "5", "32", "8", "00") << none;
        QTest::newRow("day 0") << EntryBox::Day << boxes("99", "5", "0", "8", "00") << none;
        QTest::newRow("day blank") << EntryBox::Day << boxes("99", "5", "", "8", "00") << none;
        // Hour 0 to 23, minute 0 to 59, with the other box as it stands.
        QTest::newRow("hour 23") << EntryBox::Hour << boxes("99", "5", "1", "23", "59")
                                 << QVariant(QTime(23, 59));
        QTest::newRow("hour 7, minute 5")
            << EntryBox::Hour << boxes("99", "5", "1", "7", "5") << QVariant(QTime(7, 5));
        QTest::newRow("hour 24") << EntryBox::Hour << boxes("99", "5", "1", "24", "00") << none;
        // The hour is good by itself, but the commit yields a whole time of day and so needs a
        // readable minute too.
        QTest::newRow("hour with a bad minute") << EntryBox::Hour << boxes("99", "5", "1", "7", "ab") << none;
        QTest::newRow("minute 59") << EntryBox::Minute << boxes("99", "5", "1", "0", "59")
                                   << QVariant(QTime(0, 59));
        QTest::newRow("minute 60") << EntryBox::Minute << boxes("99", "5", "1", "0", "60") << none;
        // 0.5 lies between 0 and 59, so a range check alone would let it through; the minute must
        // also be whole.
        QTest::newRow("minute half") << EntryBox::Minute << boxes("99", "5", "1", "0", "0.5") << none;
    }
    void commitBox()
    {
        QFETCH(EntryBox, box);
        QFETCH(QStringList, texts);
        QFETCH(QVariant, value);
        const EntryBoxes boxes{texts[0], texts[1], texts[2], texts[3], texts[4]};
        // A date and a time of day come back in the same numeric type, so IsDateBox() has to say
        // how the result is to be read.
        QCOMPARE(expected(CommitBox(box, boxes), IsDateBox(box)), value);
    }

    void commitEntries_data()
    {
        QTest::addColumn<QStringList>("texts");
        QTest::addColumn<QDate>("date");  // invalid: refused
        QTest::addColumn<QTime>("time");
        // In 2025 the moving window runs from 2022 to 2119.
        QTest::newRow("22 is 2022") << QStringList{"22", "6", "1", "10", "30"} << QDate(2022, 6, 1)
                                    << QTime(10, 30);
        // With a present in 2025, 22 gives 2022 while 21 goes forward to 2121, so these two rows
        // mark the ends of a hundred-year span.
        QTest::newRow("21 is 2121") << QStringList{"21", "6", "1", "10", "30"} << QDate(2121, 6, 1)
                                    << QTime(10, 30);
        QTest::newRow("99 is 2099") << QStringList{"99", "12", "31", "23", "59"} << QDate(2099, 12, 31)
                                    << QTime(23, 59);
        // 2100 is divisible by 100 but not by 400, so it has no 29 February and the entries are
        // refused.
        QTest::newRow("00 is 2100: no 29 Feb")
            << QStringList{"00", "2", "29", "0", "00"} << QDate() << QTime();
        QTest::newRow("month 13") << QStringList{"26", "13", "1", "10", "30"} << QDate() << QTime();
        QTest::newRow("month 13, day 31") << QStringList{"25", "13", "31", "10", "30"} << QDate() << QTime();
        QTest::newRow("year not a number") << QStringList{"a", "6", "1", "10", "30"} << QDate() << QTime();
        QTest::newRow("bad minute") << QStringList{"26", "6", "1", "10", "61"} << QDate() << QTime();
    }
    void commitEntries()
    {
        QFETCH(QStringList, texts);
        QFETCH(QDate, date);
        QFETCH(QTime, time);
        // The present is passed in as a fixed day; read from the system, it would move the window
        // and break the rows in later years.
        const std::optional<LaunchMoment> moment =
            CommitEntries({texts[0], texts[1], texts[2], texts[3], texts[4]}, DateOf(QDate(2025, 6, 1)));
        // A row's invalid date doubles as the expected refusal, and the return below keeps refused
        // rows from dereferencing an empty optional.
        QCOMPARE(moment.has_value(), date.isValid());
        if (!moment)
            return;
        QCOMPARE(CalendarDateOf(moment->date), date);
        QCOMPARE(moment->time, TimeOfDay(time.hour(), time.minute()));
    }

    void calendarModes_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("mode");  // -1: no mode
        QTest::newRow("0") << "0" << int(CalendarMode::Today);
        QTest::newRow("1") << "1" << int(CalendarMode::LaunchDay);
        QTest::newRow("-0") << "-0" << int(CalendarMode::Today);
        QTest::newRow("1.0 with blanks") << " 1.0 " << int(CalendarMode::LaunchDay);
        // This digit is U+FF11, not ASCII, so a plain comparison with "1" would miss it.
        QTest::newRow("full-width 1") << "１" << int(CalendarMode::LaunchDay);
        QTest::newRow("2") << "2" << -1;
        // Truncating to an integer would turn this into 0 and wrongly accept it as Today.
        QTest::newRow("0.5") << "0.5" << -1;
        QTest::newRow("empty") << "" << -1;
        QTest::newRow("text") << "abc" << -1;
    }
    void calendarModes()
    {
        QFETCH(QString, text);
        QFETCH(int, mode);
        const std::optional<CalendarMode> read = CalendarModeOf(text);
        QCOMPARE(read ? int(*read) : -1, mode);
        // The round trip compares modes, not texts, since " 1.0 " need not come back as it was
        // typed.
        if (read)
            QCOMPARE(CalendarModeOf(CalendarModeText(*read)), read);
    }
};

RUNBELL_TEST_MAIN(EntryTest)
#include "tst_entry.moc"
