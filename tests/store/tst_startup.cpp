// SPDX-License-Identifier: MIT
// The stored schedule: round-trip across processes, defaults, checks,
// self-repair, hand-edited and damaged files, an unwritable store.
#include "testmain.h"

#include "schedule/clock.h"
#include "schedule/datetime.h"
#include "schedule/launch.h"
#include "schedule/texts.h"
#include "startupcases.h"
#include "store/startup.h"
#include "store/storefile.h"

#include <QProcess>
#include <QScopeGuard>
#include <QSettings>
#include <QTemporaryDir>

namespace {

using namespace startupcases;

// A copy of the program loads and saves in well under a second; a hang is
// told at once.
constexpr int ChildWaitMs = 10000;

// A "@Variant" list that claims a billion items: decoded, it asks for 54 GB.
const QByteArray HugeVariant =
    "@Variant(\\0\\0\\0\\te=\\xff\\xff\\xff\\xff\\xff\\xff\\xff\\xff\\xff\\xff\\x31)";

// Puts raw bytes where the store belongs, past QSettings, so that a test can store what QSettings
// itself would not write. The file is closed, and so flushed, when the function returns. A failed
// QVERIFY here leaves only this helper: the failure is recorded, but the calling test runs on.
void WriteFile(const QByteArray &content)
{
    // init() removes the RUNBELL folder before each test, so the folder may have to be made again
    // before the file can be opened.
    QDir().mkpath(QFileInfo(testenv::storeFile()).path());
    QFile file(testenv::storeFile());
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(content);
}

// An absent or unreadable file gives the same empty result as an empty file. Tests that must tell
// these apart ask for the file's existence instead.
QByteArray FileContent()
{
    QFile file(testenv::storeFile());
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Most tests of a refused load use this: a load that gives flag 1 also removes the group, while
// one that gives flag 0 leaves it.
bool GroupExists()
{
    return Store().childGroups().contains("StartUp");
}

// A valid group with one key replaced by `value`.
void StoreWith(const QString &key, const QString &value)
{
    // The valid group comes first, so that `value` is the one thing a load can object to. In the
    // other order the valid text would overwrite it.
    StoreValidGroup("/bin/true");
    Store().setValue("StartUp/" + key, value);
}

}  // namespace

// Runs each case against a store that starts out absent, at a fixed present of 1999/04/14 8:05:09.
// Dates are counted in days, with 36264 for that day, and times are fractions of a day, so 0.5 is
// noon. The tests share `record`: one that loads after a save first empties it where leftovers of
// the saved values could pass for loaded ones.
class StartUpTest : public QObject
{
    Q_OBJECT

    const QDateTime now = LoadMoment();
    LaunchScheduleRecord record;  // what the last load gave, or what the next save writes

    // Loads into `record` and gives the flag.
    qint16 Load() { return LoadInto(record, now); }

private slots:
    // QTest calls this before each test function and before each row of its data, so no row sees
    // the store of the row before it.
    void init()
    {
        QDir(testenv::configHome() + "/RUNBELL").removeRecursively();
        record = {};
    }

    // With nothing stored the date and time come from the moment passed to the load, the mode is
    // "0" and the texts are empty. This is no failure, so the flag stays 0, and the load must not
    // create the file as a side effect.
    void emptyStoreGivesDefaultsAndWritesNothing()
    {
        QCOMPARE(Load(), qint16(0));
        QCOMPARE(record.kiddate, 36264.0);
        // Compared with == because QCOMPARE lets two doubles differ slightly, and the time has to
        // be the very same value.
        QVERIFY(record.kidtime == TimeOfDay(8, 5, 9));
        QCOMPARE(record.kidopt, QString());
        QCOMPARE(record.kidcal, QStringLiteral("0"));
        QCOMPARE(record.kidFILE, QString());
        QVERIFY(!QFileInfo::exists(testenv::storeFile()));
    }

    // Fixes the stored form: one group, five keys, and dates and times as text. The hour has no
    // leading zero, as in "8:05:09", while the month and day do, as in "1999/04/14".
    void savesFiveTextKeys()
    {
        record = {36264, TimeOfDay(8, 5, 9), "/a", "1", "/bin/x"};
        QVERIFY(SaveStartUp(record));
        QSettings store = Store();
        QCOMPARE(store.childGroups(), QStringList{"StartUp"});
        store.beginGroup("StartUp");
        // childKeys() gives the names sorted with capitals before small letters, which puts
        // kidFILE first.
        QCOMPARE(store.childKeys(), (QStringList{"kidFILE", "kidcal", "kiddate", "kidopt", "kidtime"}));
        QCOMPARE(store.value("kiddate").toString(), QStringLiteral("1999/04/14"));
        QCOMPARE(store.value("kidtime").toString(), QStringLiteral("8:05:09"));
    }

