// SPDX-License-Identifier: MIT
// Placement: windows centred on their screen by their outer size, and
// centred again once the window manager has framed them.
#include "forms/placement.h"

#include <QApplication>
#include <QLayout>
#include <QMargins>
#include <QScreen>
#include <QWidget>

namespace forms {

namespace {

QScreen *screenOf(const QWidget *window)
{
    QScreen *screen = window->screen();
    return screen ? screen : QGuiApplication::primaryScreen();
}

bool frameKnown(const QWidget *window)
{
    return window->isVisible() && window->frameGeometry() != window->geometry();
}

QMargins frameMargins(const QWidget *window)
{
    const QRect inner = window->geometry(), outer = window->frameGeometry();
    return QMargins(inner.left() - outer.left(), inner.top() - outer.top(), outer.right() - inner.right(),
                    outer.bottom() - inner.bottom());
}

// The frame a window will get. The window manager tells it only after the
// window is shown; until then the program's other framed windows are the best
// guess, since one window manager frames them alike. None without one.
QMargins expectedFrame(const QWidget *window)
{
    if (frameKnown(window))
        return frameMargins(window);
    for (const QWidget *other : QApplication::topLevelWidgets())
        if (other != window && frameKnown(other))
            return frameMargins(other);
    return QMargins();
}

void moveToCentre(QWidget *window)
{
    const QScreen *screen = screenOf(window);
    if (!screen)
        return;
    const QRect area = screen->geometry();
    // move() places the outer frame's corner, so the outer size is what counts.
    const QSize outer = window->size().grownBy(expectedFrame(window));
    window->move(area.topLeft() + centredPosition(area.size(), outer));
}

// Where the guess of the frame was wrong (the program's first window, or
// windows framed differently), centre once more as soon as the window manager
// has framed the window: that comes with the first move or resize it makes.
// Nothing waits for it: without a window manager, or where the compositor
// places windows itself, the first centring stands.
class RecentreWhenFramed : public QObject
{
public:
    explicit RecentreWhenFramed(QWidget *window) : QObject(window) { window->installEventFilter(this); }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        const QEvent::Type type = event->type();
        if (type != QEvent::Move && type != QEvent::Resize && type != QEvent::Show)
            return false;
        auto *window = static_cast<QWidget *>(watched);
        if (frameKnown(window)) {
            // Once only: a later move is the user's.
            window->removeEventFilter(this);
            deleteLater();
            moveToCentre(window);
        }
        return false;
    }
};

}  // namespace

QPoint centredPosition(const QSize &screen, const QSize &outer)
{
    // Integer halves cut towards zero, as the layouts' own arithmetic does;
    // a window larger than the screen gets a negative corner, as it would.
    return QPoint((screen.width() - outer.width()) / 2, (screen.height() - outer.height()) / 2);
}

void centreOnScreen(QWidget *window)
{
    // A window sized by its layout (the main window: client area plus menu
    // bar) is still at Qt's default size until the layout has run; centring
    // that size would leave it off-centre wherever no frame comes to fix it.
    if (QLayout *layout = window->layout())
        layout->activate();
    moveToCentre(window);
    if (!frameKnown(window))
        new RecentreWhenFramed(window);
}

}  // namespace forms
