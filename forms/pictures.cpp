// SPDX-License-Identifier: MIT
// The clock pictures, drawn at each size so that none is scaled up.
#include "forms/pictures.h"

#include <QWidget>

namespace forms {

namespace {

// The sizes the clock is drawn in; 32 is the hand-set original.
constexpr int ClockSizes[] = {16, 22, 24, 32, 48, 64};

QString clockFile(int picture, int size)
{
    const QString name = picture == 1 ? QStringLiteral(":/icons/clock-b") : QStringLiteral(":/icons/clock-a");
    return size == 32 ? name + QStringLiteral(".png") : QStringLiteral("%1-%2.png").arg(name).arg(size);
}

}  // namespace

QIcon clockIcon(int picture)
{
    // One drawing per size a task bar, a window list or a 2x screen asks for,
    // so that nothing is scaled. Larger sizes are left to the icon theme: the
    // countdown sends its icon to the desktop every second it alternates.
    // Read as PNG outright (the reader need not try each format in turn), and
    // held as drawn pictures: an icon that leaves a size to be drawn later
    // draws it afresh at each change of a window's icon.
    QIcon icon;
    for (int size : ClockSizes)
        icon.addPixmap(QPixmap(clockFile(picture, size), "PNG"));
    return icon;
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
