// SPDX-License-Identifier: MIT
// The countdown with the desktop's notifications and the machine's wake as
// the program hands them, against stand-ins on a private session bus: a
// failure the countdown tells is posted too, and the wake asked for a
// minute before the launch is given up at every end. The kernel's alarm
// timer where this process may wake the machine (root); elsewhere, and with
// the capability taken away, Plasma's power daemon.

#include "testmain.h"

#include "forms/application.h"
#include "schedule/host/desktopnotifier.h"
#include "schedule/host/wakealarm.h"
#include "schedule/launch.h"
#include "support/dbusmocks.h"
#include "support/fakeshell.h"
#include "support/manualclock.h"
#include "support/runclock.h"
#include "support/schedules.h"
#include "support/wakealarms.h"
#include "windows/rnblbox.h"

#include <QMessageBox>
#include <QPointer>
#include <QPushButton>

namespace {

const QString Failure = QStringLiteral("「backup.sh」を開けません。\nファイルが見つかりません。");
const QString NoFile = QStringLiteral("起動ファイルが設定されていません");

}  // namespace

class TestRnblboxDesktop : public QObject
{
    Q_OBJECT

    PrivateBus bus;
    LaunchScheduleRecord LaunchSchedule;
    QDateTime clock;
    ManualClock manualClock{&clock};
    FakeLaunchShell shell;
    std::unique_ptr<DesktopNotifier> notifier;
    std::unique_ptr<WakeAlarm> wake;
    QPointer<RNBLBOX> box;
    QDateTime launchMoment;
    QStringList messagesSeen;
    QTimer answerer;

    void open()
    {
        const Services services{manualClock, shell, *notifier, *wake};
        box = qobject_cast<RNBLBOX *>(ShowCountdownWindow(LaunchSchedule, services));
        QVERIFY(QTest::qWaitForWindowExposed(box));
    }
    void runClockTo(const QDateTime &to) { RunClockTo(manualClock, clock, to); }
    // The seconds from the real present to the wake the countdown asks for.
    qint64 secondsToWake() const { return QDateTime::currentDateTime().secsTo(launchMoment.addSecs(-60)); }

private slots:
    void initTestCase()
    {
        QVERIFY2(bus.start(), "no dbus-daemon");
        forms::setUpApplication();
        // Every message box is answered as it comes, and its text kept.
        answerer.setInterval(20);
        connect(&answerer, &QTimer::timeout, this, [this] {
            if (auto *message = qobject_cast<QMessageBox *>(QApplication::activeModalWidget())) {
                messagesSeen << message->text();
                message->button(QMessageBox::Ok)->click();
            }
        });
        answerer.start();
    }

    void init()
    {
        testenv::forgetLaunchClaims();
        messagesSeen.clear();
        notifier = MakeDesktopNotifier();
        wake = MakeWakeAlarm();
        shell.answer = LaunchResult{true, QString()};
        // On the real clock: the wake is asked for a real moment ahead.
        const QDateTime now = QDateTime::currentDateTime();
        clock = now.addMSecs(-now.time().msec());
        launchMoment = clock.addSecs(600 - clock.time().second());
        LaunchSchedule =
            ScheduleAt(launchMoment.date(), launchMoment.time(), QStringLiteral("/srv/jobs/backup.sh"));
    }

    void cleanup()
    {
        for (QWidget *w : QApplication::topLevelWidgets())
            w->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        delete box;
        wake.reset();
        notifier.reset();
        if (geteuid() == 0)
            wakealarms::setMayWake(true);
    }

