// SPDX-License-Identifier: MIT
// The countdown holds off the machine's automatic suspend from its opening to
// its end, and at the launch gives it back only once the file has started.
// A fake inhibitor writes into the same log as the recording shell.

#include "testmain.h"

#include "forms/application.h"
#include "schedule/clock.h"
#include "schedule/host/suspendinhibitor.h"
#include "schedule/launch.h"
#include "schedule/shell.h"
#include "support/fakeshell.h"
#include "support/manualclock.h"
#include "support/runclock.h"
#include "support/schedules.h"
#include "windows/rnblbox.h"

#include <QMessageBox>
#include <QPointer>
#include <QPushButton>

namespace {

class FakeInhibitor final : public SuspendInhibitor
{
public:
    explicit FakeInhibitor(QStringList &log) : log(log) { }
    void hold(const QString &reason) override { log << QStringLiteral("hold ") + reason; }
    void release() override
    {
        if (!log.isEmpty() && log.last() != QLatin1String("release"))
            log << QStringLiteral("release");  // repeated releases are one
    }

private:
    QStringList &log;
};

}  // namespace

class TestRnblboxInhibitor : public QObject
{
    Q_OBJECT

    LaunchScheduleRecord LaunchSchedule;
    QDateTime clock;
    ManualClock manualClock{&clock};
    FakeLaunchShell shell;
    QStringList log;
    FakeInhibitor inhibitor{log};
    const Services services{manualClock, shell, NoNotifications(), NoWake(), inhibitor};
    QStringList logWhenTheBoxShowed;
    QPointer<RNBLBOX> box;

    void open()
    {
        box = qobject_cast<RNBLBOX *>(ShowCountdownWindow(LaunchSchedule, services));
        QVERIFY(QTest::qWaitForWindowExposed(box));
    }
    void runClockTo(const QDateTime &to) { RunClockTo(manualClock, clock, to); }

private slots:
    void initTestCase()
    {
        forms::setUpApplication();
        shell.onStart = [this](const QString &file, const QString &, WindowHandle) {
            log << "launch " + file;
        };
    }

    void init()
    {
        testenv::forgetLaunchClaims();
        log.clear();
        logWhenTheBoxShowed.clear();
        shell.answer = LaunchResult{true, QString()};
        clock = QDateTime(QDate(2024, 3, 15), QTime(7, 29, 50));
        LaunchSchedule = ScheduleAt(QDate(2024, 3, 15), QTime(7, 30), QStringLiteral("/srv/jobs/backup.sh"));
    }

    void cleanup()
    {
        for (QWidget *w : QApplication::topLevelWidgets())
            w->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        delete box;
    }

    // Each way the countdown ends gives the hold back; the launch only after
    // the file was handed over. The reason names the launch as the user set it.
    void heldFromOpeningToEnd_data()
    {
        QTest::addColumn<QString>("end");
        QTest::addColumn<QStringList>("expected");
        const QString hold = QStringLiteral("hold 起動を待っています（今日 07:30 backup.sh）");
        QTest::newRow("launch") << "launch" << QStringList{hold, "launch /srv/jobs/backup.sh", "release"};
        QTest::newRow("cancel") << "cancel" << QStringList{hold, "release"};
        QTest::newRow("title-bar close") << "close" << QStringList{hold, "release"};
        // The message box of the due tick (no file, a launch that failed)
        // may wait for hours: the hold goes before it.
        QTest::newRow("due without a file")
            << "nofile" << QStringList{QStringLiteral("hold 起動を待っています（今日 07:30）"), "release"};
        QTest::newRow("launch that fails")
            << "failure" << QStringList{hold, "launch /srv/jobs/backup.sh", "release"};
    }
    void heldFromOpeningToEnd()
    {
        QFETCH(QString, end);
        QFETCH(QStringList, expected);
        if (end == QLatin1String("nofile"))
            LaunchSchedule.kidFILE.clear();
        if (end == QLatin1String("failure"))
            shell.answer = LaunchResult{
                false, QStringLiteral("「backup.sh」を開けません。\nファイルが見つかりません。")};
        open();
        QCOMPARE(log, QStringList{expected.first()});
        runClockTo(QDateTime(QDate(2024, 3, 15), QTime(7, 29, 58)));
        QCOMPARE(log.size(), 1);  // held all the while it waits
        if (end == QLatin1String("cancel"))
            box->findChild<QPushButton *>(QStringLiteral("Command1"))->click();
        else if (end == QLatin1String("close"))
            box->close();
        else if (end == QLatin1String("launch"))
            runClockTo(QDateTime(QDate(2024, 3, 15), QTime(7, 30, 1)));
        else {
            // The message box of the due tick: its answer ends the countdown.
            QTimer answerer;
            connect(&answerer, &QTimer::timeout, this, [&] {
                if (auto *message = qobject_cast<QMessageBox *>(QApplication::activeModalWidget())) {
                    logWhenTheBoxShowed = log;
                    message->button(QMessageBox::Ok)->click();
                }
            });
            answerer.start(10);
            runClockTo(QDateTime(QDate(2024, 3, 15), QTime(7, 30, 1)));
            QTRY_VERIFY(!logWhenTheBoxShowed.isEmpty());
            QCOMPARE(logWhenTheBoxShowed, expected);  // given back before the box
        }
        QTRY_VERIFY(box.isNull() || !box->isVisible());
        QCOMPARE(log, expected);
    }

    void reasonNamesTheDay()
    {
        LaunchSchedule.kiddate = DateOf(QDate(2024, 3, 16));
        LaunchSchedule.kidtime = TimeOfDay(6, 5, 0);
        open();
        QCOMPARE(log, QStringList{QStringLiteral("hold 起動を待っています（明日 06:05 backup.sh）")});
    }
};

RUNBELL_TEST_MAIN(TestRnblboxInhibitor)
#include "tst_rnblbox_inhibitor.moc"
