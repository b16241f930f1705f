// SPDX-License-Identifier: MIT
// The open request on a freedesktop host. The launch file is started as a
// program only when it is one: an ELF binary or a "#!" script, with the
// execute permission. Any other file is a document and opens with the
// desktop's default application for its type, found and started through GIO.
// Only the stored file itself is ever started or opened. What cannot be is
// reported as a desktop shell would, naming the file; the caller learns only
// whether something was started.

#include <QtGlobal>

#ifndef Q_OS_WIN

// Before any Qt header that brings QObject: GIO's headers use "signals" as a
// member name, which Qt defines as a keyword.
#include <gio/gdesktopappinfo.h>
#include <gio/gio.h>

#include "schedule/host/shell_host.h"
#include "schedule/shell.h"

#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

extern char **environ;

namespace {

void reportCannotOpen(WindowHandle owner, const QString &name, const QString &reason)
{
    ReportShellFailure(owner, QStringLiteral("「%1」を開けません。\n%2").arg(name, reason));
}

// --- What the file is ------------------------------------------------------

enum class FileKind { Missing, Folder, NotAFile, Unreadable, Program, Document };

// Reads at most `size` bytes from the start of the file; -1 when it cannot.
ssize_t readHead(int fd, char *head, size_t size)
{
    size_t got = 0;
    while (got < size) {
        const ssize_t n = read(fd, head + got, size - got);
        if (n == 0)
            break;
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return -1;
        }
        got += size_t(n);
    }
    return ssize_t(got);
}

