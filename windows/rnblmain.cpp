// RNBLMAIN: layout, menus, the load, the clock tick and quitting.
#include "rnblmain.h"

#include "calendar.h"
#include "filedialog.h"
#include "forms.h"
#include "maskedit.h"
#include "navigation.h"
#include "rnblver.h"
#include "rnblwhat.h"
#include "schedule/clock.h"
#include "schedule/launch.h"
#include "schedule/readers.h"
#include "schedule/texts.h"
#include "store/startup.h"

#include <QEvent>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>

namespace {

const QString PGothic = QStringLiteral("ＭＳ Ｐゴシック");
const QString Gothic = QStringLiteral("ＭＳ ゴシック");

constexpr quint32 LightGrey = 0x00E0E0E0;
constexpr quint32 ButtonShadow = 0x80000010;
constexpr quint32 White = 0x00FFFFFF;
constexpr quint32 Navy = 0x00800000;
constexpr quint32 Maroon = 0x00000080;

struct SeparatorLine {
    quint32 colour;
    int x1, y1, x2, y2;
};

// Pairs of a grey line and a white line 12 twips below it, which together
// look engraved.
const SeparatorLine separatorLines[] = {
    {ButtonShadow, 0, 0, 7440, 0},        {White, 0, 12, 7440, 12},        // Line4, Line5
    {ButtonShadow, 3000, 840, 7440, 840}, {White, 3000, 852, 7440, 852},   // Line3, Line6
    {ButtonShadow, 3000, 1800, 7440, 1800}, {White, 3000, 1812, 7440, 1812},  // Line1, Line8
    {ButtonShadow, 3000, 2400, 7440, 2400}, {White, 3000, 2412, 7440, 2412},  // Line2, Line7
};

QPalette withColour(QPalette pal, QPalette::ColorRole role, quint32 value)
{
    pal.setColor(role, forms::colour(value));
    return pal;
}

}  // namespace

RNBLMAIN::RNBLMAIN(QWidget *parent)
    : QMainWindow(parent)
{
    setObjectName(QStringLiteral("RNBLMAIN"));
    setWindowTitle(QStringLiteral("RNBLMAIN"));
    surface = new QWidget(this);
    surface->setObjectName(QStringLiteral("surface"));
    surface->setPalette(withColour(surface->palette(), QPalette::WindowText, 0x00000012));
    // A right click on the surface opens the file menu; no other context menu.
    surface->setContextMenuPolicy(Qt::PreventContextMenu);
    setCentralWidget(surface);
    CommonDialog1 = new CommonDialog;

    buildControls();
    buildMenus();
    setTabOrder();
    wireEvents();

    forms::WindowKind kind;
    kind.minimiseButton = true;
    kind.maximiseButton = false;
    kind.controlBox = true;
    // The surface is the client area; the menu bar comes on top of it.
    forms::setUpWindow(this, 7425, 4320, kind);
}

RNBLMAIN::~RNBLMAIN()
{
    delete CommonDialog1;
}

