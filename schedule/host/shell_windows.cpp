// SPDX-License-Identifier: MIT
// The open request on Windows: the shell opens the launch file with the
// default verb, as Explorer would, and chooses by association: a program
// starts with the option text as its parameters, a document opens in its
// application (which gets no parameters from the shell). The path and the
// parameters go to the shell as two texts in UTF-16, so every character of
// either arrives as typed. What can be known ahead (the file, its
// association) is found out when the launch is planned; at the launch only
// the request is left. Failures are told in the program's own words, naming
// the file as stored; the shell's own messages are kept off.

#include "schedule/host/openrequest.h"

#include <QString>
#include <memory>

#include <windows.h>

#include <shellapi.h>
#include <shlwapi.h>

namespace {

LaunchResult cannotOpen(const QString &name, const QString &reason)
{
    return LaunchResult{false, QStringLiteral("「%1」を開けません。\n%2").arg(name, reason)};
}

QString notFound()
{
    return QStringLiteral("ファイルが見つかりません。");
}

QString unreadable()
{
    return QStringLiteral("アクセスが許可されていません。");
}

QString noAssociation()
{
    return QStringLiteral("このファイルを開くアプリケーションが関連付けられていません。");
}

const wchar_t *wide(const QString &text)
{
    return reinterpret_cast<const wchar_t *>(text.utf16());
}

// Names the system reads as something else than they say: MS-DOS devices
// (CON, NUL, COM1 ... in any folder and with any extension), and a part
// ending in a dot or a space, which the system drops ("tool.exe." opens
// "tool.exe").
bool namesSomethingElse(const QString &part)
{
    if (part.endsWith(QLatin1Char('.')) || part.endsWith(QLatin1Char(' ')))
        return part != QLatin1String(".") && part != QLatin1String("..");
    const QString stem = part.section(QLatin1Char('.'), 0, 0).trimmed().toUpper();
    static const QStringList devices = {QStringLiteral("CON"),    QStringLiteral("PRN"),
                                        QStringLiteral("AUX"),    QStringLiteral("NUL"),
                                        QStringLiteral("CONIN$"), QStringLiteral("CONOUT$")};
    if (devices.contains(stem))
        return true;
    return stem.size() == 4
        && (stem.startsWith(QLatin1String("COM")) || stem.startsWith(QLatin1String("LPT")))
        && stem.at(3).isDigit();
}

// Why a stored path cannot be used as it stands; empty when it can. Only a
// full path names the same file whatever the current folder and drive: a
// drive and its root ("C:\"), or a share ("\\server\share\").
QString refusalOf(const QString &file)
{
    if (file.isEmpty() || file.contains(QChar(0)))
        return notFound();
    const auto separator = [](QChar c) { return c == QLatin1Char('\\') || c == QLatin1Char('/'); };
    const bool onDrive = file.size() >= 3 && file.at(0).isLetter() && file.at(0).unicode() < 128
        && file.at(1) == QLatin1Char(':') && separator(file.at(2));
    const bool onShare = file.size() >= 3 && separator(file.at(0)) && separator(file.at(1))
        && !separator(file.at(2)) && file.at(2) != QLatin1Char('?') && file.at(2) != QLatin1Char('.');
    if (!onDrive && !onShare)
        return QStringLiteral("起動ファイルがフルパスで指定されていません。");
    // Past the drive, a colon names a stream of a file, and wildcards and
    // these marks no file at all.
    const QString rest = onDrive ? file.mid(2) : file;
    for (const QChar c : rest) {
        if (c == QLatin1Char(':') || c == QLatin1Char('*') || c == QLatin1Char('?') || c == QLatin1Char('"')
            || c == QLatin1Char('<') || c == QLatin1Char('>') || c == QLatin1Char('|') || c.unicode() < 32)
            return notFound();
    }
    QString parts = rest;
    parts.replace(QLatin1Char('/'), QLatin1Char('\\'));
    for (const QString &part : parts.split(QLatin1Char('\\'), Qt::SkipEmptyParts)) {
        if (namesSomethingElse(part))
            return QStringLiteral("ファイル名の形式が正しくないため、どのファイルか特定できません。");
    }
    return QString();
}

// What the file is now: usable (empty), or the reason it is not.
QString whyUnusable(const QString &file)
{
    const DWORD attributes = GetFileAttributesW(wide(file));
    if (attributes == INVALID_FILE_ATTRIBUTES) {
        switch (GetLastError()) {
        case ERROR_ACCESS_DENIED: return unreadable();
        case ERROR_FILENAME_EXCED_RANGE: return QStringLiteral("ファイル名が長すぎます。");
        default: return notFound();
        }
    }
    if (attributes & FILE_ATTRIBUTE_DIRECTORY)
        return QStringLiteral("フォルダーは起動できません。");
    return QString();
}

// Whether the shell knows what to do with the file: a command for its
// default verb, found as the shell itself finds it.
// The type is the file's extension; a file without one has none. Programs
// and shortcuts the shell starts itself, whatever the classes say of them;
// only the answer that there is no association at all refuses a document.
bool hasAssociation(const QString &file)
{
    const QString extension = QString::fromWCharArray(PathFindExtensionW(wide(file))).toLower();
    static const QStringList startedByTheShell = {QStringLiteral(".exe"), QStringLiteral(".com"),
                                                  QStringLiteral(".bat"), QStringLiteral(".cmd"),
                                                  QStringLiteral(".lnk"), QStringLiteral(".pif")};
    if (startedByTheShell.contains(extension))
        return true;
    if (extension.size() < 2)
        return false;
    DWORD size = 0;
    const HRESULT found = AssocQueryStringW(ASSOCF_INIT_IGNOREUNKNOWN, ASSOCSTR_COMMAND, wide(extension),
                                            nullptr, nullptr, &size);
    return found != HRESULT_FROM_WIN32(ERROR_NO_ASSOCIATION);
}

// The shell's failure in the program's words.
QString reasonFor(DWORD error)
{
    switch (error) {
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
    case ERROR_INVALID_NAME: return notFound();
    case ERROR_ACCESS_DENIED: return unreadable();
    case ERROR_NO_ASSOCIATION: return noAssociation();
    case ERROR_BAD_EXE_FORMAT:
    case ERROR_BAD_FORMAT:
    case ERROR_EXE_MACHINE_TYPE_MISMATCH: return QStringLiteral("実行できるプログラムではありません。");
    case ERROR_FILENAME_EXCED_RANGE: return QStringLiteral("起動オプションが長すぎます。");
    case ERROR_DLL_NOT_FOUND:
    default: return QStringLiteral("プログラムを起動できませんでした。");
    }
}

}  // namespace

