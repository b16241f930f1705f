// SPDX-License-Identifier: MIT
// The stored schedule in the Windows registry: five string values under
// HKEY_CURRENT_USER\Software\RUNBELL\RUNBELL\StartUp, read back across
// processes; a value of another registry type, as a hand edit leaves it, is
// a value that does not read, whatever text QSettings would make of it.
//
// The user's own key is never touched: every process of this test sees a
// key of the test's own (under HKEY_CURRENT_USER\Software\RUNBELL-tests) in
// place of HKEY_CURRENT_USER, inside the private Wine prefix.
#include "testmain.h"

#include "schedule/clock.h"
#include "schedule/datetime.h"
#include "schedule/launch.h"
#include "schedule/texts.h"
#include "startupcases.h"
#include "store/startup.h"

#include <QProcess>
#include <QSettings>

#include <windows.h>

#include <sddl.h>

namespace {

using namespace startupcases;

constexpr int ChildWaitMs = 20000;
const wchar_t Group[] = L"Software\\RUNBELL\\RUNBELL\\StartUp";

const wchar_t *wide(const QString &text)
{
    return reinterpret_cast<const wchar_t *>(text.utf16());
}

// HKEY_CURRENT_USER, for this process, becomes the test's own key `root`.
bool UseOwnRegistry(const QString &root)
{
    HKEY own = nullptr;
    if (RegCreateKeyExW(HKEY_CURRENT_USER, wide(root), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &own, nullptr)
        != ERROR_SUCCESS)
        return false;
    const bool overridden = RegOverridePredefKey(HKEY_CURRENT_USER, own) == ERROR_SUCCESS;
    RegCloseKey(own);
    return overridden;
}

bool KeyExists(const wchar_t *path)
{
    HKEY key = nullptr;
    if (RegOpenKeyExW(HKEY_CURRENT_USER, path, 0, KEY_READ, &key) != ERROR_SUCCESS)
        return false;
    RegCloseKey(key);
    return true;
}

// The value's registry type and its text when it is a string.
std::pair<DWORD, QString> RawValue(const QString &name)
{
    DWORD type = REG_NONE;
    DWORD size = 0;
    if (RegGetValueW(HKEY_CURRENT_USER, Group, wide(name), RRF_RT_ANY, &type, nullptr, &size)
        != ERROR_SUCCESS)
        return {REG_NONE, QString()};
    std::vector<wchar_t> text(size / sizeof(wchar_t) + 1);
    RegGetValueW(HKEY_CURRENT_USER, Group, wide(name), RRF_RT_ANY, &type, text.data(), &size);
    return {type, type == REG_SZ ? QString::fromWCharArray(text.data()) : QString()};
}

void SetRaw(const QString &name, DWORD type, const QByteArray &data)
{
    QCOMPARE(
        RegSetKeyValueW(HKEY_CURRENT_USER, Group, wide(name), type, data.constData(), DWORD(data.size())),
        LSTATUS(ERROR_SUCCESS));
}

QByteArray Utf16(const QString &text)
{
    return QByteArray(reinterpret_cast<const char *>(text.utf16()), (text.size() + 1) * 2);
}

// The access list of the store's key and of the group's, in the system's
// text form.
void SetAccess(const wchar_t *rules)
{
    PSECURITY_DESCRIPTOR descriptor = nullptr;
    QVERIFY(
        ConvertStringSecurityDescriptorToSecurityDescriptorW(rules, SDDL_REVISION_1, &descriptor, nullptr));
    for (const wchar_t *path : {L"Software\\RUNBELL\\RUNBELL\\StartUp", L"Software\\RUNBELL\\RUNBELL"}) {
        HKEY key = nullptr;
        QCOMPARE(RegOpenKeyExW(HKEY_CURRENT_USER, path, 0, WRITE_DAC, &key), LSTATUS(ERROR_SUCCESS));
        QCOMPARE(RegSetKeySecurity(key, DACL_SECURITY_INFORMATION, descriptor), LSTATUS(ERROR_SUCCESS));
        RegCloseKey(key);
    }
    LocalFree(descriptor);
}

// A valid group with one value then replaced by hand.
void StoreValid()
{
    StoreValidGroup("C:\\tools\\tool.exe");
}

}  // namespace