void RNBLMAIN::buildControls()
{
    auto label = [this](const QString &name, const QString &text, QRect rect, const QFont &font,
                        bool autoSize = false) {
        auto *l = new QLabel(text, surface);
        l->setObjectName(name);
        l->setGeometry(rect);
        l->setFont(font);
        l->setProperty("autoSize", autoSize);
        if (autoSize)
            l->adjustSize();
        return l;
    };
    auto grey = [](QLabel *l) {
        l->setAutoFillBackground(true);
        l->setPalette(withColour(l->palette(), QPalette::Window, LightGrey));
    };
    using forms::font;
    using forms::twipsRect;

    Calendar1 = new MonthCalendar(surface);
    Calendar1->setObjectName(QStringLiteral("Calendar1"));
    Calendar1->setGeometry(twipsRect(120, 120, 2775, 3495));

    const QFont heading = font(PGothic, 14.25, true);
    const QFont today = font(PGothic, 12, true);
    const QFont unit = font(PGothic, 13.5);
    const QFont small = font(PGothic, 9.75, true);

    Label1[2] = label("Label1_2", "今日の日付は", twipsRect(3000, 120, 1815, 285), heading, true);
    Label2 = label("Label2", "1990", twipsRect(4080, 480, 615, 255), today);
    Label1[10] = label("Label1_10", "年", twipsRect(4680, 480, 255, 255), today);
    Label3 = label("Label3", "00", twipsRect(5160, 480, 375, 255), today);
    Label1[11] = label("Label1_11", "月", twipsRect(5520, 480, 255, 255), today);
    Label4 = label("Label4", "00", twipsRect(6000, 480, 375, 255), today);
    Label1[12] = label("Label1_12", "日", twipsRect(6360, 480, 255, 255), today);
    Label5 = label("Label5", "（月）", twipsRect(6570, 480, 780, 240), today, true);
    Label5->setAlignment(Qt::AlignCenter);
    Label1[14] = label("Label1_14", "起動時間は", twipsRect(3000, 960, 1515, 285), heading, true);
    Label1[6] = label("Label1_6", "日付設定", twipsRect(3000, 1440, 1035, 240), today, true);
    grey(Label1[6]);
    Label1[5] = label("Label1_5", "年", twipsRect(4680, 1440, 255, 255), unit);
    Label1[4] = label("Label1_4", "月", twipsRect(5520, 1440, 255, 255), unit);
    Label1[3] = label("Label1_3", "日", twipsRect(6360, 1440, 255, 255), unit);
    Label1[8] = label("Label1_8", "（月）", twipsRect(6600, 1440, 645, 270), unit, true);
    Label1[8]->setAlignment(Qt::AlignCenter);
    Label1[7] = label("Label1_7", "時刻設定", twipsRect(3000, 2040, 1035, 240), today, true);
    grey(Label1[7]);
    Label1[0] = label("Label1_0", "時", twipsRect(5520, 2040, 270, 270), unit, true);
    Label1[1] = label("Label1_1", "分", twipsRect(6360, 2040, 270, 270), unit, true);
    Label1[9] = label("Label1_9", "(24H)", twipsRect(6600, 2040, 675, 270), unit, true);
    Label1[15] = label("Label1_15", "起動ファイル名", twipsRect(5160, 2520, 1485, 195), small, true);
    grey(Label1[15]);
    Label1[13] = label("Label1_13", "起動オプション", twipsRect(5160, 3120, 1485, 195), small, true);
    grey(Label1[13]);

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
    Option3->setFont(this->font());
    Option3->setPalette(withColour(Option3->palette(), QPalette::WindowText, Navy));
    Option4 = new QRadioButton(QStringLiteral("起動日を表示"), Frame2);
    Option4->setObjectName(QStringLiteral("Option4"));
    Option4->setGeometry(twipsRect(120, 600, 1695, 255));
    Option4->setFont(this->font());
    Option4->setPalette(withColour(Option4->palette(), QPalette::WindowText, Maroon));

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
        pal.setColor(QPalette::Disabled, QPalette::Text, forms::colour(0x80000012));
        Text2->setPalette(pal);
    }
    Text1 = new QLineEdit(QStringLiteral("Text1"), surface);
    Text1->setObjectName(QStringLiteral("Text1"));
    Text1->setGeometry(twipsRect(5160, 3360, 2055, 285));
    Text1->setFont(font(PGothic, 9.75));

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
    Timer1->setInterval(200);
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
    QWidget *order[] = {Command1, Command2, Calendar1, Option3, Option4, MaskEdBox1,
                        MaskEdBox2, MaskEdBox3, MaskEdBox4, MaskEdBox5, Text1};
    for (size_t i = 1; i < std::size(order); ++i)
        QWidget::setTabOrder(order[i - 1], order[i]);
}

