// SPDX-License-Identifier: MIT
// The toolkit layer: units, colours, fonts, window kinds, centring and the
// clock pictures.
#include "forms/application.h"
#include "forms/colours.h"
#include "forms/faces.h"
#include "forms/intervaltimer.h"
#include "forms/pictures.h"
#include "forms/placement.h"
#include "forms/twips.h"
#include "forms/window.h"
#include "testmain.h"

#include <QLabel>
#include <QScreen>
#include <QTimer>

// Checks the helpers that windows are built from, going from plain conversions to real windows.
// Functions ending in _data fill a table, and QtTest runs the function of the same name once for
// each row. The conversions are compared with fixed numbers, while system colours are compared
// with the running application's palette. The window, picture and timer tests create the real
// objects and read their properties back. All of them run after the application has been set up
// once, which the palette, font and locale checks rely on.
class FormsTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { forms::setUpApplication(); }

    void twips_data();
    void twips();
    void colours_data();
    void colours();
    void systemColours();
    void fontsResolveToIpaFaces_data();
    void fontsResolveToIpaFaces();
    void applicationSetUp();
    void centredPosition_data();
    void centredPosition();
    void windowKinds_data();
    void windowKinds();
    void centresOnTheScreen();
    void clockPictures();
    void intervalTimerIsPrecise();
};

void FormsTest::twips_data()
{
    QTest::addColumn<double>("twips");
    QTest::addColumn<int>("pixels");
    // The rows fix the scale at 15 twips to a pixel, so an inch of 1440 twips is 96 pixels.
    QTest::newRow("zero") << 0.0 << 0;
    QTest::newRow("one pixel") << 15.0 << 1;
    QTest::newRow("inch") << 1440.0 << 96;
    // 24 / 15 is 1.6, which must become 2; cutting it down would give 1.
    QTest::newRow("splash step rounds") << 24.0 << 2;
    QTest::newRow("splash start") << 960.0 << 64;
    QTest::newRow("splash rest") << 600.0 << 40;
    QTest::newRow("main width") << 7425.0 << 495;
    // 7.5 / 15 is exactly 0.5 and goes up to 1, which settles the tie.
    QTest::newRow("half rounds up") << 7.5 << 1;
}

void FormsTest::twips()
{
    QFETCH(double, twips);
    QFETCH(int, pixels);
    QCOMPARE(forms::twipsToPixels(twips), pixels);
}

void FormsTest::colours_data()
{
    QTest::addColumn<quint32>("value");
    QTest::addColumn<QColor>("expected");
    // The lowest byte is red, the next green and the third blue, the reverse of the order in
    // QColor's arguments.
    QTest::newRow("blue") << quint32(0x00FF0000) << QColor(0, 0, 255);
    QTest::newRow("navy") << quint32(0x00800000) << QColor(0, 0, 128);
    QTest::newRow("maroon") << quint32(0x00000080) << QColor(128, 0, 0);
    QTest::newRow("red") << quint32(0x000000FF) << QColor(255, 0, 0);
    // Three different bytes show the order in full: FF is red 255, 80 is green 128 and 00 is blue
    // 0.
    QTest::newRow("orange") << quint32(0x000080FF) << QColor(255, 128, 0);
    QTest::newRow("light yellow") << quint32(0x00C0FFFF) << QColor(255, 255, 192);
    QTest::newRow("light grey") << quint32(0x00E0E0E0) << QColor(224, 224, 224);
    QTest::newRow("white") << quint32(0x00FFFFFF) << QColor(255, 255, 255);
    QTest::newRow("black") << quint32(0) << QColor(0, 0, 0);
    // The low byte is the same as in system colour 0x80000012, but the top bit is clear, so this
    // is a plain red of 18.
    QTest::newRow("not a system colour") << quint32(0x00000012) << QColor(0x12, 0, 0);
}

void FormsTest::colours()
{
    QFETCH(quint32, value);
    QFETCH(QColor, expected);
    QCOMPARE(forms::colour(value), expected);
}

