// SPDX-License-Identifier: MIT
#pragma once
// Whether a window is minimised, and whether it can be seen, as far as the
// program can tell.
//
// On X11 the window manager decides: it confirms a minimising by iconifying
// the window (WM_STATE Iconic) and reports the restore. A window manager that
// never iconifies (most tiling ones) or no window manager at all leaves the
// window on screen, and then it is not minimised, whatever was asked.
//
// A Wayland compositor never tells a client that it was minimised. There a
// minimising asked for (by the program, or by the title bar the toolkit
// draws) counts at once, so that nothing the window shows afterwards belongs
// to a window in view; the compositor confirms it by hiding the window soon
// after. Confirmed, it stands until the program restores the window itself,
// the window is activated again after losing the focus while minimised (a
// window that had no focus yet may get it late, in its hidden state), or it is
// exposed again after a real spell out of sight. A compositor that answers a
// hidden window's frame late exposes it again for a moment: that is no
// restore. One that never hides it (sway) gets it back as a live window once
// the time to hide it has passed.

#include <QElapsedTimer>
#include <QObject>
#include <QPointer>
#include <QTimer>
#include <functional>

class QWidget;
class QWindow;

// The rule alone, fed with what the platform said and when (ms on any
// steady clock).
class MinimisedRule
{
public:
    enum class Platform { Reports, Silent };  // X11 and the others; Wayland
    // A request counts on Wayland only if the window is hidden within this.
    static constexpr qint64 HidingMs = 3000;
    // Exposed again sooner than this after being hidden: a flicker.
    static constexpr qint64 FlickerMs = 500;

    explicit MinimisedRule(Platform platform, bool exposed = true, bool active = true);

    void requested(qint64 ms);
    // A request still unconfirmed this long after it was made was refused.
    void timePassed(qint64 ms);
    void platformReported(bool minimised);
    void restoredByProgram();
    void exposure(bool exposed, qint64 ms);
    void activation(bool active);

    bool minimised() const { return isMinimised; }
    // Until the compositor confirms a request the window is still drawn: the
    // toolkit learns that it was hidden only when a frame goes unanswered.
    bool seen() const { return isExposed && (!isMinimised || requestedAt >= 0); }

private:
    void setMinimised(bool on);

    Platform platform;
    bool isMinimised = false;
    bool isExposed;
    bool isActive;
    qint64 requestedAt = -1;  // a Wayland request not yet confirmed; -1 none
    qint64 hiddenAt = -1;  // when the window was last hidden
    bool seenInactive = false;  // lost the focus since it was minimised
};

class MinimisedState : public QObject
{
    Q_OBJECT

public:
    // Watches the window from now on; owned by it.
    explicit MinimisedState(QWidget *window);

    bool isMinimised() const { return rule.minimised(); }
    // Drawn on screen: exposed, and not minimised or not yet confirmed so.
    bool isSeen() const { return rule.seen(); }

signals:
    // Minimised or brought back, hidden or shown.
    void changed();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void watchHandle();
    void requested(qint64 now);
    void update(const std::function<void()> &input);

    QWidget *window;
    QPointer<QWindow> handle;  // the window's surface, once it has one
    QElapsedTimer clock;
    QTimer *hidingTimeout;  // a request's time to be confirmed
    MinimisedRule rule;
};
