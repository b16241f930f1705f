// SPDX-License-Identifier: MIT
#pragma once
// The start-up title: the program name rises out of the version strip,
// flashes, and hands over to the main window.

#include "schedule/launch.h"
#include "schedule/services.h"

#include <QStringList>
#include <QWidget>
#include <functional>

class QLabel;
class QTimer;

class RNBLTITLE : public QWidget
{
    Q_OBJECT

public:
    // Hands the schedule and the services on to the main window it opens.
    RNBLTITLE(LaunchScheduleRecord &schedule, const Services &services, QWidget *parent = nullptr);

    void Form_Load();
    void Timer1_Timer();

    // The top of Label1 in twips: the phase of the animation.
    double Label1Top() const { return label1Top; }

    QTimer *Timer1 = nullptr;
    QLabel *Picture1 = nullptr;
    QWidget *Line1 = nullptr;
    QLabel *Label2 = nullptr;
    QLabel *Label1 = nullptr;

    // Flash steps done, 0 to 8.
    qint16 flashcount = 0;

protected:
    // The splash takes no input: a close request from the window manager or
    // compositor (Alt+F4, or a close button shown anyway) is refused.
    void closeEvent(QCloseEvent *event) override;

private:
    LaunchScheduleRecord &LaunchSchedule;
    Services services;

    void moveLabel1(double top);

    double label1Top = 960;
    bool handingOver = false;  // set by the hand-over: the one close it accepts
};

// Creates the title afresh on the schedule, runs its load, and shows it.
QWidget *ShowSplashWindow(LaunchScheduleRecord &schedule, const Services &services);

// Whether RUNBELL was started by its login entry (`runbell --resume`, the one
// command line it reads).
bool StartedToResume(const QStringList &arguments);

// The program's first step (rnbltitle_pending.cpp). A launch left pending
// by an earlier run comes first: one whose moment has passed is asked about,
// one still ahead gets its countdown back (only when `resumed`: a plain
// start shows the splash and leaves it to another copy). Other pending
// launches go to another copy of RUNBELL, which `startAnotherCopy` starts.
// Otherwise the splash, or with `resumed` nothing: false, no window is open.
bool StartProgram(LaunchScheduleRecord &schedule, const Services &services, bool resumed,
                  const std::function<void()> &startAnotherCopy);
