// SPDX-License-Identifier: MIT
// runbell-starter: the launched program's first moments, made ready ahead.
//
//   runbell-starter PROGRAM NAME [ARGUMENT...]     (descriptor 3: RUNBELL's word)
//
// RUNBELL starts this a moment before the launch, in the session, folder and
// descriptors the program is to have. It waits on descriptor 3 for one byte,
// then becomes PROGRAM, with NAME as its name and the arguments after it.
// So at the launch moment there is no process left to create, and no session:
// a new session's first moments on a busy processor are the slowest part of a
// start (see docs/performance.md).
//
// Its answer on descriptor 3: "x" just before it becomes the program; after a
// failed exec the error number follows, and it ends. The descriptor closes at
// the exec, so RUNBELL reads to its end and knows: "x" alone, started; "x" and
// a number, not started; nothing, this starter never got to it (RUNBELL then
// starts the program itself). Should RUNBELL end or give the launch up before
// its word, the read ends empty and nothing is started; once the word is
// given, the launch is decided and goes ahead whatever becomes of RUNBELL.
//
// Started for a desktop application (GIO_LAUNCHED_DESKTOP_FILE_PID in its
// environment), it does what the desktop's own launch helper does: that
// variable becomes its pid, which the application keeps, and the program is
// executed as execvp executes it (a script without "#!" is run by /bin/sh).
//
// The C library only, and nothing done before the word that the program
// would notice: no signal, descriptor or folder of its own.

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

constexpr int Channel = 3;

// Without SIGPIPE: RUNBELL may have ended meanwhile.
void answer(const void *data, size_t size)
{
    const char *bytes = static_cast<const char *>(data);
    while (size > 0) {
        const ssize_t n = send(Channel, bytes, size, MSG_NOSIGNAL);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return;
        bytes += n;
        size -= size_t(n);
    }
}

}  // namespace

int main(int argc, char **argv)
{
    if (argc < 3)
        return 2;
    char word = 0;
    ssize_t n = 0;
    do
        n = read(Channel, &word, 1);
    while (n < 0 && errno == EINTR);
    if (n != 1)
        return 0;  // given up: no start
    // The program gets none of this: the channel closes as it starts.
    fcntl(Channel, F_SETFD, FD_CLOEXEC);
    answer("x", 1);
    if (getenv("GIO_LAUNCHED_DESKTOP_FILE_PID")) {
        char pid[24];
        std::snprintf(pid, sizeof pid, "%ld", long(getpid()));
        setenv("GIO_LAUNCHED_DESKTOP_FILE_PID", pid, 1);
        // PROGRAM holds a slash, so nothing is searched for: only the
        // fallback for a script without "#!" is added.
        execvp(argv[1], argv + 2);
    } else {
        execv(argv[1], argv + 2);
    }
    const int error = errno;
    answer(&error, sizeof error);
    return 127;
}
