// SPDX-License-Identifier: MIT
#include "forms/minimisedstate.h"

#include <QEvent>
#include <QGuiApplication>
#include <QWidget>
#include <QWindow>

// Decides whether a window is minimised and still seen from the events of the widget and its
// surface. These pass through update() into the rule, and changed() goes out only when one of the
// two answers differs afterwards. On a Silent platform a request counts at once, then stands or
// lapses depending on whether the window is hidden in time; elsewhere a request is ignored and
// reports decide. All times come from one clock, so they can be subtracted.
MinimisedRule::MinimisedRule(Platform platform, bool exposed, bool active)
    : platform(platform), isExposed(exposed), isActive(active)
{
}

void MinimisedRule::requested(qint64 ms)
{
    if (platform != Platform::Silent || isMinimised)
        return;
    setMinimised(true);
    // Set after setMinimised(), which clears it. A window already hidden has nothing left to
    // confirm, so its request stands at once.
    if (isExposed)
        requestedAt = ms;
}

void MinimisedRule::timePassed(qint64 ms)
{
    if (requestedAt >= 0 && ms - requestedAt >= HidingMs)
        setMinimised(false);
}

// Only X11 reports; what Qt says on Wayland is its own state falling back.
void MinimisedRule::platformReported(bool minimised)
{
    if (platform == Platform::Reports)
        setMinimised(minimised);
}

void MinimisedRule::restoredByProgram()
{
    requestedAt = -1;
    setMinimised(false);
}

void MinimisedRule::exposure(bool exposed, qint64 ms)
{
    // A repeated report must not move hiddenAt, or a long spell out of sight would look like a
    // flicker.
    if (exposed == isExposed)
        return;
    isExposed = exposed;
    if (platform != Platform::Silent)
        return;
    if (!exposed) {
        hiddenAt = ms;
        // Requested at 1000, hidden at 1200: confirmed. Hidden at 4000 or later, the request has
        // lapsed and timePassed() undoes it.
        if (requestedAt >= 0 && ms - requestedAt < HidingMs)
            requestedAt = -1;  // confirmed
        else
            timePassed(ms);
    } else if (isMinimised && hiddenAt >= 0 && ms - hiddenAt >= FlickerMs) {
        // Hidden at 1200 and exposed at 1500 is a flicker; exposed at 1700 or later it is a
        // restore.
        setMinimised(false);
    }
}

void MinimisedRule::activation(bool active)
{
    isActive = active;
    if (platform != Platform::Silent)
        return;
    if (!active)
        seenInactive = true;
    else if (isMinimised && seenInactive)
        setMinimised(false);
}

void MinimisedRule::setMinimised(bool on)
{
    requestedAt = -1;
    isMinimised = on;
    // Only a loss of focus after this change may make a later activation count as a restore.
    seenInactive = false;
}

MinimisedState::MinimisedState(QWidget *window)
    : QObject(window), window(window),
      rule(QGuiApplication::platformName().startsWith(QLatin1String("wayland"))
               ? MinimisedRule::Platform::Silent
               : MinimisedRule::Platform::Reports,
           false, window->isActiveWindow())
{
    clock.start();
    hidingTimeout = new QTimer(this);
    hidingTimeout->setSingleShot(true);
    // A coarse timer may fire slightly early; timePassed() would then find the time not yet up,
    // and a single shot does not try again.
    hidingTimeout->setTimerType(Qt::PreciseTimer);
    hidingTimeout->setInterval(int(MinimisedRule::HidingMs));
    connect(hidingTimeout, &QTimer::timeout, this,
            [this] { update([this] { rule.timePassed(clock.elapsed()); }); });
    window->installEventFilter(this);
    watchHandle();
}

bool MinimisedState::eventFilter(QObject *watched, QEvent *event)
{
    const qint64 now = clock.elapsed();
    if (watched == window) {
        switch (event->type()) {
        case QEvent::Show: watchHandle(); break;
        case QEvent::WindowStateChange:
            // The program's own restore needs no confirmation; its own
            // minimising counts on Wayland only.
            if (!event->spontaneous() && !window->isMinimized())
                update([this] { rule.restoredByProgram(); });
            else if (!event->spontaneous())
                requested(now);
            break;
        case QEvent::WindowDeactivate: update([this] { rule.activation(false); }); break;
        case QEvent::WindowActivate: update([this] { rule.activation(true); }); break;
        default: break;
        }
    } else if (watched == handle) {
        if (event->type() == QEvent::Expose)
            update([this, now] { rule.exposure(handle->isExposed(), now); });
        else if (event->type() == QEvent::WindowStateChange && event->spontaneous())
            update([this] { rule.platformReported(handle->windowStates() & Qt::WindowMinimized); });
    }
    // The filter only listens: each event still reaches its target.
    return false;
}

// The surface exists only once the window is shown; its exposure, what the
// platform reports, and a minimising asked for by a title bar the toolkit
// draws itself, are told there and not to the widget.
void MinimisedState::watchHandle()
{
    QWindow *current = window->windowHandle();
    if (!current || current == handle)
        return;
    handle = current;
    handle->installEventFilter(this);
    connect(handle, &QWindow::windowStateChanged, this, [this](Qt::WindowState state) {
        if (state == Qt::WindowMinimized)
            requested(clock.elapsed());
    });
    // The rule starts out unexposed, and the surface may have been exposed before the filter was
    // installed.
    update([this] { rule.exposure(handle->isExposed(), clock.elapsed()); });
}

// The widget and its surface may both tell of one request: the first counts.
void MinimisedState::requested(qint64 now)
{
    const bool before = rule.minimised();
    update([this, now] { rule.requested(now); });
    if (before || !rule.minimised())
        return;
    // Starting again also replaces a countdown left from an earlier request, giving this one its
    // full time.
    hidingTimeout->start();
}

void MinimisedState::update(const std::function<void()> &input)
{
    // Both are compared because a confirmation changes only seen(): the window was already
    // minimised.
    const bool minimised = rule.minimised();
    const bool seen = rule.seen();
    input();
    if (rule.minimised() != minimised || rule.seen() != seen)
        emit changed();
}