void FormsTest::systemColours()
{
    // The expected values come from the live palette, so the test checks which role each number
    // maps to and not a fixed shade.
    const QPalette palette = QApplication::palette();
    QCOMPARE(forms::colour(0x80000005), palette.color(QPalette::Base));
    QCOMPARE(forms::colour(0x80000008), palette.color(QPalette::Text));
    QCOMPARE(forms::colour(0x8000000F), palette.color(QPalette::Button));
    QCOMPARE(forms::colour(0x80000010), palette.color(QPalette::Dark));
    QCOMPARE(forms::colour(0x80000012), palette.color(QPalette::ButtonText));
}

void FormsTest::fontsResolveToIpaFaces_data()
{
    QTest::addColumn<QString>("face");
    QTest::addColumn<double>("points");
    QTest::addColumn<bool>("bold");
    QTest::addColumn<bool>("underline");
    QTest::addColumn<QString>("family");
    // The faces are asked for by their full-width Japanese names, and the spelling must match
    // character for character. Between them the rows use each mix of bold and underline that tells
    // the two flags apart.
    QTest::newRow("gothic") << "ＭＳ ゴシック" << 9.75 << false << false << "IPAGothic";
    QTest::newRow("p gothic") << "ＭＳ Ｐゴシック" << 14.25 << true << false << "IPAPGothic";
    QTest::newRow("p mincho") << "ＭＳ Ｐ明朝" << 12.0 << true << true << "IPAPMincho";
}

void FormsTest::fontsResolveToIpaFaces()
{
    QFETCH(QString, face);
    QFETCH(double, points);
    QFETCH(bool, bold);
    QFETCH(bool, underline);
    QFETCH(QString, family);
    const QFont font = forms::font(face, points, bold, underline);
    // pointSizeF keeps the fraction; sizes such as 9.75 and 14.25 would be lost in the
    // whole-number pointSize.
    QCOMPARE(font.pointSizeF(), points);
    QCOMPARE(font.bold(), bold);
    QCOMPARE(font.underline(), underline);
    // QFontInfo names the font that is really used, where QFont would just repeat the request. The
    // row therefore fails if the IPA face is not installed.
    QCOMPARE(QFontInfo(font).family(), family);
}

void FormsTest::applicationSetUp()
{
    QCOMPARE(QLocale().language(), QLocale::Japanese);
    QCOMPARE(QLocale().monthName(12), QStringLiteral("12月"));
    QVERIFY(QApplication::quitOnLastWindowClosed());
    QVERIFY(!QApplication::windowIcon().isNull());
    // Resolved through QFontInfo for the same reason: the default font must really be found, not
    // merely named.
    QCOMPARE(QFontInfo(QApplication::font()).family(), QStringLiteral("IPAPGothic"));
}

void FormsTest::centredPosition_data()
{
    QTest::addColumn<QSize>("screen");
    QTest::addColumn<QSize>("outer");
    QTest::addColumn<QPoint>("expected");
    // Half the space left over on each axis: (1024 - 104) / 2 is 460 and (768 - 84) / 2 is 342.
    QTest::newRow("even") << QSize(1024, 768) << QSize(104, 84) << QPoint(460, 342);
    // (1024 - 105) / 2 is 459.5 and (768 - 85) / 2 is 341.5; both lose the half.
    QTest::newRow("odd halves cut down") << QSize(1024, 768) << QSize(105, 85) << QPoint(459, 341);
    QTest::newRow("odd screen") << QSize(1025, 769) << QSize(100, 50) << QPoint(462, 359);
    QTest::newRow("fills the screen") << QSize(800, 600) << QSize(800, 600) << QPoint(0, 0);
    // A window larger than the screen gets a negative position. The halves -50.5 and -51.5 are cut
    // towards zero, as C++ integer division does, giving -50 and -51; rounding down would give -51
    // and -52.
    QTest::newRow("larger than the screen") << QSize(100, 100) << QSize(201, 203) << QPoint(-50, -51);
}

void FormsTest::centredPosition()
{
    QFETCH(QSize, screen);
    QFETCH(QSize, outer);
    QFETCH(QPoint, expected);
    QCOMPARE(forms::centredPosition(screen, outer), expected);
}

void FormsTest::windowKinds_data()
{
    QTest::addColumn<bool>("minimise");
    QTest::addColumn<bool>("maximise");
    QTest::addColumn<bool>("controlBox");
    QTest::newRow("splash: bare") << false << false << false;
    QTest::newRow("help windows: close only") << false << false << true;
    QTest::newRow("main: minimise and close") << true << false << true;
}

