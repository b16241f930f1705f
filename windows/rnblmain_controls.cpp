// SPDX-License-Identifier: MIT
// RNBLMAIN: the controls and menus, where they sit and how they look, their
// names for screen readers, and the tab order.
#include "rnblmain.h"

#include "forms/calendar.h"
#include "forms/colours.h"
#include "forms/controltable.h"
#include "forms/faces.h"
#include "forms/maskedbox.h"
#include "forms/twips.h"
#include "store/startup.h"

#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QRadioButton>

using namespace forms::colours;
using forms::FaceChoice;

namespace {

// The faces of the window's controls.
constexpr FaceChoice HeadingFace{FaceChoice::PGothic, 14.25, true};
constexpr FaceChoice TodayFace{FaceChoice::PGothic, 12, true};
constexpr FaceChoice UnitFace{FaceChoice::PGothic, 13.5};
constexpr FaceChoice SmallFace{FaceChoice::PGothic, 9.75, true};
constexpr FaceChoice BoxFace{FaceChoice::Gothic, 12};
constexpr FaceChoice FrameFace{FaceChoice::PGothic, 8.25};
// The window's own 9-point face: left to inherit, the option buttons would
// take the frame's 8.25-point caption face.
constexpr FaceChoice OptionFace{FaceChoice::PGothic, 9};
constexpr FaceChoice TextFace{FaceChoice::PGothic, 9.75};
constexpr FaceChoice ButtonFace{FaceChoice::Gothic, 9.75};

}  // namespace

void RNBLMAIN::buildLabels()
{
    // Label1 by index, the others by name; the grey ones are the headings of
    // the entry rows.
    using W = RNBLMAIN;
    using forms::AutoSize;
    using forms::Centred;
    using forms::into;
    using forms::Plain;
    // One row a label, as in the layout table; kept on one line each.
    // clang-format off
    static const forms::ControlRow labels[] = {
        {into<&W::Label1, 2>, u"Label1_2", u"今日の日付は", 3000, 120, 1815, 285, HeadingFace, AutoSize},
        {into<&W::Label2>, u"Label2", u"1990", 4080, 480, 615, 255, TodayFace, Plain},
        {into<&W::Label1, 10>, u"Label1_10", u"年", 4680, 480, 255, 255, TodayFace, Plain},
        {into<&W::Label3>, u"Label3", u"00", 5160, 480, 375, 255, TodayFace, Plain},
        {into<&W::Label1, 11>, u"Label1_11", u"月", 5520, 480, 255, 255, TodayFace, Plain},
        {into<&W::Label4>, u"Label4", u"00", 6000, 480, 375, 255, TodayFace, Plain},
        {into<&W::Label1, 12>, u"Label1_12", u"日", 6360, 480, 255, 255, TodayFace, Plain},
        {into<&W::Label5>, u"Label5", u"（月）", 6570, 480, 780, 240, TodayFace, AutoSize | Centred},
        {into<&W::Label1, 14>, u"Label1_14", u"起動時間は", 3000, 960, 1515, 285, HeadingFace, AutoSize},
        {into<&W::Label1, 6>, u"Label1_6", u"日付設定", 3000, 1440, 1035, 240, TodayFace, AutoSize, {}, LightGrey},
        {into<&W::Label1, 5>, u"Label1_5", u"年", 4680, 1440, 255, 255, UnitFace, Plain},
        {into<&W::Label1, 4>, u"Label1_4", u"月", 5520, 1440, 255, 255, UnitFace, Plain},
        {into<&W::Label1, 3>, u"Label1_3", u"日", 6360, 1440, 255, 255, UnitFace, Plain},
        {into<&W::Label1, 8>, u"Label1_8", u"（月）", 6600, 1440, 645, 270, UnitFace, AutoSize | Centred},
        {into<&W::Label1, 7>, u"Label1_7", u"時刻設定", 3000, 2040, 1035, 240, TodayFace, AutoSize, {}, LightGrey},
        {into<&W::Label1, 0>, u"Label1_0", u"時", 5520, 2040, 270, 270, UnitFace, AutoSize},
        {into<&W::Label1, 1>, u"Label1_1", u"分", 6360, 2040, 270, 270, UnitFace, AutoSize},
        {into<&W::Label1, 9>, u"Label1_9", u"(24H)", 6600, 2040, 675, 270, UnitFace, AutoSize},
        {into<&W::Label1, 15>, u"Label1_15", u"起動ファイル名", 5160, 2520, 1485, 195, SmallFace, AutoSize, {}, LightGrey},
        {into<&W::Label1, 13>, u"Label1_13", u"起動オプション", 5160, 3120, 1485, 195, SmallFace, AutoSize, {}, LightGrey},
    };
    // clang-format on
    forms::placeControls(*this, surface, labels);
}

