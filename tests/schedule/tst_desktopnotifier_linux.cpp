// SPDX-License-Identifier: MIT
// The desktop's notifications against dbusmock's notification daemon on a
// private session bus: what is posted, with which hints, and how a body is
// written for a server that reads markup and for one that does not.

#include "testmain.h"

#include "schedule/host/desktopnotifier.h"
#include "support/dbusmocks.h"

class TestDesktopNotifier : public QObject
{
    Q_OBJECT

    PrivateBus bus;

private slots:
    void initTestCase() { QVERIFY2(bus.start(), "no dbus-daemon"); }

    // The message box's first line is the heading, the rest the body; the
    // body is escaped only for a server that reads markup, so that both show
    // the file name as it is. Critical, so that it waits; the menu entry's
    // name and icon.
    void posted_data()
    {
        QTest::addColumn<QString>("capabilities");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("summary");
        QTest::addColumn<QString>("body");
        const QString failure = QStringLiteral("「backup.sh」を開けません。\nファイルが見つかりません。");
        QTest::newRow("a failed launch")
            << QString() << failure << QStringLiteral("「backup.sh」を開けません。")
            << QStringLiteral("ファイルが見つかりません。");
        QTest::newRow("one line") << QString() << QStringLiteral("起動ファイルが設定されていません")
                                  << QStringLiteral("起動ファイルが設定されていません") << QString();
        const QString marked = QStringLiteral("「a<b>&c.sh」\n「a<b>&c.sh」 07:30");
        QTest::newRow("markup read") << QString() << marked << QStringLiteral("「a<b>&c.sh」")
                                     << QStringLiteral("「a&lt;b&gt;&amp;c.sh」 07:30");
        QTest::newRow("plain text only")
            << QStringLiteral("{\"capabilities\": \"body\"}") << marked << QStringLiteral("「a<b>&c.sh」")
            << QStringLiteral("「a<b>&c.sh」 07:30");
    }
    void posted()
    {
        QFETCH(QString, capabilities);
        QFETCH(QString, message);
        QFETCH(QString, summary);
        QFETCH(QString, body);
        std::unique_ptr<DBusMock> daemon = startNotificationDaemon(capabilities);
        QVERIFY(daemon);
        MakeDesktopNotifier()->post(message);
        QTRY_COMPARE(daemon->methods(), (QStringList{"GetCapabilities", "Notify"}));
        const QVariantList args = daemon->calls().value(1).args;
        QCOMPARE(args.size(), 8);
        QCOMPARE(args[0].toString(), QStringLiteral("RUNBELL"));
        QCOMPARE(args[1].toUInt(), 0u);  // a notification of its own
        QCOMPARE(args[2].toString(), QStringLiteral("runbell"));  // the clock icon
        QCOMPARE(args[3].toString(), summary);
        QCOMPARE(args[4].toString(), body);
        QCOMPARE(args[5].toStringList(), QStringList());
        const QVariantMap hints = qdbus_cast<QVariantMap>(args[6]);
        QCOMPARE(hints.keys(), (QStringList{"desktop-entry", "urgency"}));
        QCOMPARE(hints[QStringLiteral("desktop-entry")].toString(), QStringLiteral("runbell"));
        // A byte, as the notification protocol defines the hint: servers ignore
        // another type, and the notification would expire.
        QCOMPARE(hints[QStringLiteral("urgency")].metaType(), QMetaType::fromType<uchar>());
        QCOMPARE(hints[QStringLiteral("urgency")].value<uchar>(), uchar(2));
        QCOMPARE(args[7].toInt(), -1);
    }

    // A service slow to answer: the post returns at once all the same, and
    // the notification follows once the service has answered.
    void slowService()
    {
        const QString name = QStringLiteral("org.freedesktop.Notifications");
        DBusMock daemon(name, QStringLiteral("/org/freedesktop/Notifications"), name);
        QVERIFY(daemon.waitUntilRegistered());
        QVERIFY(daemon.addMethod(QStringLiteral("GetCapabilities"), QString(), QStringLiteral("as"),
                                 QStringLiteral("time.sleep(2); ret = ['body']")));
        QVERIFY(daemon.addMethod(QStringLiteral("Notify"), QStringLiteral("susssasa{sv}i"),
                                 QStringLiteral("u"), QStringLiteral("ret = 1")));
        QElapsedTimer took;
        took.start();
        MakeDesktopNotifier()->post(
            QStringLiteral("「backup.sh」を開けません。\nファイルが見つかりません。"));
        // Well short of the service's 2 s answer, however busy the machine:
        // a post that waited for it would take that long.
        QVERIFY(took.elapsed() < 1500);
        QTRY_COMPARE_WITH_TIMEOUT(daemon.methods(), (QStringList{"GetCapabilities", "Notify"}), 10000);
        QVERIFY(took.elapsed() >= 2000);
    }

    // No notification service on the bus: the post returns at once and
    // nothing follows.
    void noService()
    {
        std::unique_ptr<DesktopNotifier> notifier = MakeDesktopNotifier();
        QElapsedTimer took;
        took.start();
        notifier->post(QStringLiteral("「backup.sh」を開けません。\nファイルが見つかりません。"));
        // Not held up by a bus that looks for a service to start (a wait of
        // many seconds), however busy the machine.
        QVERIFY(took.elapsed() < 1500);
        QTest::qWait(300);
        std::unique_ptr<DBusMock> late = startNotificationDaemon();
        QVERIFY(late);
        QTest::qWait(200);
        QCOMPARE(late->methods(), QStringList{});
    }
};

RUNBELL_TEST_MAIN(TestDesktopNotifier)
#include "tst_desktopnotifier_linux.moc"
