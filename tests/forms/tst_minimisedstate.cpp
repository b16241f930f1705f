// SPDX-License-Identifier: MIT
// What the program may believe about a window's minimised state: on X11 what
// the window manager reports, on Wayland what the request and the
// compositor's hiding of the window tell. A table of what the platform says,
// in order, and what the window then counts as.
#include "forms/minimisedstate.h"
#include "testmain.h"

#include <QWidget>
#include <QWindow>

// Checks when a window counts as minimised and when as seen, first on the bare rule and then on a
// live widget. Each row of the table is a small script: `rule` splits it into steps, feeds them
// with their times to a fresh MinimisedRule and compares the two answers after the last step.
// Times are plain numbers in the script, so these rows neither wait nor need a window.
// `followsTheWindow` then drives a real QWidget through showing, minimising, restoring and hiding,
// and also counts the change signals of MinimisedState.
class MinimisedStateTest : public QObject
{
    Q_OBJECT

private slots:
    void rule_data()
    {
        QTest::addColumn<bool>("wayland");
        // Steps: "request@ms", "reported-minimised", "reported-normal",
        // "program-restores", "hidden@ms", "exposed@ms", "inactive", "active",
        // "time@ms" (the clock has come to ms).
        QTest::addColumn<QString>("steps");
        // The two answers are separate, and all four combinations occur below. A window can be
        // unseen without being minimised, and a fresh Wayland request counts as minimised while
        // the window is still seen.
        QTest::addColumn<bool>("minimised");
        QTest::addColumn<bool>("seen");

        // No step exposes the window, yet it is expected to be seen: a new rule starts out as
        // exposed.
        QTest::newRow("X11: asked, nothing iconifies (tiling or no window manager)")
            << false << "request@0" << false << true;
        QTest::newRow("X11: iconified") << false << "request@0 reported-minimised hidden@5" << true << false;
        QTest::newRow("X11: the user iconifies") << false << "reported-minimised hidden@0" << true << false;
        QTest::newRow("X11: restored by the window manager")
            << false << "request@0 reported-minimised hidden@5 exposed@900 reported-normal" << false << true;
        // The program's own restore counts at once, without waiting for a "reported-normal".
        QTest::newRow("X11: restored by the program")
            << false << "request@0 reported-minimised hidden@5 program-restores exposed@20" << false << true;
        // While the report of being minimised stands, the window counts as unseen even after an
        // exposure.
        QTest::newRow("X11: exposure or focus alone is no restore")
            << false << "request@0 reported-minimised hidden@5 inactive exposed@900 active" << true << false;
        QTest::newRow("X11: out of sight, not minimised (another workspace)")
            << false << "hidden@0" << false << false;

        // A request counts at once, and is taken back if the compositor has
        // not hidden the window when its time to do so has passed.
        QTest::newRow("Wayland: asked, not hidden yet") << true << "request@0" << true << true;
        // With the next rows this brackets the time allowed for hiding: 730 ms after the request
        // is still an answer, 3,000 ms is too late.
        QTest::newRow("Wayland: asked, never hidden (sway)")
            << true << "request@0 time@3000" << false << true;
        QTest::newRow("Wayland: never hidden, later out of sight")
            << true << "request@0 time@3000 hidden@9000" << false << false;
        // No "time" step comes first, so the rule must see from the hiding's own time that the
        // request has lapsed.
        QTest::newRow("Wayland: hidden too late to be the compositor's answer")
            << true << "request@0 hidden@3200" << false << false;
        QTest::newRow("Wayland: hidden by the compositor") << true << "request@0 hidden@150" << true << false;
        QTest::newRow("Wayland: hidden slowly (large scale)")
            << true << "request@0 hidden@730 time@3000" << true << false;
        // The time runs from the latest request: 5100 - 5000 = 100 ms, well within it. Once
        // hidden, the request is no longer withdrawn by time@8000.
        QTest::newRow("Wayland: asked again after a refusal")
            << true << "request@0 time@3000 request@5000 hidden@5100 time@8000" << true << false;
        QTest::newRow("Wayland: Qt's state falls back to normal")
            << true << "request@0 reported-normal hidden@150" << true << false;
        // The window is already hidden, so no further hiding has to follow the request.
        QTest::newRow("Wayland: asked while out of sight") << true << "hidden@0 request@100" << true << false;
        // Exposed 250 ms after being hidden, which is taken as a flicker. Two rows on, the second
        // exposure comes 4,400 ms after the last hiding and is a restore.
        QTest::newRow("Wayland: a late frame exposes it briefly")
            << true << "request@0 hidden@150 exposed@400" << true << false;
        QTest::newRow("Wayland: flicker, then hidden again")
            << true << "request@0 hidden@150 exposed@400 hidden@600" << true << false;
        QTest::newRow("Wayland: flicker, then brought back")
            << true << "request@0 hidden@150 exposed@400 hidden@600 exposed@5000" << false << true;
        QTest::newRow("Wayland: exposed again after a while")
            << true << "request@0 hidden@150 exposed@4000" << false << true;
        // Losing and regaining the focus ends the minimised state, but only an exposure makes the
        // window seen again.
        QTest::newRow("Wayland: activated after losing the focus")
            << true << "request@0 hidden@150 inactive active" << false << false;
        // The loss of focus came before the request, so the activation after it must not pass for
        // a restore.
        QTest::newRow("Wayland: hidden before the request, the first activation late")
            << true << "inactive hidden@0 request@30 exposed@90 active" << true << false;
        QTest::newRow("Wayland: a stale activation")
            << true << "request@0 hidden@150 active" << true << false;
        // The exposure comes only 150 ms after the hiding. It counts here because the program's
        // restore has already ended the minimised state.
        QTest::newRow("Wayland: restored by the program")
            << true << "request@0 hidden@150 program-restores exposed@300" << false << true;
    }
    void rule()
    {
        QFETCH(bool, wayland);
        QFETCH(QString, steps);
        QFETCH(bool, minimised);
        QFETCH(bool, seen);
        MinimisedRule rule(wayland ? MinimisedRule::Platform::Silent : MinimisedRule::Platform::Reports);
        for (const QString &step : steps.split(QLatin1Char(' '))) {
            const QString name = step.section(QLatin1Char('@'), 0, 0);
            // A step without "@" gives 0 here, and the branches for such steps do not use it.
            const qint64 ms = step.section(QLatin1Char('@'), 1).toLongLong();
            // A name that matches no branch fails the row, so a misspelt step cannot go unnoticed.
            if (name == QLatin1String("request"))
                rule.requested(ms);
            else if (name == QLatin1String("reported-minimised"))
                rule.platformReported(true);
            else if (name == QLatin1String("reported-normal"))
                rule.platformReported(false);
            else if (name == QLatin1String("program-restores"))
                rule.restoredByProgram();
            else if (name == QLatin1String("hidden"))
                rule.exposure(false, ms);
            else if (name == QLatin1String("exposed"))
                rule.exposure(true, ms);
            else if (name == QLatin1String("inactive"))
                rule.activation(false);
            else if (name == QLatin1String("active"))
                rule.activation(true);
            else if (name == QLatin1String("time"))
                rule.timePassed(ms);
            else
                QFAIL(qPrintable(QStringLiteral("unknown step ") + step));
        }
        // Only the end state is compared; a state halfway through a script needs a row of its own
        // that stops there.
        QCOMPARE(rule.minimised(), minimised);
        QCOMPARE(rule.seen(), seen);
    }

