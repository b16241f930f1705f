// SPDX-License-Identifier: MIT
#pragma once
// Whether a window is minimised, as far as the program can tell. On X11 the
// window manager confirms the minimising and reports the restoring. A Wayland
// compositor never tells a client that it was minimised, and Qt's state falls
// back to normal at once; so a minimising asked for (by the program, or by the
// title bar the toolkit draws) stands until the program restores the window
// itself, the platform reports a restore after having confirmed the
// minimising, or focus or exposure shows that the user has brought the window
// back: a minimised window is neither made active nor newly exposed.

#include <QObject>
#include <QPointer>

class QWidget;
class QWindow;

class MinimisedState : public QObject
{
    Q_OBJECT

public:
    // Watches the window from now on; owned by it.
    explicit MinimisedState(QWidget *window);

    bool isMinimised() const;

signals:
    // The window was minimised, or brought back.
    void changed();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void watchHandle();
    void noteMinimising(bool byPlatform);
    void broughtBack();

    QWidget *window;
    QPointer<QWindow> handle;  // the window's surface, once it has one

    // One minimised spell: since the window was last asked to minimise,
    // whether it has been seen inactive and unexposed, so that only a return
    // to active or exposed ends the spell, never a state it already had.
    bool minimising = false;
    bool confirmed = false;  // the platform itself reported it
    bool seenInactive = false;
    bool seenHidden = false;
};
