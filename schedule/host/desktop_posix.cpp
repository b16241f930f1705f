// SPDX-License-Identifier: MIT
// What the desktop starts on a freedesktop host: a document with the default
// application for its type, and a launcher (a desktop entry the user marked
// executable) as the application it describes. GIO finds the file's type,
// its application and the launcher's entry when the start is planned, ahead
// of the launch moment, and the application's command is built then from
// its Exec line as the desktop builds it; at the moment only the start is
// left, the same quick start a program gets. Entries that need the desktop's
// own start (a terminal, D-Bus activation) are started through GIO.

// Before any Qt header that brings QObject: GIO's headers use "signals" as a
// member name, which Qt defines as a keyword.
#include <gio/gdesktopappinfo.h>
#include <gio/gio.h>

#include "schedule/host/launch_posix.h"

#include <QList>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

// The application found, with what it is handed, or why there is none.
struct DesktopStart {
    QString name;  // the file as stored: the messages name it so
    QByteArray path;
    QString refusal;  // told at the launch; empty when there is an application
    GDesktopAppInfo *application = nullptr;  // owned
    QByteArray uri;  // a document's; empty for a launcher
    // The command, when it is started directly: the program's path, the
    // arguments (its name first), the working folder of the entry.
    QByteArray program;
    std::vector<QByteArray> argv;
    QByteArray folder;
    // The command made ready to start; null when there is none to start it.
    std::shared_ptr<ReadyStart> ready;
    DesktopStart() = default;
    DesktopStart(const DesktopStart &) = delete;
    DesktopStart &operator=(const DesktopStart &) = delete;
    ~DesktopStart()
    {
        if (application)
            g_object_unref(application);
    }
};

