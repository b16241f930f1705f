// SPDX-License-Identifier: MIT
// How late the wall-clock timer wakes after each whole second on Windows:
// the program's own timer (schedule/host's, Qt's precise timer), beside a
// high-resolution waitable timer armed for each second, in one run.
// runbell-wallclock-lateness [TICKS]: prints min, median, 95th percentile
// and max lateness in ms of each.
#include "schedule/host/localzone.h"
#include "schedule/host/wallclocktimer.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QWinEventNotifier>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

#include <windows.h>

#ifndef CREATE_WAITABLE_TIMER_HIGH_RESOLUTION
#define CREATE_WAITABLE_TIMER_HIGH_RESOLUTION 0x00000002
#endif

namespace {

qint64 nowMs()
{
    return QDateTime::currentMSecsSinceEpoch();
}

void report(const char *name, std::vector<qint64> late)
{
    std::sort(late.begin(), late.end());
    if (late.empty())
        return;
    std::printf("%-28s ticks %3zu  min %4lld  median %4lld  p95 %4lld  max %4lld ms (early: %lld)\n", name,
                late.size(), late.front(), late[late.size() / 2], late[late.size() * 95 / 100], late.back(),
                qint64(std::count_if(late.begin(), late.end(), [](qint64 v) { return v < 0; })));
}

// Lateness of each tick after the second it was armed for.
std::vector<qint64> measureProgramTimer(int ticks)
{
    std::vector<qint64> late;
    const LocalZone zone;
    WallClockTicker *timer = NewWallClockTimer(zone, nullptr);
    qint64 mark = (nowMs() / 1000 + 1) * 1000;
    QObject::connect(timer, &WallClockTicker::timeout, [&] {
        late.push_back(nowMs() - mark);
        mark = timer->nextTick().toMSecsSinceEpoch();
        if (int(late.size()) == ticks) {
            timer->stop();
            QCoreApplication::exit();
        }
    });
    timer->start(1000);
    QCoreApplication::exec();
    delete timer;
    return late;
}

std::vector<qint64> measureWaitableTimer(int ticks)
{
    std::vector<qint64> late;
    HANDLE handle =
        CreateWaitableTimerExW(nullptr, nullptr, CREATE_WAITABLE_TIMER_HIGH_RESOLUTION, TIMER_ALL_ACCESS);
    if (!handle)
        handle = CreateWaitableTimerW(nullptr, FALSE, nullptr);
    qint64 mark = 0;
    const auto arm = [&] {
        const qint64 now = nowMs();
        mark = (now / 1000 + 1) * 1000;
        LARGE_INTEGER due;
        due.QuadPart = -(mark - now) * 10000;  // relative, in 100 ns
        SetWaitableTimer(handle, &due, 0, nullptr, nullptr, FALSE);
    };
    QWinEventNotifier notifier(handle);
    QObject::connect(&notifier, &QWinEventNotifier::activated, [&] {
        late.push_back(nowMs() - mark);
        if (int(late.size()) == ticks)
            QCoreApplication::exit();
        else
            arm();
    });
    arm();
    QCoreApplication::exec();
    CloseHandle(handle);
    return late;
}

}  // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const int ticks = argc > 1 ? std::max(1, std::atoi(argv[1])) : 30;
    report("program's (Qt precise timer)", measureProgramTimer(ticks));
    report("high-resolution waitable", measureWaitableTimer(ticks));
    return 0;
}
