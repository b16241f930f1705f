// SPDX-License-Identifier: MIT
// The open request on a freedesktop host. The launch file is started as a
// program only when it is one: an ELF binary or a "#!" script, with the
// execute permission; a desktop entry of an application with the execute
// permission is a launcher and starts its application. Any other file is a
// document and opens with the desktop's default application for its type.
// Only the stored file itself is ever started or opened, by its path as
// stored. What cannot be is told as a desktop shell would, naming the file,
// in the result; the caller shows it.

#include "schedule/host/launch_posix.h"
#include "schedule/host/openrequest.h"

#include <QFile>

#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>

LaunchResult cannotOpen(const QString &name, const QString &reason)
{
    return LaunchResult{false, QStringLiteral("「%1」を開けません。\n%2").arg(name, reason)};
}

QString whyUnusable(const QByteArray &path)
{
    struct stat st {
    };
    if (stat(path.constData(), &st) != 0) {
        if (errno == EACCES)
            return unreadable();
        return errno == ENAMETOOLONG ? QStringLiteral("ファイル名が長すぎます。") : notFound();
    }
    if (S_ISDIR(st.st_mode))
        return QStringLiteral("フォルダーは起動できません。");
    if (!S_ISREG(st.st_mode))
        return QStringLiteral("通常のファイルではありません。");
    return QString();
}

namespace {

// --- What a regular file is ----------------------------------------------------

enum class Content { Program, Document, Missing, Unreadable };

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
Content contentOf(const QByteArray &path)
{
    // O_NONBLOCK: should the name have become a pipe since stat, opening it
    // must not wait for a writer.
    const int fd = open(path.constData(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    if (fd < 0)
        return errno == ENOENT ? Content::Missing : Content::Unreadable;
    char head[4] = {};
    const ssize_t n = readHead(fd, head, sizeof head);
    close(fd);
    if (n < 0)
        return Content::Unreadable;
    const bool elf = n >= 4
        && std::memcmp(head,
                       "\x7f"
                       "ELF",
                       4)
            == 0;
    const bool script = n >= 2 && head[0] == '#' && head[1] == '!';
    if ((elf || script) && access(path.constData(), X_OK) == 0)
        return Content::Program;
    return Content::Document;
}

}  // namespace

// What the open request will do, decided before the moment it is made.
struct OpenPlan {
    QString file;  // as stored: the messages name it so
    QString refusal;  // why the file cannot be started; empty when it can
    QByteArray path;
    // A program's arguments, or why the option text gives none.
    std::optional<QStringList> arguments;
    QString fault;
    // A launcher's or a document's start; null for a program.
    std::shared_ptr<const DesktopStart> desktop;
    // A program's start made ready; null when it starts at the launch itself.
    std::shared_ptr<ReadyStart> ready;
};

namespace {

// --- Programs -----------------------------------------------------------------

LaunchResult startProgram(const OpenPlan &plan)
{
    if (!plan.arguments)
        return cannotOpen(plan.file, plan.fault);
    // Never through a shell: every character of its arguments arrives as typed.
    const Started started = spawnDetached(plan.path, *plan.arguments, plan.ready.get());
    if (started == Started::Yes)
        return LaunchResult{true, QString()};
    if (started == Started::TooLong)
        return cannotOpen(plan.file, optionsTooLong());
    // Removed, say, since the plan: that is what the user is told.
    const QString gone = whyUnusable(plan.path);
    return cannotOpen(plan.file, gone.isEmpty() ? programFailed() : gone);
}

// Why a stored path cannot be used as it stands; empty when it can.
QString refusalOf(const QString &file)
{
    // A NUL would end the path early and name another file.
    if (file.isEmpty() || file.contains(QChar(0)))
        return notFound();
    // Only a full path names the same file whatever the working folder.
    if (!file.startsWith(QLatin1Char('/')))
        return QStringLiteral("起動ファイルがフルパスで指定されていません。");
    if (!IsExactFileName(file))
        return QStringLiteral("ファイル名の文字コードがUTF-8ではないため、どのファイルか特定できません。");
    return QString();
}

// True when no name in `folder` other than `name`'s own bytes reads as `name`.
bool onlyNameReadAs(const QByteArray &folder, const QString &name)
{
    DIR *entries = opendir(folder.constData());
    if (!entries)
        return true;  // nothing to compare with: the name is taken as it is
    const QByteArray exact = QFile::encodeName(name);
    bool only = true;
    while (const dirent *entry = readdir(entries)) {
        const QByteArray other(entry->d_name);
        if (other != exact && QFile::decodeName(other) == name)
            only = false;
    }
    closedir(entries);
    return only;
}

}  // namespace

bool IsExactFileName(const QString &path)
{
    if (QFile::decodeName(QFile::encodeName(path)) != path)
        return false;
    // A name that is not valid UTF-8 reads with U+FFFD in place of each bad
    // byte; only where one is shown can two names read alike.
    const QStringList parts = path.split(QLatin1Char('/'));
    for (int i = 0; i < parts.size(); ++i) {
        if (!parts[i].contains(QChar(0xFFFD)))
            continue;
        const QString folder = i == 0 ? QStringLiteral(".") : parts.mid(0, i).join(QLatin1Char('/'));
        if (!onlyNameReadAs(QFile::encodeName(folder.isEmpty() ? QStringLiteral("/") : folder), parts[i]))
            return false;
    }
    return true;
}

std::shared_ptr<const OpenPlan> PlanOpen(const QString &file, const QString &options, const QString &starter)
{
    auto plan = std::make_shared<OpenPlan>();
    plan->file = file;
    plan->refusal = refusalOf(file);
    if (!plan->refusal.isEmpty())
        return plan;
    // As stored, not cleaned: "link/../tool" is what the kernel makes of it.
    plan->path = QFile::encodeName(file);
    plan->refusal = whyUnusable(plan->path);
    if (!plan->refusal.isEmpty())
        return plan;
    // A launcher before the first bytes: a desktop entry may begin with "#!"
    // as a comment.
    const QByteArray starterPath = QFile::encodeName(starter);
    plan->desktop = planLauncher(file, plan->path, options, starterPath);
    if (plan->desktop)
        return plan;
    switch (contentOf(plan->path)) {
    case Content::Missing: plan->refusal = notFound(); break;
    case Content::Unreadable: plan->refusal = unreadable(); break;
    case Content::Program: plan->arguments = splitOptions(options, &plan->fault); break;
    case Content::Document: plan->desktop = planDocument(file, plan->path, starterPath); break;
    }
    if (plan->arguments)
        plan->ready = readyStart(starterPath, plan->path, programArgv(plan->path, *plan->arguments),
                                 QByteArray(), startEnvironment());
    return plan;
}

LaunchResult OpenPlanned(const OpenPlan &plan, WindowHandle)
{
    if (!plan.refusal.isEmpty())
        return cannotOpen(plan.file, plan.refusal);
    if (plan.desktop)
        return startPlanned(*plan.desktop);
    return startProgram(plan);
}