    // A save that would make a store the next load sets aside as damaged is
    // refused, and the old file stays as it was.
    void saveOverTheSizeLimitIsRefused()
    {
        LaunchScheduleRecord r;
        r.kiddate = 36264;
        r.kidtime = 0.5;
        r.kidcal = "0";
        r.kidopt = "-a";
        QVERIFY(SaveStartUp(r));
        // Taken after a save that succeeded, so the comparison below is with a real store and not
        // with an empty result for a missing file.
        const QByteArray before = FileContent();
        // The option alone is 1,048,576 characters long, and the other keys and the group's name
        // come on top of it.
        r.kidopt = QString(1024 * 1024, QLatin1Char('o'));
        QVERIFY(!SaveStartUp(r));
        QCOMPARE(FileContent(), before);
    }

    void roundTrip_data()
    {
        AddRoundTripRows();
        QTest::newRow("comment and equals") << "x;y=z #w";
        QTest::newRow("japanese") << "/home/ユーザー/表 ソフト.exe";
        QTest::newRow("brackets") << "[StartUp]";
        // Written as "@String(...)", which must read as text.
        QTest::newRow("NUL") << QString::fromUtf8("a\0b", 3);
    }
    // Each text is used twice, as the option and, with "/f" added, as the file, so both keys carry
    // the awkward characters. The child is started with ChildFlag, which makes main() run
    // RunChild() instead of the tests; without it the child would run the whole test program
    // again.
    void roundTrip()
    {
        QFETCH(QString, text);
        RoundTrip(text, text + QStringLiteral("/f"), {ChildFlag}, ChildWaitMs);
    }

    // The two records differ in every field, so a key left over from the first save would not
    // match the second record. `record` is emptied before the load, or the values just saved would
    // satisfy the checks by themselves.
    void lastSaveWins()
    {
        record = {36264, 0, "first", "0", "/one"};
        QVERIFY(SaveStartUp(record));
        record = {36265, 0.5, "second", "1", "/two"};
        QVERIFY(SaveStartUp(record));
        record = {};
        QCOMPARE(Load(), qint16(0));
        QCOMPARE(record.kidFILE, QStringLiteral("/two"));
        QCOMPARE(record.kiddate, 36265.0);
    }

