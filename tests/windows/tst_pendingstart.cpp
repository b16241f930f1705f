// SPDX-License-Identifier: MIT
// A countdown remembered from "タイマー起動" to its end, and what the next
// start of RUNBELL does with a record left pending: the countdown back
// without the splash when started from the login entry, a missed launch
// asked about, whichever way RUNBELL starts, and started only on OK. On a
// test clock with a recording shell; the records are real files in the
// private state folder.

#include "rnblmain_fixture.h"

#include "schedule/clock.h"
#include "store/pendinglaunch.h"
#include "support/fakeshell.h"
#include "support/schedules.h"
#include "windows/rnblbox.h"
#include "windows/rnblmain.h"
#include "windows/rnbltitle.h"

#include <QDir>
#include <QLabel>

using namespace mainfixture;

namespace {

QStringList recordsOnDisk()
{
    return QDir(PendingFolder()).entryList({QStringLiteral("pending-*.json")}, QDir::Files);
}

bool entryExists()
{
    return QFileInfo::exists(AutostartEntry());
}

QWidget *visibleWindow(const QString &name)
{
    for (QWidget *w : QApplication::topLevelWidgets())
        if (w->objectName() == name && w->isVisible())
            return w;
    return nullptr;
}

// A record as a copy killed while counting down leaves it.
void leaveOrphan(const LaunchScheduleRecord &schedule)
{
    std::optional<PendingRecord> record =
        RecordPendingLaunch(PendingLaunch{schedule, at(2027, 1, 4, 22, 0, 0)});
    QVERIFY(record);
    record->release();
}

}  // namespace

class TestPendingStart : public QObject
{
    Q_OBJECT

    LaunchScheduleRecord LaunchSchedule;
    QDateTime clock;
    ManualClock manualClock{&clock};
    FakeLaunchShell shell;
    // What is posted to the desktop's notifications.
    struct RecordingNotifier : DesktopNotifier {
        QStringList posted;
        void post(const QString &message) override { posted << message; }
    } notifier;
    const Services services{manualClock, shell, notifier};
    QStringList launches;
    int othersStarted = 0;

    // Every tick up to `to`, each at its mark.
    void runClockTo(const QDateTime &to)
    {
        for (QDateTime next = manualClock.nextDueTick(); next.isValid() && next <= to;
             next = manualClock.nextDueTick()) {
            clock = next;
            manualClock.deliverDueTicks();
        }
        clock = to;
        manualClock.deliverDueTicks();
    }

    bool start(bool resumed)
    {
        return StartProgram(LaunchSchedule, services, resumed, [this] { ++othersStarted; });
    }

    // The countdown as the user starts it: the stored schedule, "タイマー起動".
    RNBLBOX *startCountdown()
    {
        writeStore({QStringLiteral("2027/01/05"), QStringLiteral("7:30:00"), QStringLiteral("-v"),
                    QStringLiteral("0"), QStringLiteral("/opt/tools/backup.sh")});
        auto *main = qobject_cast<RNBLMAIN *>(ShowMainWindow(LaunchSchedule, services));
        main->Command1_Click();
        return qobject_cast<RNBLBOX *>(visibleWindow(QStringLiteral("RNBLBOX")));
    }

private slots:
    void initTestCase()
    {
        setUpOnce();
        shell.onStart = [this](const QString &file, const QString &options, WindowHandle) {
            launches << file + QLatin1Char(' ') + options;
        };
    }
    void init()
    {
        launches.clear();
        notifier.posted.clear();
        othersStarted = 0;
        shell.answer = LaunchResult{true, QString()};
        clock = at(2027, 1, 5, 7, 29, 50);
        testenv::forgetLaunchClaims();
    }
    void cleanup()
    {
        closeAllWindows();
        for (PendingRecord &left : TakeOrphanedLaunches())
            ForgetPendingLaunch(left);
        QVERIFY(recordsOnDisk().isEmpty());
        QVERIFY(!entryExists());
    }