    // The window's own events reach the rule: offscreen, the platform
    // confirms a minimising as a window manager that iconifies does.
    void followsTheWindow()
    {
        QWidget window;
        auto *state = new MinimisedState(&window);
        // Unlike the bare rule, the state of a window not yet shown begins as unseen.
        QVERIFY(!state->isSeen());
        int changes = 0;
        // Connected before the first show so that this change is counted too. Each of the next
        // three moves must signal exactly once, even where minimised and seen change together.
        connect(state, &MinimisedState::changed, this, [&] { ++changes; });
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QVERIFY(state->isSeen());
        QCOMPARE(changes, 1);

        window.showMinimized();
        // The confirmation may arrive through the event loop, hence the retry. Once it is there,
        // the window must already count as unseen, with no further wait.
        QTRY_VERIFY(state->isMinimised());
        QVERIFY(!state->isSeen());
        QCOMPARE(changes, 2);
        window.showNormal();
        // Checked without a retry: the restore has to be in effect when showNormal returns.
        QVERIFY(!state->isMinimised());
        QVERIFY(state->isSeen());
        QCOMPARE(changes, 3);

        // windowHandle() is null until the native window exists, so this relies on the show above.
        window.windowHandle()->hide();  // out of sight, not minimised
        QTRY_VERIFY(!state->isSeen());
        QVERIFY(!state->isMinimised());
    }
};

RUNBELL_TEST_MAIN(MinimisedStateTest)
#include "tst_minimisedstate.moc"