    // Each row replaces one key of a valid group and gives the flag the load must answer with.
    void storedValue_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("value");
        QTest::addColumn<int>("flag");
        QTest::newRow("time midnight") << "kidtime"
                                       << "0:00:00" << 0;
        QTest::newRow("time last second") << "kidtime"
                                          << "23:59:59" << 0;
        QTest::newRow("time h:m") << "kidtime"
                                  << "7:5" << 0;
        // The two keys are not checked alike. A time with a date in it is refused, even when a
        // time follows the date, whereas a date may carry a time of day or be nothing but a time,
        // as the date rows below show.
        QTest::newRow("time holds a date") << "kidtime"
                                           << "1999/04/14" << 1;
        QTest::newRow("time holds date and time") << "kidtime"
                                                  << "1999/04/14 8:00:00" << 1;
        QTest::newRow("time not a time") << "kidtime"
                                         << "25:00" << 1;
        QTest::newRow("time empty") << "kidtime"
                                    << "" << 1;
        QTest::newRow("date empty") << "kiddate"
                                    << "" << 1;
        // 1999 was not a leap year, so this has the form of a date but names no day.
        QTest::newRow("date not a date") << "kiddate"
                                         << "1999/02/29" << 1;
        QTest::newRow("date with time") << "kiddate"
                                        << "1999/04/14 12:00" << 0;
        QTest::newRow("date that is a time") << "kiddate"
                                             << "12:00" << 0;
        QTest::newRow("date two-digit year") << "kiddate"
                                             << "99/4/14" << 0;
        QTest::newRow("date with leading zeros") << "kiddate"
                                                 << "1999/004/014" << 0;
        QTest::newRow("mode 0") << "kidcal"
                                << "0" << 0;
        // The mode is judged by its number and not by its spelling: " 1.0 ", "+1" and a full-width
        // digit count as 1, and "-0" counts as 0. Any other number, a fraction, an empty text or a
        // word is refused.
        QTest::newRow("mode 1.0") << "kidcal"
                                  << " 1.0 " << 0;
        QTest::newRow("mode +1") << "kidcal"
                                 << "+1" << 0;
        QTest::newRow("mode -0") << "kidcal"
                                 << "-0" << 0;
        QTest::newRow("mode full-width 1") << "kidcal"
                                           << "１" << 0;
        QTest::newRow("mode 2") << "kidcal"
                                << "2" << 1;
        QTest::newRow("mode -1") << "kidcal"
                                 << "-1" << 1;
        QTest::newRow("mode 0.5") << "kidcal"
                                  << "0.5" << 1;
        QTest::newRow("mode empty") << "kidcal"
                                    << "" << 1;
        QTest::newRow("mode abc") << "kidcal"
                                  << "abc" << 1;
        // The option and the file have no wrong values. A text that looks like a typed value comes
        // back as it was set, and a file that does not exist is still loaded.
        QTest::newRow("option anything") << "kidopt"
                                         << "@Rect(1 2 3 4)" << 0;
        QTest::newRow("file missing on disk") << "kidFILE"
                                              << "/no/such/file" << 0;
    }
    void storedValue()
    {
        QFETCH(QString, key);
        QFETCH(QString, value);
        QFETCH(int, flag);
        StoreWith(key, value);
        QCOMPARE(Load(), qint16(flag));
        // A refused group is removed by the load itself, so the next start finds no bad values; an
        // accepted group must be left in place.
        QCOMPARE(GroupExists(), flag == 0);
        // The record keeps the texts as they were read, valid or not.
        const QString opt = key == "kidopt" ? value : "/opt";
        // For the row "mode 1.0" this expects " 1.0 " with its spaces: the check works on the
        // number but the record is not tidied.
        const QString cal = key == "kidcal" ? value : "1";
        const QString file = key == "kidFILE" ? value : "/bin/true";
        QCOMPARE(record.kidopt, opt);
        QCOMPARE(record.kidcal, cal);
        QCOMPARE(record.kidFILE, file);
    }

    // Noon is half a day, so 1999/04/14 12:00 is 36264 + 0.5. The time part of the date is kept in
    // the record and not cut off.
    void dateKeepsItsTimeOfDay()
    {
        StoreWith("kiddate", "1999/04/14 12:00");
        QCOMPARE(Load(), qint16(0));
        QCOMPARE(record.kiddate, 36264.5);
    }

    // The flag is 1 and not 2 although two keys are bad: it says that something failed, not how
    // many checks did.
    void allChecksRunAfterAFailure()
    {
        // The date fails first; the mode is still read and kept.
        StoreWith("kiddate", "x");
        QSettings(Store()).setValue("StartUp/kidcal", "7");
        QCOMPARE(Load(), qint16(1));
        QCOMPARE(record.kidcal, QStringLiteral("7"));
    }

    // Follows a bad store through the whole repair: the load refuses it and removes the group, the
    // reset fills in the present, and a save writes it back. The key in another group is stored
    // first to show that the removal takes the StartUp group alone.
    void selfRepairThenResetAndSave()
    {
        QSettings(Store()).setValue("Other/kept", "yes");
        StoreWith("kidcal", "2");
        QCOMPARE(Load(), qint16(1));
        QVERIFY(!GroupExists());
        QCOMPARE(Store().value("Other/kept").toString(), QStringLiteral("yes"));

        // Changes `record` as the failed load left it. Date, time, option and file are set anew,
        // but kidcal still holds the refused "2".
        ResetSchedule(record, ReadingOf(now));
        // The save succeeds with a mode that the load does not accept: the mode is checked on the
        // way in, not on the way out.
        QVERIFY(SaveStartUp(record));
        QSettings store = Store();
        store.beginGroup("StartUp");
        QCOMPARE(store.value("kiddate").toString(), QStringLiteral("1999/04/14"));
        QCOMPARE(store.value("kidtime").toString(), QStringLiteral("8:05:09"));
        QCOMPARE(store.value("kidopt").toString(), QString());
        QCOMPARE(store.value("kidFILE").toString(), QString());
        // The mode is not the reset's business: the bad text comes back and
        // is refused again at the next load.
        QCOMPARE(store.value("kidcal").toString(), QStringLiteral("2"));
        QCOMPARE(Load(), qint16(1));
    }

