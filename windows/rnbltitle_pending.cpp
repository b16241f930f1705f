// SPDX-License-Identifier: MIT
// The program's first step when a launch is pending from an earlier run:
// a countdown that was running comes back, a launch whose moment passed
// while RUNBELL was not running is asked about, never started unasked.
#include "rnbltitle.h"

#include "forms/messagebox.h"
#include "rnblbox.h"
#include "rnblmain.h"
#include "schedule/clock.h"
#include "schedule/lateness.h"
#include "schedule/texts.h"
#include "store/pendinglaunch.h"

#include <QDateTime>
#include <algorithm>

namespace {

QDateTime MomentOf(const LaunchScheduleRecord &schedule)
{
    return QDateTime(CalendarDateOf(schedule.kiddate), QTime(0, 0).addSecs(SecondsOf(schedule.kidtime)));
}

// OK (1) to start it now; nothing starts while the question waits.
bool AskToStartMissed(const LaunchScheduleRecord &missed, const Services &services)
{
    const qint64 late = MomentOf(missed).secsTo(services.clock.now());
    QString text =
        QStringLiteral("RUNBELLが動いていない間に、起動時間を過ぎました。\n"
                       "起動日時: %1%2 %3（%4遅れ）\n"
                       "起動ファイル: %5\n")
            .arg(FormatValue(missed.kiddate, QStringLiteral("YYYY/MM/DD")), WeekdayLabel(missed.kiddate),
                 FormatValue(missed.kidtime, QStringLiteral("HH:MM")), LatenessText(late), missed.kidFILE);
    if (!missed.kidopt.isEmpty())
        text += QStringLiteral("起動オプション: %1\n").arg(missed.kidopt);
    text += QStringLiteral("今すぐ起動しますか？");
    // Posted first: the box waits for someone at the screen, and a missed
    // launch found at login may find nobody there.
    services.notifier.post(text);
    // No parent: nothing else is open yet.
    return forms::messageBox(nullptr, text, forms::OkCancelQuestion) == 1;
}

}  // namespace

bool StartedToResume(const QStringList &arguments)
{
    return arguments.size() == 2 && arguments.at(1) == ResumeArgument();
}

bool StartProgram(LaunchScheduleRecord &schedule, const Services &services, bool resumed,
                  const std::function<void()> &startAnotherCopy)
{
    std::vector<PendingRecord> orphans = TakeOrphanedLaunches();
    const ClockReading now = ReadClock(services.clock);
    // One pending launch per copy, as one countdown is: a missed one first,
    // whichever way RUNBELL was started; from the login entry, else the
    // first still ahead. The rest go to another copy started for them.
    auto mine = std::find_if(orphans.begin(), orphans.end(), [&](const PendingRecord &record) {
        return IsDue(record.launch().schedule, now);
    });
    if (mine == orphans.end() && resumed && !orphans.empty())
        mine = orphans.begin();
    std::optional<PendingRecord> taken;
    if (mine != orphans.end()) {
        taken = std::move(*mine);
        orphans.erase(mine);
    }
    const bool others = !orphans.empty();
    orphans.clear();  // lets their holds go, for the copy that takes them
    if (others)
        startAnotherCopy();

    if (!taken) {
        if (resumed)
            return false;  // nothing left to come back to
        ShowSplashWindow(schedule, services);
        return true;
    }
    schedule = taken->launch().schedule;
    const bool missed = IsDue(schedule, now);
    if (missed && !AskToStartMissed(schedule, services)) {
        ForgetPendingLaunch(*taken);
        ShowMainWindow(schedule, services);
        return true;
    }
    // Still ahead, or to start now: the countdown as "タイマー起動" opens it,
    // which launches at a tick once the moment has come, through the claim
    // between copies as every launch does. A missed one is ticked at once
    // rather than on the next whole second.
    auto *box = static_cast<RNBLBOX *>(ShowCountdownWindow(schedule, services));
    box->keepPending(std::move(*taken));
    if (missed)
        box->Timer1_Timer();
    return true;
}
