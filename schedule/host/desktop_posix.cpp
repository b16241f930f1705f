// SPDX-License-Identifier: MIT
// What the desktop starts on a freedesktop host: a document with the default
// application for its type, and a launcher (a desktop entry the user marked
// executable) as the application it describes. GIO finds the file's type,
// its application and the launcher's entry when the start is planned, ahead
// of the launch moment, and the application's command is built then from
// its Exec line by GIO's rules, with the environment GIO gives; at the
// moment only the start is left, the same quick start a program gets. Only
// an entry activated over D-Bus is started through GIO itself.

// Before any Qt header that brings QObject: GIO's headers use "signals" as a
// member name, which Qt defines as a keyword.
#include <gio/gdesktopappinfo.h>
#include <gio/gio.h>

#include "schedule/host/launch_posix.h"

#include <QList>
#include <cctype>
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
    std::vector<QByteArray> environment;  // startEnvironment()'s, for the entry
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

// Whether the bytes are a desktop entry of an application, as GIO reads one.
bool isApplicationEntry(const QByteArray &bytes)
{
    GKeyFile *entry = g_key_file_new();
    gchar *type =
        g_key_file_load_from_data(entry, bytes.constData(), gsize(bytes.size()), G_KEY_FILE_NONE, nullptr)
        ? g_key_file_get_string(entry, G_KEY_FILE_DESKTOP_GROUP, G_KEY_FILE_DESKTOP_KEY_TYPE, nullptr)
        : nullptr;
    const bool application = type && qstrcmp(type, G_KEY_FILE_DESKTOP_TYPE_APPLICATION) == 0;
    g_free(type);
    g_key_file_unref(entry);
    return application;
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

// A key in the user's language, as the desktop shows it; no value when
// absent (an empty value is still one: GIO hands it on as an empty argument).
std::optional<QByteArray> entryLocaleString(GDesktopAppInfo *application, const char *key)
{
    gchar *value = g_desktop_app_info_get_locale_string(application, key);
    if (!value)
        return std::nullopt;
    const QByteArray result = value;
    g_free(value);
    return result;
}

// The icon's name as the desktop hands it to %i: in the user's language, and
// a themed name without the ".png", ".xpm" or ".svg" that entries often give
// it by mistake.
std::optional<QByteArray> iconName(GDesktopAppInfo *application)
{
    std::optional<QByteArray> icon = entryLocaleString(application, G_KEY_FILE_DESKTOP_KEY_ICON);
    if (icon && !icon->startsWith('/')) {
        const int dot = icon->lastIndexOf('.');
        if (dot >= 0 && (icon->mid(dot) == ".png" || icon->mid(dot) == ".xpm" || icon->mid(dot) == ".svg"))
            icon->truncate(dot);
    }
    return icon;
}

// What a file code gives for the document: the URI for %u, %U (and then only
// when the entry says X-GIO-NoFuse=true: otherwise a local file is given by
// its path, as for %f, %F), its folder for %d, %D, its name for %n, %N.
// Empty when the URI has no local path for a code that needs one.
QByteArray fileCodeValue(char code, const QByteArray &uri, bool noFuse)
{
    const char asked = char(std::tolower(code));
    if (asked == 'u' && noFuse)
        return shellQuoted(uri);
    GFile *file = g_file_new_for_uri(uri.constData());
    gchar *path = g_file_get_path(file);
    g_object_unref(file);
    QByteArray value;
    if (path) {
        gchar *part = asked == 'd' ? g_path_get_dirname(path)
            : asked == 'n'         ? g_path_get_basename(path)
                                   : nullptr;
        value = shellQuoted(part ? part : path);
        g_free(part);
    } else if (asked == 'u') {
        value = shellQuoted(uri);  // a path the file has not: its URI
    }
    g_free(path);
    return value;
}

// The Exec line with its field codes filled in as the desktop fills them
// (the desktop entry rules as GIO applies them): the document at the first
// of its codes only (%f, %F, %u, %U, %d, %D, %n, %N), added as %f at the end
// when the line has none; "--icon" and the icon for %i; the name for %c,
// nothing when the entry has none; the entry's own path for %k; "%" for
// "%%"; any other code dropped. Each value quoted, so that the line splits
// into the same arguments whatever they hold.
QByteArray execLine(GDesktopAppInfo *application, const QByteArray &uri, const QByteArray &entry)
{
    const QByteArray exec = entryString(application, G_KEY_FILE_DESKTOP_KEY_EXEC);
    const bool noFuse = g_desktop_app_info_get_boolean(application, "X-GIO-NoFuse");
    QByteArray line;
    bool fileLeft = !uri.isEmpty();
    for (int i = 0; i < exec.size(); ++i) {
        if (exec[i] != '%' || i + 1 == exec.size()) {
            line += exec[i];
            continue;
        }
        const char code = exec[++i];
        switch (code) {
        case 'f':
        case 'F':
        case 'u':
        case 'U':
        case 'd':
        case 'D':
        case 'n':
        case 'N':
            if (fileLeft)
                line += fileCodeValue(code, uri, noFuse);
            fileLeft = false;
            break;
        case 'i':
            if (const std::optional<QByteArray> icon = iconName(application))
                line += "--icon " + shellQuoted(*icon);
            break;
        case 'c':
            if (const std::optional<QByteArray> name =
                    entryLocaleString(application, G_KEY_FILE_DESKTOP_KEY_NAME))
                line += shellQuoted(*name);
            break;
        case 'k': line += entry.isEmpty() ? QByteArray() : shellQuoted(entry); break;
        case '%': line += '%'; break;
        default: break;
        }
    }
    if (fileLeft)
        line += ' ' + fileCodeValue('f', uri, noFuse);
    return line;
}

// The terminal the desktop runs a Terminal=true entry in, with the argument
// that tells it to run the rest; empty when none is installed. GIO's choice
// and order.
std::vector<QByteArray> terminalCommand()
{
    const struct {
        const char *name;
        const char *run;
    } terminals[] = {{"gnome-terminal", "--"}, {"mate-terminal", "-x"}, {"xfce4-terminal", "-x"},
                     {"tilix", "-e"},          {"konsole", "-e"},       {"nxterm", "-e"},
                     {"color-xterm", "-e"},    {"rxvt", "-e"},          {"dtterm", "-e"},
                     {"xterm", "-e"}};
    for (const auto &terminal : terminals) {
        if (gchar *path = g_find_program_in_path(terminal.name)) {
            std::vector<QByteArray> command{QByteArray(path), QByteArray(terminal.run)};
            g_free(path);
            return command;
        }
    }
    return {};
}

// Whether GIO starts the entry over D-Bus: DBusActivatable=true in an entry
// whose file name (less ".desktop") is a bus name.
bool activatedOverTheBus(GDesktopAppInfo *application, const QByteArray &entry)
{
    if (entry.isEmpty()
        || !g_desktop_app_info_get_boolean(application, G_KEY_FILE_DESKTOP_KEY_DBUS_ACTIVATABLE))
        return false;
    QByteArray name = entry.mid(entry.lastIndexOf('/') + 1);
    if (!name.endsWith(".desktop"))
        return false;
    name.chop(int(sizeof ".desktop") - 1);
    return g_dbus_is_name(name.constData()) && !name.startsWith(':');
}

// The application's command, built ahead and made ready with `starter`, the
// option text's `arguments` after the entry's own; false when it needs the
// desktop's own start (D-Bus activation, a terminal where none is installed)
// or cannot be built.
bool buildCommand(DesktopStart *start, const QByteArray &entry, const QStringList &arguments,
                  const QByteArray &starter)
{
    GDesktopAppInfo *application = start->application;
    if (arguments.isEmpty() && activatedOverTheBus(application, entry))
        return false;
    gint count = 0;
    gchar **parsed = nullptr;
    const QByteArray line = execLine(application, start->uri, entry);
    if (!g_shell_parse_argv(line.constData(), &count, &parsed, nullptr))
        return false;
    std::vector<QByteArray> argv(parsed, parsed + count);
    g_strfreev(parsed);
    // After the split: a "#" in the Exec line starts a comment there, which
    // must not swallow what the user typed.
    for (const QString &argument : arguments)
        argv.push_back(argument.toUtf8());
    if (g_desktop_app_info_get_boolean(application, G_KEY_FILE_DESKTOP_KEY_TERMINAL)) {
        std::vector<QByteArray> terminal = terminalCommand();
        if (terminal.empty())
            return false;
        argv.insert(argv.begin(), terminal.begin(), terminal.end());
    }
    // A name with a slash is a path, found as a started program finds it,
    // after the move to the entry's folder; any other is looked up on PATH.
    gchar *program = std::strchr(argv[0].constData(), '/') ? g_strdup(argv[0].constData())
                                                           : g_find_program_in_path(argv[0].constData());
    if (program) {
        start->program = program;
        start->argv = std::move(argv);
        start->folder = entryString(application, G_KEY_FILE_DESKTOP_KEY_PATH);
        start->environment = startEnvironment(entry);
        start->ready = readyStart(starter, start->program, start->argv, start->folder, start->environment);
    }
    g_free(program);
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
    if (!isApplicationEntry(*bytes))
        return nullptr;
    const std::optional<QStringList> arguments = splitOptions(options, &start->refusal);
    if (!arguments)
        return start;
    // By its file name, as a file manager loads it: its own path is then
    // the entry's (%k, GIO_LAUNCHED_DESKTOP_FILE), and an entry activated
    // over D-Bus is activated so. Null when GIO gives none: an entry it
    // cannot start (its program is not installed, say).
    start->application = g_desktop_app_info_new_from_filename(path.constData());
    if (!start->application)
        start->refusal = programFailed();
    // GIO has no way to add arguments: an entry that only GIO could start
    // would lose them.
    else if (!buildCommand(start.get(), path, *arguments, starter) && !arguments->isEmpty())
        start->refusal = programFailed();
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
    // As "gio open" chooses: a default for the file: scheme first, else the
    // default for the file's type.
    GAppInfo *application = g_file_query_default_handler(file, nullptr, nullptr);
    if (application && G_IS_DESKTOP_APP_INFO(application)) {
        start->application = G_DESKTOP_APP_INFO(application);
        gchar *uri = g_file_get_uri(file);
        start->uri = uri;
        g_free(uri);
        const char *own = g_desktop_app_info_get_filename(start->application);
        buildCommand(start.get(), own ? QByteArray(own) : QByteArray(), QStringList(), starter);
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
        ? spawnWatched(start.program, start.argv, start.folder, start.environment, start.ready.get())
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