class StartUpWindowsTest : public QObject
{
    Q_OBJECT

    const QDateTime now = LoadMoment();
    LaunchScheduleRecord record;  // what the last load gave, or what the next save writes

    // Loads into `record` and gives the flag.
    qint16 Load() { return LoadInto(record, now); }

private slots:
    void init()
    {
        RegDeleteTreeW(HKEY_CURRENT_USER, L"Software\\RUNBELL");
        record = {};
    }

    void emptyStoreGivesDefaultsAndWritesNothing()
    {
        QCOMPARE(Load(), qint16(0));
        QCOMPARE(record.kiddate, DateOf(now.date()));
        QCOMPARE(record.kidcal, QStringLiteral("0"));
        QVERIFY(!KeyExists(L"Software\\RUNBELL"));
        QVERIFY(ClearStartUp());
        QVERIFY(!KeyExists(L"Software\\RUNBELL"));
    }

    // The five values as strings, where Windows programs keep them.
    void savesFiveStringValues()
    {
        record = {DateOf(QDate(2031, 5, 6)), TimeOfDay(7, 30, 5), QStringLiteral("-v \"a b\""),
                  QStringLiteral("1"), QStringLiteral("C:\\ツール\\記録.exe")};
        QVERIFY(SaveStartUp(record));
        const std::pair<DWORD, QString> expected[] = {{REG_SZ, DateText(record.kiddate)},
                                                      {REG_SZ, TimeText(record.kidtime)},
                                                      {REG_SZ, record.kidopt},
                                                      {REG_SZ, record.kidcal},
                                                      {REG_SZ, record.kidFILE}};
        const QString names[] = {"kiddate", "kidtime", "kidopt", "kidcal", "kidFILE"};
        for (int i = 0; i < 5; ++i)
            QCOMPARE(RawValue(names[i]), expected[i]);
    }

    void roundTrip_data()
    {
        AddRoundTripRows();
        QTest::newRow("japanese") << "C:\\ユーザー\\表 ソフト.exe";
        QTest::newRow("outside the code page") << "C:\\Ωü ñ\\😀 한국어.exe";
    }
    void roundTrip()
    {
        QFETCH(QString, text);
        RoundTrip(text, text + QStringLiteral("\\f"), {ChildFlag, qEnvironmentVariable("RUNBELL_TEST_KEY")},
                  ChildWaitMs);
    }