void RNBLMAIN::wireEvents()
{
    connect(Timer1, &QTimer::timeout, this, &RNBLMAIN::Timer1_Timer);
    connect(Command1, &QPushButton::clicked, this, &RNBLMAIN::Command1_Click);
    connect(Command2, &QPushButton::clicked, this, &RNBLMAIN::Command2_Click);

    connect(MaskEdBox1, &MaskEdBox::KeyPress, this, &RNBLMAIN::MaskEdBox1_KeyPress);
    connect(MaskEdBox2, &MaskEdBox::KeyPress, this, &RNBLMAIN::MaskEdBox2_KeyPress);
    connect(MaskEdBox3, &MaskEdBox::KeyPress, this, &RNBLMAIN::MaskEdBox3_KeyPress);
    connect(MaskEdBox4, &MaskEdBox::KeyPress, this, &RNBLMAIN::MaskEdBox4_KeyPress);
    connect(MaskEdBox5, &MaskEdBox::KeyPress, this, &RNBLMAIN::MaskEdBox5_KeyPress);
    connect(MaskEdBox1, &MaskEdBox::LostFocus, this, &RNBLMAIN::MaskEdBox1_LostFocus);
    connect(MaskEdBox2, &MaskEdBox::LostFocus, this, &RNBLMAIN::MaskEdBox2_LostFocus);
    connect(MaskEdBox3, &MaskEdBox::LostFocus, this, &RNBLMAIN::MaskEdBox3_LostFocus);
    connect(MaskEdBox4, &MaskEdBox::LostFocus, this, &RNBLMAIN::MaskEdBox4_LostFocus);
    connect(MaskEdBox5, &MaskEdBox::LostFocus, this, &RNBLMAIN::MaskEdBox5_LostFocus);

    connect(Option4, &QRadioButton::toggled, this, [this](bool checked) {
        if (checked)
            Option4_Click();
    });
    Option3->installEventFilter(this);
    connect(Calendar1, &MonthCalendar::DatePicked, this, &RNBLMAIN::Calendar1_DatePicked);
    connect(Calendar1, &MonthCalendar::Click, this, &RNBLMAIN::Calendar1_Click);

    surface->installEventFilter(this);
}

bool RNBLMAIN::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == surface && event->type() == QEvent::Paint) {
        QPainter painter(surface);
        for (const SeparatorLine &line : separatorLines) {
            painter.setPen(QPen(forms::colour(line.colour), 1));
            painter.drawLine(forms::twipsToPixels(line.x1), forms::twipsToPixels(line.y1),
                             forms::twipsToPixels(line.x2), forms::twipsToPixels(line.y2));
        }
    } else if (watched == surface && event->type() == QEvent::MouseButtonPress) {
        // Only the surface itself: a press on a label or any other control
        // is that control's.
        auto *mouse = static_cast<QMouseEvent *>(event);
        const QPoint at = mouse->position().toPoint();
        if (!surface->childAt(at)) {
            const int button = mouse->button() == Qt::LeftButton    ? 1
                               : mouse->button() == Qt::RightButton ? 2
                               : mouse->button() == Qt::MiddleButton ? 4
                                                                     : 0;
            int shift = 0;
            if (mouse->modifiers() & Qt::ShiftModifier)
                shift |= 1;
            if (mouse->modifiers() & Qt::ControlModifier)
                shift |= 2;
            if (mouse->modifiers() & Qt::AltModifier)
                shift |= 4;
            Form_MouseDown(button, shift, at.x(), at.y());
        }
    } else if (watched == Option3 && event->type() == QEvent::FocusIn) {
        // Coming back from another window or a menu is no new focus.
        const auto reason = static_cast<QFocusEvent *>(event)->reason();
        if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason)
            Option3_GotFocus();
    }
    return QMainWindow::eventFilter(watched, event);
}

void RNBLMAIN::setLabelText(QLabel *label, const QString &text)
{
    label->setText(text);
    if (label->property("autoSize").toBool())
        label->adjustSize();
}

void RNBLMAIN::Form_Load()
{
    forms::centreOnScreen(this);
    ReloadSchedule();
    Command1->setFocus();
    Timer1->start();
}

