// SPDX-License-Identifier: MIT
#include "rnblbox.h"

#include "forms/colours.h"
#include "forms/labels.h"
#include "forms/messagebox.h"
#include "forms/minimisedstate.h"
#include "forms/placement.h"
#include "forms/window.h"
#include "rnblmain.h"
#include "schedule/texts.h"
#include "schedule/wakemoment.h"
#include "store/pendinglaunch.h"

#include <QApplication>
#include <QCloseEvent>
#include <QLabel>
#include <QPointer>
#include <QTimer>

namespace {

using namespace forms::colours;

void setTextColour(QWidget *widget, quint32 value)
{
    forms::setForeColour(widget, forms::colour(value));
}

// How long before the launch moment the window wakes to prepare the launch:
// enough for its event loop to come round and for the file checks on a busy
// machine; and more for a long option text, whose splitting and arguments
// take their time in proportion (make bench: about 0.2 ms per 1,000
// characters, the start made ready included), never more than the step
// the window ticks at leaves before the mark.
constexpr int LaunchLeadMs = 20;
constexpr int OptionCharactersPerLeadMs = 1000;
constexpr int LeadRoomMs = 50;  // left of the step for the tick itself
int launchLeadMs(const LaunchScheduleRecord &schedule, int stepMs)
{
    const qint64 lead = LaunchLeadMs + schedule.kidopt.size() / OptionCharactersPerLeadMs;
    return int(qBound(qint64(LaunchLeadMs), lead, qint64(qMax(LaunchLeadMs, stepMs - LeadRoomMs))));
}

// How long after a start the window stays before it closes.
constexpr int CloseAfterStartMs = 100;

// Fifths of a second since the epoch: the slots of a tick every 200 ms.
qint64 blinkSlotOf(const QDateTime &moment)
{
    return moment.toMSecsSinceEpoch() / 200;
}

QString dateWithWeekday(DateTime date)
{
    return FormatValue(date, QStringLiteral("YYYY/MM/DD")) + WeekdayLabel(date);
}

}  // namespace

RNBLBOX::RNBLBOX(LaunchScheduleRecord &schedule, const Services &services, QWidget *parent)
    : QWidget(parent), LaunchSchedule(schedule), services(services), launch(schedule, services.shell),
      pending(std::make_unique<PendingRecord>())
{
    setObjectName(QStringLiteral("RNBLBOX"));
    forms::WindowKind kind;
    kind.minimiseButton = true;
    kind.maximiseButton = false;
    kind.controlBox = true;
    forms::setUpWindow(this, 4320, 2025, kind);
    minimisedState = new MinimisedState(this);
    createControls();
}

RNBLBOX::~RNBLBOX() = default;

void RNBLBOX::Form_Load()
{
    forms::centreOnScreen(this);
    setWindowTitle(QStringLiteral("タイマー起動中"));
    setWindowIcon(pictures[0]);
    shownPicture = 0;

    const LaunchScheduleRecord &schedule = LaunchSchedule;
    const QDateTime moment = services.clock.now();
    const ClockReading now = ReadingOf(moment);
    forms::setLabelText(Label4_1, FormatValue(schedule.kidtime, QStringLiteral("HH:MM:SS")));
    forms::setLabelText(Label4_2, dateWithWeekday(schedule.kiddate));
    forms::setLabelText(Label4_3, dateWithWeekday(now.today));
    forms::setLabelText(Label4_0, TimeText(now.timeOfDay));
    // A line feed where the message breaks: the label centres each line.
    Label1->setText(QStringLiteral("上記の時間になると\n") + ShownFileName(schedule.kidFILE)
                    + QStringLiteral(" を立ち上げます。"));

    blinkSlot = blinkSlotOf(moment);
    armTimer1();
    Timer2->start();
    services.keepAwake.hold(
        WaitingReason(schedule.kiddate, schedule.kidtime, now.today, ShownFileName(schedule.kidFILE)));
    const QDateTime wake = WakeMoment(schedule, moment);
    if (wake.isValid())
        services.wake.wakeAt(wake);
}

void RNBLBOX::Timer2_Timer()
{
    Timer2->stop();
    if (finished)
        return;
    setWindowState((windowState() & ~Qt::WindowActive) | Qt::WindowMinimized);
}

