// SPDX-License-Identifier: MIT
// RNBLMAIN: layout, menus, the load, the clock tick and quitting.
#include "rnblmain.h"

#include "forms/calendar.h"
#include "forms/colours.h"
#include "forms/commondialog.h"
#include "forms/labels.h"
#include "forms/maskedbox.h"
#include "forms/messagebox.h"
#include "forms/placement.h"
#include "forms/twips.h"
#include "forms/window.h"
#include "rnblver.h"
#include "rnblwhat.h"
#include "schedule/clock.h"
#include "schedule/entry.h"
#include "schedule/texts.h"
#include "schedule/yearwindow.h"
#include "store/startup.h"

#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>

namespace {

using namespace forms::colours;

// End points are in twips and become pixels only when painted. The 12-twip offset within a pair
// survives the rounding: 840 gives pixel 56 and 852 gives 57, so the white line lies directly
// under the grey one.
struct SeparatorLine {
    quint32 colour;
    int x1, y1, x2, y2;
};

// Pairs of a grey line and a white line 12 twips below it, which together
// look engraved.
const SeparatorLine separatorLines[] = {
    {ButtonShadow, 0, 0, 7440, 0},          {White, 0, 12, 7440, 12},  // Line4, Line5
    {ButtonShadow, 3000, 840, 7440, 840},   {White, 3000, 852, 7440, 852},  // Line3, Line6
    {ButtonShadow, 3000, 1800, 7440, 1800}, {White, 3000, 1812, 7440, 1812},  // Line1, Line8
    {ButtonShadow, 3000, 2400, 7440, 2400}, {White, 3000, 2412, 7440, 2412},  // Line2, Line7
};

// Works on its own copy of the palette, so a widget changes only when the caller sets the result
// on it.
QPalette withColour(QPalette pal, QPalette::ColorRole role, quint32 value)
{
    pal.setColor(role, forms::colour(value));
    return pal;
}

}  // namespace

// Builds the window but reads no stored data; Form_Load does that. wireEvents connects the
// controls and the timer through their pointers, so it has to come after they have been created.
RNBLMAIN::RNBLMAIN(LaunchScheduleRecord &schedule, const Services &services, QWidget *parent)
    : QMainWindow(parent), LaunchSchedule(schedule), services(services)
{
    setObjectName(QStringLiteral("RNBLMAIN"));
    setWindowTitle(QStringLiteral("RNBLMAIN"));
    surface = new QWidget(this);
    surface->setObjectName(QStringLiteral("surface"));
    surface->setPalette(withColour(surface->palette(), QPalette::WindowText, 0x00000012));
    // A right click on the surface opens the file menu; no other context menu.
    surface->setContextMenuPolicy(Qt::PreventContextMenu);
    setCentralWidget(surface);
    CommonDialog1 = new CommonDialog(this);
    CommonDialog1->setObjectName(QStringLiteral("CommonDialog1"));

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

void RNBLMAIN::wireEvents()
{
    connect(Timer1, &WallClockTicker::timeout, this, &RNBLMAIN::Timer1_Timer);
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

    // toggled also fires when ReloadSchedule checks the button from code, which clicked would not.
    // It fires on unchecking too, hence the test of the flag.
    connect(Option4, &QRadioButton::toggled, this, [this](bool checked) {
        if (checked)
            Option4_Click();
    });
    // Option3 acts on receiving focus, not on being checked, so its handler is reached through
    // eventFilter. Checking it from code does not run Option3_GotFocus.
    Option3->installEventFilter(this);
    connect(Calendar1, &MonthCalendar::DatePicked, this, &RNBLMAIN::Calendar1_DatePicked);
    connect(Calendar1, &MonthCalendar::Click, this, &RNBLMAIN::Calendar1_Click);

    // The surface is a plain QWidget without handlers of its own; this filter is where its lines
    // get painted and its mouse presses are seen.
    surface->installEventFilter(this);
}

// Watches two objects: the surface for painting and mouse presses, and Option3 for focus. Each
// branch only adds its work, and the event then goes on through the base class to its normal
// handling.
bool RNBLMAIN::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == surface && event->type() == QEvent::Paint) {
        // Painting from the filter works because the surface's paint event is being delivered at
        // this moment. The painter is local to this block, so it has ended before the event goes
        // on.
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
            // Turns Qt's button into the numbers Form_MouseDown expects: 1 left, 2 right, 4 middle
            // and 0 for the rest.
            const int button = mouse->button() == Qt::LeftButton ? 1
                : mouse->button() == Qt::RightButton             ? 2
                : mouse->button() == Qt::MiddleButton            ? 4
                                                                 : 0;
            Form_MouseDown(button, at.x(), at.y());
        }
    } else if (watched == Option3 && event->type() == QEvent::FocusIn) {
        // Coming back from another window or a menu is no new focus.
        const auto reason = static_cast<QFocusEvent *>(event)->reason();
        if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason)
            Option3_GotFocus();
    }
    return QMainWindow::eventFilter(watched, event);
}

// The timer starts last, so the first tick finds lastdate and the fields already filled. A message
// box opened during this load also runs before there are ticks.
void RNBLMAIN::Form_Load()
{
    forms::centreOnScreen(this);
    ReloadSchedule();
    Command1->setFocus();
    Timer1->start(1000);
}

