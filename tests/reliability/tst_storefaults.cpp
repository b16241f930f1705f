// SPDX-License-Identifier: MIT
// The stored schedule under faults: a damaged, huge or misplaced store file,
// a store the user cannot write, a process killed while it saves, and two
// copies of the program saving at once. In every case the program must start
// with a valid schedule, and a save either succeeds or leaves the old file
// whole.
//
// The test program runs copies of itself as helpers: "--child start" opens
// the main window as the program does, reports what it shows, starts the
// timer and clears the launch data, and reports the messages it met (used
// under another user for the unwritable cases); "--child save-loop FAMILY MS PAUSE"
// saves schedule after schedule, PAUSE milliseconds apart, until it is killed
// or MS milliseconds have passed (0: until killed).

#include "reliability/schedule_checks.h"
#include "testmain.h"

#include "schedule/clock.h"
#include "store/startup.h"
#include "store/storefile.h"
#include "support/manualclock.h"
static LaunchScheduleRecord LaunchSchedule;  // the schedule main would hand to the windows
#include "windows/rnblmain.h"

#include <QElapsedTimer>
#include <QLockFile>
#include <QMessageBox>
#include <QProcess>
#include <QPushButton>
#include <QRandomGenerator>
#include <QScopeGuard>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTextStream>
#include <QThread>
#include <QTimer>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <fcntl.h>
#include <pwd.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <sys/sysmacros.h>
#include <unistd.h>

