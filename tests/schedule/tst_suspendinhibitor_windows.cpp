// SPDX-License-Identifier: MIT
// The keep-awake on Windows, read back from the system: while held, the
// thread's execution state asks for the system and not for the display (the
// screen still turns off and locks); given back, it asks for nothing.
#include "testmain.h"

#include "schedule/host/suspendinhibitor.h"

#include <windows.h>

namespace {

// The thread's lasting execution state. A call without ES_CONTINUOUS only
// tells it, and leaves it as it is.
EXECUTION_STATE lastingState()
{
    return SetThreadExecutionState(ES_SYSTEM_REQUIRED)
        & (ES_CONTINUOUS | ES_SYSTEM_REQUIRED | ES_DISPLAY_REQUIRED | ES_AWAYMODE_REQUIRED);
}

const EXECUTION_STATE Held = ES_CONTINUOUS | ES_SYSTEM_REQUIRED;

}  // namespace

class TestSuspendInhibitorWindows : public QObject
{
    Q_OBJECT

private slots:
    void init() { SetThreadExecutionState(ES_CONTINUOUS); }

    void heldWhileTheCountdownWaits()
    {
        const std::unique_ptr<SuspendInhibitor> inhibitor = MakeSuspendInhibitor();
        QVERIFY(!(lastingState() & ES_SYSTEM_REQUIRED));
        inhibitor->Hold(QStringLiteral("起動を待っています"));
        QCOMPARE(lastingState(), Held);
        // A second hold changes nothing; one release gives it all back.
        inhibitor->Hold(QStringLiteral("起動を待っています"));
        QCOMPARE(lastingState(), Held);
        inhibitor->Release();
        QCOMPARE(lastingState(), EXECUTION_STATE(ES_CONTINUOUS));
        inhibitor->Release();
        QCOMPARE(lastingState(), EXECUTION_STATE(ES_CONTINUOUS));
        // Held again after a release, as a countdown started anew.
        inhibitor->Hold(QString());
        QCOMPARE(lastingState(), Held);
    }

    void givenBackWhenTheCountdownGoes()
    {
        {
            const std::unique_ptr<SuspendInhibitor> inhibitor = MakeSuspendInhibitor();
            inhibitor->Hold(QString());
            QCOMPARE(lastingState(), Held);
        }
        QCOMPARE(lastingState(), EXECUTION_STATE(ES_CONTINUOUS));
    }
};

RUNBELL_TEST_MAIN(TestSuspendInhibitorWindows)
#include "tst_suspendinhibitor_windows.moc"
