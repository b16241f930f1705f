// SPDX-License-Identifier: MIT
// RNBLMAIN: the controls and menus, where they sit and how they look, their
// names for screen readers, and the tab order.
#include "rnblmain.h"

#include "forms/calendar.h"
#include "forms/filedialog.h"
#include "forms/forms.h"
#include "forms/maskedit.h"
#include "store/storefile.h"

#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>

using namespace forms::colours;
using forms::faces::Gothic;
using forms::faces::PGothic;

namespace {

enum class LabelFont { Heading, Today, Unit, Small };
enum LabelLook { Plain = 0, AutoSize = 1, Grey = 2, Centred = 4 };

// The window's labels: Label1 by index (-1 for the named ones), name,
// caption, rectangle in twips, font, look.
struct LabelSpec {
    int index;
    QLabel *RNBLMAIN::*named;
    const char *name;
    const char *caption;
    double left, top, width, height;
    LabelFont font;
    int look;
};

}  // namespace

void RNBLMAIN::buildLabels()
{
    using F = LabelFont;
    static const LabelSpec labels[] = {
        {2, nullptr, "Label1_2", "今日の日付は", 3000, 120, 1815, 285, F::Heading, AutoSize},
        {-1, &RNBLMAIN::Label2, "Label2", "1990", 4080, 480, 615, 255, F::Today, Plain},
        {10, nullptr, "Label1_10", "年", 4680, 480, 255, 255, F::Today, Plain},
        {-1, &RNBLMAIN::Label3, "Label3", "00", 5160, 480, 375, 255, F::Today, Plain},
        {11, nullptr, "Label1_11", "月", 5520, 480, 255, 255, F::Today, Plain},
        {-1, &RNBLMAIN::Label4, "Label4", "00", 6000, 480, 375, 255, F::Today, Plain},
        {12, nullptr, "Label1_12", "日", 6360, 480, 255, 255, F::Today, Plain},
        {-1, &RNBLMAIN::Label5, "Label5", "（月）", 6570, 480, 780, 240, F::Today, AutoSize | Centred},
        {14, nullptr, "Label1_14", "起動時間は", 3000, 960, 1515, 285, F::Heading, AutoSize},
        {6, nullptr, "Label1_6", "日付設定", 3000, 1440, 1035, 240, F::Today, AutoSize | Grey},
        {5, nullptr, "Label1_5", "年", 4680, 1440, 255, 255, F::Unit, Plain},
        {4, nullptr, "Label1_4", "月", 5520, 1440, 255, 255, F::Unit, Plain},
        {3, nullptr, "Label1_3", "日", 6360, 1440, 255, 255, F::Unit, Plain},
        {8, nullptr, "Label1_8", "（月）", 6600, 1440, 645, 270, F::Unit, AutoSize | Centred},
        {7, nullptr, "Label1_7", "時刻設定", 3000, 2040, 1035, 240, F::Today, AutoSize | Grey},
        {0, nullptr, "Label1_0", "時", 5520, 2040, 270, 270, F::Unit, AutoSize},
        {1, nullptr, "Label1_1", "分", 6360, 2040, 270, 270, F::Unit, AutoSize},
        {9, nullptr, "Label1_9", "(24H)", 6600, 2040, 675, 270, F::Unit, AutoSize},
        {15, nullptr, "Label1_15", "起動ファイル名", 5160, 2520, 1485, 195, F::Small, AutoSize | Grey},
        {13, nullptr, "Label1_13", "起動オプション", 5160, 3120, 1485, 195, F::Small, AutoSize | Grey},
    };
    const QFont fonts[] = {forms::font(PGothic, 14.25, true), forms::font(PGothic, 12, true),
                           forms::font(PGothic, 13.5), forms::font(PGothic, 9.75, true)};
    for (const LabelSpec &spec : labels) {
        QLabel *label = forms::label(surface, QString::fromUtf8(spec.name), QString::fromUtf8(spec.caption),
                                     forms::twipsRect(spec.left, spec.top, spec.width, spec.height),
                                     fonts[int(spec.font)], spec.look & AutoSize);
        if (spec.look & Grey)
            forms::setBackColour(label, forms::colour(LightGrey));
        if (spec.look & Centred)
            label->setAlignment(Qt::AlignCenter);
        (spec.named ? this->*spec.named : Label1[spec.index]) = label;
    }
}

