// SPDX-License-Identifier: MIT
#pragma once
// A user's pointer on the title bar Qt draws on Wayland, for the in-process
// end-to-end tests under GNOME's compositor nested in a private X server:
// xdotool moves and clicks on the compositor's X window, and the compositor
// hands the pointer to the Wayland window under it.

#include <QEnterEvent>
#include <QMargins>
#include <QPoint>
#include <QProcess>
#include <QTest>
#include <QWidget>
#include <QWindow>

class WaylandPointer : public QObject
{
public:
    // The compositor's X window, as the script names it.
    WaylandPointer() : stage(qEnvironmentVariable("RUNBELL_NESTED_WINDOW")) { }

    bool available() const { return !stage.isEmpty(); }

    // Where the window's client area begins on the compositor's screen, in
    // its pixels: the pointer comes from a corner no window covers onto a
    // point of the screen the window covers, and the window says where it
    // felt it enter.
    bool locate(QWidget *window, QPoint screenPoint)
    {
        if (!moveTo(QPoint(0, 0)))
            return false;
        QTest::qWait(300);
        felt = QPointF(-1, -1);
        window->installEventFilter(this);
        const bool entered = moveTo(screenPoint) && QTest::qWaitFor([this] { return felt.x() >= 0; }, 2000);
        window->removeEventFilter(this);
        if (!entered)
            return false;
        clientOrigin = screenPoint - (felt * window->devicePixelRatio()).toPoint();
        return true;
    }

    // Clicks a button of the title bar, counted from the frame's right edge
    // and its top in the compositor's pixels. The nested compositor tells a
    // window of the pointer when it enters, not when it moves within: the
    // pointer leaves the window first and comes back onto the button.
    bool clickTitleBar(QWidget *window, int fromRight, int fromTop)
    {
        const qreal scale = window->devicePixelRatio();
        const QMargins frame = window->windowHandle()->frameMargins() * scale;
        const int right = clientOrigin.x() + qRound(window->width() * scale) + frame.right();
        const QPoint at(right - fromRight, clientOrigin.y() - frame.top() + fromTop);
        qInfo("pressing the title bar at %d,%d of the compositor's screen", at.x(), at.y());
        if (!moveTo(QPoint(0, 0)))
            return false;
        QTest::qWait(300);
        if (!moveTo(at))
            return false;
        QTest::qWait(300);
        return xdotool({QStringLiteral("click"), QStringLiteral("1")});
    }

    // Qt's own decoration: three 18-pixel buttons 5 apart, 8 from the right
    // edge (close, maximise, minimise), centred in a 30-pixel bar.
    static constexpr int CloseFromRight = 8 + 9;
    static constexpr int MinimiseFromRight = 8 + 2 * (18 + 5) + 9;
    static constexpr int ButtonsFromTop = 15;

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Enter)
            felt = static_cast<QSinglePointEvent *>(event)->position();
        return false;
    }

private:
    bool moveTo(QPoint at)
    {
        return xdotool({QStringLiteral("mousemove"), QStringLiteral("--window"), stage,
                        QString::number(at.x()), QString::number(at.y())});
    }

    bool xdotool(const QStringList &arguments)
    {
        QProcess run;
        run.start(QStringLiteral("xdotool"), arguments);
        if (!QTest::qWaitFor([&run] { return run.state() == QProcess::NotRunning; }, 5000)) {
            run.kill();
            run.waitForFinished();
            return false;
        }
        return run.exitStatus() == QProcess::NormalExit && run.exitCode() == 0;
    }

    QString stage;
    QPointF felt;
    QPoint clientOrigin;
};
