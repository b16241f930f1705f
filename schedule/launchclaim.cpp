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

// What stands under a claim's name, judged with the clock read after it
// was read: a claim that another copy made a moment before must never look
// as if it came from the future.
struct Judged {
    bool present = false;
    bool fresh = false;
    QByteArray contents;
};
Judged JudgeClaim(const QString &path, const QByteArray &bootId)
{
    const std::optional<QByteArray> contents = claimhost::ReadClaim(path, ClaimMaxBytes);
    if (!contents)
        return {};
    return {true, ClaimIsFresh(*contents, {bootId, claimhost::SinceBootMs()}), *contents};
}
// The same, where only a claim of `moment` counts.
Judged JudgeClaimOf(const QString &path, const ClaimStamp &moment)
{
    const std::optional<QByteArray> contents = claimhost::ReadClaim(path, ClaimMaxBytes);
    if (!contents)
        return {};
    const ClaimStamp now{moment.bootId, claimhost::SinceBootMs()};
    return {true, ClaimIsOfMoment(*contents, moment, now), *contents};
}

// Something that is no claim may stand under a launch's name. It is not
// removed at the moment (another copy may be doing the same, and would
// remove the claim put in its place): every copy that finds it claims under
// a next name made from what it found, where the exclusive create decides
// again. A few steps at most; beyond them every copy launches.
constexpr int ClaimSteps = 4;
QString NextClaimPath(const QString &path, const QByteArray &found)
{
    return path + QLatin1Char('-')
        + QString::fromLatin1(QCryptographicHash::hash(found, QCryptographicHash::Sha256).toHex().left(8));
}

// Whether this stale entry, or one after it, leads to a fresh claim: then
// it stays, or a copy coming later would claim the launch at its name again.
bool LeadsToFreshClaim(QString path, QByteArray contents, const QByteArray &bootId)
{
    for (int step = 1; step < ClaimSteps; ++step) {
        path = NextClaimPath(path, contents);
        const Judged next = JudgeClaim(path, bootId);
        if (!next.present || next.fresh)
            return next.fresh;
        contents = next.contents;
    }
    return false;
}

// Claims that no longer stand, of other launches, so the folder does not
// fill; one copy at a time, under the folder's lock. The launch's own names
// stay: another copy of it may be claiming past a stale entry at this very
// moment, and removing that entry would free the name for a second claim.
// They go at a later launch's sweep. The file a copy writes its claim into
// before linking it may go too while still being written: that copy then
// launches, as where no claim can be made.
// A few at a time: the sweep runs a moment before the mark, and a folder
// filled with stale claims would otherwise hold the launch up for as long
// as they take (seconds for twenty thousand). Each launch adds one claim and
// takes away up to this many, so the folder still empties.
constexpr int SweptAtOnce = 32;
void SweepStaleClaims(const QString &folder, const QString &ownName, const QByteArray &bootId)
{
    for (const QString &name :
         claimhost::FilesStartingWith(folder, QString::fromLatin1(ClaimNamePrefix), SweptAtOnce)) {
        if (name.startsWith(ownName))
            continue;
        const QString path = folder + QLatin1Char('/') + name;
        const Judged found = JudgeClaim(path, bootId);
        if (found.present && !found.fresh && !LeadsToFreshClaim(path, found.contents, bootId))
            claimhost::RemoveFile(path);
    }
}

}  // namespace

QString LaunchClaimName(const LaunchScheduleRecord &schedule)
{
    // Each part with its length, so that no two launches run into one text;
    // the texts as bytes, so that an empty option text read from the store
    // and one never set name the same launch.
    QByteArray identity;
    QDataStream out(&identity, QIODevice::WriteOnly);
    for (const QString &text : {schedule.kidFILE, schedule.kidopt}) {
        const QByteArray bytes = text.toUtf8();
        out.writeBytes(bytes.constData(), uint(bytes.size()));
    }
    out << DayNumberOf(schedule.kiddate) << qint32(SecondsOf(schedule.kidtime));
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

bool ClaimIsOfMoment(const QByteArray &contents, const ClaimStamp &moment, const ClaimStamp &now)
{
    const std::optional<ClaimStamp> written = ParseContents(contents);
    if (!written || now.bootId.isEmpty() || now.sinceBootMs < 0 || written->bootId != now.bootId
        || moment.bootId != now.bootId)
        return false;
    // The claim holds the moment as the other copy read it off its own two
    // clocks, which may put it a few ms past this copy's clock when both
    // reach the mark together (a coarse tick count, as on Windows): within
    // the margin of one moment that is still a claim that stands.
    const qint64 age = now.sinceBootMs - written->sinceBootMs;
    if (age < -ClaimSameMomentMs || age > ClaimFreshMs)
        return false;
    const qint64 apart = written->sinceBootMs - moment.sinceBootMs;
    return apart >= -ClaimSameMomentMs && apart <= ClaimSameMomentMs;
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
    const QString name = LaunchClaimName(schedule);
    plan.path = plan.folder + QLatin1Char('/') + name;
    // A busy lock leaves the sweep for later.
    const claimhost::FolderLock lock(plan.folder);
    if (lock.isHeld())
        SweepStaleClaims(plan.folder, name, plan.bootId);
    return plan;
}

// No lock here: the exclusive create decides between copies.
ClaimOutcome ClaimLaunch(const ClaimPlan &plan, qint64 sinceMomentMs)
{
    if (plan.folder.isEmpty())
        return ClaimOutcome::Launch;
    // The moment claimed, on the clock that is never set.
    const ClaimStamp moment{plan.bootId,
                            qMax<qint64>(0, claimhost::SinceBootMs() - qMax<qint64>(0, sinceMomentMs))};
    const QByteArray contents = ClaimContents(moment);
    QString path = plan.path;
    for (int step = 0; step < ClaimSteps; ++step) {
        if (claimhost::CreateExclusive(path, contents) != claimhost::CreateResult::Exists)
            return ClaimOutcome::Launch;  // ours, or the folder cannot be used
        // A claim of an earlier pass of the clock over this moment is no
        // claim of this one: the launch goes past it, to a next name.
        const Judged found = JudgeClaimOf(path, moment);
        if (found.fresh)
            return ClaimOutcome::ClaimedElsewhere;
        // Swept away meanwhile: the name is free to be claimed afresh.
        if (found.present)
            path = NextClaimPath(path, found.contents);
    }
    // Launching twice is the lesser harm than not launching.
    return ClaimOutcome::Launch;
}