namespace {

const QDateTime Now(QDate(2024, 3, 15), QTime(10, 20, 30));
// The clock the windows and the loads of this test read.
ManualClock TestClock(Now);
HostLaunchShell TestShell;
const Services TestServices{TestClock, TestShell};

// Loads the store into the program's schedule, as the main window does, and
// gives the flag.
qint16 loadIntoSchedule()
{
    const StoredSchedule loaded = LoadStartUp(ReadClock(TestClock));
    LaunchSchedule = loaded.schedule;
    return loaded.flag;
}

const QByteArray ValidStore = "[StartUp]\n"
                              "kidcal=1\n"
                              "kiddate=2030/05/06\n"
                              "kidFILE=/opt/tool\n"
                              "kidopt=-x 1\n"
                              "kidtime=7:08:09\n";

// A copy of the program starts, saves and clears in about a second; one
// that hangs is told within seconds.
constexpr int ChildWaitMs = 10000;

// The messages the child reports, title and text.
const QString NotSaved = QStringLiteral("RUNBELL|起動ﾃﾞｰﾀを保存できませんでした。 "
                                        "次回の起動時には、この設定は残りません。");
const QString ClearQuestion = QStringLiteral("RUNBELL|起動ﾃﾞｰﾀを全てｸﾘｱしてもよろしいですか？");
const QString NotCleared = QStringLiteral("/RUNBELL|起動ﾃﾞｰﾀをｸﾘｱできませんでした。");

QString storePath()
{
    return testenv::storeFile();
}

// QSettings trusts its parsed copy of a file while size and time stay; every
// file written here gets a time of its own, so it is really read.
void touchUnique(const QString &path)
{
    static qint64 serial = 0;
    QFile file(path);
    if (file.open(QIODevice::ReadWrite))
        file.setFileTime(QDateTime::fromSecsSinceEpoch(1'200'000'000 + ++serial),
                         QFileDevice::FileModificationTime);
}

void writeStore(const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(storePath()).path());
    QFile file(storePath());
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QCOMPARE(file.write(bytes), qint64(bytes.size()));
    file.close();
    touchUnique(storePath());
}

QByteArray randomBytes(quint32 seed, int size)
{
    QRandomGenerator rng(seed);
    QByteArray bytes(size, Qt::Uninitialized);
    for (char &c : bytes)
        c = char(rng.bounded(256));
    return bytes;
}

// ---- schedules that tell whether they were written whole -------------------

LaunchScheduleRecord scheduleFor(const QString &family, int i)
{
    LaunchScheduleRecord r;
    r.kiddate = DateOf(QDate(2030, 1, 1)) + i % 1000;
    r.kidtime = TimeOfDay(i % 24, (i * 7) % 60, (i * 13) % 60);
    r.kidcal = i % 2 ? QStringLiteral("1") : QStringLiteral("0");
    // Lengths vary, so that a torn write could not hide behind equal sizes.
    r.kidopt =
        family + QLatin1Char(' ') + QString::number(i) + QLatin1Char(' ') + QString(i % 53, QLatin1Char('x'));
    r.kidFILE = QStringLiteral("/opt/%1/%2/ツール \"a\";b.exe").arg(family).arg(i);
    return r;
}

// Empty when the record is one whole schedule of scheduleFor.
QString whyNotWhole(const LaunchScheduleRecord &r)
{
    const QStringList parts = r.kidopt.split(QLatin1Char(' '));
    if (parts.size() != 3)
        return QStringLiteral("option text not from a schedule: ") + r.kidopt;
    const LaunchScheduleRecord e = scheduleFor(parts[0], parts[1].toInt());
    if (r.kiddate != e.kiddate || r.kidtime != e.kidtime || r.kidcal != e.kidcal || r.kidopt != e.kidopt
        || r.kidFILE != e.kidFILE)
        return QStringLiteral("mixed schedule: %1 %2 %3 %4 %5")
            .arg(checks::describe(r.kiddate), checks::describe(r.kidtime), r.kidcal, r.kidopt, r.kidFILE);
    return {};
}

// The store file as another reader finds it at this moment: a copy under a
// name of its own (no cached parse), read with the store's own format.
QString whyNotWholeFile(QString *family)
{
    static int serial = 0;
    const QString copy = QFileInfo(storePath()).path() + QStringLiteral("/../snapshot-%1.conf").arg(++serial);
    if (!QFile::copy(storePath(), copy))
        return QStringLiteral("no store file");
    QSettings file(copy, QSettings::IniFormat);
    file.beginGroup(QStringLiteral("StartUp"));
    const QStringList keys = file.allKeys();
    LaunchScheduleRecord r;
    const auto date = DateTimeFromText(file.value(QStringLiteral("kiddate")).toString());
    const auto time = DateTimeFromText(file.value(QStringLiteral("kidtime")).toString());
    r.kiddate = date.value_or(-1);
    r.kidtime = time.value_or(-1);
    r.kidopt = file.value(QStringLiteral("kidopt")).toString();
    r.kidcal = file.value(QStringLiteral("kidcal")).toString();
    r.kidFILE = file.value(QStringLiteral("kidFILE")).toString();
    const QSettings::Status status = file.status();
    QFile::remove(copy);
    if (status != QSettings::NoError)
        return QStringLiteral("file does not parse");
    if (keys.size() != 5)
        return QStringLiteral("%1 keys").arg(keys.size());
    if (family)
        *family = r.kidopt.section(QLatin1Char(' '), 0, 0);
    return whyNotWhole(r);
}

// ---- the helper processes --------------------------------------------------

// Answers every message box with OK and notes its title and text, one line
// each, "|" between title and text.
class MessageHand : public QObject
{
public:
    QStringList seen;
    MessageHand()
    {
        auto *timer = new QTimer(this);
        connect(timer, &QTimer::timeout, this, [this] {
            auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
            if (!box)
                return;
            seen << box->windowTitle() + QLatin1Char('|')
                    + QString(box->text()).replace(QLatin1Char('\n'), QLatin1Char(' '));
            box->button(QMessageBox::Ok)->click();
        });
        timer->start(20);
    }
};

QWidget *countdownWindow()
{
    for (QWidget *w : QApplication::topLevelWidgets())
        if (w->objectName() == QLatin1String("RNBLBOX") && w->isVisible())
            return w;
    return nullptr;
}

int childStart()
{
    TestClock.set(Now);
    MessageHand hand;
    auto *w = new RNBLMAIN(LaunchSchedule, TestServices);
    w->setAttribute(Qt::WA_DeleteOnClose);
    w->Form_Load();
    QTextStream out(stdout);
    const QString why = checks::whyNotValidSchedule(LaunchSchedule);
    const QString whyWindow = checks::whyNotValidWindow(*w);
    out << "schedule=" << (why.isEmpty() ? QStringLiteral("valid") : why) << '\n'
        << "window=" << (whyWindow.isEmpty() ? QStringLiteral("valid") : whyWindow) << '\n'
        << "editdate=" << checks::describe(w->editdate) << '\n'
        << "kidopt=" << LaunchSchedule.kidopt << '\n';

    // "タイマー起動" an hour before the schedule shown, with a file chosen.
    TestClock.set(Now.addSecs(-3600));
    if (LaunchSchedule.kidFILE.isEmpty())
        LaunchSchedule.kidFILE = QStringLiteral("/bin/true");
    hand.seen.clear();
    w->Command1_Click();
    out << "start-messages=" << hand.seen.join(QLatin1Char('/')) << '\n'
        << "countdown=" << (countdownWindow() ? 1 : 0) << '\n';
    // Given up, as with its title-bar close: it shares the schedule the next
    // window loads.
    if (QWidget *countdown = countdownWindow())
        countdown->close();

    // "起動ﾃﾞｰﾀｸﾘｱ" in a main window opened again.
    auto *again = new RNBLMAIN(LaunchSchedule, TestServices);
    again->setAttribute(Qt::WA_DeleteOnClose);
    again->Form_Load();
    hand.seen.clear();
    again->MNUCLS_Click();
    out << "clear-messages=" << hand.seen.join(QLatin1Char('/')) << '\n';
    return 0;
}

int childSaveLoop(const QString &family, int milliseconds, int pause)
{
    QElapsedTimer elapsed;
    elapsed.start();
    int i = 0;
    for (;; ++i) {
        LaunchSchedule = scheduleFor(family, i);
        if (!SaveStartUp(LaunchSchedule))
            return 3;
        if (i == 0) {
            std::puts("saving");
            std::fflush(stdout);
        }
        if (milliseconds > 0 && elapsed.elapsed() >= milliseconds)
            break;
        QThread::msleep(pause);
    }
    std::printf("saves=%d\n", i + 1);
    return 0;
}

// One save under a file-size limit (0: none); a write past it fails with
// EFBIG instead of ending the process. `optionLength` (0: as it comes) pads
// the new option text, so that the new store is larger than the old.
int childSaveLimited(rlim_t limit, int optionLength)
{
    LaunchScheduleRecord schedule = scheduleFor(QStringLiteral("new"), 2);
    if (optionLength > schedule.kidopt.size())
        schedule.kidopt += QString(optionLength - schedule.kidopt.size(), QLatin1Char('y'));
    if (limit > 0) {
        std::signal(SIGXFSZ, SIG_IGN);
        const rlimit size{limit, limit};
        if (setrlimit(RLIMIT_FSIZE, &size) != 0)
            return 4;
    }
    const bool saved = SaveStartUp(schedule);
    std::printf("saved=%d\n", saved ? 1 : 0);
    return 0;
}

// Run in a mount namespace of its own, with the config folder a small
// memory file system: a schedule is saved, the rest of the file system is
// filled up to one page, which the save's lock file takes; the next save's
// new file then finds the disk full. Prints what the save answered, and
// whether the store kept its bytes and no other file was left.
int childSaveOnFullDisk()
{
    const QString store = StoreFilePath();
    const QString folder = QFileInfo(store).path();
    if (!QDir().mkpath(folder) || !SaveStartUp(scheduleFor(QStringLiteral("old"), 1)))
        return 5;
    QFile stored(store);
    if (!stored.open(QIODevice::ReadOnly))
        return 5;
    const QByteArray before = stored.readAll();
    stored.close();
    struct statvfs disk {
    };
    if (statvfs(QFile::encodeName(folder).constData(), &disk) != 0 || disk.f_bavail < 2)
        return 6;
    QFile filler(QFileInfo(folder).path() + QStringLiteral("/filler"));
    const QByteArray page(qsizetype(disk.f_bsize), 'x');
    if (!filler.open(QIODevice::WriteOnly))
        return 6;
    for (fsblkcnt_t i = 0; i + 1 < disk.f_bavail; ++i) {
        if (filler.write(page) != page.size())
            return 6;
    }
    filler.close();
    const bool saved = SaveStartUp(scheduleFor(QStringLiteral("new"), 2));
    std::printf("saved=%d\n", saved ? 1 : 0);
    std::printf("kept=%d\n", stored.open(QIODevice::ReadOnly) && stored.readAll() == before ? 1 : 0);
    std::printf("files=%s\n", qPrintable(QDir(folder).entryList(QDir::Files | QDir::Hidden).join(u',')));
    return 0;
}

// Run in a mount namespace of its own, with `runtime` a small memory file
// system: fills it to the last byte, makes it the runtime folder, and saves
// into the store (on another disk, with room). Prints what the save answered.
int childSaveWithFullRuntime(const QString &runtime)
{
    QFile filler(runtime + QStringLiteral("/filler"));
    if (!filler.open(QIODevice::WriteOnly))
        return 6;
    const QByteArray page(4096, 'x');
    while (filler.write(page) == page.size() && filler.flush()) { }
    filler.close();
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtime));
    const bool saved = SaveStartUp(scheduleFor(QStringLiteral("new"), 2));
    std::printf("saved=%d\n", saved ? 1 : 0);
    return 0;
}

