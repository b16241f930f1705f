// SPDX-License-Identifier: MIT
// The clock pictures on a 2x screen (QT_SCALE_FACTOR=2, as on a high-density
// desktop): drawn at the size shown, never a 32-pixel picture scaled up.
#include "testmain.h"

#include "forms/application.h"
#include "forms/pictures.h"
#include "schedule/clock.h"
#include "schedule/launch.h"
#include "support/manualclock.h"
#include "windows/rnblbox.h"
#include "windows/rnbltitle.h"

#include <QLabel>
#include <QTimer>

namespace {

// A missing resource gives a null image, which fails the comparison with a picture that exists.
// Both sides are brought to ARGB32, since images of different formats do not compare as equal.
QImage drawn(const QString &file)
{
    return QImage(QStringLiteral(":/icons/") + file).convertToFormat(QImage::Format_ARGB32);
}

// The pixels alone: a drawing read from its file has a ratio of 1.
QImage imageOf(const QPixmap &pixmap)
{
    QImage image = pixmap.toImage().convertToFormat(QImage::Format_ARGB32);
    image.setDevicePixelRatio(1.0);
    return image;
}

}  // namespace

class ScalingTest : public QObject
{
    Q_OBJECT

    // The schedule and the clock main would own, handed to each window the
    // test opens.
    LaunchScheduleRecord LaunchSchedule;
    ManualClock clock{QDateTime(QDate(2026, 12, 16), QTime(9, 0))};
    HostLaunchShell shell;
    // Declared after the clock and the shell, as members are initialised in the order they are
    // declared.
    const Services services{clock, shell};

private slots:
    void initTestCase()
    {
        // Checked first: at any other ratio the 64-pixel expectations below would not hold.
        QCOMPARE(qApp->devicePixelRatio(), 2.0);
        forms::setUpApplication();
        // The tests close their windows one after another; closing the last one must not ask the
        // application to quit before the run is over.
        QApplication::setQuitOnLastWindowClosed(false);
    }

    void iconCarriesEverySizeDrawn_data()
    {
        QTest::addColumn<int>("picture");
        QTest::addColumn<QString>("name");
        QTest::newRow("A") << 0 << "clock-a";
        QTest::newRow("B") << 1 << "clock-b";
    }

    void iconCarriesEverySizeDrawn()
    {
        QFETCH(int, picture);
        QFETCH(QString, name);
        const QIcon icon = forms::clockIcon(picture);
        const QList<QSize> sizes = icon.availableSizes();
        for (int size : {16, 22, 24, 32, 48, 64}) {
            QVERIFY2(sizes.contains(QSize(size, size)), qPrintable(QString::number(size)));
            // The 32-pixel drawing has no size in its name: for "clock-a", 32 reads clock-a.png
            // and 48 reads clock-a-48.png.
            const QString file =
                size == 32 ? name + QStringLiteral(".png") : QStringLiteral("%1-%2.png").arg(name).arg(size);
            // The ratio of 1.0 is given outright, so that a request for 16 means 16 pixels even on
            // this 2x screen.
            QCOMPARE(imageOf(icon.pixmap(QSize(size, size), 1.0)), drawn(file));
        }
        // A 32-pixel picture on this screen is the 64-pixel drawing.
        const QPixmap doubled = icon.pixmap(QSize(32, 32), 2.0);
        QCOMPARE(doubled.size(), QSize(64, 64));
        QCOMPARE(doubled.devicePixelRatio(), 2.0);
        QCOMPARE(imageOf(doubled), drawn(name + QStringLiteral("-64.png")));
    }

    void splashClockIsSharp()
    {
        auto *splash = qobject_cast<RNBLTITLE *>(ShowSplashWindow(LaunchSchedule, services));
        QVERIFY(splash);
        // Stopped so that no tick moves the splash on towards its hand-over to the main window.
        splash->Timer1->stop();
        const QPixmap shown = splash->Picture1->pixmap();
        QCOMPARE(shown.devicePixelRatio(), 2.0);
        // 64 pixels at a ratio of 2 take up 32 by 32 on the form.
        QCOMPARE(shown.deviceIndependentSize(), QSizeF(32, 32));
        QCOMPARE(imageOf(shown), drawn(QStringLiteral("clock-a-64.png")));
        QVERIFY(splash->windowIcon().availableSizes().size() >= 6);
        splash->close();
    }

    void countdownPicturesAreSharp()
    {
        // Nearly eight days after the fixture's clock (16 December, 9:00), so the launch is not
        // due while the pictures are looked at.
        LaunchSchedule.kiddate = DateOf(QDate(2026, 12, 24));
        LaunchSchedule.kidtime = TimeOfDay(7, 30, 0);
        LaunchSchedule.kidFILE = QStringLiteral("/bin/true");
        QWidget *box = ShowCountdownWindow(LaunchSchedule, services);
        QVERIFY(box);
        for (int i = 0; i < 2; ++i) {
            auto *holder = box->findChild<QLabel *>(QStringLiteral("Picture1_%1").arg(i));
            QVERIFY(holder);
            QCOMPARE(holder->pixmap().devicePixelRatio(), 2.0);
            QCOMPARE(imageOf(holder->pixmap()),
                     drawn(i == 0 ? QStringLiteral("clock-a-64.png") : QStringLiteral("clock-b-64.png")));
        }
        box->close();
    }
};

int main(int argc, char **argv)
{
    // Set before the QApplication is constructed, because Qt reads the scale factor at start-up;
    // set later, it would leave the ratio unchanged.
    qputenv("QT_SCALE_FACTOR", "2");
    testenv::prepare();
    QApplication app(argc, argv);
    ScalingTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_scaling.moc"