void RNBLBOX::Timer1_Timer()
{
    if (finished)
        return;
    const QDateTime moment = services.clock.now();
    const ClockReading now = ReadingOf(moment);
    // The due test first: at the launch second nothing the user cannot see
    // yet (labels, icon) may stand between the clock and the launch.
    if (IsDue(LaunchSchedule, now)) {
        if (!LaunchSchedule.kidFILE.isEmpty()) {
            launchFile();
        } else {
            showClock(now);
            reportMissingFile();
        }
        return;  // the window is closed: no blink on this tick
    }
    showClock(now);
    blinkTitle(moment, true);
}

void RNBLBOX::showClock(const ClockReading &now)
{
    const Shown current{DayNumberOf(now.today), SecondsOf(now.timeOfDay), minimisedState->isMinimised(),
                        minimisedState->isSeen()};
    const Shown before = shown;
    if (current.day == before.day && current.second == before.second && current.minimised == before.minimised
        && current.seen == before.seen)
        return;
    shown = current;

    // Out of sight the labels wait until the window can be seen again
    // (windowStateChanged).
    if (current.seen) {
        forms::setLabelText(Label4_3, dateWithWeekday(now.today));
        forms::setLabelText(Label4_0, TimeText(now.timeOfDay));
    }
    // Minimised, the caption names the launch day as seen from today, so it
    // can change only with the day; in the other ticks the icon is all there
    // is to do.
    if (current.minimised) {
        if (current.day != before.day || !before.minimised)
            setCaption(LaunchCaption(LaunchSchedule.kiddate, LaunchSchedule.kidtime, now.today));
        setPicture(current.second % 2);
    } else {
        setCaption(ClockCaption(now.today, now.timeOfDay));
    }
}

void RNBLBOX::launchFile()
{
    // Stop first: the shell request may wait in an event loop of its own, and
    // a tick running inside it would launch the file a second time.
    stopTimers();
    setCaption(launchingCaption());  // as a rule set in the lead already
    const LaunchResult result = launch.fire(services.clock.now(), static_cast<WindowHandle>(winId()));
    // Done, whatever came of it: a later start must not offer it again.
    ForgetPendingLaunch(*pending);
    if (result.watch && !result.watch->isSettled()) {
        // The started application's first moments are still watched: the
        // answer comes from the event loop, and the window waits for it.
        startWatch = result.watch;
        connect(startWatch.get(), &StartWatch::settled, this, [this](const LaunchResult &answer) {
            // Shown from the event loop, not inside the watch's own signal:
            // the message box waits in there, and the window, with the watch,
            // may have gone when it returns.
            QTimer::singleShot(0, this, [this, answer] { showLaunchResult(answer); });
        });
        return;
    }
    showLaunchResult(result);
}

void RNBLBOX::showLaunchResult(const LaunchResult &result)
{
    QPointer<RNBLBOX> self(this);
    if (result.message.isEmpty()) {
        // Closing wakes the X server and the window manager, which would
        // take a processor from the program in its first moments: the window
        // closes, and gives its hold back, from the event loop a moment on.
        QTimer::singleShot(CloseAfterStartMs, this, &QWidget::close);
        return;
    }
    // Not after the message, which may wait long for someone to read it.
    releaseMachine();
    // Posted first: the box waits for someone at the screen.
    services.notifier.post(result.message);
    // No parent: a box owned by a minimised window may stay hidden with it.
    forms::messageBox(nullptr, result.message, forms::OkExclamation);
    if (self)
        close();
}

// When the next mark is the launch moment, the window wakes a moment ahead
// of it: the file is looked at, the option text split and the claim folder
// swept then, and on the mark itself only the launch is left to do.
void RNBLBOX::armDueLead()
{
    if (dueLead->isActive() || LaunchSchedule.kidFILE.isEmpty())
        return;
    const QDateTime mark = Timer1->nextTick();
    if (!mark.isValid() || !IsDue(LaunchSchedule, ReadingOf(mark)))
        return;
    dueLead->startOnceAt(mark.addMSecs(-launchLeadMs(LaunchSchedule, Timer1->step())));
}

// The launch's caption comes with the lead too: its write keeps the X
// server and the window manager busy for a moment, which at the mark would
// be taken from the program starting. A tick that does not launch after all
// (the clock set back meanwhile) shows the countdown's caption again.
void RNBLBOX::prepareDueTick()
{
    if (finished)
        return;
    launch.prepare(Timer1->nextTick());
    setCaption(launchingCaption());
    shown = Shown{};
}

QString RNBLBOX::launchingCaption() const
{
    return LaunchCommand(LaunchSchedule) + QStringLiteral("を起動");
}