    // Each end of the countdown closes the kernel's alarm where it was
    // armed; a told failure, and the launch moment without a file, are
    // posted as the message box shows them, the box staying as it was.
    void eachEnd_data()
    {
        QTest::addColumn<QString>("end");
        QTest::addColumn<QString>("told");
        QTest::newRow("launch") << "launch" << QString();
        QTest::newRow("cancel") << "cancel" << QString();
        QTest::newRow("title-bar close") << "close" << QString();
        QTest::newRow("a failed launch") << "failure" << Failure;
        QTest::newRow("due without a file") << "nofile" << NoFile;
    }
    void eachEnd()
    {
        QFETCH(QString, end);
        QFETCH(QString, told);
        const bool kernel = geteuid() == 0 && wakealarms::setMayWake(true);
        std::unique_ptr<DBusMock> daemon = startNotificationDaemon();
        QVERIFY(daemon);
        if (end == QLatin1String("nofile"))
            LaunchSchedule.kidFILE.clear();
        if (end == QLatin1String("failure"))
            shell.answer = LaunchResult{false, Failure};
        open();
        const QList<qint64> armed = wakealarms::armed();
        if (kernel) {
            QCOMPARE(armed.size(), 1);
            QVERIFY2(qAbs(armed[0] - secondsToWake()) <= 1, qPrintable(QString::number(armed[0])));
        } else {
            QCOMPARE(armed, QList<qint64>{});
        }
        runClockTo(launchMoment.addSecs(-2));
        QCOMPARE(wakealarms::armed().size(), armed.size());  // held all the while it waits
        if (end == QLatin1String("cancel"))
            box->findChild<QPushButton *>(QStringLiteral("Command1"))->click();
        else if (end == QLatin1String("close"))
            box->close();
        else
            runClockTo(launchMoment.addSecs(1));
        QTRY_VERIFY(box.isNull() || !box->isVisible());
        QCOMPARE(wakealarms::armed(), QList<qint64>{});
        QCOMPARE(messagesSeen, told.isEmpty() ? QStringList() : QStringList{told});
        if (told.isEmpty()) {
            QTest::qWait(200);
            QCOMPARE(daemon->methods(), QStringList{});
        } else {
            QTRY_COMPARE(daemon->methods(), (QStringList{"GetCapabilities", "Notify"}));
            const QVariantList args = daemon->calls().value(1).args;
            QCOMPARE(args.value(3).toString() + (args.value(4).toString().isEmpty() ? "" : "\n")
                         + args.value(4).toString(),
                     told);
            const QVariantMap hints = qdbus_cast<QVariantMap>(args.value(6));
            QCOMPARE(hints.value(QStringLiteral("urgency")).value<uchar>(), uchar(2));
            QCOMPARE(hints.value(QStringLiteral("desktop-entry")).toString(), QStringLiteral("runbell"));
        }
    }

    // Where the kernel refuses (EPERM), Plasma's daemon is asked once, for
    // the second a minute before the launch, and given the wake up at
    // "ｷｬﾝｾﾙ".
    void plasmaWakeUntilCancel()
    {
        if (geteuid() == 0)
            QVERIFY(wakealarms::setMayWake(false));
        std::unique_ptr<DBusMock> plasma = startPlasmaPowerDaemon();
        QVERIFY(plasma);
        open();
        QTRY_COMPARE(plasma->methods(), QStringList{"scheduleWakeup"});
        QCOMPARE(plasma->calls().value(0).args.value(2).toLongLong(),
                 launchMoment.addSecs(-60).toSecsSinceEpoch());
        runClockTo(launchMoment.addSecs(-2));
        box->findChild<QPushButton *>(QStringLiteral("Command1"))->click();
        QTRY_COMPARE(plasma->methods(), (QStringList{"scheduleWakeup", "clearWakeup"}));
        QCOMPARE(plasma->calls().value(1).args, QVariantList{42});
        QCOMPARE(wakealarms::armed(), QList<qint64>{});
    }

    // Neither a notification service nor a way to wake: the failure is told
    // by its message box alone, and the countdown ends as it always did.
    void noServices()
    {
        if (geteuid() == 0)
            QVERIFY(wakealarms::setMayWake(false));
        shell.answer = LaunchResult{false, Failure};
        QStringList launched;
        shell.onStart = [&](const QString &file, const QString &, WindowHandle) { launched << file; };
        open();
        QCOMPARE(wakealarms::armed(), QList<qint64>{});
        runClockTo(launchMoment.addSecs(1));
        QTRY_VERIFY(box.isNull() || !box->isVisible());
        QCOMPARE(launched, QStringList{"/srv/jobs/backup.sh"});
        QCOMPARE(messagesSeen, QStringList{Failure});
        shell.onStart = nullptr;
    }
};

RUNBELL_TEST_MAIN(TestRnblboxDesktop)
#include "tst_rnblbox_desktop_linux.moc"
