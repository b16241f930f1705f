// SPDX-License-Identifier: MIT
#include "launchclaim.h"

#include "schedule/host/claimfolder.h"

#include <QCryptographicHash>
#include <QDataStream>
#include <QIODevice>
#include <QList>
#include <optional>

namespace {

constexpr char ContentsHeader[] = "runbell launch claim";

bool allDigits(const QByteArray &text)
{
    for (const char c : text) {
        if (c < '0' || c > '9')
            return false;
    }
    return !text.isEmpty() && text.size() <= 18;
}

// Exactly what ClaimContents writes, or nothing.
std::optional<ClaimStamp> ParseContents(const QByteArray &contents)
{
    if (!contents.endsWith('\n'))
        return std::nullopt;
    const QList<QByteArray> lines = contents.chopped(1).split('\n');
    if (lines.size() != 3 || lines[0] != ContentsHeader || lines[1].isEmpty() || !allDigits(lines[2]))
        return std::nullopt;
    return ClaimStamp{lines[1], lines[2].toLongLong()};
}

enum class Found { Nothing, Fresh, Stale };

// The clock is read after the claim: a claim that another copy made a moment
// before must never look as if it came from the future.
Found JudgeClaim(const QString &path, const QByteArray &bootId)
{
    const std::optional<QByteArray> contents = claimhost::ReadClaim(path, ClaimMaxBytes);
    if (!contents)
        return Found::Nothing;
    return ClaimIsFresh(*contents, {bootId, claimhost::SinceBootMs()}) ? Found::Fresh : Found::Stale;
}

claimhost::CreateResult CreateClaim(const ClaimPlan &plan)
{
    return claimhost::CreateExclusive(plan.path, ClaimContents({plan.bootId, claimhost::SinceBootMs()}));
}

// Claims that no longer stand, of any launch, so the folder does not fill.
// Only under the folder's lock: a copy that replaces a stale claim holds it
// too, so what was judged stale here is still that file when removed. The
// files a copy writes its claim into before linking it (and any a killed
// copy left) go the same way; one removed while still being written makes
// its copy launch, as where no claim can be made.
void SweepStaleClaims(const QString &folder, const QByteArray &bootId)
{
    for (const QString &name : claimhost::FilesStartingWith(folder, QString::fromLatin1(ClaimNamePrefix))) {
        const QString path = folder + QLatin1Char('/') + name;
        if (JudgeClaim(path, bootId) == Found::Stale)
            claimhost::RemoveFile(path);
    }
}

// Something that is no claim stands under this launch's name. Whatever
// cannot be settled at once launches: launching twice is the lesser harm
// than not launching.
ClaimOutcome ReplaceStaleClaim(const ClaimPlan &plan)
{
    const claimhost::FolderLock lock(plan.folder);
    if (!lock.isHeld()) {
        // Another copy may be replacing it this moment; if it already has,
        // that copy launches.
        return JudgeClaim(plan.path, plan.bootId) == Found::Fresh ? ClaimOutcome::ClaimedElsewhere
                                                                  : ClaimOutcome::Launch;
    }
    switch (JudgeClaim(plan.path, plan.bootId)) {
    case Found::Fresh: return ClaimOutcome::ClaimedElsewhere;
    case Found::Stale:
        if (!claimhost::RemoveFile(plan.path))
            return ClaimOutcome::Launch;
        break;
    case Found::Nothing: break;
    }
    // A copy without the lock may still create it first.
    if (CreateClaim(plan) == claimhost::CreateResult::Exists
        && JudgeClaim(plan.path, plan.bootId) == Found::Fresh)
        return ClaimOutcome::ClaimedElsewhere;
    return ClaimOutcome::Launch;
}

}  // namespace

QString LaunchClaimName(const LaunchScheduleRecord &schedule)
{
    // Each part with its length, so that no two launches run into one text.
    QByteArray identity;
    QDataStream out(&identity, QIODevice::WriteOnly);
    out << schedule.kidFILE << schedule.kidopt << DayNumberOf(schedule.kiddate)
        << qint32(SecondsOf(schedule.kidtime));
    const QByteArray hash = QCryptographicHash::hash(identity, QCryptographicHash::Sha256).toHex().left(32);
    return QString::fromLatin1(ClaimNamePrefix) + QString::fromLatin1(hash);
}

ClaimStamp CurrentClaimStamp()
{
    return {claimhost::BootId(), claimhost::SinceBootMs()};
}

QByteArray ClaimContents(const ClaimStamp &stamp)
{
    return QByteArray(ContentsHeader) + '\n' + stamp.bootId + '\n' + QByteArray::number(stamp.sinceBootMs)
        + '\n';
}

// The time since boot runs on through a suspend and is never set, so a
// clock set back or forward cannot make a claim look fresh or old.
bool ClaimIsFresh(const QByteArray &contents, const ClaimStamp &now)
{
    const std::optional<ClaimStamp> written = ParseContents(contents);
    if (!written || now.bootId.isEmpty() || now.sinceBootMs < 0 || written->bootId != now.bootId)
        return false;
    const qint64 age = now.sinceBootMs - written->sinceBootMs;
    return age >= 0 && age <= ClaimFreshMs;
}

ClaimPlan PrepareClaim(const LaunchScheduleRecord &schedule)
{
    ClaimPlan plan;
    plan.folder = claimhost::RuntimeFolder();
    plan.bootId = claimhost::BootId();
    // Without a boot and a clock to stamp it with, no claim could ever be
    // told fresh: every copy launches.
    if (plan.folder.isEmpty() || plan.bootId.isEmpty() || claimhost::SinceBootMs() < 0)
        return ClaimPlan();
    plan.path = plan.folder + QLatin1Char('/') + LaunchClaimName(schedule);
    // Stale claims go first, this launch's own among them, so that at the
    // moment only the create is left. A busy lock leaves them for later.
    const claimhost::FolderLock lock(plan.folder);
    if (lock.isHeld())
        SweepStaleClaims(plan.folder, plan.bootId);
    return plan;
}

// No lock here: the exclusive create decides between copies.
ClaimOutcome ClaimLaunch(const ClaimPlan &plan)
{
    if (plan.folder.isEmpty())
        return ClaimOutcome::Launch;
    // Twice at most: a stale claim swept away between the create and the
    // read leaves the name free to be claimed afresh.
    for (int attempt = 0; attempt < 2; ++attempt) {
        if (CreateClaim(plan) != claimhost::CreateResult::Exists)
            return ClaimOutcome::Launch;  // ours, or the folder cannot be used
        switch (JudgeClaim(plan.path, plan.bootId)) {
        case Found::Fresh: return ClaimOutcome::ClaimedElsewhere;
        case Found::Stale: return ReplaceStaleClaim(plan);
        case Found::Nothing: break;
        }
    }
    return ClaimOutcome::Launch;
}