// Fills the record and the whole window from the store. The clock is read once and that reading
// serves the title, the labels, the load, a reset and the calendar, so they agree even if midnight
// passes meanwhile.
void RNBLMAIN::ReloadSchedule()
{
    LaunchSchedule.kidFILE.clear();
    Text1->setText(QString());
    Text2->setText(QString());
    const ClockReading now = ReadClock(services.clock);
    // Set here so that the next tick does not take the day just shown for a new one.
    lastdate = now.today;
    setWindowTitle(ClockCaption(now.today, now.timeOfDay));
    ShowToday(now.today);

    const StoredSchedule stored = LoadStartUp(now);
    LaunchSchedule = stored.schedule;
    if (!stored.setAside.isEmpty())
        forms::messageBox(this,
                          QStringLiteral("起動ﾃﾞｰﾀが壊れていたため、初期設定に戻しました。\n"
                                         "元のファイルは次の名前で残してあります:\n")
                              + stored.setAside,
                          forms::OkExclamation);
    // A flag of 1 means the loaded schedule is replaced by a reset one, which is written back to
    // the store at once.
    if (stored.flag == 1) {
        ResetSchedule(LaunchSchedule, now);
        // The reset keeps kidcal; an unusable mode written back would make
        // every later opening find the store invalid and reset it again.
        if (!CalendarModeOf(LaunchSchedule.kidcal))
            LaunchSchedule.kidcal = CalendarModeText(CalendarMode::Today);
        SaveStartUp(LaunchSchedule);
    }
    // A hand-edited store may hold a time beside the launch date, which the
    // load keeps; the window edits the day alone.
    editdate = static_cast<DateTime>(DayNumberOf(LaunchSchedule.kiddate));
    // editdate and edittime are the values the boxes display. They are set before the mode buttons
    // because checking Option4 below can run its click handler right away.
    edittime = LaunchSchedule.kidtime;

    // A mode text may be neither mode; then neither button changes.
    const std::optional<CalendarMode> mode = CalendarModeOf(LaunchSchedule.kidcal);
    if (mode == CalendarMode::Today)
        Option3->setChecked(true);
    // If Option4 was already checked, as can happen on a reload, toggled is not emitted and the
    // handler does not run; the calendar is still set at the end of this method.
    if (mode == CalendarMode::LaunchDay)
        Option4->setChecked(true);  // runs Option4_Click

    Text1->setText(LaunchSchedule.kidopt);
    Text2->setText(ShownFileName(LaunchSchedule.kidFILE));
    RefreshFields();

    // Today mode shows today in navy, launch-day mode the launch date in maroon. With neither
    // button checked the calendar stays as it is. Setting the date from code emits neither
    // DatePicked nor Click, so loading is not mistaken for a pick by the user.
    if (Option3->isChecked()) {
        Calendar1->setCalendarColour(forms::colour(Navy));
        Calendar1->setCalendarDate(now.today);
    } else if (Option4->isChecked()) {
        Calendar1->setCalendarColour(forms::colour(Maroon));
        Calendar1->setCalendarDate(LaunchSchedule.kiddate);
    }
}

// Shows the current date, not the scheduled one, and without leading zeros: 5 March gives "3" and
// "5". Both the load and each tick come through here.
void RNBLMAIN::ShowToday(DateTime today)
{
    Label2->setText(QString::number(YearOf(today)));
    Label3->setText(QString::number(MonthOf(today)));
    Label4->setText(QString::number(DayOf(today)));
    forms::setLabelText(Label5, WeekdayLabel(today));
}

// Copies editdate and edittime into the boxes, one way only. The minute is padded to two digits
// and the hour is not, so five past nine appears as "9" and "05".
void RNBLMAIN::RefreshFields()
{
    MaskEdBox1->setBoxText(YearTail(editdate));
    MaskEdBox2->setBoxText(QString::number(MonthOf(editdate)));
    MaskEdBox3->setBoxText(QString::number(DayOf(editdate)));
    forms::setLabelText(Label1[8], WeekdayLabel(editdate));
    MaskEdBox4->setBoxText(QString::number(HourOf(edittime)));
    MaskEdBox5->setBoxText(FormatValue(qint64(MinuteOf(edittime)), QStringLiteral("00")));
}

// Title and date labels are renewed on each tick, while the calendar is touched only when the day
// has changed.
void RNBLMAIN::Timer1_Timer()
{
    const ClockReading now = ReadClock(services.clock);
    setWindowTitle(ClockCaption(now.today, now.timeOfDay));
    ShowToday(now.today);
    if (now.today == lastdate)
        return;
    // Any difference is a new day, also a clock set back.
    lastdate = now.today;
    // Only today mode follows the date over midnight; in launch-day mode the calendar keeps the
    // day it shows.
    if (Option3->isChecked()) {
        Calendar1->setCalendarDate(now.today);
        Calendar1->setCalendarColour(forms::colour(Navy));
    }
}

// Takes the button number made in eventFilter and a position in surface pixels. The position is
// mapped to the screen because popup expects global coordinates.
void RNBLMAIN::Form_MouseDown(int button, int x, int y)
{
    if (button != 2)
        return;
    MNUFILE->popup(surface->mapToGlobal(QPoint(x, y)));
}

void RNBLMAIN::Command2_Click()
{
    // 1 is the answer for OK; with any other answer the window stays open.
    if (forms::messageBox(this, QStringLiteral("RUNBELLを終了しますか？"), forms::OkCancelQuestion) == 1)
        close();
}

void RNBLMAIN::MNUEND_Click()
{
    // Goes through the button's handler so that quitting from the menu asks the same question.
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

// The load runs before show, so the window appears already filled, and a message about damaged
// data can come up ahead of it. The window has no parent and is deleted by its own close, so the
// returned pointer is good only until then.
QWidget *ShowMainWindow(LaunchScheduleRecord &schedule, const Services &services)
{
    auto *window = new RNBLMAIN(schedule, services);
    window->Form_Load();
    window->show();
    return window;
}
