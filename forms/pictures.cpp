// SPDX-License-Identifier: MIT
// The clock pictures, drawn at each size so that none is scaled up.
#include "forms/pictures.h"

#include <QIconEngine>
#include <QPainter>
#include <QWidget>
#include <vector>

namespace forms {

namespace {

// The sizes the clock is drawn in; 32 is the hand-set original. The window
// icon offers the sizes up to 64 (a task bar, a window list, a switcher),
// and on a 2x screen each of them is drawn at twice its pixels, up to 128.
constexpr int ClockSizes[] = {16, 22, 24, 32, 48, 64, 96, 128};
constexpr int IconSizes[] = {16, 22, 24, 32, 48, 64};

QString clockFile(int picture, int size)
{
    const QString name = picture == 1 ? QStringLiteral(":/icons/clock-b") : QStringLiteral(":/icons/clock-a");
    return size == 32 ? name + QStringLiteral(".png") : QStringLiteral("%1-%2.png").arg(name).arg(size);
}

// The drawing for `pixels`: the one of that size, else the smallest larger
// one scaled down, else the largest.
QPixmap drawingFor(const std::vector<QPixmap> &drawings, int pixels)
{
    for (const QPixmap &drawing : drawings) {  // smallest first
        if (drawing.width() == pixels)
            return drawing;
        if (drawing.width() > pixels)
            return drawing.scaled(pixels, pixels, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    }
    return drawings.back();
}

// The clock as an icon: its sizes are the ones a desktop asks of a window
// icon, and each is drawn at the screen's pixels from the drawing of that
// size. An icon made of the drawings alone would offer 96 and 128 as sizes
// of their own, which a 2x screen asks for at twice that again, and the X11
// plugin would send the 128-pixel drawing three times in each icon change.
class ClockIconEngine : public QIconEngine
{
public:
    explicit ClockIconEngine(int picture)
    {
        // Read as PNG outright (the reader need not try each format in
        // turn), and held as drawn pictures: nothing is drawn again at each
        // change of a window's icon.
        for (int size : ClockSizes)
            drawings.emplace_back(clockFile(picture, size), "PNG");
    }
    QPixmap pixmap(const QSize &size, QIcon::Mode, QIcon::State) override
    {
        return drawingFor(drawings, qMax(size.width(), size.height()));
    }
    void paint(QPainter *painter, const QRect &rect, QIcon::Mode mode, QIcon::State state) override
    {
        const qreal ratio = painter->device() ? painter->device()->devicePixelRatioF() : 1.0;
        painter->drawPixmap(rect, pixmap(rect.size() * ratio, mode, state));
    }
    QList<QSize> availableSizes(QIcon::Mode, QIcon::State) override
    {
        QList<QSize> sizes;
        for (int size : IconSizes)
            sizes << QSize(size, size);
        return sizes;
    }
    QIconEngine *clone() const override { return new ClockIconEngine(*this); }

private:
    std::vector<QPixmap> drawings;  // ClockSizes, smallest first
};

}  // namespace

QIcon clockIcon(int picture)
{
    return QIcon(new ClockIconEngine(picture));
}

QPixmap clockPicture(const QWidget *widget, int picture)
{
    // Only the one drawing needed: the smallest at least as large as the
    // picture's pixels, or the largest there is.
    const qreal ratio = widget->devicePixelRatioF();
    const int wanted = qRound(32 * ratio);
    int best = ClockSizes[std::size(ClockSizes) - 1];
    for (int size : ClockSizes) {  // smallest first
        if (size >= wanted) {
            best = size;
            break;
        }
    }
    QPixmap pixmap(clockFile(picture, best), "PNG");
    if (best > wanted)
        pixmap = pixmap.scaled(wanted, wanted, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    pixmap.setDevicePixelRatio(pixmap.width() / 32.0);
    return pixmap;
}

}  // namespace forms
