// SPDX-License-Identifier: MIT
// The launch probe: the file the bench hands to RUNBELL. The first thing its
// main does is read the wall clock, so the time it appends is when the
// launched program really began to run.
//
//   runbell-probe FILE    append "<seconds>.<nanoseconds>\n" to FILE
//                         (or to $RUNBELL_PROBE_FILE without FILE)
//
// Only the C library is used, so its own start-up stays as short as a
// program's can be.

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fcntl.h>
#include <unistd.h>

namespace {

int appendStamp(const char *path, const timespec &started)
{
    const int fd = open(path, O_WRONLY | O_CREAT | O_APPEND, 0644);
    if (fd < 0)
        return 1;
    char line[64];
    const int length = std::snprintf(line, sizeof line, "%lld.%09ld\n",
                                     static_cast<long long>(started.tv_sec), started.tv_nsec);
    // One write with O_APPEND: two probes running at once never mix lines.
    const bool written = write(fd, line, static_cast<size_t>(length)) == length;
    close(fd);
    return written ? 0 : 1;
}

}  // namespace

int main(int argc, char **argv)
{
    timespec started{};
    clock_gettime(CLOCK_REALTIME, &started);

    const char *path = argc > 1 ? argv[1] : std::getenv("RUNBELL_PROBE_FILE");
    if (!path || !*path) {
        std::fputs("usage: runbell-probe FILE\n", stderr);
        return 2;
    }
    return appendStamp(path, started);
}