void RNBLMAIN::buildControls()
{
    using forms::font;
    using forms::twipsRect;

    Calendar1 = new MonthCalendar(surface);
    Calendar1->setObjectName(QStringLiteral("Calendar1"));
    Calendar1->setGeometry(twipsRect(120, 120, 2775, 3495));
    buildLabels();

    auto box = [this](const QString &name, QRect rect, const QString &format) {
        auto *b = new MaskEdBox(surface);
        b->setObjectName(name);
        b->setGeometry(rect);
        b->setFont(forms::font(Gothic, 12));
        b->setTextMargins(0, 0, 0, 0);
        b->setDisplayFormat(format);
        return b;
    };
    MaskEdBox1 = box("MaskEdBox1", twipsRect(4200, 1320, 375, 375), "##");
    MaskEdBox2 = box("MaskEdBox2", twipsRect(5040, 1320, 375, 375), "##");
    MaskEdBox3 = box("MaskEdBox3", twipsRect(5880, 1320, 375, 375), "##");
    MaskEdBox4 = box("MaskEdBox4", twipsRect(5040, 1920, 375, 375), "##");
    MaskEdBox5 = box("MaskEdBox5", twipsRect(5880, 1920, 375, 375), "00");

    Frame2 = new QGroupBox(QStringLiteral("カレンダーコントロール"), surface);
    Frame2->setObjectName(QStringLiteral("Frame2"));
    Frame2->setGeometry(twipsRect(3000, 2640, 2055, 975));
    Frame2->setFont(font(PGothic, 8.25));
    Option3 = new QRadioButton(QStringLiteral("今日の日付を表示"), Frame2);
    Option3->setObjectName(QStringLiteral("Option3"));
    Option3->setGeometry(twipsRect(120, 240, 1815, 255));
    // The window's own 9-point face: left to inherit, the buttons would take
    // the frame's 8.25-point caption face.
    Option3->setFont(font(PGothic, 9));
    forms::setForeColour(Option3, forms::colour(Navy));
    // The frame's caption and top line take more height in the IPA face than
    // the layout gives them: the first button goes just below, not through.
    if (Option3->y() < Frame2->contentsRect().top())
        Option3->move(Option3->x(), Frame2->contentsRect().top());
    Option4 = new QRadioButton(QStringLiteral("起動日を表示"), Frame2);
    Option4->setObjectName(QStringLiteral("Option4"));
    Option4->setGeometry(twipsRect(120, 600, 1695, 255));
    Option4->setFont(font(PGothic, 9));
    forms::setForeColour(Option4, forms::colour(Maroon));

    Text2 = new QLineEdit(QStringLiteral("Text2"), surface);
    Text2->setObjectName(QStringLiteral("Text2"));
    Text2->setGeometry(twipsRect(5160, 2760, 2055, 285));
    Text2->setFont(font(PGothic, 9.75));
    Text2->setEnabled(false);
    {
        QPalette pal = Text2->palette();
        for (auto group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled})
            pal.setColor(group, QPalette::Base, forms::colour(ButtonShadow));
        // The greyed text of a disabled box all but vanishes on the shadow
        // grey; the file name has to stay readable.
        pal.setColor(QPalette::Disabled, QPalette::Text, forms::colour(ButtonText));
        Text2->setPalette(pal);
    }
    Text1 = new QLineEdit(QStringLiteral("Text1"), surface);
    Text1->setObjectName(QStringLiteral("Text1"));
    Text1->setGeometry(twipsRect(5160, 3360, 2055, 285));
    Text1->setFont(font(PGothic, 9.75));
    // The box's own limit (32,767) would cut a longer stored option text as
    // it is shown; it takes all the store can hold, and the launch says when
    // a text is too long for the system to pass.
    Text1->setMaxLength(int(StoreSizeLimit));

    Command1 = new QPushButton(QStringLiteral("タイマー起動"), surface);
    Command1->setObjectName(QStringLiteral("Command1"));
    Command1->setGeometry(twipsRect(3240, 3840, 1575, 375));
    Command1->setFont(font(Gothic, 9.75));
    Command2 = new QPushButton(QStringLiteral("終  了"), surface);
    Command2->setObjectName(QStringLiteral("Command2"));
    Command2->setGeometry(twipsRect(5280, 3840, 1575, 375));
    Command2->setFont(font(Gothic, 9.75));
    // Enter presses the focused button, as on the desktop this window
    // comes from.
    Command1->setAutoDefault(true);
    Command2->setAutoDefault(true);

    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    Timer1->setTimerType(Qt::PreciseTimer);
    Timer1->setSingleShot(true);  // each tick waits for the next whole second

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
        const char *name;
    } named[] = {
        {MaskEdBox1, Label1[5], "起動日 年"},   {MaskEdBox2, Label1[4], "起動日 月"},
        {MaskEdBox3, Label1[3], "起動日 日"},   {MaskEdBox4, Label1[0], "起動時刻 時"},
        {MaskEdBox5, Label1[1], "起動時刻 分"}, {Text2, Label1[15], "起動ファイル名"},
        {Text1, Label1[13], "起動オプション"},
    };
    for (const auto &entry : named) {
        entry.control->setAccessibleName(QString::fromUtf8(entry.name));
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
