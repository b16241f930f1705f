// SPDX-License-Identifier: MIT
#include "forms/minimisedstate.h"

#include <QEvent>
#include <QWidget>
#include <QWindow>

MinimisedState::MinimisedState(QWidget *window) : QObject(window), window(window)
{
    window->installEventFilter(this);
    watchHandle();
}

bool MinimisedState::isMinimised() const
{
    return minimising;
}

bool MinimisedState::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == window) {
        switch (event->type()) {
        case QEvent::Show: watchHandle(); break;
        case QEvent::WindowStateChange:
            // Spontaneous changes come from the platform, the others from
            // the program. The platform's "normal" counts only where it
            // confirmed the minimising: on Wayland it is merely the toolkit
            // giving up a state the compositor never acknowledged.
            if (window->isMinimized())
                noteMinimising(event->spontaneous());
            else if (!event->spontaneous() || confirmed)
                broughtBack();
            break;
        case QEvent::WindowDeactivate: seenInactive = true; break;
        case QEvent::WindowActivate:
            if (seenInactive)
                broughtBack();
            break;
        default: break;
        }
    } else if (watched == handle && event->type() == QEvent::Expose) {
        if (!handle->isExposed())
            seenHidden = true;
        else if (seenHidden)
            broughtBack();
    }
    return false;
}

// The surface exists only once the window is shown; its exposure, and a
// minimising asked for by a title bar the toolkit draws itself, are told
// there and not to the widget.
void MinimisedState::watchHandle()
{
    QWindow *current = window->windowHandle();
    if (!current || current == handle)
        return;
    handle = current;
    handle->installEventFilter(this);
    connect(handle, &QWindow::windowStateChanged, this, [this](Qt::WindowState state) {
        if (state == Qt::WindowMinimized)
            noteMinimising(false);
    });
}

void MinimisedState::noteMinimising(bool byPlatform)
{
    confirmed = confirmed || byPlatform;
    if (minimising)
        return;
    minimising = true;
    seenInactive = !window->isActiveWindow();
    seenHidden = !handle || !handle->isExposed();
    emit changed();
}

void MinimisedState::broughtBack()
{
    confirmed = false;
    if (!minimising)
        return;
    minimising = false;
    emit changed();
}