void RNBLMAIN::ReloadSchedule()
{
    LaunchSchedule.kidFILE.clear();
    Text1->setText(QString());
    Text2->setText(QString());
    const ClockReading now = ReadClock();
    lastdate = now.today;
    setWindowTitle(ClockCaption(now.today, now.timeOfDay));
    ShowToday();

    if (LoadStartUp() == 1) {
        ResetSchedule();
        // The reset keeps kidcal; an unusable mode written back would make
        // every later opening find the store invalid and reset it again.
        const QString &cal = LaunchSchedule.kidcal;
        if (!IsNumberText(cal) || (NumberValue(cal) != 0 && NumberValue(cal) != 1))
            LaunchSchedule.kidcal = QStringLiteral("0");
        SaveStartUp();
    }
    // A hand-edited store may hold a time beside the launch date, which the
    // load keeps; the window edits the day alone.
    editdate = static_cast<DateTime>(DayNumberOf(LaunchSchedule.kiddate));
    edittime = LaunchSchedule.kidtime;

    // Two separate tests, as a mode text may be neither.
    const QString cal = LaunchSchedule.kidcal;
    if (IsNumberText(cal) && NumberValue(cal) == 0)
        Option3->setChecked(true);
    if (IsNumberText(cal) && NumberValue(cal) == 1)
        Option4->setChecked(true);  // runs Option4_Click

    Text1->setText(LaunchSchedule.kidopt);
    Text2->setText(ShownFileName(LaunchSchedule.kidFILE));
    RefreshFields();

    if (Option3->isChecked()) {
        Calendar1->setCalendarColour(forms::colour(Navy));
        Calendar1->setCalendarDate(Today());
    } else if (Option4->isChecked()) {
        Calendar1->setCalendarColour(forms::colour(Maroon));
        Calendar1->setCalendarDate(LaunchSchedule.kiddate);
    }
}

void RNBLMAIN::ShowToday()
{
    const DateTime today = Today();
    Label2->setText(QString::number(YearOf(today)));
    Label3->setText(QString::number(MonthOf(today)));
    Label4->setText(QString::number(DayOf(today)));
    setLabelText(Label5, WeekdayLabel(today));
}

void RNBLMAIN::RefreshFields()
{
    MaskEdBox1->setBoxText(YearTail(editdate));
    MaskEdBox2->setBoxText(QString::number(MonthOf(editdate)));
    MaskEdBox3->setBoxText(QString::number(DayOf(editdate)));
    setLabelText(Label1[8], WeekdayLabel(editdate));
    MaskEdBox4->setBoxText(QString::number(HourOf(edittime)));
    MaskEdBox5->setBoxText(FormatValue(qint64(MinuteOf(edittime)), QStringLiteral("00")));
}

void RNBLMAIN::Timer1_Timer()
{
    const ClockReading now = ReadClock();
    setWindowTitle(ClockCaption(now.today, now.timeOfDay));
    ShowToday();
    if (now.today == lastdate)
        return;
    // Any difference is a new day, also a clock set back.
    lastdate = now.today;
    if (Option3->isChecked()) {
        Calendar1->setCalendarDate(now.today);
        Calendar1->setCalendarColour(forms::colour(Navy));
    }
}

void RNBLMAIN::Form_MouseDown(int button, int /*shift*/, int x, int y)
{
    if (button != 2)
        return;
    MNUFILE->popup(surface->mapToGlobal(QPoint(x, y)));
}

void RNBLMAIN::Command2_Click()
{
    if (forms::messageBox(this, QStringLiteral("RUNBELLを終了しますか？"), 33) == 1)
        close();
}

void RNBLMAIN::MNUEND_Click()
{
    Command2_Click();
}

void RNBLMAIN::MNUTIMER_Click()
{
    ShowDescriptionWindow();
}

void RNBLMAIN::MNUVER_Click()
{
    ShowVersionWindow(this);
}

QWidget *ShowMainWindow()
{
    auto *window = new RNBLMAIN;
    window->Form_Load();
    window->show();
    return window;
}
