// SPDX-License-Identifier: MIT
// RNBLMAIN: the commands that close the cycle: start the timer, choose the
// launch file, clear the launch data.
#include "rnblmain.h"

#include "schedule/texts.h"

#include "forms/commondialog.h"
#include "forms/messagebox.h"
#include "rnblbox.h"
#include "schedule/clock.h"
#include "schedule/host/exactfilename.h"
#include "schedule/shell.h"
#include "store/pendinglaunch.h"
#include "store/startup.h"

#include <QLineEdit>
#include <QRadioButton>

void RNBLMAIN::Command1_Click()
{
    // A date the year window turns into one that does not exist (29 February
    // of 2100) is refused before anything is taken or stored.
    if (!CommitFields()) {
        forms::messageBox(this, QStringLiteral("起動日付が正しくありません。"), forms::OkExclamation);
        return;
    }
    LaunchSchedule.kidcal =
        CalendarModeText(Option4->isChecked() ? CalendarMode::LaunchDay : CalendarMode::Today);
    LaunchSchedule.kidopt = Text1->text();
    // Stored before the checks: a refused start keeps what the user set.
    const bool saved = SaveStartUp(LaunchSchedule);
    // The countdown still runs on what is in memory, but the user must know
    // that a restart will not find it. Said before the checks, which read
    // the clock after the message has been answered.
    if (!saved)
        tellNotSaved();

    bool refused = false;
    if (IsDue(LaunchSchedule, ReadClock(services.clock))) {
        forms::messageBox(this, QStringLiteral("起動時間を過ぎています。"), forms::OkExclamation);
        refused = true;
    }
    if (LaunchSchedule.kidFILE.isEmpty()) {
        forms::messageBox(this, QStringLiteral("起動ファイル名が指定されていません"), forms::OkExclamation);
        refused = true;
    }
    if (refused)
        return;

    // Remembered before the countdown shows, so that a reboot or a crash
    // from then on does not lose it. Not remembered, it still runs; the user
    // hears of it once, with the failed save if that came first.
    std::optional<PendingRecord> pending =
        RecordPendingLaunch(PendingLaunch{LaunchSchedule, services.clock.now()});
    if (!pending && saved)
        tellNotSaved();

    // The countdown window first, so that one window is always open.
    auto *box = static_cast<RNBLBOX *>(ShowCountdownWindow(LaunchSchedule, services));
    if (pending)
        box->keepPending(std::move(*pending));
    close();
}

void RNBLMAIN::tellNotSaved()
{
    forms::messageBox(this,
                      QStringLiteral("起動ﾃﾞｰﾀを保存できませんでした。\n"
                                     "次回の起動時には、この設定は残りません。"),
                      forms::OkExclamation);
}

void RNBLMAIN::MNUKIDO_Click()
{
    CommonDialog1->setFlags(CommonDialog::PathMustExist | CommonDialog::FileMustExist);
    // A dialog that fails to show ends the command quietly; so does a cancel,
    // which keeps an earlier choice.
    if (!CommonDialog1->ShowOpen(this))
        return;
    if (CommonDialog1->fileTitle().isEmpty())
        return;
    // The dialog shows a name that is not valid UTF-8 with U+FFFD for each
    // bad byte; stored so, it could name another file at the launch.
    if (!IsExactFileName(CommonDialog1->fileName())) {
        forms::messageBox(this,
                          QStringLiteral("このファイル名の文字コードはUTF-8ではないため、"
                                         "起動ファイルに指定できません。\n"
                                         "ファイル名を変更してから選び直してください。"),
                          forms::OkExclamation);
        return;
    }
    LaunchSchedule.kidFILE = CommonDialog1->fileName();
    Text2->setText(ShownFileName(LaunchSchedule.kidFILE));
}

void RNBLMAIN::MNUCLS_Click()
{
    if (forms::messageBox(this, QStringLiteral("起動ﾃﾞｰﾀを全てｸﾘｱしてもよろしいですか？"),
                          forms::OkCancelQuestion)
        != 1)
        return;
    if (!ClearStartUp())
        forms::messageBox(this, QStringLiteral("起動ﾃﾞｰﾀをｸﾘｱできませんでした。"), forms::OkExclamation);
    ReloadSchedule();
}