    // Recorded, with the login entry, before the countdown shows; gone at
    // each of its ends.
    void recordedUntilTheCountdownEnds_data()
    {
        QTest::addColumn<QString>("end");
        QTest::newRow("launch") << QStringLiteral("launch");
        QTest::newRow("cancel") << QStringLiteral("cancel");
        QTest::newRow("close") << QStringLiteral("close");
        QTest::newRow("told failure") << QStringLiteral("failure");
    }
    void recordedUntilTheCountdownEnds()
    {
        QFETCH(QString, end);
        QPointer<RNBLBOX> box = startCountdown();
        QVERIFY(box);
        QCOMPARE(recordsOnDisk().size(), 1);
        QVERIFY(entryExists());
        QVERIFY(TakeOrphanedLaunches().empty());  // held by this countdown

        MessageAnswerer answerer({QMessageBox::Ok});
        if (end == QLatin1String("cancel")) {
            box->Command1_Click();
        } else if (end == QLatin1String("close")) {
            box->close();
        } else {
            if (end == QLatin1String("failure"))
                shell.answer = LaunchResult{
                    false, QStringLiteral("「backup.sh」を開けません。\nファイルが見つかりません。")};
            runClockTo(at(2027, 1, 5, 7, 30, 0));
            QCOMPARE(launches, QStringList{QStringLiteral("/opt/tools/backup.sh -v")});
            // Gone at the launch itself, not only once the window has closed.
            if (end == QLatin1String("launch"))
                QVERIFY(recordsOnDisk().isEmpty());
        }
        QTRY_VERIFY(box.isNull() || !box->isVisible());
        QCOMPARE(answerer.seen.size(), end == QLatin1String("failure") ? 1 : 0);
        QVERIFY(recordsOnDisk().isEmpty());
        QVERIFY(!entryExists());
    }

    // A record that cannot be written is said once, as a failed save is,
    // and the countdown runs all the same.
    void notRecordedSaidOnceCountdownRuns()
    {
        QDir().mkpath(QFileInfo(PendingFolder()).path());
        QDir(PendingFolder()).removeRecursively();
        QVERIFY(testenv::writeFile(PendingFolder(), "in the folder's place"));
        MessageAnswerer answerer({QMessageBox::Ok});
        QPointer<RNBLBOX> box = startCountdown();
        QVERIFY(QFile::remove(PendingFolder()));
        QVERIFY(box);
        QCOMPARE(answerer.texts(),
                 QStringList{QStringLiteral("起動ﾃﾞｰﾀを保存できませんでした。\n"
                                            "次回の起動時には、この設定は残りません。")});
        QVERIFY(!entryExists());
        runClockTo(at(2027, 1, 5, 7, 30, 0));
        QCOMPARE(launches.size(), 1);
    }

    // Started from the login entry: straight to the countdown, no splash,
    // nothing else started; the countdown launches on its second.
    void resumedCountdownComesBack()
    {
        leaveOrphan(
            ScheduleAt(QDate(2027, 1, 5), QTime(7, 30), QStringLiteral("/opt/tools/backup.sh"), "-v"));
        QVERIFY(start(true));
        QPointer<QWidget> box = visibleWindow(QStringLiteral("RNBLBOX"));
        QVERIFY(box);
        QVERIFY(!visibleWindow(QStringLiteral("RNBLTITLE")));
        QVERIFY(!visibleWindow(QStringLiteral("RNBLMAIN")));
        QCOMPARE(othersStarted, 0);
        QVERIFY(TakeOrphanedLaunches().empty());  // this copy's now
        runClockTo(at(2027, 1, 5, 7, 29, 59).addMSecs(900));
        QVERIFY(launches.isEmpty());
        runClockTo(at(2027, 1, 5, 7, 30, 0));
        QCOMPARE(launches, QStringList{QStringLiteral("/opt/tools/backup.sh -v")});
        QTRY_VERIFY(box.isNull() || !box->isVisible());
        QVERIFY(recordsOnDisk().isEmpty());
    }

    // A plain start leaves a countdown still ahead to another copy (started
    // to resume it) and shows the splash.
    void plainStartHandsCountdownOn()
    {
        leaveOrphan(ScheduleAt(QDate(2027, 1, 5), QTime(7, 30), QStringLiteral("/bin/true")));
        QVERIFY(start(false));
        // The splash refuses a close: it goes with the test.
        const std::unique_ptr<QWidget> splash(visibleWindow(QStringLiteral("RNBLTITLE")));
        QVERIFY(splash);
        QVERIFY(!visibleWindow(QStringLiteral("RNBLBOX")));
        QCOMPARE(othersStarted, 1);
        QCOMPARE(TakeOrphanedLaunches().size(), size_t(1));  // left for that copy
    }

