// SPDX-License-Identifier: MIT
// The launch floor: the least a program can do to start another at a given
// second. It sleeps on the wall clock to that moment and posix_spawns the
// probe with no attributes and no file actions, as any launcher could.
//
//   runbell-floor-launch SECONDS PROBE FILE [session|plain [ARGUMENT...]]
//       sleep until the wall clock reads SECONDS (since the epoch, whole),
//       then start `PROBE FILE ARGUMENT...` and wait for it; with
//       "session", the probe gets a session of its own, as everything
//       RUNBELL starts does. The arguments are what the launch hands on
//       besides the file, so that the kernel's copying of them at the exec
//       counts on both sides.
//
// The session is the one thing RUNBELL's start must do that a bare launcher
// need not, and not a free one: where the kernel groups processes by session
// for fairness (Debian's default), a new session begins in a group of its
// own, which on a busy machine waits for the processor.
//
// C library calls only: nothing of its own stands between the clock and the
// spawn.

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <spawn.h>
#include <sys/wait.h>
#include <vector>

extern char **environ;

int main(int argc, char **argv)
{
    const bool session = argc >= 5 && std::strcmp(argv[4], "session") == 0;
    if (argc < 4 || (argc >= 5 && !session && std::strcmp(argv[4], "plain") != 0))
        return 2;
    // Made before the sleep: nothing but the spawn after it.
    std::vector<char *> child_argv{argv[2], argv[3]};
    for (int i = 5; i < argc; ++i)
        child_argv.push_back(argv[i]);
    child_argv.push_back(nullptr);
    const timespec due{static_cast<time_t>(std::atoll(argv[1])), 0};
    while (clock_nanosleep(CLOCK_REALTIME, TIMER_ABSTIME, &due, nullptr) == EINTR) { }
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    if (session)
        posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSID);
    pid_t child = 0;
    if (posix_spawn(&child, argv[2], nullptr, session ? &attributes : nullptr, child_argv.data(), environ)
        != 0)
        return 1;
    int status = 0;
    waitpid(child, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 1;
}