// Windows names files in UTF-16, which every text holds exactly.
bool IsExactFileName(const QString &path)
{
    return !path.contains(QChar(0));
}

// What the open request will do, decided before the moment it is made.
struct OpenPlan {
    QString file;  // as stored: the messages name it so
    QString options;
    QString refusal;  // why the file cannot be opened; empty when it can
};

std::shared_ptr<const OpenPlan> PlanOpen(const QString &file, const QString &options, const QString &)
{
    auto plan = std::make_shared<OpenPlan>(OpenPlan{file, options, refusalOf(file)});
    if (plan->refusal.isEmpty())
        plan->refusal = whyUnusable(file);
    if (plan->refusal.isEmpty() && !hasAssociation(file))
        plan->refusal = noAssociation();
    return plan;
}

LaunchResult OpenPlanned(const OpenPlan &plan, WindowHandle owner)
{
    if (!plan.refusal.isEmpty())
        return cannotOpen(plan.file, plan.refusal);
    // The wide form of the request: the path is the file, the option text its
    // parameters. No UI of the shell's own: a failure is told once, here, in
    // Japanese. No asynchronous start either: RUNBELL ends right after it.
    SHELLEXECUTEINFOW request{};
    request.cbSize = sizeof request;
    request.fMask = SEE_MASK_FLAG_NO_UI | SEE_MASK_NOASYNC;
    request.hwnd = reinterpret_cast<HWND>(owner);
    request.lpVerb = nullptr;  // the default verb
    request.lpFile = wide(plan.file);
    request.lpParameters = plan.options.isEmpty() ? nullptr : wide(plan.options);
    request.nShow = SW_SHOWNORMAL;
    if (ShellExecuteExW(&request))
        return LaunchResult{true, QString()};
    const DWORD error = GetLastError();
    // Gone since the plan, say: that is what the user is told.
    const QString gone = whyUnusable(plan.file);
    return cannotOpen(plan.file, gone.isEmpty() ? reasonFor(error) : gone);
}

void YieldToStartedProgram()
{
    SetPriorityClass(GetCurrentProcess(), IDLE_PRIORITY_CLASS);
}

QString LaunchStarterOf(const QString &)
{
    return QString();  // the shell's own request has nothing to make ready
}
