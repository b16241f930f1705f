// SPDX-License-Identifier: MIT
// The launch floor: the least a program can do to start another at a given
// second. It sleeps on the wall clock to that moment and posix_spawns the
// probe with no attributes and no file actions, as any launcher could.
//
//   runbell-floor-launch SECONDS PROBE FILE
//       sleep until the wall clock reads SECONDS (since the epoch, whole),
//       then start `PROBE FILE` and wait for it
//
// C library calls only: nothing of its own stands between the clock and the
// spawn.

#include <cerrno>
#include <cstdlib>
#include <ctime>
#include <spawn.h>
#include <sys/wait.h>

extern char **environ;

int main(int argc, char **argv)
{
    if (argc != 4)
        return 2;
    const timespec due{static_cast<time_t>(std::atoll(argv[1])), 0};
    while (clock_nanosleep(CLOCK_REALTIME, TIMER_ABSTIME, &due, nullptr) == EINTR) { }
    char *child_argv[] = {argv[2], argv[3], nullptr};
    pid_t child = 0;
    if (posix_spawn(&child, argv[2], nullptr, nullptr, child_argv, environ) != 0)
        return 1;
    int status = 0;
    waitpid(child, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 1;
}
