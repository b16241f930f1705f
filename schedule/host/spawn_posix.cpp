// SPDX-License-Identifier: MIT
// Starting a program on a freedesktop host, and what every started process
// gets from RUNBELL: a session of its own, its three standard descriptors
// open and no other, every signal at its default and none blocked.

#include "schedule/host/spawn_posix.h"

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <future>
#include <memory>
#include <optional>
#include <poll.h>
#include <sched.h>
#include <spawn.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

extern char **environ;

namespace {

// Puts /dev/null on each standard descriptor for which `missing` holds.
// Lowest first: open() takes the lowest free number, so each closed one is
// filled in turn and nothing else can land there. Safe in a forked child.
void fillStandardDescriptors(bool (*missing)(int fd))
{
    for (int fd = 0; fd <= 2; ++fd) {
        if (!missing(fd))
            continue;
        const int null = open("/dev/null", O_RDWR);
        if (null >= 0 && null != fd) {
            dup2(null, fd);
            close(null);
        }
    }
}

bool closed(int fd)
{
    return fcntl(fd, F_GETFD) == -1 && errno == EBADF;
}

// A standard descriptor the started process would not have: closed, or one
// of RUNBELL's own files that closes at exec (it landed there because
// RUNBELL itself started without that descriptor).
bool lostAtExec(int fd)
{
    const int flags = fcntl(fd, F_GETFD);
    return flags == -1 || (flags & FD_CLOEXEC);
}

}  // namespace

void openStandardDescriptors()
{
    fillStandardDescriptors(closed);
}

void resetInheritedState(void *)
{
    // Closing the terminal RUNBELL was started from must not take it down.
    setsid();
    fillStandardDescriptors(lostAtExec);
    // Ignored signals and the blocked mask survive exec; a handler does not.
    sigset_t none;
    sigemptyset(&none);
    sigprocmask(SIG_SETMASK, &none, nullptr);
    struct sigaction standard {
    };
    standard.sa_handler = SIG_DFL;
    sigemptyset(&standard.sa_mask);
    for (int signal = 1; signal < NSIG; ++signal)
        sigaction(signal, &standard, nullptr);  // refused for KILL, STOP and libc's own: fine
}