    // The saved date is 36300 and the present is 36264, so the load can only pass by filling in
    // defaults. Neither the saved values nor those still in `record` may show through.
    void groupDeletedFromOutside()
    {
        record = {36300, 0.5, "/a", "1", "/bin/x"};
        QVERIFY(SaveStartUp(record));
        Store().remove("StartUp");
        QCOMPARE(Load(), qint16(0));
        QCOMPARE(record.kiddate, 36264.0);
        QCOMPARE(record.kidFILE, QString());
        QCOMPARE(record.kidcal, QStringLiteral("0"));
    }

    // Each row gives the lines of the group as raw text, the expected flag and the three texts the
    // record must hold. A key that a row leaves out reads as empty without raising the flag, as
    // kidFILE does in several rows.
    void handEdited_data()
    {
        QTest::addColumn<QByteArray>("lines");
        QTest::addColumn<int>("flag");
        QTest::addColumn<QString>("opt");
        QTest::addColumn<QString>("cal");
        QTest::addColumn<QString>("file");
        const QByteArray valid = "kiddate=1999/04/20\nkidtime=10:30:00\n";
        // QSettings splits an unquoted value at its commas, and the parts are joined again with a
        // comma and a space. So "a, b,c" comes back as "a, b, c": the text survives, but its exact
        // spacing does not. Quotes keep a value in one piece.
        QTest::newRow("unquoted comma") << valid + "kidopt=a, b,c\nkidcal=1\nkidFILE=/x, y\n"
                                        << 0 << "a, b, c"
                                        << "1"
                                        << "/x, y";
        QTest::newRow("quoted comma") << valid + "kidopt=\"a, b\"\nkidcal=0\n"
                                      << 0 << "a, b"
                                      << "0"
                                      << "";
        // Typed forms are never decoded: unreadable, as any value with no
        // text form.
        QTest::newRow("byte array") << valid + "kidopt=@ByteArray(\\xe8\\xa1\\xa8 x)\nkidcal=1\n"
                                    << 0 << ""
                                    << "1"
                                    << "";
        QTest::newRow("variant holding a text")
            << valid + "kidopt=@Variant(\\0\\0\\0\\n\\0\\0\\0\\x6\\0a\\0b\\0c)\nkidcal=1\nkidFILE=/f\n"
            << 0 << ""
            << "1"
            << "/f";
        // The escape \100 is octal for 64, the at sign, so the value turns into a typed form only
        // once it is unescaped. A check on the raw line alone would miss it.
        QTest::newRow("typed form behind an escape") << valid + "kidopt=\\100ByteArray(abc)\nkidcal=0\n"
                                                     << 0 << ""
                                                     << "0"
                                                     << "";
        QTest::newRow("typed form in quotes") << valid + "kidcal=1\nkidFILE=\"@ByteArray(/f)\"\n"
                                              << 0 << ""
                                              << "1"
                                              << "";
        // QSettings doubles an at sign at the start of a plain text when it writes it, so "@@" has
        // to be read as one sign and ordinary text.
        QTest::newRow("doubled at sign is text") << valid + "kidopt=@@ByteArray(x)\nkidcal=1\n"
                                                 << 0 << "@ByteArray(x)"
                                                 << "1"
                                                 << "";
        // The mode reads as empty because the value is not decoded, and an empty mode is refused.
        // The same unreadable form as an option or a file is harmless, since those may be empty.
        QTest::newRow("huge variant as mode") << valid + "kidopt=o\nkidcal=" + HugeVariant + "\n"
                                              << 1 << "o"
                                              << ""
                                              << "";
        QTest::newRow("unreadable option") << valid + "kidopt=@Variant(x)\nkidcal=1\nkidFILE=/f\n"
                                           << 0 << ""
                                           << "1"
                                           << "/f";
        QTest::newRow("rectangle as file") << valid + "kidopt=o\nkidcal=1\nkidFILE=@Rect(1 2 3 4)\n"
                                           << 0 << "o"
                                           << "1"
                                           << "";
        // An unreadable date is not treated like a missing one: it raises the flag instead of
        // being replaced by the present. The same holds for the time in the next row.
        QTest::newRow("unreadable date")
            << QByteArray("kiddate=@Variant(x)\nkidtime=10:30:00\nkidopt=o\nkidcal=1\n") << 1 << "o"
            << "1"
            << "";
        QTest::newRow("unreadable time")
            << QByteArray("kiddate=1999/04/20\nkidtime=@Variant(x)\nkidcal=1\n") << 1 << ""
            << "1"
            << "";
        QTest::newRow("unreadable mode") << valid + "kidopt=o\nkidcal=@Variant(x)\n"
                                         << 1 << "o"
                                         << ""
                                         << "";
        // Joined again this is "1, 0", which is no number, so it is refused although each part
        // alone would be a valid mode. The joined text still reaches the record.
        QTest::newRow("mode as a list") << valid + "kidcal=1, 0\n"
                                        << 1 << ""
                                        << "1, 0"
                                        << "";
        QTest::newRow("date as a list")
            << QByteArray("kiddate=1999, 4\nkidtime=10:30:00\nkidcal=0\n") << 1 << ""
            << "0"
            << "";
        // The bytes 0xff and 0xfe cannot occur in UTF-8, so each becomes one replacement
        // character. The two control characters before them are kept.
        QTest::newRow("binary junk") << valid + "kidopt=\x01\x02\xff\xfe\nkidcal=1\n"
                                     << 0 << "\x01\x02\ufffd\ufffd"
                                     << "1"
                                     << "";
    }
    void handEdited()
    {
        QFETCH(QByteArray, lines);
        QFETCH(int, flag);
        QFETCH(QString, opt);
        QFETCH(QString, cal);
        QFETCH(QString, file);
        WriteFile("[StartUp]\n" + lines);
        QCOMPARE(Load(), qint16(flag));
        QCOMPARE(record.kidopt, opt);
        QCOMPARE(record.kidcal, cal);
        QCOMPARE(record.kidFILE, file);
        // The group stays when the flag is 0, even if an unreadable option or file was read as
        // empty.
        QCOMPARE(GroupExists(), flag == 0);
    }