int childMain(int argc, char **argv)
{
    QApplication app(argc, argv);
    const QString mode = QString::fromLocal8Bit(argv[2]);
    if (mode == QLatin1String("start"))
        return childStart();
    if (mode == QLatin1String("save-on-full-disk"))
        return childSaveOnFullDisk();
    if (mode == QLatin1String("save-with-full-runtime") && argc >= 4)
        return childSaveWithFullRuntime(QString::fromLocal8Bit(argv[3]));
    if (mode == QLatin1String("save-limited") && argc >= 5)
        return childSaveLimited(rlim_t(atoll(argv[3])), atoi(argv[4]));
    if (mode == QLatin1String("save-loop") && argc >= 6)
        return childSaveLoop(QString::fromLocal8Bit(argv[3]), atoi(argv[4]), atoi(argv[5]));
    return 2;
}

QMap<QString, QString> parseLines(const QByteArray &output)
{
    QMap<QString, QString> values;
    for (const QString &line : QString::fromUtf8(output).split(QLatin1Char('\n'))) {
        const qsizetype eq = line.indexOf(QLatin1Char('='));
        if (eq > 0)
            values.insert(line.left(eq), line.mid(eq + 1));
    }
    return values;
}

}  // namespace

class TestStoreFaults : public QObject
{
    Q_OBJECT

    // For the next helper: variables it does not get, and its working folder.
    QStringList childUnset;
    QString childWorkingFolder;

    // The start-up of the main window and a save after it, in this process.
    void startThenSave(bool keepsSchedule)
    {
        RNBLMAIN w(LaunchSchedule, TestServices);
        w.Form_Load();
        QString why = checks::whyNotValidSchedule(LaunchSchedule);
        QVERIFY2(why.isEmpty(), qPrintable(why));
        why = checks::whyNotValidWindow(w);
        QVERIFY2(why.isEmpty(), qPrintable(why));
        if (keepsSchedule) {
            QCOMPARE(w.editdate, DateOf(QDate(2030, 5, 6)));
            QCOMPARE(w.edittime, TimeOfDay(7, 8, 9));
            QCOMPARE(LaunchSchedule.kidopt, QStringLiteral("-x 1"));
        }

        // The folder is writable: whatever the file held, a save writes a
        // sound one over it. An edit makes the saved schedule differ from
        // any stored one, so that only a real write reads back.
        LaunchSchedule.kidopt += QStringLiteral(" 保存");
        const LaunchScheduleRecord saved = LaunchSchedule;
        QVERIFY(SaveStartUp(LaunchSchedule));
        touchUnique(storePath());
        LaunchSchedule = LaunchScheduleRecord{};
        QCOMPARE(loadIntoSchedule(), qint16(0));
        QCOMPARE(LaunchSchedule.kiddate, std::trunc(saved.kiddate));
        QCOMPARE(LaunchSchedule.kidtime, saved.kidtime);
        QCOMPARE(LaunchSchedule.kidopt, saved.kidopt);
        QCOMPARE(LaunchSchedule.kidcal, saved.kidcal);
        QCOMPARE(LaunchSchedule.kidFILE, saved.kidFILE);
    }

    // Runs this program again as a helper, its command line after `prefix`
    // (a command that runs the rest). No value when that cannot be done.
    std::optional<QByteArray> runChild(const QStringList &args, const QString &configHome,
                                       const QStringList &prefix, int *exitCode = nullptr)
    {
        QProcess child;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), configHome);
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        env.remove(QStringLiteral("XDG_RUNTIME_DIR"));
        for (const QString &name : childUnset)
            env.remove(name);
        child.setProcessEnvironment(env);
        child.setWorkingDirectory(childWorkingFolder);
        const QStringList command =
            prefix + QStringList{QCoreApplication::applicationFilePath(), QStringLiteral("--child")} + args;
        child.setProgram(command.first());
        child.setArguments(command.mid(1));
        child.start();
        if (!child.waitForStarted(5000) || !child.waitForFinished(ChildWaitMs))
            return std::nullopt;
        if (exitCode)
            *exitCode = child.exitCode();
        if (child.exitStatus() != QProcess::NormalExit)
            return std::nullopt;
        return child.readAllStandardOutput();
    }

    // The same as root under the user nobody, for whom permissions count.
    std::optional<QByteArray> runChild(const QStringList &args, const QString &configHome, bool asNobody,
                                       int *exitCode = nullptr)
    {
        return runChild(args, configHome, asNobody ? nobodyPrefix() : QStringList(), exitCode);
    }

    // A command prefix that runs the rest in a user and mount namespace of
    // its own with a memory file system of the given options mounted over
    // `folder` (no root needed where user namespaces are allowed). Nothing
    // where that cannot be done here.
    static std::optional<QStringList> memoryDiskPrefix(const QString &folder, const QString &options)
    {
        if (QStandardPaths::findExecutable(QStringLiteral("unshare")).isEmpty())
            return std::nullopt;
        const QStringList prefix{
            QStringLiteral("unshare"),
            QStringLiteral("--user"),
            QStringLiteral("--map-root-user"),
            QStringLiteral("--mount"),
            QStringLiteral("sh"),
            QStringLiteral("-c"),
            QStringLiteral("mount -t tmpfs -o %1 runbell \"$0\" && exec \"$@\"").arg(options),
            folder};
        if (QProcess::execute(prefix.first(), prefix.mid(1) + QStringList{QStringLiteral("true")}) != 0)
            return std::nullopt;
        return prefix;
    }

    static QStringList nobodyPrefix()
    {
        return {QStringLiteral("setpriv"), QStringLiteral("--reuid=nobody"),
                QStringLiteral("--regid=nogroup"), QStringLiteral("--clear-groups"), QStringLiteral("--")};
    }

    // Whether this machine lets a process run as the user nobody at all; a
    // helper that then fails or hangs is a fault, never a reason to skip.
    static bool canRunAsNobody()
    {
        const QStringList probe = nobodyPrefix() + QStringList{QStringLiteral("true")};
        return !QStandardPaths::findExecutable(probe.first()).isEmpty()
            && QProcess::execute(probe.first(), probe.mid(1)) == 0;
    }