void FormsTest::windowKinds()
{
    QFETCH(bool, minimise);
    QFETCH(bool, maximise);
    QFETCH(bool, controlBox);
    // Made with new and never deleted here, because the window deletes itself when closed.
    auto *window = new QWidget;
    // 1560 and 1260 are twips, which make the 104 by 84 pixels expected below.
    forms::setUpWindow(window, 1560, 1260, forms::WindowKind{minimise, maximise, controlBox});
    const Qt::WindowFlags flags = window->windowFlags();
    QVERIFY(flags.testFlag(Qt::Window));
    QVERIFY(flags.testFlag(Qt::WindowTitleHint));
    QCOMPARE(flags.testFlag(Qt::WindowMinimizeButtonHint), minimise);
    QCOMPARE(flags.testFlag(Qt::WindowMaximizeButtonHint), maximise);
    // One setting governs both the close button and the system menu, so the two flags must go
    // together.
    QCOMPARE(flags.testFlag(Qt::WindowCloseButtonHint), controlBox);
    QCOMPARE(flags.testFlag(Qt::WindowSystemMenuHint), controlBox);
    // Fixed client area: not resizable.
    QCOMPARE(window->minimumSize(), QSize(104, 84));
    QCOMPARE(window->maximumSize(), QSize(104, 84));
    QVERIFY(!window->windowIcon().isNull());
    QVERIFY(window->testAttribute(Qt::WA_DeleteOnClose));

    // QPointer turns null when its object is destroyed, so the deletion can be seen without
    // touching a dead pointer.
    QPointer<QWidget> guard(window);
    window->show();
    window->close();
    // Qt deletes a closed window later, from the event loop, so the test has to keep events
    // running while it waits.
    QTRY_VERIFY(guard.isNull());
}

void FormsTest::centresOnTheScreen()
{
    QWidget window;
    forms::setUpWindow(&window, 5400, 1965, forms::WindowKind{});
    // setUpWindow turns delete-on-close on, but this window lives on the stack and must not be
    // deleted by Qt.
    window.setAttribute(Qt::WA_DeleteOnClose, false);
    forms::centreOnScreen(&window);
    window.show();
    // The frame is known only once the window is shown (offscreen fakes a
    // small one), so the window settles a moment later.
    const QRect screen = window.screen()->geometry();
    // If frame and client area were the same, the check below could not tell centring by the frame
    // from centring by the client area.
    QVERIFY(window.frameGeometry() != window.geometry());
    // centredPosition counts from a corner at 0, 0, so the screen's own corner is added. Both
    // sides are worked out again at each try, since the frame size may still change.
    QTRY_COMPARE(window.frameGeometry().topLeft(),
                 screen.topLeft() + forms::centredPosition(screen.size(), window.frameGeometry().size()));
}

void FormsTest::clockPictures()
{
    const QImage a = forms::clockIcon(0).pixmap(32, 32).toImage();
    const QImage b = forms::clockIcon(1).pixmap(32, 32).toImage();
    // The sizes are checked first because the pixel positions below assume a 32 by 32 picture.
    QCOMPARE(a.size(), QSize(32, 32));
    QCOMPARE(b.size(), QSize(32, 32));
    // The two numbers must give different pictures, or switching between them would show nothing.
    QVERIFY(a != b);
    // A white face in the middle, transparent corners.
    QCOMPARE(a.pixelColor(12, 22), QColor(Qt::white));
    QCOMPARE(a.pixelColor(0, 0).alpha(), 0);
}

void FormsTest::intervalTimerIsPrecise()
{
    QObject owner;
    // The owner is the timer's parent and deletes it at the end of the function, so the test does
    // not.
    QTimer *timer = forms::intervalTimer(&owner, 50);
    // Qt's default timer type is a coarse one that may drift by about 5 percent, so the precise
    // type has to be asked for.
    QCOMPARE(timer->timerType(), Qt::PreciseTimer);
    QCOMPARE(timer->interval(), 50);
    // The timer is already running when it is returned; no start() is called here.
    QVERIFY(timer->isActive());
    QCOMPARE(timer->parent(), &owner);
}

RUNBELL_TEST_MAIN(FormsTest)
#include "tst_forms.moc"