    // Each row is a whole file and not just the lines of a group. The last column says whether the
    // group is still there after the load.
    void damagedFile_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<int>("flag");
        QTest::addColumn<QString>("cal");
        QTest::addColumn<bool>("groupKept");
        // What parses of the group is kept.
        QTest::newRow("unterminated section") << QByteArray("[StartUp\nkidcal=1\n") << 0 << "1" << true;
        // The length is given because the content starts with a NUL byte, at which a plain C
        // string would end.
        QTest::newRow("binary") << QByteArray("\x00\xff\x13[\n=\n\\", 8) << 0 << "0" << false;
        QTest::newRow("only equals") << QByteArray("=\n==\n[]\n") << 0 << "0" << false;
        // The date is present but breaks off, so it fails its check. In the first row the date is
        // missing altogether, which is no failure, and the group stays.
        QTest::newRow("cut in the date")
            << QByteArray("[StartUp]\nkidcal=1\nkiddate=2030/0") << 1 << "1" << false;
    }
    void damagedFile()
    {
        QFETCH(QByteArray, content);
        QFETCH(int, flag);
        QFETCH(QString, cal);
        QFETCH(bool, groupKept);
        WriteFile(content);
        QCOMPARE(Load(), qint16(flag));
        QCOMPARE(record.kidcal, cal);
        QCOMPARE(GroupExists(), groupKept);
        // A save writes a sound file over it.
        record = {36264, 0.5, "o", "1", "/f"};
        QVERIFY(SaveStartUp(record));
        record = {};
        QCOMPARE(Load(), qint16(0));
        QCOMPARE(record.kidFILE, QStringLiteral("/f"));
    }

    // Two damaged stores set aside within one second: both are kept, under
    // names of their own.
    void setAsideTwiceInOneSecond()
    {
        // Collects the names the two loads report, in order, so that the second can be checked for
        // its suffix and both files can be opened below.
        QStringList aside;
        for (const char fill : {'a', 'b'}) {
            WriteFile(QByteArray("[StartUp]\n") + fill);
            // Makes the file one byte larger than the limit. The text at its start stays, and the
            // letter after the group's line later tells the two files apart.
            QVERIFY(QFile(testenv::storeFile()).resize(StoreSizeLimit + 1));
            // Calls LoadStartUp() directly because Load() drops the name of the file set aside.
            // Both rounds pass the same `now`, so they fall into one second however long the test
            // takes.
            const StoredSchedule loaded = LoadStartUp(ReadingOf(now));
            QCOMPARE(loaded.flag, qint16(1));
            aside << loaded.setAside;
        }
        // The name carries the moment of the load, 1999/04/14 8:05:09, as 19990414-080509. The
        // second file finds that name taken and gets "-2" added.
        const QString first = testenv::storeFile() + QStringLiteral(".damaged-19990414-080509");
        QCOMPARE(aside, (QStringList{first, first + QStringLiteral("-2")}));
        for (const char fill : {'a', 'b'}) {
            QFile kept(aside.takeFirst());
            QVERIFY(kept.open(QIODevice::ReadOnly));
            QCOMPARE(kept.size(), StoreSizeLimit + 1);
            // The group's line is 10 bytes with its line break, so 11 bytes reach just as far as
            // the letter that marks the file.
            QCOMPARE(kept.read(11), QByteArray("[StartUp]\n") + fill);
        }
    }

    // Typed values anywhere in the file are never decoded (a huge one would
    // stall the start); the rest of the file loads, and a save keeps the
    // other group's plain keys.
    void typedValuesOutsideTheGroup()
    {
        // The huge value stands once alone and once as an item of a list, since a list could hide
        // it from a check on the start of the value.
        WriteFile("[Other]\nbig=" + HugeVariant + "\nlist=1, " + HugeVariant
                  + "\nkept=yes\n[StartUp]\nkiddate=1999/04/20\nkidtime=10:30:00\nkidcal=1\nkidFILE=/f\n");
        QCOMPARE(Load(), qint16(0));
        QCOMPARE(record.kiddate, 36270.0);
        QCOMPARE(record.kidFILE, QStringLiteral("/f"));
        record.kidopt = QStringLiteral("saved");
        QVERIFY(SaveStartUp(record));
        QCOMPARE(Store().value("Other/kept").toString(), QStringLiteral("yes"));
        QCOMPARE(Store().value("StartUp/kidopt").toString(), QStringLiteral("saved"));
        // The save drops the typed values of the other group instead of copying them, so they are
        // not met again at the next load.
        QVERIFY2(!FileContent().contains("Variant"), FileContent().constData());
    }

    // A store that cannot be written must fail openly in both directions: the save and the clear
    // report false, and the load still gives a schedule without raising the flag.
    void unwritableStore()
    {
        // A directory where the file belongs: no rename can replace it, for
        // root too.
        QVERIFY(QDir().mkpath(testenv::storeFile()));
        record = {36300, 0.5, "o", "1", "/f"};
        QVERIFY(!SaveStartUp(record));
        QCOMPARE(Load(), qint16(0));
        // Nothing reached the disk: another copy of the program finds the
        // defaults, and cannot save either.
        QProcess child;
        // A new process has nothing of this one's QSettings state in memory, so what it loads can
        // only come from the disk.
        child.start(QCoreApplication::applicationFilePath(), {ChildFlag});
        QVERIFY(child.waitForFinished(ChildWaitMs));
        QCOMPARE(child.exitCode(), 0);
        // (Its clock is the real one: the date and time are not compared.)
        const QList<QByteArray> fields = child.readAllStandardOutput().trimmed().split(' ');
        // The seven fields are the flag, date, time, option, mode, file and the outcome of the
        // save. Each text is in hex with a dot after it, so an empty one is "." and the mode "0",
        // character 0x30, is "30.".
        QCOMPARE(fields.size(), 7);
        QCOMPARE(fields[0], QByteArray("0"));
        QCOMPARE(fields.mid(3), (QList<QByteArray>{".", "30.", ".", "unsaved"}));
        QVERIFY(!ClearStartUp());
        // The failed save and clear must not have removed or replaced the directory either.
        QVERIFY(QFileInfo(testenv::storeFile()).isDir());
    }

    // The store's folder by the base-directory rule. Where no absolute
    // folder is named, nothing is read or written anywhere (above all not in
    // the working folder, nor under "/").
    void configFolder_data()
    {
        // In the first two columns an at sign stands for the case's own folder, which is not known
        // until the test runs. An empty value means set but empty, which is a different case from
        // unset.
        QTest::addColumn<QByteArray>("xdg");  // "-": unset
        QTest::addColumn<QByteArray>("home");
        QTest::addColumn<QString>("folder");  // under the case's folder; empty: none
        QTest::newRow("absolute XDG_CONFIG_HOME") << QByteArray("@/xdg") << QByteArray("-") << "/xdg";
        QTest::newRow("relative XDG_CONFIG_HOME ignored")
            << QByteArray("xdg") << QByteArray("@/home") << "/home/.config";
        QTest::newRow("empty XDG_CONFIG_HOME") << QByteArray("") << QByteArray("@/home") << "/home/.config";
        QTest::newRow("relative XDG_CONFIG_HOME, no HOME") << QByteArray("xdg") << QByteArray("-") << "";
        QTest::newRow("relative HOME") << QByteArray("-") << QByteArray("home") << "";
        QTest::newRow("neither") << QByteArray("-") << QByteArray("-") << "";
    }
    void configFolder()
    {
        QFETCH(QByteArray, xdg);
        QFETCH(QByteArray, home);
        QFETCH(QString, folder);
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        // The working folder is a fresh, empty one, so a file written to a relative path by
        // mistake would show up there.
        const QString working = dir.filePath("working");
        QVERIFY(QDir().mkpath(working));
        const QByteArray oldXdg = qgetenv("XDG_CONFIG_HOME");
        const QByteArray oldHome = qgetenv("HOME");
        const QString oldWorking = QDir::currentPath();
        // Set before the environment is touched, because a failed check returns early and later
        // tests need the old values. It is also declared after `dir` and so runs before that is
        // destroyed: the process has left the folder by the time it is deleted.
        auto restore = qScopeGuard([&] {
            qputenv("XDG_CONFIG_HOME", oldXdg);
            qputenv("HOME", oldHome);
            QDir::setCurrent(oldWorking);
        });
        for (const auto &[name, value] : {std::pair{"XDG_CONFIG_HOME", xdg}, std::pair{"HOME", home}}) {
            if (value == "-")
                qunsetenv(name);
            else
                qputenv(name, QByteArray(value).replace('@', QFile::encodeName(dir.path())));
        }
        QVERIFY(QDir::setCurrent(working));

        // For a relative XDG_CONFIG_HOME with "@/home" as HOME this is the case's folder followed
        // by /home/.config/RUNBELL/RUNBELL.conf. Without a usable folder it is an empty path, and
        // the checks below turn on that.
        const QString expected = folder.isEmpty() ? QString() : dir.path() + folder + "/RUNBELL/RUNBELL.conf";
        // Before anything is written, so that a wrong folder is never used.
        QCOMPARE(StoreFilePath(), expected);
        record = {36300, 0.5, "o", "1", "/f"};
        // With no folder the save reports failure, but the load and the clear further down still
        // succeed: no store reads as defaults, and there is nothing to remove.
        QCOMPARE(SaveStartUp(record), !expected.isEmpty());
        QCOMPARE(QFileInfo::exists(expected), !expected.isEmpty());
        QCOMPARE(Load(), qint16(0));
        QCOMPARE(record.kidFILE, expected.isEmpty() ? QString() : QStringLiteral("/f"));
        QVERIFY(ClearStartUp());
        // Hidden entries are listed too, since a wrongly placed ".config" would otherwise go
        // unseen.
        QCOMPARE(QDir(working).entryList(QDir::NoDotAndDotDot | QDir::AllEntries | QDir::Hidden),
                 QStringList());
    }

    // Files that QSettings would read besides the user's own: one beside the
    // user's folder, and the system-wide ones. None of them is ever read,
    // cleared or written.
    void onlyTheUsersOwnFileIsRead_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QByteArray>("content");
        const QByteArray schedule = "[StartUp]\nkiddate=2031/01/02\nkidtime=9:00:00\nkidopt=-s\n"
                                    "kidcal=1\nkidFILE=/opt/system tool\n";
        // This lies under the folder that main() names in XDG_CONFIG_DIRS, so it is where
        // QSettings looks for system-wide settings.
        const QString system = testenv::home().path() + "/system-config/RUNBELL/RUNBELL.conf";
        const QString stray = testenv::configHome() + "/RUNBELL.conf";
        QTest::newRow("system-wide schedule") << system << schedule;
        // The rows with a bad mode would raise the flag if the file were read, and would tempt the
        // load to remove a group that is not the user's.
        QTest::newRow("system-wide invalid mode") << system << QByteArray("[StartUp]\nkidcal=7\n");
        QTest::newRow("schedule beside the user's folder") << stray << schedule;
        QTest::newRow("invalid mode beside the user's folder")
            << stray << QByteArray("[StartUp]\nkidcal=7\n");
    }
    void onlyTheUsersOwnFileIsRead()
    {
        QFETCH(QString, path);
        QFETCH(QByteArray, content);
        QVERIFY(QDir().mkpath(QFileInfo(path).path()));
        QFile other(path);
        QVERIFY(other.open(QIODevice::WriteOnly | QIODevice::Truncate));
        other.write(content);
        // Closed here so that the content is on disk before the first load, and so that the same
        // object can be opened for reading at the end.
        other.close();
        // init() removes only the RUNBELL folder in the config folder, and neither path lies in
        // it. Without this the file would remain for the tests that follow.
        auto removeOther = qScopeGuard([&] { QFile::remove(path); });

        // Nothing stored by the user: the defaults, and nothing to clear.
        QCOMPARE(Load(), qint16(0));
        QCOMPARE(record.kiddate, 36264.0);
        QCOMPARE(record.kidopt, QString());
        QCOMPARE(record.kidcal, QStringLiteral("0"));
        QCOMPARE(record.kidFILE, QString());
        QVERIFY(ClearStartUp());
        QVERIFY(!QFileInfo::exists(testenv::storeFile()));

        // The user's schedule is read whole, and the other file stays as it was.
        record = {36300, 0.5, "o", "0", "/f"};
        // Each value differs from the other file's, such as mode "0" against "1" and option "o"
        // against "-s", so a mixture of the two would be noticed.
        QVERIFY(SaveStartUp(record));
        record = {};
        QCOMPARE(Load(), qint16(0));
        QCOMPARE(record.kidopt, QStringLiteral("o"));
        QCOMPARE(record.kidcal, QStringLiteral("0"));
        QVERIFY(ClearStartUp());
        QVERIFY(other.open(QIODevice::ReadOnly));
        QCOMPARE(other.readAll(), content);
    }

    // A second clear has nothing to do and must not write the file again. Equal content alone
    // would not show that, so the time of the last change is compared as well.
    void clearTwice()
    {
        record = {36264, 0.5, "o", "1", "/f"};
        QVERIFY(SaveStartUp(record));
        QVERIFY(ClearStartUp());
        QVERIFY(!GroupExists());
        const QByteArray after = FileContent();
        const QDateTime modified = QFileInfo(testenv::storeFile()).lastModified();
        QVERIFY(ClearStartUp());
        QCOMPARE(FileContent(), after);
        QCOMPARE(QFileInfo(testenv::storeFile()).lastModified(), modified);
        QCOMPARE(Load(), qint16(0));
    }

    // QSettings keeps the keys of a section "[/StartUp]" apart from the group
    // and yet writes them back into it: the clear leaves none of them.
    void clearRemovesTheGroupUnderEveryName()
    {
        // The two sections spell one group in two ways. The third holds a key that must outlive
        // the clear.
        WriteFile("[StartUp]\nkidcal=0\n[/StartUp]\nkiddate=2024/01/02\n[Other]\nkept=1\n");
        QVERIFY(ClearStartUp());
        const QByteArray after = FileContent();
        QVERIFY2(!after.contains("StartUp"), after.constData());
        QVERIFY2(after.contains("kept=1"), after.constData());
    }

    // Clearing a store that does not exist counts as success and must not leave an empty file
    // behind.
    void clearWithoutStoreCreatesNothing()
    {
        QVERIFY(ClearStartUp());
        QVERIFY(!QFileInfo::exists(testenv::storeFile()));
    }
};

int main(int argc, char **argv)
{
    // The child's case comes first: it must reach neither the preparation of the test environment
    // nor the tests, or it would not answer with the one line that its parent compares.
    if (argc > 1 && qstrcmp(argv[1], ChildFlag) == 0) {
        // The parent's private store comes with the environment.
        QCoreApplication app(argc, argv);
        return RunChild();
    }
    testenv::prepare();
    // Read once, at the first use of the store: set before it.
    qputenv("XDG_CONFIG_DIRS", QFile::encodeName(testenv::home().path() + "/system-config"));
    QCoreApplication app(argc, argv);
    StartUpTest tc;
    // The result is the number of failed tests, so the process ends with 0 only if none failed.
    return QTest::qExec(&tc, argc, argv);
}
#include "tst_startup.moc"