    // Two pending: this copy takes the earliest, another copy the rest.
    void oneRecordPerCopy()
    {
        leaveOrphan(ScheduleAt(QDate(2027, 1, 5), QTime(9, 0), QStringLiteral("/bin/later")));
        leaveOrphan(ScheduleAt(QDate(2027, 1, 5), QTime(8, 0), QStringLiteral("/bin/earlier")));
        QVERIFY(start(true));
        QCOMPARE(othersStarted, 1);
        auto *box = qobject_cast<RNBLBOX *>(visibleWindow(QStringLiteral("RNBLBOX")));
        QVERIFY(box);
        QCOMPARE(box->findChild<QLabel *>(QStringLiteral("Label4_1"))->text(), QStringLiteral("08:00:00"));
        std::vector<PendingRecord> left = TakeOrphanedLaunches();
        QCOMPARE(left.size(), size_t(1));
        QCOMPARE(left[0].launch().schedule.kidFILE, QStringLiteral("/bin/later"));
    }

    void resumedWithNothingPendingShowsNothing()
    {
        QVERIFY(!start(true));
        QCOMPARE(othersStarted, 0);
        QVERIFY(!visibleWindow(QStringLiteral("RNBLTITLE")));
    }

    // A moment passed while RUNBELL was not running: asked about, whichever
    // way RUNBELL starts, naming the launch and how late it is; nothing
    // starts while the question waits, however long. OK starts it at once,
    // Cancel opens the main window; the record goes either way.
    void missedLaunchAsked_data()
    {
        QTest::addColumn<bool>("resumed");
        QTest::addColumn<bool>("ok");
        QTest::newRow("login, OK") << true << true;
        QTest::newRow("login, Cancel") << true << false;
        QTest::newRow("plain start, OK") << false << true;
        QTest::newRow("plain start, Cancel") << false << false;
    }
    void missedLaunchAsked()
    {
        QFETCH(bool, resumed);
        QFETCH(bool, ok);
        leaveOrphan(ScheduleAt(QDate(2027, 1, 5), QTime(3, 0), QStringLiteral("/opt/tools/backup.sh"), "-v"));
        clock = at(2027, 1, 5, 5, 15, 20);
        QStringList texts;
        QStringList launchedWhileAsked;
        QTimer answerer;
        answerer.setInterval(10);
        connect(&answerer, &QTimer::timeout, this, [&] {
            auto *question = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
            if (!question)
                return;
            answerer.stop();
            texts << question->text();
            QCOMPARE(question->windowTitle(), QStringLiteral("RUNBELL"));
            QCOMPARE(question->icon(), QMessageBox::Question);
            clock = clock.addSecs(120);
            manualClock.deliverEveryTick();
            launchedWhileAsked = launches;
            QTimer::singleShot(0, question, [question, ok] {
                question->button(ok ? QMessageBox::Ok : QMessageBox::Cancel)->click();
            });
        });
        answerer.start();
        QVERIFY(start(resumed));
        QCOMPARE(texts,
                 QStringList{QStringLiteral("RUNBELLが動いていない間に、起動時間を過ぎました。\n"
                                            "起動日時: 2027/01/05(火) 03:00（2時間15分遅れ）\n"
                                            "起動ファイル: /opt/tools/backup.sh\n"
                                            "起動オプション: -v\n"
                                            "今すぐ起動しますか？")});
        QVERIFY(launchedWhileAsked.isEmpty());
        QCOMPARE(notifier.posted, texts);  // also for a user away from the screen
        QVERIFY(!visibleWindow(QStringLiteral("RNBLTITLE")));
        if (ok) {
            QPointer<QWidget> box = visibleWindow(QStringLiteral("RNBLBOX"));
            QVERIFY(box);
            QCOMPARE(launches, QStringList{QStringLiteral("/opt/tools/backup.sh -v")});  // at once
            runClockTo(clock.addSecs(2));
            QCOMPARE(launches.size(), 1);  // once
            QTRY_VERIFY(box.isNull() || !box->isVisible());
        } else {
            QVERIFY(visibleWindow(QStringLiteral("RNBLMAIN")));
            runClockTo(clock.addSecs(2));
            QVERIFY(launches.isEmpty());
        }
        QVERIFY(recordsOnDisk().isEmpty());
        QVERIFY(!entryExists());
    }
};

RUNBELL_TEST_MAIN(TestPendingStart)
#include "tst_pendingstart.moc"
