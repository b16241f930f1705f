// SPDX-License-Identifier: MIT
// The long countdown, in one process: a real countdown window, minimised as
// after its first half second, driven through one million ticks (about 55
// hours of countdown) by a test clock that moves 200 ms per tick. Reports the
// time per tick and the resident memory after the first thousand ticks and at
// the end.
//
//   runbell-ticks [--floor] [TICKS]
//
// Prints "ticks=N ns_per_tick=... rss_1k_kb=... rss_end_kb=... heap_1k_kb=...
// heap_end_kb=... hours=...": resident memory, and the memory the allocator
// has handed out and not had back (a leak shows there; resident memory also
// moves with how the allocator's free space happens to lie).
// With --floor the same loop drives the floor instead: a bare minimised window
// whose one label is rewritten with the clock on every tick.
// It runs on whatever platform Qt is given (the bench runs it on its X server).
// Exits 3, after the line, when the countdown was not minimised throughout
// (as the window manager reported it): the bench runs it again.

#include "forms/application.h"
#include "forms/faces.h"
#include "schedule/clock.h"
#include "schedule/datetime.h"
#include "schedule/launch.h"
#include "support/manualclock.h"
#include "windows/rnblbox.h"

#include <QApplication>
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>
#include <QWindow>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <malloc.h>

namespace {

long residentKb()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').value(0).toLong();
    }
    return -1;
}

// Bytes allocated and not yet freed, over all of the allocator's arenas.
long heapInUseKb()
{
    const struct mallinfo2 info = mallinfo2();
    return long((info.uordblks + info.hblkhd) / 1024);
}

// Runs the event loop until `done` holds or `ms` have passed.
void runEventsUntil(const std::function<bool()> &done, int ms)
{
    QElapsedTimer waited;
    waited.start();
    while (!done() && waited.elapsed() < ms) {
        QThread::msleep(5);
        QCoreApplication::processEvents();
    }
}

// Whether the window manager shows the window now.
bool exposed(QWidget *window)
{
    return window->windowHandle() && window->windowHandle()->isExposed();
}

// The caption of a minimised countdown ("起動 …"), not the clock's.
bool isCountdownCaption(const QString &caption)
{
    return caption.startsWith(QStringLiteral("起動 "));
}

}  // namespace

int main(int argc, char **argv)
{
    int arg = 1;
    const bool floor = argc > arg && std::strcmp(argv[arg], "--floor") == 0;
    if (floor)
        ++arg;
    const long total = argc > arg ? std::atol(argv[arg]) : 1000000;
    const long warmUp = 1000;
    if (total <= warmUp) {
        std::fputs("usage: runbell-ticks [--floor] [TICKS > 1000]\n", stderr);
        return 2;
    }
    // The countdown never reads the store, but nothing here may touch a real home.
    QTemporaryDir home;
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(home.path()));

    QApplication app(argc, argv);
    forms::setUpApplication();

    // A few milliseconds past the second, where the real timer places its ticks.
    QDateTime now(QDate(2026, 3, 2), QTime(9, 0, 0, 5));
    // The bench is the timer: the window's tickers, on a clock moved by
    // hand, never tick by themselves.
    ManualClock clock(&now);
    HostLaunchShell shell;
    const Services services{clock, shell};
    LaunchScheduleRecord LaunchSchedule;
    LaunchSchedule.kiddate = DateOf(now.date().addDays(30));
    LaunchSchedule.kidtime = TimeOfDay(7, 30);
    LaunchSchedule.kidFILE = QStringLiteral("/nonexistent/runbell-bench");

    RNBLBOX *box = nullptr;
    QLabel bare;
    std::function<void()> step;
    if (floor) {
        bare.setWindowTitle(QStringLiteral("RUNBELL-FLOOR-TICKS"));
        bare.setFont(forms::font(QStringLiteral("ＭＳ Ｐゴシック"), 12, true));
        bare.resize(288, 135);
        bare.showMinimized();
        step = [&] { bare.setText(now.time().toString(QStringLiteral("HH:mm:ss.zzz"))); };
    } else {
        box = qobject_cast<RNBLBOX *>(ShowCountdownWindow(LaunchSchedule, services));
        if (!box)
            return 1;
        for (QTimer *timer : box->findChildren<QTimer *>())
            timer->stop();
        // As in the program, the half-second timer minimises a window the
        // window manager has shown for half a second: asked sooner, the
        // manager may keep it as a normal window, and the bench would time a
        // shown one.
        runEventsUntil([box] { return exposed(box); }, 3000);
        runEventsUntil([] { return false; }, 500);
        box->Timer2_Timer();
        runEventsUntil([box] { return !exposed(box); }, 3000);
        step = [box] { box->Timer1_Timer(); };
    }
    QCoreApplication::processEvents();

    auto tick = [&] {
        now = now.addMSecs(200);
        step();
        // What the tick changed reaches the window system here, as it would
        // when the event loop comes round.
        QCoreApplication::processEvents();
    };
    // At this pace the X server falls behind the icon changes and answers in
    // bursts; memory is read once it has caught up (three rounds of 40 ms in
    // a row leave the heap as it was, or 4 s at the most), so that events
    // still on their way back do not count as memory the countdown kept.
    auto settle = [] {
        long last = -1;
        for (int round = 0, still = 0; round < 100 && still < 3; ++round) {
            QThread::msleep(40);
            QCoreApplication::processEvents();
            const long now = heapInUseKb();
            still = now == last ? still + 1 : 0;
            last = now;
        }
    };
    for (long i = 0; i < warmUp; ++i)
        tick();
    settle();
    const bool minimisedAtWarm = floor || isCountdownCaption(box->windowTitle());
    const long rssWarm = residentKb();
    const long heapWarm = heapInUseKb();

    QElapsedTimer elapsedClock;
    elapsedClock.start();
    for (long i = warmUp; i < total; ++i)
        tick();
    const qint64 elapsedNs = elapsedClock.nsecsElapsed();
    settle();
    const long rssEnd = residentKb();
    const long heapEnd = heapInUseKb();

    std::printf(
        "ticks=%ld ns_per_tick=%.0f rss_1k_kb=%ld rss_end_kb=%ld heap_1k_kb=%ld heap_end_kb=%ld hours=%.1f\n",
        total, double(elapsedNs) / double(total - warmUp), rssWarm, rssEnd, heapWarm, heapEnd,
        total * 0.2 / 3600.0);
    // A countdown that ended on the way (launched, or found no file) did not
    // measure what it claims to.
    const bool stillCounting = floor || box->isVisible();
    // Now and then the window manager on the bench's X server does not map
    // the window within the wait, or restores it while the ticks flood the
    // server: the countdown then ticks as a shown window, and the run is not
    // the one it claims to be.
    const bool minimisedThroughout = floor || (minimisedAtWarm && isCountdownCaption(box->windowTitle()));
    if (box)
        box->close();
    if (!minimisedThroughout)
        return 3;
    return stillCounting ? 0 : 1;
}
