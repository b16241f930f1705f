// SPDX-License-Identifier: MIT
// Start-up to the first window on screen: starts a program and waits for the
// X server to report that one of its top-level windows was mapped.
//
//   runbell-mapwatch [--hold MS] PROGRAM [ARGS...]
//
// Prints "map_ms=<exec to MapNotify> hwm_kb=<peak RSS> window=<its caption>"
// and ends the program.
// The clock starts right before the fork; the event is the server's own
// MapNotify on the root window, so no polling interval blurs the figure. Run
// it on a display without a window manager, where a top-level window is
// mapped by the program itself. With --hold the program keeps running that
// long after the map before its peak RSS is read.

#include <X11/Xlib.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <poll.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

namespace {

double monotonicMs()
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return now.tv_sec * 1e3 + now.tv_nsec / 1e6;
}

long peakRssKb(pid_t pid)
{
    const std::string path = "/proc/" + std::to_string(pid) + "/status";
    FILE *file = std::fopen(path.c_str(), "r");
    if (!file)
        return -1;
    char line[256];
    long kb = -1;
    while (std::fgets(line, sizeof line, file)) {
        if (std::strncmp(line, "VmHWM:", 6) == 0)
            kb = std::atol(line + 6);
    }
    std::fclose(file);
    return kb;
}

// Waits for a MapNotify of a window that is not override-redirect, at most
// timeoutMs; the time it came, or a negative value, and the window.
double waitForMap(Display *display, double start, double timeoutMs, Window *mapped)
{
    const int fd = ConnectionNumber(display);
    for (;;) {
        while (XPending(display)) {
            XEvent event;
            XNextEvent(display, &event);
            if (event.type == MapNotify && !event.xmap.override_redirect) {
                *mapped = event.xmap.window;
                return monotonicMs();
            }
        }
        const double left = start + timeoutMs - monotonicMs();
        if (left <= 0)
            return -1;
        pollfd wait{fd, POLLIN, 0};
        poll(&wait, 1, static_cast<int>(left) + 1);
    }
}

}  // namespace

int main(int argc, char **argv)
{
    int first = 1;
    long holdMs = 0;
    if (argc > 2 && std::strcmp(argv[1], "--hold") == 0) {
        holdMs = std::atol(argv[2]);
        first = 3;
    }
    if (first >= argc) {
        std::fputs("usage: runbell-mapwatch [--hold MS] PROGRAM [ARGS...]\n", stderr);
        return 2;
    }
    Display *display = XOpenDisplay(nullptr);
    if (!display) {
        std::fputs("runbell-mapwatch: cannot open the display\n", stderr);
        return 1;
    }
    XSelectInput(display, DefaultRootWindow(display), SubstructureNotifyMask);
    XSync(display, False);

    const double start = monotonicMs();
    const pid_t child = fork();
    if (child < 0)
        return 1;
    if (child == 0) {
        close(ConnectionNumber(display));
        execvp(argv[first], argv + first);
        _exit(127);
    }
    Window window = 0;
    const double mapped = waitForMap(display, start, 30000, &window);
    // The caption tells which window came first (the splash for RUNBELL).
    char *name = nullptr;
    if (mapped >= 0)
        XFetchName(display, window, &name);
    const std::string caption = name ? name : "";
    if (name)
        XFree(name);
    if (mapped >= 0 && holdMs > 0)
        usleep(static_cast<useconds_t>(holdMs) * 1000);
    const long hwm = peakRssKb(child);
    kill(child, SIGTERM);
    int status = 0;
    waitpid(child, &status, 0);
    XCloseDisplay(display);
    if (mapped < 0) {
        std::fputs("runbell-mapwatch: no window was mapped within 30 s\n", stderr);
        return 1;
    }
    std::printf("map_ms=%.1f hwm_kb=%ld window=%s\n", mapped - start, hwm, caption.c_str());
    return 0;
}
