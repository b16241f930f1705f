// SPDX-License-Identifier: MIT
// The countdown's controls, pictures and timers, made once with the window.
#include "rnblbox.h"

#include "forms/colours.h"
#include "forms/controltable.h"
#include "forms/faces.h"
#include "forms/minimisedstate.h"
#include "forms/pictures.h"
#include "forms/twips.h"

#include <QFontMetrics>
#include <QLabel>
#include <QPushButton>
#include <QTimer>

namespace {

using namespace forms::colours;

// The width of the widest "HH:MM:SS" in a face, in twips.
double widestTimeTwips(const QFont &font)
{
    const QFontMetrics metrics(font);
    int widest = 0;
    for (char digit = '0'; digit <= '9'; ++digit) {
        const QString two(2, QLatin1Char(digit));
        widest = qMax(widest, metrics.horizontalAdvance(two + ':' + two + ':' + two));
    }
    return forms::pixelsToTwips(widest);
}

}  // namespace

namespace {

// The faces of the window's controls.
using forms::FaceChoice;
constexpr FaceChoice Title{FaceChoice::PGothic, 12, true, true};
constexpr FaceChoice PGothicBold{FaceChoice::PGothic, 12, true};
constexpr FaceChoice GothicBold{FaceChoice::Gothic, 12, true};
constexpr FaceChoice Message{FaceChoice::PGothic, 9.75};

}  // namespace

void RNBLBOX::createControls()
{
    // The caption changes every second (a clock, or the countdown when
    // minimised): a screen reader gets a name that stays.
    setAccessibleName(QStringLiteral("RUNBELL タイマー起動中"));
    using forms::AutoSize;
    using forms::Centred;
    using forms::into;
    using forms::Plain;
    using W = RNBLBOX;
    // The member that keeps the control, name, caption, rectangle in twips,
    // face, look, fore and back colour.
    static const forms::ControlRow controls[] = {
        {into<&W::Label3>, u"Label3", u"タイマー起動中", 1320, 120, 1815, 255, Title, Plain, ButtonText},
        {into<&W::Label2>, u"Label2", u"現在日時:", 120, 480, 1095, 240, PGothicBold, AutoSize},
        {into<&W::Label4_3>, u"Label4_3", {}, 1320, 480, 1890, 240, GothicBold, AutoSize},
        {into<&W::Label4_0>, u"Label4_0", {}, 3240, 480, 945, 240, PGothicBold, AutoSize},
        {into<&W::Label4_5>, u"Label4_5", u"起動日時:", 120, 720, 1170, 240, GothicBold, AutoSize},
        {into<&W::Label4_2>, u"Label4_2", {}, 1320, 720, 1890, 240, GothicBold, AutoSize},
        {into<&W::Label4_1>, u"Label4_1", {}, 3240, 720, 945, 240, PGothicBold, AutoSize},
        {into<&W::Label1>, u"Label1", {}, 0, 960, 4335, 495, Message, Centred, Red, White},
        {into<&W::Command1>, u"Command1", u"ｷｬﾝｾﾙ", 1440, 1560, 1455, 375, forms::WindowFace},
    };
    forms::placeControls(*this, this, controls);
    // The times in the IPA face would end on the window's right border at the
    // layout's place: they keep the layout's 120-twip margin there, as the
    // texts do on the left, at a place that fits the widest time.
    const double timeLeft = qMin(3240.0, 4320.0 - 120.0 - widestTimeTwips(forms::font(PGothicBold)));
    for (QLabel *time : {Label4_0, Label4_1})
        time->move(forms::twipsToPixels(timeLeft), time->y());
    createPictures();
    createTimers();
}

// The two pictures only hold the icons the minimised window alternates.
void RNBLBOX::createPictures()
{
    for (int i = 0; i < 2; ++i) {
        pictures[i] = forms::clockIcon(i);
        auto *holder = new QLabel(this);
        holder->setObjectName(QStringLiteral("Picture1_%1").arg(i));
        holder->setGeometry(forms::twipsRect(i == 0 ? 0 : 600, 1320, 615, 615));
        holder->setPixmap(forms::clockPicture(this, i));
        holder->hide();
        (i == 0 ? Picture1_0 : Picture1_1) = holder;
    }
}

void RNBLBOX::createTimers()
{
    Timer1 = services.clock.newTicker(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    Timer2 = new QTimer(this);
    Timer2->setObjectName(QStringLiteral("Timer2"));
    Timer2->setTimerType(Qt::PreciseTimer);
    Timer2->setInterval(500);

    dueLead = services.clock.newTicker(this);

    connect(Timer1, &WallClockTicker::timeout, this, [this] {
        Timer1_Timer();
        if (!finished) {
            armTimer1();
            armDueLead();
        }
    });
    connect(dueLead, &WallClockTicker::timeout, this, &RNBLBOX::prepareDueTick);
    connect(Timer2, &QTimer::timeout, this, &RNBLBOX::Timer2_Timer);
    connect(Command1, &QPushButton::clicked, this, &RNBLBOX::Command1_Click);
    connect(minimisedState, &MinimisedState::changed, this, &RNBLBOX::windowStateChanged);
}
