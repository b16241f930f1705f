// SPDX-License-Identifier: MIT
// CPU time of running processes, user and system together, to the
// nanosecond: `runbell-cputime PID...` prints one line "PID NANOSECONDS" for
// each. /proc/<pid>/stat counts in 10 ms clock ticks, too coarse for a program
// that should spend a few tens of milliseconds in a minute; the process CPU
// clock counts every thread, including those that have ended.

#include <cstdio>
#include <cstdlib>
#include <ctime>

int main(int argc, char **argv)
{
    if (argc < 2) {
        std::fputs("usage: runbell-cputime PID...\n", stderr);
        return 2;
    }
    int failures = 0;
    for (int i = 1; i < argc; ++i) {
        const pid_t pid = static_cast<pid_t>(std::atol(argv[i]));
        clockid_t clock{};
        timespec used{};
        if (clock_getcpuclockid(pid, &clock) != 0 || clock_gettime(clock, &used) != 0) {
            std::printf("%s -1\n", argv[i]);
            ++failures;
            continue;
        }
        std::printf("%s %lld\n", argv[i], used.tv_sec * 1000000000LL + used.tv_nsec);
    }
    return failures ? 1 : 0;
}
