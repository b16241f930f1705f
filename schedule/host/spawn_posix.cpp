// SPDX-License-Identifier: MIT
// Starting a program on a freedesktop host, and what every started process
// gets from RUNBELL: a session of its own, its three standard descriptors
// open and no other, every signal at its default and none blocked.

#include "schedule/host/launch_posix.h"

#include <QFile>
#include <QSocketNotifier>
#include <QTimer>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <future>
#include <memory>
#include <optional>
#include <sched.h>
#include <spawn.h>
#include <sys/eventfd.h>
#include <sys/resource.h>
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

QString LaunchStarterOf(const QString &programFolder)
{
    const QString beside = programFolder + QStringLiteral("/runbell-starter");
    const QString installed = programFolder + QStringLiteral("/../libexec/runbell/runbell-starter");
    for (const QString &path : {beside, installed}) {
        if (path.startsWith(QLatin1Char('/')) && access(QFile::encodeName(path).constData(), X_OK) == 0)
            return path;
    }
    return QString();
}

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

ReadyStart::~ReadyStart()
{
    // Unused, the starter reads the end of the channel and ends with no start.
    if (channel >= 0)
        close(channel);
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
    ready->ending = reapWhenEnded(pid);
    return ready;
}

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
    while (n == 1 && got < sizeof answer) {
        const ssize_t r = read(own, answer + got, sizeof answer - got);
        if (r < 0 && errno == EINTR)
            continue;
        if (r <= 0)
            break;
        got += size_t(r);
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

namespace {

// How long an application started for a launcher or a document is watched:
// GIO starts it through a small helper that ends at once when the
// application cannot be executed, and an application that gives up on the
// file at once ends about as fast. Long enough for both, short enough not to
// hold RUNBELL's end up.
constexpr std::chrono::milliseconds StartWatchTime(300);

bool endedWithAFailure(const Ending &ending)
{
    if (ending.status.wait_for(std::chrono::seconds(0)) != std::future_status::ready)
        return false;  // still running
    const std::optional<int> result = ending.status.get();
    if (!result)
        return false;  // not ours to judge any more
    return !(WIFEXITED(*result) && WEXITSTATUS(*result) == 0);
}

}  // namespace

std::shared_ptr<StartWatch> watchFirstMoments(const Ending &ending, std::function<LaunchResult()> failure)
{
    auto watch = std::make_shared<StartWatch>();
    StartWatch *self = watch.get();
    QSocketNotifier *notifier =
        ending.notice ? new QSocketNotifier(*ending.notice, QSocketNotifier::Read, self) : nullptr;
    // The end or the watch's time, whichever comes first, answers; the
    // notifier goes quiet then (the eventfd stays readable).
    const auto answer = [self, notifier, ending, failure] {
        if (notifier)
            notifier->setEnabled(false);
        self->settle(endedWithAFailure(ending) ? failure() : LaunchResult{true, QString()});
    };
    if (notifier)
        QObject::connect(notifier, &QSocketNotifier::activated, self, answer);
    QTimer::singleShot(StartWatchTime, self, answer);
    return watch;
}

void YieldToStartedProgram()
{
    // The idle class: what is left for RUNBELL to do (closing its window,
    // ending) runs only when nothing else wants a processor, so on a busy
    // machine the started program, spawned before this in the normal class,
    // gets one first. The lowest priority where the class is refused.
    // make bench, both cores busy: about +3 ms over the floor against +9 ms
    // at the lowest priority.
    sched_param none{};
    if (sched_setscheduler(0, SCHED_IDLE, &none) != 0)
        setpriority(PRIO_PROCESS, 0, 19);
}