namespace {

// The most a launcher can sensibly hold: desktop entries are a few
// kilobytes; reading a huge file as one would hold the launch up for seconds.
constexpr qint64 LauncherLimit = 1024 * 1024;

void notePid(GDesktopAppInfo *, GPid pid, gpointer started)
{
    *static_cast<GPid *>(started) = pid;
}

// Starts the application, its first moments to be watched.
WatchedStart launchWatched(GDesktopAppInfo *application, GList *uris)
{
    openStandardDescriptors();
    GPid pid = 0;
    GError *error = nullptr;
    // Not reaped by GLib, so that its end can be seen here.
    const bool launched = g_desktop_app_info_launch_uris_as_manager(
        application, uris, nullptr, GSpawnFlags(G_SPAWN_SEARCH_PATH | G_SPAWN_DO_NOT_REAP_CHILD),
        resetInheritedState, nullptr, notePid, &pid, &error);
    WatchedStart result{Started::Yes, std::nullopt};
    if (!launched)
        result.started =
            g_error_matches(error, G_SPAWN_ERROR, G_SPAWN_ERROR_TOO_BIG) ? Started::TooLong : Started::Failed;
    else if (pid > 0)
        result.ending = reapWhenEnded(pid);
    if (error)
        g_error_free(error);
    return result;
}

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

// GIO cleans a path lexically ("link/../doc" becomes the "doc" beside
// "link"), which can name another file than the one the kernel opens; such a
// path gets its folder resolved as the kernel resolves it first.
QByteArray pathForGio(const QByteArray &path)
{
    const QList<QByteArray> parts = path.split('/');
    if (!parts.contains("..") && !parts.contains("."))
        return path;
    const int slash = path.lastIndexOf('/');
    char *folder = realpath(path.left(slash + 1).constData(), nullptr);
    if (!folder)
        return path;
    const QByteArray resolved = QByteArray(folder) + path.mid(slash);
    free(folder);
    return resolved;
}

// One argument as a desktop entry's Exec line quotes it: double quotes, with
// the four characters special there escaped, and "%" doubled so that it is
// no field code.
QByteArray quotedForExec(const QString &argument)
{
    QByteArray quoted = "\"";
    for (const char c : argument.toUtf8()) {
        if (c == '"' || c == '`' || c == '$' || c == '\\')
            quoted += '\\';
        if (c == '%')
            quoted += '%';
        quoted += c;
    }
    return quoted + '"';
}

// The file's bytes, one past the limit at most; no value when it cannot be
// read. O_NONBLOCK: should the name have become a pipe, opening it must not
// wait for a writer.
std::optional<QByteArray> readUpToLimit(const QByteArray &path)
{
    const int fd = open(path.constData(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    if (fd < 0)
        return std::nullopt;
    QByteArray bytes;
    char buffer[16384];
    while (bytes.size() <= LauncherLimit) {
        const ssize_t n = read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            close(fd);
            return n == 0 ? std::optional<QByteArray>(bytes) : std::nullopt;
        }
        bytes.append(buffer, n);
    }
    close(fd);
    return bytes;
}

// The entry's application with the arguments after its own, as a shortcut's
// parameters follow its target's. Null when GIO gives none: an entry it
// cannot start (its program is not installed, say).
GDesktopAppInfo *applicationOf(GKeyFile *entry, const QStringList &arguments)
{
    if (!arguments.isEmpty()) {
        gchar *exec =
            g_key_file_get_string(entry, G_KEY_FILE_DESKTOP_GROUP, G_KEY_FILE_DESKTOP_KEY_EXEC, nullptr);
        if (!exec)
            return nullptr;
        QByteArray line = exec;
        g_free(exec);
        for (const QString &argument : arguments)
            line += ' ' + quotedForExec(argument);
        g_key_file_set_string(entry, G_KEY_FILE_DESKTOP_GROUP, G_KEY_FILE_DESKTOP_KEY_EXEC, line.constData());
    }
    return g_desktop_app_info_new_from_keyfile(entry);
}

// An application's entry, read once; null when the bytes are no such entry.
GKeyFile *applicationEntry(const QByteArray &bytes)
{
    GKeyFile *entry = g_key_file_new();
    gchar *type = g_key_file_load_from_data(entry, bytes.constData(), gsize(bytes.size()),
                                            G_KEY_FILE_KEEP_TRANSLATIONS, nullptr)
        ? g_key_file_get_string(entry, G_KEY_FILE_DESKTOP_GROUP, G_KEY_FILE_DESKTOP_KEY_TYPE, nullptr)
        : nullptr;
    const bool application = type && qstrcmp(type, G_KEY_FILE_DESKTOP_TYPE_APPLICATION) == 0;
    g_free(type);
    if (!application) {
        g_key_file_unref(entry);
        return nullptr;
    }
    return entry;
}

QByteArray shellQuoted(const QByteArray &text)
{
    gchar *quoted = g_shell_quote(text.constData());
    const QByteArray result = quoted;
    g_free(quoted);
    return result;
}

QByteArray entryString(GDesktopAppInfo *application, const char *key)
{
    gchar *value = g_desktop_app_info_get_string(application, key);
    const QByteArray result = value ? QByteArray(value) : QByteArray();
    g_free(value);
    return result;
}

// The Exec line with its field codes filled in as the desktop fills them:
// the file (a path for %f and %F, a URI for %u and %U, added at the end when
// the line asks for none), the icon, the name, the entry's own path, "%" for
// "%%"; the codes no longer used are dropped. Each value quoted, so that the
// line splits into the same arguments whatever they hold.
QByteArray execLine(GDesktopAppInfo *application, const QByteArray &file, const QByteArray &uri,
                    const QByteArray &entry)
{
    const QByteArray exec = entryString(application, G_KEY_FILE_DESKTOP_KEY_EXEC);
    QByteArray line;
    bool fileGiven = false;
    for (int i = 0; i < exec.size(); ++i) {
        if (exec[i] != '%' || i + 1 == exec.size()) {
            line += exec[i];
            continue;
        }
        switch (exec[++i]) {
        case 'f':
        case 'F':
            line += file.isEmpty() ? QByteArray() : shellQuoted(file);
            fileGiven = true;
            break;
        case 'u':
        case 'U':
            line += uri.isEmpty() ? QByteArray() : shellQuoted(uri);
            fileGiven = true;
            break;
        case 'i': {
            const QByteArray icon = entryString(application, G_KEY_FILE_DESKTOP_KEY_ICON);
            if (!icon.isEmpty())
                line += "--icon " + shellQuoted(icon);
            break;
        }
        case 'c': line += shellQuoted(g_app_info_get_name(G_APP_INFO(application))); break;
        case 'k': line += entry.isEmpty() ? QByteArray() : shellQuoted(entry); break;
        case '%': line += '%'; break;
        default: break;
        }
    }
    if (!fileGiven && !file.isEmpty())
        line += ' ' + shellQuoted(file);
    return line;
}

// The application's command, built ahead and made ready with `starter`;
// false when it needs the desktop's own start (a terminal, D-Bus activation)
// or cannot be built.
bool buildCommand(DesktopStart *start, const QByteArray &file, const QByteArray &entry,
                  const QByteArray &starter)
{
    GDesktopAppInfo *application = start->application;
    if (g_desktop_app_info_get_boolean(application, G_KEY_FILE_DESKTOP_KEY_TERMINAL)
        || g_desktop_app_info_get_boolean(application, G_KEY_FILE_DESKTOP_KEY_DBUS_ACTIVATABLE))
        return false;
    gint count = 0;
    gchar **argv = nullptr;
    const QByteArray line = execLine(application, file, start->uri, entry);
    if (!g_shell_parse_argv(line.constData(), &count, &argv, nullptr))
        return false;
    // A name with a slash is a path, found as a started program finds it,
    // after the move to the entry's folder; any other is looked up on PATH.
    gchar *program = std::strchr(argv[0], '/') ? g_strdup(argv[0]) : g_find_program_in_path(argv[0]);
    if (program) {
        start->program = program;
        for (gint i = 0; i < count; ++i)
            start->argv.emplace_back(argv[i]);
        start->folder = entryString(application, G_KEY_FILE_DESKTOP_KEY_PATH);
        start->ready = readyStart(starter, start->program, start->argv, start->folder);
    }
    g_free(program);
    g_strfreev(argv);
    return !start->program.isEmpty();
}

}  // namespace

std::shared_ptr<const DesktopStart> planLauncher(const QString &name, const QByteArray &path,
                                                 const QString &options, const QByteArray &starter)
{
    // What file managers start as a trusted launcher: the execute bit on a
    // desktop entry of an application. Anything else named *.desktop stays a
    // document. Whether its application starts is for the launch to find out.
    if (!path.endsWith(".desktop") || access(path.constData(), X_OK) != 0)
        return nullptr;
    const std::optional<QByteArray> bytes = readUpToLimit(path);
    if (!bytes)
        return nullptr;  // what it is, is for the file's own checks to say
    auto start = std::make_shared<DesktopStart>();
    start->name = name;
    start->path = path;
    if (bytes->size() > LauncherLimit) {
        start->refusal = programFailed();  // too large for the entry it is named as
        return start;
    }
    GKeyFile *entry = applicationEntry(*bytes);
    if (!entry)
        return nullptr;
    const std::optional<QStringList> arguments = splitOptions(options, &start->refusal);
    if (arguments) {
        start->application = applicationOf(entry, *arguments);
        if (!start->application)
            start->refusal = programFailed();
        else
            buildCommand(start.get(), QByteArray(), path, starter);
    }
    g_key_file_unref(entry);
    return start;
}

// The desktop's own association decides, as its file manager would. The
// option text is not applied to documents: the application decides how it
// opens the file.
std::shared_ptr<const DesktopStart> planDocument(const QString &name, const QByteArray &path,
                                                 const QByteArray &starter)
{
    auto start = std::make_shared<DesktopStart>();
    start->name = name;
    start->path = path;
    GFile *file = g_file_new_for_path(pathForGio(path).constData());
    const QByteArray type = contentTypeOf(file);
    GAppInfo *application =
        type.isEmpty() ? nullptr : g_app_info_get_default_for_type(type.constData(), FALSE);
    if (application && G_IS_DESKTOP_APP_INFO(application)) {
        start->application = G_DESKTOP_APP_INFO(application);
        gchar *uri = g_file_get_uri(file);
        start->uri = uri;
        g_free(uri);
        gchar *local = g_file_get_path(file);
        const char *own = g_desktop_app_info_get_filename(start->application);
        buildCommand(start.get(), local ? QByteArray(local) : path, own ? QByteArray(own) : QByteArray(),
                     starter);
        g_free(local);
    } else {
        if (application)
            g_object_unref(application);
        start->refusal = QStringLiteral("このファイルを開くアプリケーションが関連付けられていません。");
    }
    g_object_unref(file);
    return start;
}

namespace {

// What the user is told of a start that did not come about.
LaunchResult notStarted(const QString &name, const QByteArray &path, bool document, Started started)
{
    const QString gone = whyUnusable(path);
    if (!gone.isEmpty())
        return cannotOpen(name, gone);
    if (document)
        return cannotOpen(name, QStringLiteral("関連付けられたアプリケーションを起動できませんでした。"));
    return cannotOpen(name, started == Started::TooLong ? optionsTooLong() : programFailed());
}

}  // namespace

LaunchResult startPlanned(const DesktopStart &start)
{
    if (!start.refusal.isEmpty())
        return cannotOpen(start.name, start.refusal);
    // The application would start as well without its file: a file removed
    // since the plan is told as such.
    const QString gone = whyUnusable(start.path);
    if (!gone.isEmpty())
        return cannotOpen(start.name, gone);
    GList uris = {const_cast<char *>(start.uri.constData()), nullptr, nullptr};
    const WatchedStart made = !start.program.isEmpty()
        ? spawnWatched(start.program, start.argv, start.folder, start.ready.get())
        : launchWatched(start.application, start.uri.isEmpty() ? nullptr : &uris);
    const bool document = !start.uri.isEmpty();
    if (made.started != Started::Yes)
        return notStarted(start.name, start.path, document, made.started);
    if (!made.ending)
        return LaunchResult{true, QString()};
    // An application that ends with a failure in its first moments did not
    // open the file after all.
    const auto failure = [name = start.name, path = start.path, document] {
        return notStarted(name, path, document, Started::Failed);
    };
    return LaunchResult{true, QString(), watchFirstMoments(*made.ending, failure)};
}
