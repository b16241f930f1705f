// The launch request and the host-independent rules of the shell layer: how a
// command text is cut into a file and its option text, and how the option
// text becomes arguments.

#include "shell.h"

#include "launch.h"
#include "shell_host.h"

#include <QFileInfo>
#include <QStringList>

#include <glib.h>

namespace {

ShellReporter &installedReporter()
{
    static ShellReporter reporter;
    return reporter;
}

ShellOpener &installedOpener()
{
    static ShellOpener opener;
    return opener;
}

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

}  // namespace

void SetShellReporter(ShellReporter reporter)
{
    installedReporter() = std::move(reporter);
}

void SetShellOpener(ShellOpener opener)
{
    installedOpener() = std::move(opener);
}

void ReportShellFailure(WindowHandle owner, const QString &message)
{
    if (installedReporter())
        installedReporter()(owner, message);
}

void IssueLaunch(const LaunchScheduleRecord &schedule, WindowHandle owner)
{
    // The shell's failure message waits for the user in its own event loop; a
    // tick or a click delivered there must not hand the file over again.
    static bool issuing = false;
    if (issuing)
        return;
    struct Issuing {
        Issuing() { issuing = true; }
        ~Issuing() { issuing = false; }
    } guard;

    const QString command = LaunchCommand(schedule);
    if (installedOpener())
        installedOpener()(command, owner);
    else
        ShellOpen(command, owner);
}

std::optional<ShellTarget> SplitCommandText(const QString &commandText)
{
    // The path itself may hold spaces and is not quoted, so the cut that
    // leaves the longest existing file wins: "/a/my tool x" finds
    // "/a/my tool" before "/a/my".
    for (qsizetype cut = commandText.lastIndexOf(QLatin1Char(' ')); cut > 0;
         cut = commandText.lastIndexOf(QLatin1Char(' '), cut - 1)) {
        const QString path = commandText.left(cut);
        if (QFileInfo(path).isFile())
            return ShellTarget{path, commandText.mid(cut + 1)};
    }
    return std::nullopt;
}

std::optional<QStringList> SplitOptionText(const QString &options)
{
    // No argument can carry a NUL, and the splitter would silently stop there.
    if (options.contains(QChar(0)))
        return std::nullopt;

    // GLib's splitter drops everything from a word-leading "#" as a comment;
    // a command line typed for a program has no comments, so "#" is swapped
    // for a character with no meaning there and restored in every argument.
    const std::optional<QChar> hash = unusedCharacter(options);
    if (!hash)
        return std::nullopt;
    QString text = options;
    text.replace(QLatin1Char('#'), *hash);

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
        arguments << QString::fromUtf8(argv[i]).replace(*hash, QLatin1Char('#'));
    g_strfreev(argv);
    return arguments;
}