namespace {

// Starts `program` with `argv` (its name first) in a session of its own, in
// `folder` when one is given, else RUNBELL's working folder, and nothing
// else of ours: the three standard descriptors and
// no other, no ignored or blocked signal; `channel`, when there is one, as
// descriptor 3 besides. posix_spawn rather than a fork of the whole process
// (QProcess::startDetached, GLib's spawn): that takes tens of milliseconds,
// which the launch moment cannot spare. No search of PATH: the path is the
// file itself. A failed exec is known here, at once. `environment` is the
// whole environment the process gets.
Started spawnIn(const QByteArray &program, std::vector<QByteArray> argvBytes, const QByteArray &folder,
                std::vector<QByteArray> environment, pid_t *pid, int channel = -1)
{
    std::vector<char *> argv;
    for (QByteArray &b : argvBytes)
        argv.push_back(b.data());
    argv.push_back(nullptr);
    std::vector<char *> envp;
    for (QByteArray &b : environment)
        envp.push_back(b.data());
    envp.push_back(nullptr);

    openStandardDescriptors();
    posix_spawn_file_actions_t actions;
    posix_spawnattr_t attributes;
    posix_spawn_file_actions_init(&actions);
    if (!folder.isEmpty())
        posix_spawn_file_actions_addchdir_np(&actions, folder.constData());
    if (channel >= 0)
        posix_spawn_file_actions_adddup2(&actions, channel, 3);
    posix_spawn_file_actions_addclosefrom_np(&actions, channel >= 0 ? 4 : 3);
    for (int fd = 0; fd <= 2; ++fd) {
        if (lostAtExec(fd))
            posix_spawn_file_actions_addopen(&actions, fd, "/dev/null", O_RDWR, 0);
    }
    posix_spawnattr_init(&attributes);
    sigset_t none;
    sigset_t all;
    sigemptyset(&none);
    // Every bit: sigfillset leaves out the two signals the C library keeps
    // for itself, which its spawn then sets to be ignored, and an ignored
    // signal is inherited by the program.
    std::memset(&all, 0xff, sizeof all);
    posix_spawnattr_setsigmask(&attributes, &none);
    posix_spawnattr_setsigdefault(&attributes, &all);
    posix_spawnattr_setflags(&attributes,
                             POSIX_SPAWN_SETSID | POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
    const int error = posix_spawn(pid, program.constData(), &actions, &attributes, argv.data(), envp.data());
    posix_spawnattr_destroy(&attributes);
    posix_spawn_file_actions_destroy(&actions);
    if (error == E2BIG)
        return Started::TooLong;
    return error == 0 ? Started::Yes : Started::Failed;
}

// Set only for a desktop application: see startEnvironment().
constexpr char LaunchedPid[] = "GIO_LAUNCHED_DESKTOP_FILE_PID=";

bool startedAsTheDesktopStarts(const std::vector<QByteArray> &environment)
{
    for (const QByteArray &variable : environment)
        if (variable.startsWith(LaunchedPid))
            return true;
    return false;
}

// A desktop application started without the starter: the desktop's launch
// helper sets the application's pid and executes it as execvp does (a search
// of PATH, /bin/sh for an executable script without "#!"); the shell here
// does both, and then becomes the application, so its pid is the one set.
// Its failed exec shows as its exit in the first moments.
void wrapInShell(QByteArray *program, std::vector<QByteArray> *argv)
{
    std::vector<QByteArray> wrapped{"/bin/sh", "-c",
                                    "GIO_LAUNCHED_DESKTOP_FILE_PID=$$; export GIO_LAUNCHED_DESKTOP_FILE_PID; "
                                    "exec \"$@\"",
                                    "sh"};
    wrapped.insert(wrapped.end(), argv->begin(), argv->end());
    *program = "/bin/sh";
    *argv = std::move(wrapped);
}

// What an exec's error number means for the launch.
Started startedAfter(int error)
{
    return error == E2BIG ? Started::TooLong : Started::Failed;
}

}  // namespace

// A small thread waits for the process in the kernel, however long it runs,
// so that it never lingers as a zombie while RUNBELL still runs; once RUNBELL
// ends, init adopts it and it runs on. The eventfd tells the event loop.
Ending reapWhenEnded(pid_t pid)
{
    auto ended = std::make_shared<std::promise<std::optional<int>>>();
    Ending ending;
    ending.status = ended->get_future().share();
    const int notice = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    if (notice >= 0)
        ending.notice = std::shared_ptr<const int>(new int(notice), [](const int *fd) {
            close(*fd);
            delete fd;
        });
    std::thread([pid, ended, notice = ending.notice] {
        int result = 0;
        pid_t waited = -1;
        do
            waited = waitpid(pid, &result, 0);
        while (waited < 0 && errno == EINTR);
        ended->set_value(waited == pid ? std::optional<int>(result) : std::nullopt);
        if (notice)
            eventfd_write(*notice, 1);
    }).detach();
    return ending;
}

namespace {

bool hasEnded(const Ending &ending)
{
    return ending.status.valid()
        && ending.status.wait_for(std::chrono::seconds(0)) == std::future_status::ready;
}

}  // namespace

ReadyStart::~ReadyStart()
{
    // Unused, the starter reads the end of the channel and ends with no
    // start; one stopped meanwhile would never read it, and is ended here
    // rather than left behind. Without the word it cannot have become the
    // program.
    if (channel < 0)
        return;
    close(channel);
    if (pid > 0 && !hasEnded(ending))
        kill(pid, SIGKILL);
}

std::vector<QByteArray> startEnvironment(const QByteArray &desktopEntry)
{
    std::vector<QByteArray> environment;
    for (char **variable = environ; *variable; ++variable) {
        if (!QByteArray::fromRawData(*variable, int(std::strlen(*variable))).startsWith("GIO_LAUNCHED_"))
            environment.emplace_back(*variable);
    }
    if (!desktopEntry.isEmpty()) {
        environment.push_back("GIO_LAUNCHED_DESKTOP_FILE=" + desktopEntry);
        environment.push_back(QByteArray(LaunchedPid) + '0');  // the starter's own, once it runs
    }
    return environment;
}

std::shared_ptr<ReadyStart> readyStart(const QByteArray &starter, const QByteArray &program,
                                       const std::vector<QByteArray> &argv, const QByteArray &folder,
                                       const std::vector<QByteArray> &environment)
{
    if (starter.isEmpty())
        return nullptr;
    int ends[2] = {-1, -1};
    if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends) != 0)
        return nullptr;
    std::vector<QByteArray> starterArgv{starter, program};
    starterArgv.insert(starterArgv.end(), argv.begin(), argv.end());
    pid_t pid = 0;
    const Started started = spawnIn(starter, std::move(starterArgv), folder, environment, &pid, ends[1]);
    close(ends[1]);
    if (started != Started::Yes) {
        close(ends[0]);
        return nullptr;  // the launch starts the program itself
    }
    auto ready = std::make_shared<ReadyStart>();
    ready->channel = ends[0];
    ready->pid = pid;
    ready->ending = reapWhenEnded(pid);
    return ready;
}