    // Each value is one QSettings would read as good text: only its type
    // tells that no save of the program wrote it.
    void otherRegistryType_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<int>("type");
        QTest::addColumn<QByteArray>("data");
        QTest::addColumn<int>("flag");
        const qint32 one = 1;
        const QByteArray dword(reinterpret_cast<const char *>(&one), sizeof one);
        const qint64 oneWide = 1;
        const QByteArray qword(reinterpret_cast<const char *>(&oneWide), sizeof oneWide);
        QTest::newRow("date binary") << "kiddate" << int(REG_BINARY) << Utf16("1999/04/21") << 1;
        QTest::newRow("date several strings")
            << "kiddate" << int(REG_MULTI_SZ) << Utf16("1999/04/21") + '\0' + '\0' << 1;
        QTest::newRow("date expandable") << "kiddate" << int(REG_EXPAND_SZ) << Utf16("1999/04/21") << 1;
        QTest::newRow("time binary") << "kidtime" << int(REG_BINARY) << Utf16("10:31:00") << 1;
        QTest::newRow("mode number") << "kidcal" << int(REG_DWORD) << dword << 1;
        QTest::newRow("mode wide number") << "kidcal" << int(REG_QWORD) << qword << 1;
        QTest::newRow("mode several strings")
            << "kidcal" << int(REG_MULTI_SZ) << Utf16("1") + '\0' + '\0' << 1;
        QTest::newRow("file binary") << "kidFILE" << int(REG_BINARY) << Utf16("C:\\other.exe") << 0;
        QTest::newRow("file several strings")
            << "kidFILE" << int(REG_MULTI_SZ) << Utf16("C:\\other.exe") + '\0' + '\0' << 0;
        QTest::newRow("option number") << "kidopt" << int(REG_DWORD) << dword << 0;
    }
    void otherRegistryType()
    {
        QFETCH(QString, key);
        QFETCH(int, type);
        QFETCH(QByteArray, data);
        QFETCH(int, flag);
        StoreValid();
        SetRaw(key, DWORD(type), data);
        QCOMPARE(Load(), qint16(flag));
        // An unreadable date, time or mode takes the group with it; the file
        // or option text that does not read is empty, the rest as stored.
        QCOMPARE(KeyExists(Group), flag == 0);
        if (key == "kidFILE")
            QCOMPARE(record.kidFILE, QString());
        else
            QCOMPARE(record.kidFILE, QStringLiteral("C:\\tools\\tool.exe"));
        if (key == "kidopt")
            QCOMPARE(record.kidopt, QString());
        if (key == "kidcal")
            QVERIFY(record.kidcal.isEmpty());
    }

    void selfRepairKeepsTheRest()
    {
        QSettings(Store()).setValue("Other/kept", "yes");
        StoreValid();
        QSettings(Store()).setValue("StartUp/kidcal", "2");
        QCOMPARE(Load(), qint16(1));
        QVERIFY(!KeyExists(Group));
        QCOMPARE(Store().value("Other/kept").toString(), QStringLiteral("yes"));
        // Saved again, it reads as saved.
        record.kidcal = "0";
        record.kiddate = DateOf(now.date());
        QVERIFY(SaveStartUp(record));
        QCOMPARE(Load(), qint16(0));
    }

    // A store the user may only read (its key's access list says so): the
    // save and the clear say they failed, and what was stored stays.
    void unwritableStore()
    {
        StoreValid();
        SetAccess(L"D:P(A;OICI;KR;;;WD)");
        record = {DateOf(QDate(2031, 5, 6)), TimeOfDay(7, 30, 5), "-new", "0", "C:\\new.exe"};
        const bool saved = SaveStartUp(record);
        const bool cleared = ClearStartUp();
        SetAccess(L"D:P(A;OICI;KA;;;WD)");
        QVERIFY(!saved);
        QVERIFY(!cleared);
        QCOMPARE(Load(), qint16(0));
        QCOMPARE(record.kidFILE, QStringLiteral("C:\\tools\\tool.exe"));
    }

    void clearTwice()
    {
        StoreValid();
        QVERIFY(ClearStartUp());
        QVERIFY(!KeyExists(Group));
        QVERIFY(KeyExists(L"Software\\RUNBELL\\RUNBELL"));
        QVERIFY(ClearStartUp());
    }
};

int main(int argc, char **argv)
{
    // Every copy of the program in this test sees the same key of its own.
    const QString key = argc > 2 && qstrcmp(argv[1], ChildFlag) == 0
        ? QString::fromLocal8Bit(argv[2])
        : QStringLiteral("Software\\RUNBELL-tests\\%1").arg(GetCurrentProcessId());
    if (!UseOwnRegistry(key)) {
        std::fprintf(stderr, "the test's own registry key could not be put in place\n");
        return 3;
    }
    if (argc > 2 && qstrcmp(argv[1], ChildFlag) == 0) {
        QCoreApplication app(argc, argv);
        return RunChild();
    }
    qputenv("RUNBELL_TEST_KEY", key.toLocal8Bit());
    testenv::prepare();
    QCoreApplication app(argc, argv);
    StartUpWindowsTest tc;
    const int failed = QTest::qExec(&tc, argc, argv);
    RegOverridePredefKey(HKEY_CURRENT_USER, nullptr);
    RegDeleteTreeW(HKEY_CURRENT_USER, wide(key));
    return failed;
}
#include "tst_startup_windows.moc"
