// SPDX-License-Identifier: MIT
// The start-up title window and the program's first step.
#include "rnbltitle.h"

#include "forms/colours.h"
#include "forms/faces.h"
#include "forms/intervaltimer.h"
#include "forms/labels.h"
#include "forms/pictures.h"
#include "forms/placement.h"
#include "forms/twips.h"
#include "forms/window.h"
#include "rnblmain.h"
#include "runbellversion.h"

#include <QCloseEvent>
#include <QFrame>
#include <QLabel>
#include <QTimer>

namespace {
constexpr double RisenTop = 600;  // the name's resting place
constexpr double RiseStep = 24;
constexpr int LastFlash = 8;
}  // namespace

RNBLTITLE::RNBLTITLE(LaunchScheduleRecord &schedule, const Services &services, QWidget *parent)
    : QWidget(parent), LaunchSchedule(schedule), services(services)
{
    setObjectName(QStringLiteral("RNBLTITLE"));
    setWindowTitle(QStringLiteral("RNBLTITLE"));
    // Its caption is the window's name, which means nothing to a listener.
    setAccessibleName(QStringLiteral("RUNBELL 起動中"));
    forms::setUpWindow(this, 1560, 1260, forms::WindowKind{false, false, false});

    // Created first, so it lies behind the strip and the picture: the name
    // comes up out of the strip rather than sliding over it.
    Label1 = forms::label(this, QStringLiteral("RUNBELL"), forms::twipsRect(120, 960, 1335, 375),
                          forms::font(forms::faces::Gothic, 15.75, true));
    Label1->setAlignment(Qt::AlignHCenter | Qt::AlignTop);

    Picture1 = new QLabel(this);
    Picture1->setGeometry(forms::twipsRect(480, 0, 615, 615));
    Picture1->setFrameStyle(QFrame::Box | QFrame::Plain);
    Picture1->setAlignment(Qt::AlignCenter);
    Picture1->setPixmap(forms::clockPicture(this, 0));
    Picture1->setAccessibleName(QStringLiteral("目覚まし時計"));
    forms::setBackColour(Picture1, forms::colour(forms::colours::White));

    Label2 = forms::label(this, QStringLiteral("Ver ") + QLatin1String(RunbellVersion),
                          forms::twipsRect(0, 960, 1575, 375), font());
    Label2->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    forms::setBackColour(Label2, forms::colour(forms::colours::LightGrey));

    Line1 = forms::line(this, 0, 960, 1560, 960);

    Timer1 = forms::intervalTimer(this, 50);
    connect(Timer1, &QTimer::timeout, this, &RNBLTITLE::Timer1_Timer);
}

void RNBLTITLE::Form_Load()
{
    forms::centreOnScreen(this);
    flashcount = 0;
}

void RNBLTITLE::Timer1_Timer()
{
    if (label1Top > RisenTop) {
        moveLabel1(label1Top - RiseStep);
        return;
    }
    Timer1->setInterval(200);
    forms::setForeColour(Label1,
                         flashcount % 2 == 1 ? forms::colour(forms::colours::Blue)
                                             : forms::colour(forms::colours::Black));
    if (flashcount == LastFlash) {
        // Stop first: the window goes away only when control returns to the
        // event loop, and a tick in between would open a second main window.
        Timer1->stop();
        ShowMainWindow(LaunchSchedule, services);
        handingOver = true;
        close();
        return;
    }
    ++flashcount;
}

void RNBLTITLE::closeEvent(QCloseEvent *event)
{
    // Closing it would end the program before the main window opens. Only the
    // window's own hand-over closes it. Requests from outside cannot be told
    // by the event alone: a Wayland compositor's close arrives as a call of
    // the window's own close().
    if (!handingOver) {
        event->ignore();
        return;
    }
    QWidget::closeEvent(event);
}

void RNBLTITLE::moveLabel1(double top)
{
    label1Top = top;
    Label1->setGeometry(forms::twipsRect(120, top, 1335, 375));
}

QWidget *ShowSplashWindow(LaunchScheduleRecord &schedule, const Services &services)
{
    auto *window = new RNBLTITLE(schedule, services);
    window->Form_Load();
    window->show();
    return window;
}
