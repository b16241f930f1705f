// The open request on a freedesktop host: a program is started directly with
// the option text as its arguments, any other file goes to the desktop's
// default application; what cannot be opened is reported as a desktop shell
// would, and the caller learns nothing.

#include <QtGlobal>

#ifndef Q_OS_WIN

#include "shell.h"
#include "shell_host.h"

#include <QFileInfo>
#include <QMimeDatabase>
#include <QProcess>

#include <csignal>
#include <spawn.h>
#include <sys/wait.h>
#include <thread>
#include <vector>

extern char **environ;

namespace {

// Starts a program in a session of its own, with RUNBELL's working folder and
// environment, and nothing else of ours: no open descriptor beyond the three
// standard ones, no ignored or blocked signal. posix_spawn rather than
// QProcess::startDetached: the latter forks the whole process and takes tens
// of milliseconds, which the launch moment cannot spare. A failed exec is
// reported here, at once. A small thread waits for the program, so that it
// never lingers as a zombie while RUNBELL still runs; once RUNBELL ends, init
// adopts it and it runs on.
bool spawnDetached(const QString &program, const QStringList &arguments, bool searchPath)
{
    std::vector<QByteArray> bytes;
    bytes.push_back(QFile::encodeName(program));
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
    const int error = searchPath
        ? posix_spawnp(&pid, argv[0], &actions, &attributes, argv.data(), environ)
        : posix_spawn(&pid, argv[0], &actions, &attributes, argv.data(), environ);
    posix_spawnattr_destroy(&attributes);
    posix_spawn_file_actions_destroy(&actions);
    if (error != 0)
        return false;
    std::thread([pid] { waitpid(pid, nullptr, 0); }).detach();
    return true;
}

// xdg-mime answers at once on a sane desktop; a hung query must not hold the
// countdown window for long.
constexpr int QueryTimeoutMs = 5000;

void reportCannotOpen(WindowHandle owner, const QString &name, const QString &reason)
{
    ReportShellFailure(owner, QStringLiteral("「%1」を開けません。\n%2").arg(name, reason));
}

QString queryXdgMime(const QStringList &arguments)
{
    QProcess query;
    query.setProgram(QStringLiteral("xdg-mime"));
    query.setArguments(arguments);
    query.setStandardErrorFile(QProcess::nullDevice());
    query.start(QIODevice::ReadOnly);
    if (!query.waitForFinished(QueryTimeoutMs)) {
        query.kill();
        query.waitForFinished(1000);
        return QString();
    }
    if (query.exitStatus() != QProcess::NormalExit || query.exitCode() != 0)
        return QString();
    return QString::fromUtf8(query.readAllStandardOutput()).trimmed();
}

// The type the way xdg-open will see it, so that the check and the opening
// agree; Qt's own database answers when xdg-mime cannot.
QString mimeTypeOf(const QString &path)
{
    QString type = queryXdgMime({QStringLiteral("query"), QStringLiteral("filetype"), path});
    type = type.section(QLatin1Char(';'), 0, 0).trimmed();
    if (type.isEmpty())
        type = QMimeDatabase().mimeTypeForFile(path).name();
    return type;
}

bool hasAssociatedApplication(const QString &path)
{
    const QString type = mimeTypeOf(path);
    return !type.isEmpty()
        && !queryXdgMime({QStringLiteral("query"), QStringLiteral("default"), type}).isEmpty();
}

// The name a failed open is reported under when no file could be cut from the
// command text: the longest existing prefix (a folder), or else the whole text,
// which is what the shell was asked to open.
QString nameOfMissing(const QString &commandText)
{
    for (qsizetype cut = commandText.lastIndexOf(QLatin1Char(' ')); cut > 0;
         cut = commandText.lastIndexOf(QLatin1Char(' '), cut - 1)) {
        const QString path = commandText.left(cut);
        if (QFileInfo::exists(path))
            return path;
    }
    QString name = commandText;
    while (name.endsWith(QLatin1Char(' ')))
        name.chop(1);
    return name;
}

bool startProgram(const ShellTarget &target, WindowHandle owner)
{
    const std::optional<QStringList> arguments = SplitOptionText(target.options);
    if (!arguments) {
        reportCannotOpen(owner, target.path,
                         QStringLiteral("オプションの引用符の対応が正しくありません。"));
        return false;
    }
    // Never through a shell: every character of its arguments arrives as typed.
    if (!spawnDetached(QFileInfo(target.path).absoluteFilePath(), *arguments, false)) {
        reportCannotOpen(owner, target.path, QStringLiteral("プログラムを開始できませんでした。"));
        return false;
    }
    return true;
}

bool openDocument(const ShellTarget &target, WindowHandle owner)
{
    const QFileInfo file(target.path);
    if (!file.isReadable()) {
        reportCannotOpen(owner, target.path, QStringLiteral("アクセスが許可されていません。"));
        return false;
    }
    if (!hasAssociatedApplication(target.path)) {
        reportCannotOpen(owner, target.path,
                         QStringLiteral("このファイルを開くアプリケーションが関連付けられていません。"));
        return false;
    }
    // A document takes no option text: the associated application decides
    // how it opens the file. The absolute path keeps a name that starts with
    // "-" from reading as an option of xdg-open.
    if (!spawnDetached(QStringLiteral("xdg-open"), {file.absoluteFilePath()}, true)) {
        reportCannotOpen(owner, target.path,
                         QStringLiteral("関連付けられたアプリケーションを開始できませんでした。"));
        return false;
    }
    return true;
}

}  // namespace

bool ShellOpen(const QString &commandText, WindowHandle owner)
{
    const std::optional<ShellTarget> target = SplitCommandText(commandText);
    if (!target) {
        const QString name = nameOfMissing(commandText);
        const QString reason = QFileInfo(name).isDir()
            ? QStringLiteral("フォルダーは起動できません。")
            : QStringLiteral("ファイルが見つかりません。");
        reportCannotOpen(owner, name, reason);
        return false;
    }
    if (QFileInfo(target->path).isExecutable())
        return startProgram(*target, owner);
    return openDocument(*target, owner);
}

#endif
