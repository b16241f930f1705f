// SPDX-License-Identifier: MIT
// What the program may believe about a window's minimised state where the
// platform reports it (X11) and where it never does (Wayland, where Qt's state
// falls back to normal right after the request).
#include "forms/minimisedstate.h"
#include "testmain.h"

#include <QWidget>
#include <QWindow>

class MinimisedStateTest : public QObject
{
    Q_OBJECT

    QWidget *window = nullptr;
    MinimisedState *state = nullptr;

    static void send(QWidget *to, QEvent::Type type)
    {
        QEvent event(type);
        QCoreApplication::sendEvent(to, &event);
    }

private slots:
    void init()
    {
        window = new QWidget;
        state = new MinimisedState(window);
        window->show();
        QVERIFY(QTest::qWaitForWindowActive(window));
        QVERIFY(!state->isMinimised());
    }
    void cleanup() { delete window; }

    // The compositor is asked and never answers: the request stands, and
    // the window stays active as far as Qt knows. Only losing and then
    // regaining the focus brings it back.
    void requestStandsUntilTheWindowIsActivatedAgain()
    {
        window->setWindowState(window->windowState() | Qt::WindowMinimized);
        QVERIFY(state->isMinimised());
        send(window, QEvent::WindowActivate);  // a stale activation proves nothing
        QVERIFY(state->isMinimised());
        send(window, QEvent::WindowDeactivate);
        QVERIFY(state->isMinimised());
        send(window, QEvent::WindowActivate);
        QVERIFY(!state->isMinimised());
    }

    // Minimising asked for on the surface (the title bar the toolkit draws
    // on Wayland) counts as well.
    void minimisingOnTheSurfaceCounts()
    {
        window->windowHandle()->setWindowStates(Qt::WindowMinimized);
        QVERIFY(state->isMinimised());
        send(window, QEvent::WindowDeactivate);
        send(window, QEvent::WindowActivate);
        QVERIFY(!state->isMinimised());
    }

    // Exposed again after having been hidden: back on screen.
    void exposedAgainAfterBeingHidden()
    {
        window->setWindowState(Qt::WindowMinimized);
        QVERIFY(state->isMinimised());
        window->windowHandle()->hide();
        QTRY_VERIFY(!window->windowHandle()->isExposed());
        QVERIFY(state->isMinimised());
        window->windowHandle()->show();
        QTRY_VERIFY(!state->isMinimised());
    }

    // The program restoring the window itself needs no confirmation.
    void restoredByTheProgram()
    {
        window->showMinimized();
        QVERIFY(state->isMinimised());
        window->showNormal();
        QVERIFY(!state->isMinimised());
        window->showMinimized();
        QVERIFY(state->isMinimised());
    }
};

RUNBELL_TEST_MAIN(MinimisedStateTest)
#include "tst_minimisedstate.moc"