namespace {

// How long the starter's answer to the word is awaited: it comes within a
// fraction of a millisecond from a starter that runs. One that does not
// answer in time (stopped by another process, or frozen) is stopped and
// looked at; one that has not got to the exec is ended, and the launch
// starts the program itself.
constexpr int StarterAnswerMs = 5;
// How long a starter is given to come to a stop once told to.
constexpr int StarterStopMs = 5;

qint64 monotonicMs()
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return qint64(now.tv_sec) * 1000 + now.tv_nsec / 1000000;
}

// Reads what the starter answered into `answer`, until its end closes or
// `waitMs` has passed; true once the end has closed.
bool readAnswer(int channel, char *answer, size_t size, size_t *got, int waitMs)
{
    const qint64 deadline = monotonicMs() + waitMs;
    while (*got < size) {
        pollfd ready{channel, POLLIN, 0};
        const int left = int(qMax<qint64>(0, deadline - monotonicMs()));
        const int polled = poll(&ready, 1, left);
        if (polled < 0 && errno == EINTR)
            continue;
        if (polled <= 0)
            return false;  // no more within the time
        const ssize_t r = recv(channel, answer + *got, size - *got, MSG_DONTWAIT);
        if (r < 0 && (errno == EINTR || errno == EAGAIN))
            continue;
        if (r <= 0)
            return true;
        *got += size_t(r);
    }
    return true;  // the whole answer: a failed exec's number
}

// Whether the process is stopped now (told so by the kernel, the report
// left for whoever else waits), within `waitMs`. The thread that reaps it
// waits for its end only, and leaves stop reports alone.
bool comesToAStop(pid_t pid, int waitMs)
{
    const qint64 deadline = monotonicMs() + waitMs;
    do {
        siginfo_t info{};
        if (waitid(P_PID, id_t(pid), &info, WSTOPPED | WNOHANG | WNOWAIT) != 0)
            return false;  // ended and reaped: nothing left to stop
        if (info.si_pid == pid && info.si_code == CLD_STOPPED)
            return true;
        sched_yield();
    } while (monotonicMs() < deadline);
    return false;
}

}  // namespace

std::optional<Started> ReadyStart::go()
{
    if (channel < 0)
        return std::nullopt;
    const int own = channel;
    channel = -1;
    ssize_t n = -1;
    do
        n = send(own, "g", 1, MSG_NOSIGNAL);
    while (n < 0 && errno == EINTR);
    // Read to the end: the starter's end closes as the program starts, or as
    // the starter ends after a failed exec.
    char answer[1 + sizeof(int)] = {};
    size_t got = 0;
    bool closed = n == 1 && readAnswer(own, answer, sizeof answer, &got, StarterAnswerMs);
    if (n == 1 && !closed) {
        // No answer in time. Stopped, the starter can no longer move on
        // unseen: its end still open means it has not got to the exec.
        kill(pid, SIGSTOP);
        const bool stopped = comesToAStop(pid, StarterStopMs);
        closed = readAnswer(own, answer, sizeof answer, &got, 0);
        if (!closed && (stopped || got == 0)) {
            kill(pid, SIGKILL);
            close(own);
            return std::nullopt;  // the launch starts the program itself
        }
        // It had got to the exec: the program runs on from where it stood.
        kill(pid, SIGCONT);
    }
    close(own);
    if (n != 1 || got == 0 || answer[0] != 'x')
        return std::nullopt;  // the starter never got to it
    if (got < sizeof answer)
        return Started::Yes;
    int error = 0;
    std::memcpy(&error, answer + 1, sizeof error);
    return startedAfter(error);
}

std::vector<QByteArray> programArgv(const QByteArray &program, const QStringList &arguments)
{
    std::vector<QByteArray> argv{program};
    for (const QString &argument : arguments)
        argv.push_back(argument.toLocal8Bit());
    return argv;
}

Started spawnDetached(const QByteArray &program, const QStringList &arguments, ReadyStart *ready)
{
    if (ready) {
        if (const std::optional<Started> started = ready->go())
            return *started;
    }
    pid_t pid = 0;
    const Started started =
        spawnIn(program, programArgv(program, arguments), QByteArray(), startEnvironment(), &pid);
    if (started == Started::Yes)
        reapWhenEnded(pid);
    return started;
}

WatchedStart spawnWatched(const QByteArray &program, const std::vector<QByteArray> &argv,
                          const QByteArray &folder, const std::vector<QByteArray> &environment,
                          ReadyStart *ready)
{
    if (ready) {
        if (const std::optional<Started> started = ready->go())
            return WatchedStart{*started, ready->ending};
    }
    QByteArray path = program;
    std::vector<QByteArray> command = argv;
    if (startedAsTheDesktopStarts(environment))
        wrapInShell(&path, &command);
    pid_t pid = 0;
    const Started started = spawnIn(path, std::move(command), folder, environment, &pid);
    if (started != Started::Yes)
        return WatchedStart{started, std::nullopt};
    return WatchedStart{started, reapWhenEnded(pid)};
}
