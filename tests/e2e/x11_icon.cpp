// SPDX-License-Identifier: MIT
// The clock icon as the X server holds it (_NET_WM_ICON), at the screen
// scale the test is run at (QT_SCALE_FACTOR, set by test_x11_icon.sh): the
// icon's sizes, each drawn at the screen's pixels, each once, and the large
// ones the drawings of their own size, not a smaller one scaled up. Both
// clock pictures, as the minimised countdown alternates them.

#include "testmain.h"

#include "forms/pictures.h"

#include <QProcess>
#include <QWidget>
#include <map>

namespace {

// The images of a window's _NET_WM_ICON: width, height, then its pixels,
// one after the other.
std::vector<QImage> iconImagesOf(WId window)
{
    QProcess xprop;
    xprop.start(QStringLiteral("xprop"),
                {QStringLiteral("-id"), QString::number(window), QStringLiteral("-notype"),
                 QStringLiteral("32c"), QStringLiteral("_NET_WM_ICON")});
    if (!xprop.waitForFinished(10000))
        return {};
    QByteArray text = xprop.readAllStandardOutput();
    const qsizetype equals = text.indexOf('=');
    if (equals < 0)
        return {};
    std::vector<quint32> values;
    for (const QByteArray &field : text.mid(equals + 1).split(','))
        values.push_back(field.trimmed().toUInt());
    std::vector<QImage> images;
    for (size_t at = 0; at + 2 <= values.size();) {
        const int width = int(values[at]);
        const int height = int(values[at + 1]);
        at += 2;
        if (width <= 0 || height <= 0 || at + size_t(width) * size_t(height) > values.size())
            return {};
        QImage image(width, height, QImage::Format_ARGB32);
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                image.setPixel(x, y, values[at++]);
        images.push_back(image);
    }
    return images;
}

}  // namespace

class X11Icon : public QObject
{
    Q_OBJECT

private slots:
    void iconCarriesEachSizeOnceAtTheScreensPixels_data()
    {
        QTest::addColumn<int>("picture");
        QTest::addColumn<QString>("name");
        QTest::newRow("A") << 0 << "clock-a";
        QTest::newRow("B") << 1 << "clock-b";
    }
    void iconCarriesEachSizeOnceAtTheScreensPixels()
    {
        QFETCH(int, picture);
        QFETCH(QString, name);
        const int scale = qRound(qApp->devicePixelRatio());
        QWidget window;
        window.setWindowIcon(forms::clockIcon(picture));
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        std::vector<QImage> images;
        QVERIFY(QTest::qWaitFor([&] { return !(images = iconImagesOf(window.winId())).empty(); }, 5000));

        std::map<int, int> sent;  // size: times
        for (const QImage &image : images) {
            QCOMPARE(image.width(), image.height());
            ++sent[image.width()];
        }
        std::map<int, int> wanted;
        for (int size : {16, 22, 24, 32, 48, 64})
            wanted[size * scale] = 1;
        QCOMPARE(sent, wanted);
        // The largest are drawn at their own size.
        for (const QImage &image : images) {
            if (image.width() < 64 || image.width() == 32)
                continue;
            const QImage drawn = QImage(QStringLiteral(":/icons/%1-%2.png").arg(name).arg(image.width()))
                                     .convertToFormat(QImage::Format_ARGB32);
            QCOMPARE(image, drawn);
        }
    }
};

RUNBELL_TEST_MAIN(X11Icon)
#include "x11_icon.moc"