void RNBLMAIN::buildControls()
{
    Calendar1 = new MonthCalendar(surface);
    Calendar1->setObjectName(QStringLiteral("Calendar1"));
    Calendar1->setGeometry(forms::twipsRect(120, 120, 2775, 3495));
    buildLabels();

    // The member that keeps the control, name, caption (an entry box's
    // display format), rectangle in twips, face, look, fore and back colour.
    using W = RNBLMAIN;
    using forms::Disabled;
    using forms::InFrame;
    using forms::into;
    static const forms::ControlRow controls[] = {
        {into<&W::MaskEdBox1>, u"MaskEdBox1", u"##", 4200, 1320, 375, 375, BoxFace},
        {into<&W::MaskEdBox2>, u"MaskEdBox2", u"##", 5040, 1320, 375, 375, BoxFace},
        {into<&W::MaskEdBox3>, u"MaskEdBox3", u"##", 5880, 1320, 375, 375, BoxFace},
        {into<&W::MaskEdBox4>, u"MaskEdBox4", u"##", 5040, 1920, 375, 375, BoxFace},
        {into<&W::MaskEdBox5>, u"MaskEdBox5", u"00", 5880, 1920, 375, 375, BoxFace},
        {into<&W::Frame2>, u"Frame2", u"カレンダーコントロール", 3000, 2640, 2055, 975, FrameFace},
        {into<&W::Option3>, u"Option3", u"今日の日付を表示", 120, 240, 1815, 255, OptionFace, InFrame, Navy},
        {into<&W::Option4>, u"Option4", u"起動日を表示", 120, 600, 1695, 255, OptionFace, InFrame, Maroon},
        {into<&W::Text2>, u"Text2", u"Text2", 5160, 2760, 2055, 285, TextFace, Disabled, {}, ButtonShadow},
        {into<&W::Text1>, u"Text1", u"Text1", 5160, 3360, 2055, 285, TextFace},
        {into<&W::Command1>, u"Command1", u"タイマー起動", 3240, 3840, 1575, 375, ButtonFace},
        {into<&W::Command2>, u"Command2", u"終  了", 5280, 3840, 1575, 375, ButtonFace},
    };
    forms::placeControls(*this, surface, controls);
    // The box's own limit (32,767) would cut a longer stored option text as
    // it is shown; it takes all the store can hold, and the launch says when
    // a text is too long for the system to pass.
    Text1->setMaxLength(OptionTextLimit);
    // Enter presses the focused button, as on the desktop this window
    // comes from.
    Command1->setAutoDefault(true);
    Command2->setAutoDefault(true);

    // The caption shows whole seconds: the tick comes on each, and at once
    // when the clock is set or the machine wakes.
    Timer1 = services.clock.newTicker(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));

    nameForScreenReaders();
}

// A screen reader names a box by its label, and a lone "年" or a box's
// content ("26") says nothing: each box gets a name that says which value it
// holds, and its unit label points at it. The caption is a clock and changes
// every second, so the window keeps a name of its own.
void RNBLMAIN::nameForScreenReaders()
{
    setAccessibleName(QStringLiteral("RUNBELL"));
    const struct {
        QWidget *control;
        QLabel *label;
        QStringView name;
    } named[] = {
        {MaskEdBox1, Label1[5], u"起動日 年"},   {MaskEdBox2, Label1[4], u"起動日 月"},
        {MaskEdBox3, Label1[3], u"起動日 日"},   {MaskEdBox4, Label1[0], u"起動時刻 時"},
        {MaskEdBox5, Label1[1], u"起動時刻 分"}, {Text2, Label1[15], u"起動ファイル名"},
        {Text1, Label1[13], u"起動オプション"},
    };
    for (const auto &entry : named) {
        entry.control->setAccessibleName(entry.name.toString());
        entry.label->setBuddy(entry.control);
    }
}

void RNBLMAIN::buildMenus()
{
    // No access keys: the captions carry no "&".
    MNUFILE = menuBar()->addMenu(QStringLiteral("ﾌｧｲﾙ"));
    MNUFILE->setObjectName(QStringLiteral("MNUFILE"));
    QAction *kido = MNUFILE->addAction(QStringLiteral("起動ﾌｧｲﾙ関連付け"));
    kido->setObjectName(QStringLiteral("MNUKIDO"));
    QAction *cls = MNUFILE->addAction(QStringLiteral("起動ﾃﾞｰﾀｸﾘｱ"));
    cls->setObjectName(QStringLiteral("MNUCLS"));
    QAction *end = MNUFILE->addAction(QStringLiteral("終了"));
    end->setObjectName(QStringLiteral("MNUEND"));

    MNUHELP = menuBar()->addMenu(QStringLiteral("ﾍﾙﾌﾟ"));
    MNUHELP->setObjectName(QStringLiteral("MNUHELP"));
    QAction *timer = MNUHELP->addAction(QStringLiteral("RUNBELLとは"));
    timer->setObjectName(QStringLiteral("MNUTIMER"));
    QAction *ver = MNUHELP->addAction(QStringLiteral("ﾊﾞｰｼﾞｮﾝ情報"));
    ver->setObjectName(QStringLiteral("MNUVER"));

    connect(kido, &QAction::triggered, this, &RNBLMAIN::MNUKIDO_Click);
    connect(cls, &QAction::triggered, this, &RNBLMAIN::MNUCLS_Click);
    connect(end, &QAction::triggered, this, &RNBLMAIN::MNUEND_Click);
    connect(timer, &QAction::triggered, this, &RNBLMAIN::MNUTIMER_Click);
    connect(ver, &QAction::triggered, this, &RNBLMAIN::MNUVER_Click);
}

void RNBLMAIN::setTabOrder()
{
    QWidget *order[] = {Command1,   Command2,   Calendar1,  Option3,    Option4, MaskEdBox1,
                        MaskEdBox2, MaskEdBox3, MaskEdBox4, MaskEdBox5, Text1};
    for (size_t i = 1; i < std::size(order); ++i)
        QWidget::setTabOrder(order[i - 1], order[i]);
}