void RNBLBOX::reportMissingFile()
{
    // Stop first: the message box runs its own event loop.
    stopTimers();
    // The countdown is over whatever the answer, and the box may wait long
    // for someone to read it.
    services.keepAwake.release();
    QPointer<RNBLBOX> self(this);
    const QString message = QStringLiteral("起動ファイルが設定されていません");
    services.notifier.post(message);
    // No parent: a box owned by a minimised window may stay hidden with it.
    forms::messageBox(nullptr, message, forms::OkCancelExclamation);
    if (!self || !isVisible())
        return;  // closed from its title bar meanwhile: the user chose to end
    ShowMainWindow(LaunchSchedule, services);
    close();
}

// One step of the blink per fifth of a second that has passed since the last
// step, so the phase is the one a tick every fifth would have given, also
// after a stretch out of sight with whole-second ticks. A tick within the
// same fifth, or after the clock was set back, is one step; bringing the
// counter up to the present (ticks = false) takes none then.
void RNBLBOX::blinkTitle(const QDateTime &moment, bool tick)
{
    constexpr int cycle = 11;  // 6 ticks in the normal colour, 5 in blue
    const qint64 slot = blinkSlotOf(moment);
    const qint64 passed = slot - blinkSlot;
    blinkSlot = slot;
    const int steps = passed >= 1 ? int(passed % cycle) : (tick ? 1 : 0);
    blinkcount = (blinkcount + steps) % cycle;
    showBlink();
}

// The counter's colour: blue from the step after 5 up to 10, the normal
// colour from the step after 10 (counter 0) up to 5.
void RNBLBOX::showBlink()
{
    if (!minimisedState->isSeen())
        return;  // unseen; seen again, the window takes the colour at once
    const bool blue = blinkcount >= 6;
    if (blue == titleBlue)
        return;
    titleBlue = blue;
    setTextColour(Label3, blue ? Blue : ButtonText);
}

void RNBLBOX::Command1_Click()
{
    if (finished)
        return;
    stopTimers();
    ShowMainWindow(LaunchSchedule, services);
    close();
}

void RNBLBOX::closeEvent(QCloseEvent *event)
{
    // Closed by the session as the user logs out: the countdown is to come
    // back at the next login, so its record stays.
    if (!qApp->isSavingSession())
        ForgetPendingLaunch(*pending);
    stopTimers();
    releaseMachine();
    QWidget::closeEvent(event);
}

// The suspend hold and the wake end together, at every end of the countdown.
void RNBLBOX::releaseMachine()
{
    services.keepAwake.release();
    services.wake.clear();
}

// Minimised or brought back, hidden or shown: the caption, and when
// minimised the icon, follow at once, not at the next whole second. Out of
// sight only the caption and icon show, which change on the whole second:
// the window wakes then and no more often. In sight, the blink needs every
// fifth of a second, and the labels and title colour left alone meanwhile
// show the present at once.
void RNBLBOX::windowStateChanged()
{
    if (finished || !Timer1->isActive())
        return;
    armTimer1();
    if (shown.day < 0)
        return;  // the caption reads "タイマー起動中" until the first tick
    const QDateTime moment = services.clock.now();
    showClock(ReadingOf(moment));
    if (minimisedState->isSeen())
        blinkTitle(moment, false);
}

void RNBLBOX::keepPending(PendingRecord record)
{
    *pending = std::move(record);
}

void RNBLBOX::setCaption(const QString &text)
{
    if (windowTitle() != text)
        setWindowTitle(text);
}

void RNBLBOX::setPicture(int index)
{
    if (index == shownPicture)
        return;
    shownPicture = index;
    setWindowIcon(pictures[index]);
}

void RNBLBOX::stopTimers()
{
    finished = true;
    Timer1->stop();
    Timer2->stop();
    dueLead->stop();
}

// The launch moment is a whole second of the wall clock, and whole seconds
// are among the marks of either step: the due tick comes on the second.
// Each tick measures the clock afresh, which also re-aligns after the clock
// has been set or the machine has slept.
void RNBLBOX::armTimer1()
{
    const int step = minimisedState->isSeen() ? 200 : 1000;
    if (!Timer1->isActive() || Timer1->step() != step)
        Timer1->start(step);
}

QWidget *ShowCountdownWindow(LaunchScheduleRecord &schedule, const Services &services)
{
    auto *window = new RNBLBOX(schedule, services, nullptr);
    window->Form_Load();
    window->show();
    return window;
}