private slots:
    void init()
    {
        TestClock.set(Now);
        QFileInfo info(storePath());
        if (info.isDir())
            QDir(storePath()).removeRecursively();
        QFile::remove(storePath());
        QFile::remove(storePath() + QStringLiteral(".lock"));
        QDir folder(QFileInfo(storePath()).path());
        for (const QString &aside : folder.entryList({QStringLiteral("RUNBELL.conf.damaged-*")}, QDir::Files))
            folder.remove(aside);
        LaunchSchedule = LaunchScheduleRecord{};
        childUnset.clear();
        childWorkingFolder.clear();
    }

    void damagedFile_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<bool>("keepsSchedule");
        QTest::newRow("random bytes, 64 KiB") << randomBytes(1, 64 * 1024) << false;
        QTest::newRow("schedule, then random bytes") << ValidStore + randomBytes(2, 64 * 1024) << true;
        QTest::newRow("all NUL") << QByteArray(4096, '\0') << false;
        QTest::newRow("NUL in a value")
            << QByteArray(ValidStore).replace("-x 1", QByteArray("-x\0 1", 5)) << false;
        QTest::newRow("NUL in a key")
            << QByteArray(ValidStore).replace("kiddate", QByteArray("kid\0date", 8)) << false;
        QTest::newRow("NUL in the group name")
            << QByteArray(ValidStore).replace("StartUp", QByteArray("Start\0Up", 8)) << false;
        QTest::newRow("cut in the date") << ValidStore.left(ValidStore.indexOf("05/06")) << false;
        QTest::newRow("cut in the path") << ValidStore.left(ValidStore.indexOf("/tool")) << false;
        QTest::newRow("cut in the group name") << QByteArray("[Start") << false;
        QTest::newRow("unclosed quote") << QByteArray(ValidStore).replace("-x 1", "\"-x 1") << false;
        QTest::newRow("backslash at the end") << ValidStore + "\\" << true;
        // A hand edit may leave a time beside the date; the date still counts.
        QTest::newRow("date with a time of day")
            << QByteArray(ValidStore).replace("2030/05/06", "2030/05/06 12:00") << true;
        QTest::newRow("date before 1899 with a time of day")
            << QByteArray(ValidStore).replace("2030/05/06", "1850/05/06 18:00") << false;
    }

    void damagedFile()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(bool, keepsSchedule);
        writeStore(bytes);
        startThenSave(keepsSchedule);
    }

    // Every place a save could have been cut off, and a NUL at every place.
    void everyCutAndEveryNul()
    {
        for (int cut = 0; cut <= ValidStore.size(); ++cut) {
            for (const bool nul : {false, true}) {
                QByteArray bytes = ValidStore.left(cut);
                if (nul)
                    bytes += '\0' + ValidStore.mid(cut);
                writeStore(bytes);
                startThenSave(false);
                if (QTest::currentTestFailed()) {
                    qWarning("at byte %d, %s", cut, nul ? "NUL inserted" : "cut off");
                    return;
                }
            }
        }
    }

    void unwritable_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<bool>("hasStore");
        QTest::addColumn<QString>("shownOption");
        QTest::addColumn<bool>("leftLock");
        QTest::newRow("valid store") << ValidStore << true << "-x 1" << false;
        QTest::newRow("invalid store")
            << QByteArray(ValidStore).replace("7:08:09", "25:00") << true << "" << false;
        QTest::newRow("no store") << QByteArray() << false << "" << false;
        // As after one run with sudo: a lock nobody here may remove.
        QTest::newRow("valid store, lock left behind") << ValidStore << true << "-x 1" << true;
    }

    // The config folder and the file belong to another user; the program
    // runs as one who may only read them.
    void unwritable()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(bool, hasStore);
        QFETCH(QString, shownOption);
        QFETCH(bool, leftLock);
        const bool root = geteuid() == 0;
        if (root && !canRunAsNobody())
            QSKIP("running as root, and no process can be run as the user nobody (setpriv): permissions "
                  "cannot be made to count");

        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString config = dir.path() + QStringLiteral("/config");
        const QString folder = config + QStringLiteral("/RUNBELL");
        QVERIFY(QDir().mkpath(folder));
        const QString file = folder + QStringLiteral("/RUNBELL.conf");
        if (hasStore) {
            QFile f(file);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(bytes);
        }
        if (leftLock) {
            QFile lock(file + QStringLiteral(".lock"));
            QVERIFY(lock.open(QIODevice::WriteOnly));
            lock.write("999999\nrunbell\nelsewhere\n");
        }
        const auto readOnly = QFile::ReadOwner | QFile::ExeOwner | QFile::ReadGroup | QFile::ExeGroup
            | QFile::ReadOther | QFile::ExeOther;
        for (const QString &path : {dir.path(), config, folder})
            QFile::setPermissions(path, root ? readOnly | QFile::WriteOwner : readOnly);
        if (hasStore)
            QFile::setPermissions(file, QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther);
        auto restore = qScopeGuard([&] {
            for (const QString &path : {dir.path(), config, folder})
                QFile::setPermissions(path, readOnly | QFile::WriteOwner);
        });
        const QByteArray before = readStoreAt(file);

        int exitCode = -1;
        const std::optional<QByteArray> out = runChild({QStringLiteral("start")}, config, root, &exitCode);
        QVERIFY2(out, "the program did not finish");
        QCOMPARE(exitCode, 0);
        const QMap<QString, QString> shown = parseLines(*out);
        QCOMPARE(shown.value(QStringLiteral("schedule")), QStringLiteral("valid"));
        QCOMPARE(shown.value(QStringLiteral("window")), QStringLiteral("valid"));
        QCOMPARE(shown.value(QStringLiteral("kidopt")), shownOption);
        if (hasStore)
            QCOMPARE(shown.value(QStringLiteral("editdate")),
                     shownOption.isEmpty() ? checks::describe(DateOf(Now.date()))
                                           : checks::describe(DateOf(QDate(2030, 5, 6))));
        // Both failed writes are told, in the program's own message boxes;
        // the countdown runs all the same.
        QCOMPARE(shown.value(QStringLiteral("start-messages")), NotSaved);
        QCOMPARE(shown.value(QStringLiteral("countdown")), QStringLiteral("1"));
        // With no section there is nothing to clear, and nothing failed.
        QCOMPARE(shown.value(QStringLiteral("clear-messages")),
                 hasStore ? ClearQuestion + NotCleared : ClearQuestion);
        // Nothing was changed, and nothing was left behind.
        QCOMPARE(readStoreAt(file), before);
        QCOMPARE(QFileInfo::exists(file), hasStore);
        QCOMPARE(QDir(folder).entryList(QDir::NoDotAndDotDot | QDir::AllEntries | QDir::Hidden).size(),
                 (hasStore ? 1 : 0) + (leftLock ? 1 : 0));
    }

    // A store too large to be a schedule is moved aside unread, never
    // deleted, and the start goes on as after an invalid section; up to the
    // limit it is read as any other.
    void oversizedStore_data()
    {
        QTest::addColumn<qint64>("size");
        QTest::addColumn<bool>("setAside");
        QTest::newRow("exactly 1 MiB") << qint64(1024 * 1024) << false;
        QTest::newRow("1 MiB and a byte") << qint64(1024 * 1024 + 1) << true;
        QTest::newRow("1 GiB, sparse") << qint64(1024) * 1024 * 1024 << true;
    }

    void oversizedStore()
    {
        QFETCH(qint64, size);
        QFETCH(bool, setAside);
        // The schedule, then other keys, then a sparse tail up to the size.
        QByteArray head = ValidStore + "[Junk]\n";
        const QByteArray line = "k=" + QByteArray(1000, 'j') + '\n';
        while (head.size() + line.size() < qMin<qint64>(size, 1024 * 1024))
            head += line;
        writeStore(head);
        QFile file(storePath());
        QVERIFY(file.resize(size));
        touchUnique(storePath());

        MessageHand hand;  // the window tells where the damaged file went
        startThenSave(!setAside);
        const QStringList aside = QDir(QFileInfo(storePath()).path())
                                      .entryList({QStringLiteral("RUNBELL.conf.damaged-*")}, QDir::Files);
        QCOMPARE(aside.size(), setAside ? 1 : 0);
        QCOMPARE(hand.seen.size(), setAside ? 1 : 0);
        if (setAside) {
            QFile moved(QFileInfo(storePath()).path() + QLatin1Char('/') + aside.first());
            QCOMPARE(moved.size(), size);
            QVERIFY(moved.open(QIODevice::ReadOnly));
            QCOMPARE(moved.read(head.size()), head);
            // Written afresh, without what the damaged file held.
            QVERIFY(QFileInfo(storePath()).size() < 1024);
        }
    }

    // Things in the store's place, or the lock's, that are no regular file:
    // the program starts at once with today's schedule and never opens them,
    // and every save or clear is refused with its message while the window
    // goes on; nothing in their place is changed.
    void notARegularFile_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("shownOption");
        QTest::newRow("FIFO") << "fifo"
                              << "";
        QTest::newRow("link to a FIFO") << "link-fifo"
                                        << "";
        QTest::newRow("link to a device") << "link-device"
                                          << "";
        QTest::newRow("link to nothing") << "link-nothing"
                                         << "";
        QTest::newRow("folder") << "folder"
                                << "";
        QTest::newRow("lock is a folder") << "lock-folder"
                                          << "-x 1";
    }

    void notARegularFile()
    {
        QFETCH(QString, kind);
        QFETCH(QString, shownOption);
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString config = dir.path() + QStringLiteral("/config");
        const QString folder = config + QStringLiteral("/RUNBELL");
        const QString file = folder + QStringLiteral("/RUNBELL.conf");
        const QString fifo = dir.path() + QStringLiteral("/fifo");
        QVERIFY(QDir().mkpath(folder));
        QVERIFY(mkfifo(QFile::encodeName(fifo).constData(), 0600) == 0);
        if (kind == QLatin1String("fifo"))
            QVERIFY(mkfifo(QFile::encodeName(file).constData(), 0600) == 0);
        if (kind == QLatin1String("link-fifo"))
            QVERIFY(QFile::link(fifo, file));
        if (kind == QLatin1String("link-device")) {
            // A device of the test's own (what /dev/null is): were it ever
            // written, only this node would be changed.
            const QString device = dir.path() + QStringLiteral("/null");
            if (mknod(QFile::encodeName(device).constData(), S_IFCHR | 0666, makedev(1, 3)) != 0)
                QSKIP("making a device node is not permitted here (needs CAP_MKNOD)");
            QVERIFY(QFile::link(device, file));
        }
        if (kind == QLatin1String("link-nothing"))
            QVERIFY(QFile::link(dir.path() + QStringLiteral("/nothing"), file));
        if (kind == QLatin1String("folder"))
            QVERIFY(QDir().mkpath(file));
        if (kind == QLatin1String("lock-folder")) {
            QVERIFY(QDir().mkpath(file + QStringLiteral(".lock")));
            QFile store(file);
            QVERIFY(store.open(QIODevice::WriteOnly));
            store.write(ValidStore);
        }
        const QFileInfo before(file);
        const QByteArray bytesBefore = before.isFile() ? readStoreAt(file) : QByteArray();

        // A child: a blocking open would stop it, and the test with it.
        int exitCode = -1;
        const std::optional<QByteArray> out = runChild({QStringLiteral("start")}, config, false, &exitCode);
        QVERIFY2(out, "the program did not finish");
        QCOMPARE(exitCode, 0);
        const QMap<QString, QString> shown = parseLines(*out);
        QCOMPARE(shown.value(QStringLiteral("schedule")), QStringLiteral("valid"));
        QCOMPARE(shown.value(QStringLiteral("window")), QStringLiteral("valid"));
        QCOMPARE(shown.value(QStringLiteral("kidopt")), shownOption);
        QCOMPARE(shown.value(QStringLiteral("start-messages")), NotSaved);
        QCOMPARE(shown.value(QStringLiteral("countdown")), QStringLiteral("1"));
        QCOMPARE(shown.value(QStringLiteral("clear-messages")), ClearQuestion + NotCleared);

        const QFileInfo after(file);
        QCOMPARE(after.isSymLink(), before.isSymLink());
        QCOMPARE(after.symLinkTarget(), before.symLinkTarget());
        QCOMPARE(after.isDir(), before.isDir());
        QCOMPARE(after.isFile(), before.isFile());
        QCOMPARE(after.exists(), before.exists());
        if (after.isFile())
            QCOMPARE(readStoreAt(file), bytesBefore);
        QVERIFY(QFileInfo(fifo).exists() && !QFileInfo(fifo).isFile());
    }

    // A store kept as a link into another folder: the save writes the file
    // it names, keeps the link, and keeps the other groups of that file.
    void linkToARegularFile()
    {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString target = dir.path() + QStringLiteral("/dotfiles/runbell.conf");
        QVERIFY(QDir().mkpath(QFileInfo(target).path()));
        QFile file(target);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("[Other]\nkept=yes\n\n" + ValidStore);
        file.close();
        QDir().mkpath(QFileInfo(storePath()).path());
        QVERIFY(QFile::link(target, storePath()));

        QCOMPARE(loadIntoSchedule(), qint16(0));
        QCOMPARE(LaunchSchedule.kidopt, QStringLiteral("-x 1"));
        LaunchSchedule = scheduleFor(QStringLiteral("link"), 3);
        QVERIFY(SaveStartUp(LaunchSchedule));
        QVERIFY(QFileInfo(storePath()).isSymLink());
        QCOMPARE(QFileInfo(storePath()).symLinkTarget(), target);
        QSettings written(target, QSettings::IniFormat);
        QCOMPARE(written.value(QStringLiteral("Other/kept")).toString(), QStringLiteral("yes"));
        QCOMPARE(written.value(QStringLiteral("StartUp/kidopt")).toString(), LaunchSchedule.kidopt);
        QFile::remove(storePath());
    }

    // A write that fails half-way (here at a file-size limit, as on a disk
    // that fills up) leaves the old file byte for byte and is reported. With
    // the limit between the old store's size and the new one's, every file
    // the save writes is cut at the limit with no error from the toolkit:
    // only reading back what was written tells.
    void writeFailsPartWay_data()
    {
        QTest::addColumn<QString>("limit");
        QTest::addColumn<int>("optionLength");
        QTest::newRow("size limit below the store") << "below" << 0;
        QTest::newRow("size limit between the old store and the new") << "between" << 4000;
        QTest::newRow("no limit") << "none" << 0;
        QTest::newRow("no limit, a long option text") << "none" << 4000;
    }

    void writeFailsPartWay()
    {
        QFETCH(QString, limit);
        QFETCH(int, optionLength);
        LaunchSchedule = scheduleFor(QStringLiteral("old"), 1);
        QVERIFY(SaveStartUp(LaunchSchedule));
        const QByteArray before = readStoreAt(storePath());
        // The limit lets the lock file be written whole, not the store.
        QTemporaryDir probeDir;
        QLockFile probe(probeDir.filePath(QStringLiteral("probe.lock")));
        QVERIFY(probe.tryLock());
        const qint64 lockSize = QFileInfo(probeDir.filePath(QStringLiteral("probe.lock"))).size();
        qint64 bytes = 0;
        if (limit == QLatin1String("below")) {
            bytes = lockSize + 16;
            QVERIFY(bytes < before.size());
        } else if (limit == QLatin1String("between")) {
            bytes = before.size() + 100;
            QVERIFY(bytes < optionLength);
        }

        int exitCode = -1;
        const std::optional<QByteArray> out =
            runChild({QStringLiteral("save-limited"), QString::number(bytes), QString::number(optionLength)},
                     testenv::configHome(), false, &exitCode);
        QVERIFY(out);
        QCOMPARE(exitCode, 0);
        const bool limited = bytes > 0;
        QCOMPARE(parseLines(*out).value(QStringLiteral("saved")),
                 limited ? QStringLiteral("0") : QStringLiteral("1"));
        if (limited) {
            QCOMPARE(readStoreAt(storePath()), before);
        } else {
            QVERIFY(readStoreAt(storePath()) != before);
            QCOMPARE(loadIntoSchedule(), qint16(0));
            QCOMPARE(LaunchSchedule.kidopt.size(), qMax(qsizetype(optionLength), qsizetype(8)));
        }
        const QStringList left =
            QDir(QFileInfo(storePath()).path()).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot);
        QCOMPARE(left, QStringList{QStringLiteral("RUNBELL.conf")});
    }

    // QSettings' own write of the edited copy fails: here it finds no
    // descriptor left for its new file, while the lock it takes first, and
    // every open before and after, still get one. The untouched copy then
    // still holds the old bytes; a save that took them for the edit would
    // write the old schedule back and report it as saved.
    void settingsWriteFailureIsRefused()
    {
        writeStore(ValidStore);
        rlimit saved{};
        QVERIFY(getrlimit(RLIMIT_NOFILE, &saved) == 0);
        bool limited = false;
        const bool written = RewriteStore([&](QSettings &store) {
            store.setValue(QStringLiteral("StartUp/kidopt"), QStringLiteral("-y 2"));
            // Descriptors are numbered lowest free first: with the limit just
            // above the lowest free number, one is left and each open takes it.
            const int lowestFree = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
            if (lowestFree < 0)
                return StoreEdit::Changed;
            ::close(lowestFree);
            rlimit one = saved;
            one.rlim_cur = rlim_t(lowestFree) + 1;
            limited = setrlimit(RLIMIT_NOFILE, &one) == 0;
            return StoreEdit::Changed;
        });
        QVERIFY(setrlimit(RLIMIT_NOFILE, &saved) == 0);
        QVERIFY(limited);
        QVERIFY2(!written, "a failed write of the edited copy was told as saved");
        QCOMPARE(readStoreAt(storePath()), ValidStore);
        // The same save with descriptors to spare: the limit was the only fault.
        QVERIFY(RewriteStore([](QSettings &store) {
            store.setValue(QStringLiteral("StartUp/kidopt"), QStringLiteral("-y 2"));
            return StoreEdit::Changed;
        }));
        QVERIFY(readStoreAt(storePath()).contains("kidopt=-y 2"));
    }

    // A disk that fills up during the save: the new file cannot be written
    // whole, and the old one stays as it was, reported as not saved. The
    // disk is a 16 KiB memory file system mounted in a namespace of the
    // child's own (no root needed where user namespaces are allowed).
    void diskFullKeepsTheOldStore()
    {
        QTemporaryDir disk;
        QVERIFY(disk.isValid());
        const std::optional<QStringList> namespaced =
            memoryDiskPrefix(disk.path(), QStringLiteral("size=16k"));
        if (!namespaced)
            QSKIP("no memory file system can be mounted in a user namespace here (unshare)");
        int exitCode = -1;
        const std::optional<QByteArray> out =
            runChild({QStringLiteral("save-on-full-disk")}, disk.filePath(QStringLiteral("config")),
                     *namespaced, &exitCode);
        QVERIFY(out);
        QCOMPARE(exitCode, 0);
        const QMap<QString, QString> result = parseLines(*out);
        QCOMPARE(result.value(QStringLiteral("saved")), QStringLiteral("0"));
        QCOMPARE(result.value(QStringLiteral("kept")), QStringLiteral("1"));
        QCOMPARE(result.value(QStringLiteral("files")), QStringLiteral("RUNBELL.conf"));
    }

    // A full runtime folder does not stop a save: the save needs nothing but
    // the store's own folder.
    void fullRuntimeFolderDoesNotStopSaves()
    {
        QTemporaryDir runtime;
        QVERIFY(runtime.isValid());
        const std::optional<QStringList> namespaced =
            memoryDiskPrefix(runtime.path(), QStringLiteral("size=16k,mode=0700"));
        if (!namespaced)
            QSKIP("no memory file system can be mounted in a user namespace here (unshare)");
        writeStore(ValidStore);
        int exitCode = -1;
        const std::optional<QByteArray> out =
            runChild({QStringLiteral("save-with-full-runtime"), runtime.path()}, testenv::configHome(),
                     *namespaced, &exitCode);
        QVERIFY(out);
        QCOMPARE(exitCode, 0);
        QCOMPARE(parseLines(*out).value(QStringLiteral("saved")), QStringLiteral("1"));
        touchUnique(storePath());
        QCOMPARE(loadIntoSchedule(), qint16(0));
        QCOMPARE(LaunchSchedule.kidopt, scheduleFor(QStringLiteral("new"), 2).kidopt);
    }

    // Neither an absolute XDG_CONFIG_HOME nor an absolute HOME: the program
    // starts with today's schedule, "タイマー起動" tells that it could not
    // be saved, and nothing is written anywhere. As root the copy runs as
    // nobody, so that even a faulty one could not write under "/".
    void noFolderForTheStore()
    {
        const bool root = geteuid() == 0;
        if (root && !canRunAsNobody())
            QSKIP("running as root, and no process can be run as the user nobody (setpriv)");
        QTemporaryDir working;
        QVERIFY(working.isValid());
        QFile::setPermissions(working.path(),
                              QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadOther
                                  | QFile::ExeOther);
        childUnset = {QStringLiteral("HOME")};
        childWorkingFolder = working.path();
        int exitCode = -1;
        const std::optional<QByteArray> out =
            runChild({QStringLiteral("start")}, QStringLiteral("config"), root, &exitCode);
        QVERIFY2(out, "the program did not finish");
        QCOMPARE(exitCode, 0);
        const QMap<QString, QString> shown = parseLines(*out);
        QCOMPARE(shown.value(QStringLiteral("schedule")), QStringLiteral("valid"));
        QCOMPARE(shown.value(QStringLiteral("start-messages")), NotSaved);
        QCOMPARE(shown.value(QStringLiteral("countdown")), QStringLiteral("1"));
        QCOMPARE(shown.value(QStringLiteral("clear-messages")), ClearQuestion);
        QCOMPARE(QDir(working.path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries | QDir::Hidden),
                 QStringList());
    }

    // As root, a store of another user, or a link to another user's file,
    // is read but never written: root's save would make it a file of root's
    // that its owner may no longer read. It keeps its bytes, owner and mode.
    void anotherUsersStoreIsNotWritten_data()
    {
        QTest::addColumn<bool>("throughLink");
        QTest::newRow("link to another user's file") << true;
        QTest::newRow("another user's file") << false;
    }

    void anotherUsersStoreIsNotWritten()
    {
        QFETCH(bool, throughLink);
        if (geteuid() != 0)
            QSKIP("only root can give a file to another user");
        const passwd *nobody = getpwnam("nobody");
        QVERIFY(nobody);
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString target =
            throughLink ? dir.filePath(QStringLiteral("dotfiles/runbell.conf")) : storePath();
        QVERIFY(QDir().mkpath(QFileInfo(target).path()));
        QVERIFY(QDir().mkpath(QFileInfo(storePath()).path()));
        {
            QFile file(target);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(ValidStore);
        }
        const QByteArray name = QFile::encodeName(target);
        QCOMPARE(chown(name.constData(), nobody->pw_uid, nobody->pw_gid), 0);
        QCOMPARE(chmod(name.constData(), 0600), 0);
        if (throughLink)
            QVERIFY(QFile::link(target, storePath()));

        QCOMPARE(loadIntoSchedule(), qint16(0));
        QCOMPARE(LaunchSchedule.kidopt, QStringLiteral("-x 1"));
        QVERIFY(!SaveStartUp(scheduleFor(QStringLiteral("root"), 1)));
        QVERIFY(!ClearStartUp());
        struct stat after {
        };
        QCOMPARE(stat(name.constData(), &after), 0);
        QCOMPARE(after.st_uid, nobody->pw_uid);
        QCOMPARE(after.st_mode & 07777, mode_t(0600));
        QCOMPARE(readStoreAt(target), ValidStore);
        QCOMPARE(QFileInfo(storePath()).isSymLink(), throughLink);
    }

    // What a copy killed during a save leaves behind: its lock file, empty
    // when the kill came before the process id was written into it.
    void leftLockDoesNotStallTheSave_data()
    {
        QTest::addColumn<QByteArray>("lock");
        QTest::addColumn<int>("age");
        QTest::newRow("empty lock, 5 s old") << QByteArray() << 5;
        QTest::newRow("empty lock, just made") << QByteArray() << 0;
        // A real lock of this program and machine, with the id of a process
        // that has ended.
        QTemporaryDir probeDir;
        QVERIFY(probeDir.isValid());
        const QString path = probeDir.filePath(QStringLiteral("probe.lock"));
        QLockFile probe(path);
        QVERIFY(probe.tryLock());
        QFile real(path);
        QVERIFY(real.open(QIODevice::ReadOnly));
        QByteArray info = real.readAll();
        probe.unlock();
        QProcess ended;
        ended.start(QStringLiteral("true"));
        QVERIFY(ended.waitForFinished());
        info.replace(0, info.indexOf('\n'),
                     QByteArray::number(ended.processId() ? ended.processId() : 999999));
        QTest::newRow("lock of a process that has ended") << info << 5;
    }

    void leftLockDoesNotStallTheSave()
    {
        QFETCH(QByteArray, lock);
        QFETCH(int, age);
        writeStore(ValidStore);
        QFile file(storePath() + QStringLiteral(".lock"));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(lock);
        file.setFileTime(QDateTime::currentDateTime().addSecs(-age), QFileDevice::FileModificationTime);
        file.close();

        // The lock is taken over within the save's bounded wait, so the
        // save goes through.
        LaunchSchedule = scheduleFor(QStringLiteral("after"), 1);
        QVERIFY(SaveStartUp(LaunchSchedule));
        touchUnique(storePath());
        QCOMPARE(loadIntoSchedule(), qint16(0));
        QVERIFY(whyNotWhole(LaunchSchedule).isEmpty());
    }

    // SIGKILL at random moments of a run of saves: the file always holds one
    // whole schedule that loads as valid.
    void killedWhileSaving()
    {
        LaunchSchedule = scheduleFor(QStringLiteral("base"), 0);
        QVERIFY(SaveStartUp(LaunchSchedule));
        QRandomGenerator rng(7);
        const int rounds = 40;
        int childWon = 0;
        for (int round = 0; round < rounds; ++round) {
            QProcess child;
            child.start(QCoreApplication::applicationFilePath(),
                        {QStringLiteral("--child"), QStringLiteral("save-loop"),
                         QStringLiteral("k%1").arg(round), QStringLiteral("0"), QStringLiteral("0")});
            QVERIFY(child.waitForStarted(5000));
            QVERIFY(child.waitForReadyRead(10000));
            QThread::usleep(rng.bounded(30000));
            child.kill();  // SIGKILL
            QVERIFY(child.waitForFinished(5000));
            QCOMPARE(child.exitStatus(), QProcess::CrashExit);

            QString family;
            const QString why = whyNotWholeFile(&family);
            QVERIFY2(why.isEmpty(), qPrintable(QStringLiteral("round %1: %2").arg(round).arg(why)));
            if (family == QStringLiteral("k%1").arg(round))
                ++childWon;
            touchUnique(storePath());
            LaunchSchedule = LaunchScheduleRecord{};
            QCOMPARE(loadIntoSchedule(), qint16(0));
            QVERIFY2(whyNotWhole(LaunchSchedule).isEmpty(), qPrintable(whyNotWhole(LaunchSchedule)));
        }
        const QStringList leftovers =
            QDir(QFileInfo(storePath()).path()).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot);
        qInfo("%d kills, %d after the killed copy had saved; files in the folder: %s", rounds, childWon,
              qPrintable(leftovers.join(QStringLiteral(", "))));
        QVERIFY(childWon > rounds / 2);
    }

    // Two copies save at the same time while a third reads: every read finds
    // one whole schedule of one of them.
    void twoProcessesSaving()
    {
        LaunchSchedule = scheduleFor(QStringLiteral("base"), 0);
        QVERIFY(SaveStartUp(LaunchSchedule));
        QProcess a, b;
        for (QProcess *p : {&a, &b}) {
            p->start(QCoreApplication::applicationFilePath(),
                     {QStringLiteral("--child"), QStringLiteral("save-loop"),
                      p == &a ? QStringLiteral("A") : QStringLiteral("B"), QStringLiteral("2000"),
                      // A breath between saves, as between two clicks: a copy
                      // saving without a pause would keep the lock to itself.
                      QStringLiteral("2")});
            QVERIFY(p->waitForStarted(5000));
        }
        QSet<QString> seen;
        int reads = 0;
        while (a.state() != QProcess::NotRunning || b.state() != QProcess::NotRunning) {
            QString family;
            const QString why = whyNotWholeFile(&family);
            QVERIFY2(why.isEmpty(), qPrintable(QStringLiteral("read %1: %2").arg(reads).arg(why)));
            seen.insert(family);
            ++reads;
            QThread::usleep(500);
            QCoreApplication::processEvents();
        }
        for (QProcess *p : {&a, &b}) {
            QVERIFY(p->state() == QProcess::NotRunning || p->waitForFinished(5000));
            QCOMPARE(p->exitStatus(), QProcess::NormalExit);
            QCOMPARE(p->exitCode(), 0);
        }
        const QString saves =
            QString::fromUtf8(a.readAllStandardOutput() + b.readAllStandardOutput()).simplified();
        qInfo("%d reads while two copies saved (%s); schedules seen: %s", reads, qPrintable(saves),
              qPrintable(QStringList(seen.values()).join(QLatin1Char(' '))));
        QVERIFY(seen.contains(QStringLiteral("A")) && seen.contains(QStringLiteral("B")));
        touchUnique(storePath());
        QCOMPARE(loadIntoSchedule(), qint16(0));
        QVERIFY2(whyNotWhole(LaunchSchedule).isEmpty(), qPrintable(whyNotWhole(LaunchSchedule)));
    }

private:
    static QByteArray readStoreAt(const QString &path)
    {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
};

int main(int argc, char **argv)
{
    if (argc >= 3 && qstrcmp(argv[1], "--child") == 0)
        return childMain(argc, argv);
    testenv::prepare();
    QApplication app(argc, argv);
    TestStoreFaults tc;
    return QTest::qExec(&tc, argc, argv);
}

#include "tst_storefaults.moc"