// Decided by the file's first bytes, not by its permissions alone: files on
// shared drives and disks formatted for Windows usually carry the execute
// bit, documents among them.
FileKind kindOf(const QByteArray &path)
{
    struct stat st {
    };
    if (stat(path.constData(), &st) != 0)
        return errno == EACCES ? FileKind::Unreadable : FileKind::Missing;
    if (S_ISDIR(st.st_mode))
        return FileKind::Folder;
    if (!S_ISREG(st.st_mode))
        return FileKind::NotAFile;
    // O_NONBLOCK: should the name have become a pipe since stat, opening it
    // must not wait for a writer.
    const int fd = open(path.constData(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    if (fd < 0)
        return errno == ENOENT ? FileKind::Missing : FileKind::Unreadable;
    char head[4] = {};
    const ssize_t n = readHead(fd, head, sizeof head);
    close(fd);
    if (n < 0)
        return FileKind::Unreadable;
    const bool elf = n >= 4
        && std::memcmp(head,
                       "\x7f"
                       "ELF",
                       4)
            == 0;
    const bool script = n >= 2 && head[0] == '#' && head[1] == '!';
    if ((elf || script) && access(path.constData(), X_OK) == 0)
        return FileKind::Program;
    return FileKind::Document;
}

// --- Programs -----------------------------------------------------------------

// A character that does not occur in the text, taken from the private use
// area so that it never means anything to the splitter.
std::optional<QChar> unusedCharacter(const QString &text)
{
    for (char16_t c = 0xE000; c <= 0xF8FF; ++c) {
        if (!text.contains(QChar(c)))
            return QChar(c);
    }
    return std::nullopt;
}

std::optional<QStringList> parseArguments(const QString &text)
{
    gint count = 0;
    gchar **argv = nullptr;
    GError *error = nullptr;
    const QByteArray utf8 = text.toUtf8();
    if (!g_shell_parse_argv(utf8.constData(), &count, &argv, &error)) {
        const bool blank = g_error_matches(error, G_SHELL_ERROR, G_SHELL_ERROR_EMPTY_STRING);
        g_error_free(error);
        if (blank)
            return QStringList();
        return std::nullopt;
    }
    QStringList arguments;
    for (gint i = 0; i < count; ++i)
        arguments << QString::fromUtf8(argv[i]);
    g_strfreev(argv);
    return arguments;
}

// The option text as arguments; no value, with the reason the user is told in
// `fault`, when it cannot be split.
std::optional<QStringList> splitOptions(const QString &options, QString *fault)
{
    // No argument can carry a NUL, and the splitter would silently stop there.
    if (options.contains(QChar(0))) {
        *fault = QStringLiteral("オプションにNUL文字が含まれています。");
        return std::nullopt;
    }
    // GLib's splitter drops everything from a word-leading "#" as a comment;
    // a command line typed for a program has no comments, so "#" is swapped
    // for a character with no meaning there and restored in every argument.
    const std::optional<QChar> hash = unusedCharacter(options);
    if (!hash) {
        *fault = QStringLiteral("オプションを引数に分けられません。");
        return std::nullopt;
    }
    QString text = options;
    text.replace(QLatin1Char('#'), *hash);
    std::optional<QStringList> arguments = parseArguments(text);
    if (!arguments) {
        // The splitter gives one error for both; the text without its last
        // backslash tells which it was.
        const bool danglingBackslash = text.endsWith(QLatin1Char('\\')) && parseArguments(text.chopped(1));
        *fault = danglingBackslash ? QStringLiteral("オプションが「\\」で終わっています。")
                                   : QStringLiteral("オプションの引用符の対応が正しくありません。");
        return std::nullopt;
    }
    for (QString &argument : *arguments)
        argument.replace(*hash, QLatin1Char('#'));
    return arguments;
}

// Starts a program in a session of its own, with RUNBELL's working folder and
// environment, and nothing else of ours: no open descriptor beyond the three
// standard ones, no ignored or blocked signal. posix_spawn rather than
// QProcess::startDetached: the latter forks the whole process and takes tens
// of milliseconds, which the launch moment cannot spare. No search of PATH:
// the path is the file itself. A failed exec is reported here, at once. A
// small thread waits for the program, so that it never lingers as a zombie
// while RUNBELL still runs; once RUNBELL ends, init adopts it and it runs on.
bool spawnDetached(const QByteArray &program, const QStringList &arguments)
{
    std::vector<QByteArray> bytes;
    bytes.push_back(program);
    for (const QString &argument : arguments)
        bytes.push_back(argument.toLocal8Bit());
    std::vector<char *> argv;
    for (QByteArray &b : bytes)
        argv.push_back(b.data());
    argv.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawnattr_t attributes;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addclosefrom_np(&actions, 3);
    posix_spawnattr_init(&attributes);
    sigset_t none;
    sigset_t all;
    sigemptyset(&none);
    sigfillset(&all);
    posix_spawnattr_setsigmask(&attributes, &none);
    posix_spawnattr_setsigdefault(&attributes, &all);
    posix_spawnattr_setflags(&attributes,
                             POSIX_SPAWN_SETSID | POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
    pid_t pid = 0;
    const int error = posix_spawn(&pid, argv[0], &actions, &attributes, argv.data(), environ);
    posix_spawnattr_destroy(&attributes);
    posix_spawn_file_actions_destroy(&actions);
    if (error != 0)
        return false;
    std::thread([pid] { waitpid(pid, nullptr, 0); }).detach();
    return true;
}

bool startProgram(const QString &name, const QByteArray &path, const QString &options, WindowHandle owner)
{
    QString fault;
    const std::optional<QStringList> arguments = splitOptions(options, &fault);
    if (!arguments) {
        reportCannotOpen(owner, name, fault);
        return false;
    }
    // Never through a shell: every character of its arguments arrives as typed.
    if (!spawnDetached(path, *arguments)) {
        reportCannotOpen(owner, name, QStringLiteral("プログラムを開始できませんでした。"));
        return false;
    }
    return true;
}

// --- Documents ----------------------------------------------------------------

// The type the desktop gives the file, from its content and its name.
QByteArray contentTypeOf(GFile *file)
{
    GFileInfo *info = g_file_query_info(file, G_FILE_ATTRIBUTE_STANDARD_CONTENT_TYPE, G_FILE_QUERY_INFO_NONE,
                                        nullptr, nullptr);
    if (!info)
        return QByteArray();
    const char *type = g_file_info_get_content_type(info);
    const QByteArray result = type ? QByteArray(type) : QByteArray();
    g_object_unref(info);
    return result;
}

// How long a document's application is watched once started: GIO starts it
// through a small helper that ends at once when the application cannot be
// executed, and an application that gives up on the file at once ends about
// as fast. Long enough for both, short enough not to hold RUNBELL's end up.
constexpr int StartWatchMs = 300;

void notePid(GDesktopAppInfo *, GPid pid, gpointer started)
{
    *static_cast<GPid *>(started) = pid;
}

// False when the application ended with a failure within the first moments.
// Whatever still runs then is left to run: a thread reaps it when it ends,
// and once RUNBELL ends, init adopts it.
bool survivesItsStart(pid_t pid)
{
    for (int waited = 0; waited < StartWatchMs; waited += 10) {
        int status = 0;
        const pid_t ended = waitpid(pid, &status, WNOHANG);
        if (ended == pid)
            return WIFEXITED(status) && WEXITSTATUS(status) == 0;
        if (ended < 0)
            return true;  // not ours to judge any more
        usleep(10 * 1000);
    }
    std::thread([pid] { waitpid(pid, nullptr, 0); }).detach();
    return true;
}

// The desktop's own association decides, as its file manager would. RUNBELL
// never waits for the application itself, only watches its start. The option
// text is not applied to documents: the application decides how it opens the
// file.
bool openDocument(const QString &name, const QByteArray &path, WindowHandle owner)
{
    GFile *file = g_file_new_for_path(path.constData());
    const QByteArray type = contentTypeOf(file);
    GAppInfo *application =
        type.isEmpty() ? nullptr : g_app_info_get_default_for_type(type.constData(), FALSE);
    bool started = false;
    if (!application || !G_IS_DESKTOP_APP_INFO(application)) {
        reportCannotOpen(owner, name,
                         QStringLiteral("このファイルを開くアプリケーションが関連付けられていません。"));
    } else {
        gchar *uri = g_file_get_uri(file);
        GList uris = {uri, nullptr, nullptr};
        GPid pid = 0;
        GError *error = nullptr;
        // Not reaped by GLib, so that its end can be seen here.
        started = g_desktop_app_info_launch_uris_as_manager(
                      G_DESKTOP_APP_INFO(application), &uris, nullptr,
                      GSpawnFlags(G_SPAWN_SEARCH_PATH | G_SPAWN_DO_NOT_REAP_CHILD), nullptr, nullptr, notePid,
                      &pid, &error)
            && (pid <= 0 || survivesItsStart(pid));
        if (error)
            g_error_free(error);
        g_free(uri);
        if (!started)
            reportCannotOpen(owner, name,
                             QStringLiteral("関連付けられたアプリケーションを開始できませんでした。"));
    }
    if (application)
        g_object_unref(application);
    g_object_unref(file);
    return started;
}

}  // namespace

std::optional<QStringList> SplitOptionText(const QString &options)
{
    QString fault;
    return splitOptions(options, &fault);
}

bool ShellOpen(const QString &file, const QString &options, WindowHandle owner)
{
    // A NUL would end the path early and name another file.
    const QByteArray path = file.isEmpty() || file.contains(QChar(0))
        ? QByteArray()
        : QFile::encodeName(QFileInfo(file).absoluteFilePath());
    const FileKind kind = path.isEmpty() ? FileKind::Missing : kindOf(path);
    switch (kind) {
    case FileKind::Missing:
        reportCannotOpen(owner, file, QStringLiteral("ファイルが見つかりません。"));
        return false;
    case FileKind::Folder:
        reportCannotOpen(owner, file, QStringLiteral("フォルダーは起動できません。"));
        return false;
    case FileKind::NotAFile:
        reportCannotOpen(owner, file, QStringLiteral("通常のファイルではありません。"));
        return false;
    case FileKind::Unreadable:
        reportCannotOpen(owner, file, QStringLiteral("アクセスが許可されていません。"));
        return false;
    case FileKind::Program: return startProgram(file, path, options, owner);
    case FileKind::Document: return openDocument(file, path, owner);
    }
    return false;
}

#endif
