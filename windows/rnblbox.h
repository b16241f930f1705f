// SPDX-License-Identifier: MIT
#pragma once
// The countdown window: shows the clock and the launch moment, minimises
// itself, and at the launch moment hands the file to the shell and closes.

#include "schedule/clock.h"
#include "schedule/host/startwatch.h"
#include "schedule/launch.h"
#include "schedule/preparedlaunch.h"
#include "schedule/services.h"

#include <QIcon>
#include <QString>
#include <QWidget>
#include <memory>
#include <optional>

class MinimisedState;
class PendingRecord;
class QLabel;
class QPushButton;
class QTimer;

class RNBLBOX : public QWidget
{
    Q_OBJECT

public:
    // Counts down to the one schedule of the program, which outlives it, on
    // the clock it is handed, keeping the machine from suspending itself
    // meanwhile and asking the services' wake to wake it for the launch.
    RNBLBOX(LaunchScheduleRecord &schedule, const Services &services, QWidget *parent = nullptr);
    ~RNBLBOX() override;

    void Form_Load();
    void Timer1_Timer();
    void Timer2_Timer();
    void Command1_Click();

    // The record that brings this countdown back after a reboot or a crash;
    // forgotten at the countdown's end, whichever it is.
    void keepPending(PendingRecord record);

    // Ticks of the title blink, 0 to 10.
    int blinkcount = 0;

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    LaunchScheduleRecord &LaunchSchedule;
    Services services;

    void createControls();
    void createPictures();
    void createTimers();
    void showClock(const ClockReading &now);
    void launchFile();
    void showLaunchResult(const LaunchResult &result);
    void reportMissingFile();
    void blinkTitle(const QDateTime &moment, bool tick);
    void showBlink();
    void windowStateChanged();
    void setCaption(const QString &text);
    void setPicture(int index);
    void stopTimers();
    void releaseMachine();
    void armTimer1();
    void armDueLead();
    void prepareDueTick();
    QString launchingCaption() const;

    QLabel *Label1 = nullptr;
    QLabel *Label2 = nullptr;
    QLabel *Label3 = nullptr;
    QLabel *Label4_0 = nullptr;
    QLabel *Label4_1 = nullptr;
    QLabel *Label4_2 = nullptr;
    QLabel *Label4_3 = nullptr;
    QLabel *Label4_5 = nullptr;
    QLabel *Picture1_0 = nullptr;
    QLabel *Picture1_1 = nullptr;
    QPushButton *Command1 = nullptr;
    WallClockTicker *Timer1 = nullptr;
    QTimer *Timer2 = nullptr;

    // Wakes the window a moment before the mark at which the launch is due,
    // to work the launch out; what it worked out waits in `launch`.
    WallClockTicker *dueLead = nullptr;
    PreparedLaunch launch;
    // The launch's answer while the started application is still watched.
    std::shared_ptr<StartWatch> startWatch;

    MinimisedState *minimisedState = nullptr;
    std::unique_ptr<PendingRecord> pending;  // held from the start to the end
    QIcon pictures[2];
    int shownPicture = -1;  // picture last set as the window icon; -1 none yet

    // What the clock part of the last tick showed, so that the four ticks
    // within one second leave the labels, caption and icon alone.
    struct Shown {
        qint64 day = -1;
        int second = -1;
        bool minimised = false;
        bool seen = false;
    } shown;

    // The fifth of a wall-clock second in which the blink last stepped: out
    // of sight the window ticks once a second, and the blink then moves on
    // by the fifths that have passed.
    qint64 blinkSlot = 0;
    bool titleBlue = false;

    // Set once the countdown has ended (launch, message, cancel or close):
    // a tick delivered by a nested event loop or after the close does nothing.
    bool finished = false;
};

// Creates the countdown afresh on the schedule, runs its load, and shows it.
QWidget *ShowCountdownWindow(LaunchScheduleRecord &schedule, const Services &services);
