// SPDX-License-Identifier: MIT
#include "launchclaim.h"

#include "schedule/host/claimfolder.h"

#include <QCryptographicHash>
#include <QDataStream>
#include <QIODevice>
#include <QList>

namespace {

constexpr char ContentsHeader[] = "runbell launch claim";

std::optional<ClaimStamp> ParseContents(const QByteArray &contents)
{
    const QList<QByteArray> lines = contents.split('\n');
    if (lines.size() < 3 || lines[0] != ContentsHeader || lines[1].isEmpty())
        return std::nullopt;
    bool ok = false;
    const qint64 since = lines[2].toLongLong(&ok);
    if (!ok)
        return std::nullopt;
    return ClaimStamp{lines[1], since};
}

// Claims that no longer stand, of any launch, so the folder does not fill.
void SweepStaleClaims(const QString &folder, const ClaimStamp &now)
{
    const QDateTime wallNow = QDateTime::currentDateTimeUtc();
    for (const QString &name : claimhost::FilesStartingWith(folder, QString::fromLatin1(ClaimNamePrefix))) {
        const QString path = folder + QLatin1Char('/') + name;
        const std::optional<claimhost::FoundClaim> found = claimhost::ReadClaim(path);
        if (found && !ClaimIsFresh(found->contents, found->modified, now, wallNow))
            claimhost::RemoveFile(path);
    }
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
bool ClaimIsFresh(const QByteArray &contents, const QDateTime &modified, const ClaimStamp &now,
                  const QDateTime &wallNow)
{
    const std::optional<ClaimStamp> written = ParseContents(contents);
    if (written && !now.bootId.isEmpty() && now.sinceBootMs >= 0) {
        // A claim written after our own reading (a copy that got the lock
        // first) is as fresh as can be.
        const qint64 age = now.sinceBootMs - written->sinceBootMs;
        return written->bootId == now.bootId && age <= ClaimFreshMs;
    }
    // Being written this very moment, damaged, or this machine cannot say
    // which boot it is on: the file's own age decides.
    return modified.isValid() && qAbs(modified.msecsTo(wallNow)) <= ClaimFreshMs;
}

ClaimOutcome ClaimLaunch(const LaunchScheduleRecord &schedule)
{
    return ClaimLaunch(PrepareClaim(schedule));
}

ClaimPlan PrepareClaim(const LaunchScheduleRecord &schedule)
{
    ClaimPlan plan;
    plan.folder = claimhost::RuntimeFolder();
    if (plan.folder.isEmpty())
        return plan;
    plan.path = plan.folder + QLatin1Char('/') + LaunchClaimName(schedule);
    plan.bootId = claimhost::BootId();
    // Stale claims go first, this launch's own among them, so that it is
    // free to be claimed afresh; a claim made since is fresh and stays.
    const claimhost::FolderLock lock(plan.folder);
    if (lock.isHeld())
        SweepStaleClaims(plan.folder, {plan.bootId, claimhost::SinceBootMs()});
    return plan;
}

ClaimOutcome ClaimLaunch(const ClaimPlan &plan)
{
    if (plan.folder.isEmpty())
        return ClaimOutcome::Launch;
    // The moment is read once the lock is ours: read before, a claim the
    // copy holding the lock writes meanwhile would look newer than now.
    const claimhost::FolderLock lock(plan.folder);
    const ClaimStamp now{plan.bootId, claimhost::SinceBootMs()};
    switch (claimhost::CreateExclusive(plan.path, ClaimContents(now))) {
    case claimhost::CreateResult::Created: return ClaimOutcome::Launch;
    case claimhost::CreateResult::Failed: return ClaimOutcome::Launch;  // the folder cannot be used
    case claimhost::CreateResult::Exists: break;
    }
    const std::optional<claimhost::FoundClaim> found = claimhost::ReadClaim(plan.path);
    if (found && ClaimIsFresh(found->contents, found->modified, now, QDateTime::currentDateTimeUtc()))
        return ClaimOutcome::ClaimedElsewhere;
    // Stale (it went stale since the plan was made): launching twice is the
    // lesser harm than not launching.
    return ClaimOutcome::Launch;
}
