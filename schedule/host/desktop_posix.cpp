// SPDX-License-Identifier: MIT
// What the desktop starts on a freedesktop host, through GIO: a document with
// the default application for its type, and a launcher (a desktop entry the
// user marked executable) as the application it describes.

#include <QtGlobal>

#ifndef Q_OS_WIN

// Before any Qt header that brings QObject: GIO's headers use "signals" as a
// member name, which Qt defines as a keyword.
#include <gio/gdesktopappinfo.h>
#include <gio/gio.h>

#include "schedule/host/launch_posix.h"

#include <QList>
#include <cstdlib>
#include <unistd.h>

namespace {

void notePid(GDesktopAppInfo *, GPid pid, gpointer started)
{
    *static_cast<GPid *>(started) = pid;
}

// Starts the application and watches its first moments. RUNBELL never waits
// for the application itself.
Started launchWatched(GDesktopAppInfo *application, GList *uris)
{
    openStandardDescriptors();
    GPid pid = 0;
    GError *error = nullptr;
    // Not reaped by GLib, so that its end can be seen here.
    const bool launched = g_desktop_app_info_launch_uris_as_manager(
        application, uris, nullptr, GSpawnFlags(G_SPAWN_SEARCH_PATH | G_SPAWN_DO_NOT_REAP_CHILD),
        resetInheritedState, nullptr, notePid, &pid, &error);
    Started result = Started::Yes;
    if (!launched)
        result =
            g_error_matches(error, G_SPAWN_ERROR, G_SPAWN_ERROR_TOO_BIG) ? Started::TooLong : Started::Failed;
    else if (pid > 0 && !survivesItsStart(pid))
        result = Started::Failed;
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

// The launcher's entry with the arguments after its own, as a shortcut's
// parameters follow its target's. Null when the entry cannot be read again.
GDesktopAppInfo *withArguments(const QByteArray &path, const QStringList &arguments)
{
    GKeyFile *entry = g_key_file_new();
    GDesktopAppInfo *application = nullptr;
    if (g_key_file_load_from_file(entry, path.constData(), G_KEY_FILE_KEEP_TRANSLATIONS, nullptr)) {
        gchar *exec =
            g_key_file_get_string(entry, G_KEY_FILE_DESKTOP_GROUP, G_KEY_FILE_DESKTOP_KEY_EXEC, nullptr);
        if (exec) {
            QByteArray line = exec;
            for (const QString &argument : arguments)
                line += ' ' + quotedForExec(argument);
            g_key_file_set_string(entry, G_KEY_FILE_DESKTOP_GROUP, G_KEY_FILE_DESKTOP_KEY_EXEC,
                                  line.constData());
            application = g_desktop_app_info_new_from_keyfile(entry);
            g_free(exec);
        }
    }
    g_key_file_unref(entry);
    return application;
}

}  // namespace

bool isApplicationLauncher(const QByteArray &path)
{
    // What file managers start as a trusted launcher: the execute bit on a
    // desktop entry of an application. Anything else named *.desktop stays a
    // document. Whether GIO can start it is for the launch to find out.
    if (!path.endsWith(".desktop") || access(path.constData(), X_OK) != 0)
        return false;
    GKeyFile *entry = g_key_file_new();
    gchar *type = g_key_file_load_from_file(entry, path.constData(), G_KEY_FILE_NONE, nullptr)
        ? g_key_file_get_string(entry, G_KEY_FILE_DESKTOP_GROUP, G_KEY_FILE_DESKTOP_KEY_TYPE, nullptr)
        : nullptr;
    const bool application = type && qstrcmp(type, G_KEY_FILE_DESKTOP_TYPE_APPLICATION) == 0;
    g_free(type);
    g_key_file_unref(entry);
    return application;
}

LaunchResult startLauncher(const QString &name, const QByteArray &path, const QString &options)
{
    QString fault;
    const std::optional<QStringList> arguments = splitOptions(options, &fault);
    if (!arguments)
        return cannotOpen(name, fault);
    // GIO gives no application for an entry it cannot start (its program is
    // not installed, say): that is a program that could not be started.
    GDesktopAppInfo *application = arguments->isEmpty()
        ? g_desktop_app_info_new_from_filename(path.constData())
        : withArguments(path, *arguments);
    const Started started = application ? launchWatched(application, nullptr) : Started::Failed;
    if (application)
        g_object_unref(application);
    if (started != Started::Yes)
        return cannotOpen(name, started == Started::TooLong ? optionsTooLong() : programFailed());
    return LaunchResult{true, QString()};
}

// The desktop's own association decides, as its file manager would. The
// option text is not applied to documents: the application decides how it
// opens the file.
LaunchResult openDocument(const QString &name, const QByteArray &path)
{
    GFile *file = g_file_new_for_path(pathForGio(path).constData());
    const QByteArray type = contentTypeOf(file);
    GAppInfo *application =
        type.isEmpty() ? nullptr : g_app_info_get_default_for_type(type.constData(), FALSE);
    LaunchResult result;
    if (!application || !G_IS_DESKTOP_APP_INFO(application)) {
        result =
            cannotOpen(name, QStringLiteral("このファイルを開くアプリケーションが関連付けられていません。"));
    } else {
        gchar *uri = g_file_get_uri(file);
        GList uris = {uri, nullptr, nullptr};
        result.started = launchWatched(G_DESKTOP_APP_INFO(application), &uris) == Started::Yes;
        g_free(uri);
        if (!result.started)
            result =
                cannotOpen(name, QStringLiteral("関連付けられたアプリケーションを起動できませんでした。"));
    }
    if (application)
        g_object_unref(application);
    g_object_unref(file);
    return result;
}

#endif
