// SPDX-License-Identifier: MIT
#include "forms/calendar.h"

#include <QApplication>
#include <QBoxLayout>
#include <QEvent>
#include <QLocale>
#include <QPalette>
#include <QProxyStyle>
#include <QSpinBox>
#include <QStyleOptionViewItem>
#include <QTableView>
#include <QTextCharFormat>
#include <QToolButton>
#include <QWidget>

namespace {

// The day grid draws its keyboard cursor as a frame much like the selection
// mark. After a page turn the cursor sits on a day that is not selected:
// there only the selected day may look marked, so the cursor is drawn where
// it coincides with the selection and nowhere else.
class SelectedDayOnlyStyle : public QProxyStyle
{
public:
    using QProxyStyle::QProxyStyle;

    void drawControl(ControlElement element, const QStyleOption *option, QPainter *painter,
                     const QWidget *widget) const override
    {
        const auto *item = qstyleoption_cast<const QStyleOptionViewItem *>(option);
        if (element == CE_ItemViewItem && item && (item->state & State_HasFocus)
            && !(item->state & State_Selected)) {
            QStyleOptionViewItem unfocused(*item);
            unfocused.state &= ~State_HasFocus;
            QProxyStyle::drawControl(element, &unfocused, painter, widget);
            return;
        }
        QProxyStyle::drawControl(element, option, painter, widget);
    }
};

// The month button's menu arrow is drawn in the window text colour, dark on
// the coloured bar where the button's caption is light; it takes the
// caption's colour.
class HeaderArrowStyle : public QProxyStyle
{
public:
    using QProxyStyle::QProxyStyle;

    void drawPrimitive(PrimitiveElement element, const QStyleOption *option, QPainter *painter,
                       const QWidget *widget) const override
    {
        if (element != PE_IndicatorArrowDown) {
            QProxyStyle::drawPrimitive(element, option, painter, widget);
            return;
        }
        QStyleOption recoloured(*option);
        recoloured.palette.setColor(QPalette::WindowText, option->palette.color(QPalette::ButtonText));
        QProxyStyle::drawPrimitive(element, &recoloured, painter, widget);
    }
};

}  // namespace

MonthCalendar::MonthCalendar(QWidget *parent) : QCalendarWidget(parent)
{
    setLocale(QLocale(QLocale::Japanese, QLocale::Japan));
    setFirstDayOfWeek(Qt::Sunday);
    setVerticalHeaderFormat(QCalendarWidget::NoVerticalHeader);
    setHorizontalHeaderFormat(QCalendarWidget::ShortDayNames);
    setDateRange(QDate(100, 1, 1), QDate(9999, 12, 31));

    // Sundays red and Saturdays blue, as Japanese calendars print them.
    QTextCharFormat saturday = weekdayTextFormat(Qt::Saturday);
    saturday.setForeground(QColor(0, 0, 192));
    setWeekdayTextFormat(Qt::Saturday, saturday);

    dayGrid = findChild<QTableView *>(QStringLiteral("qt_calendar_calendarview"));
    if (dayGrid) {
        dayGrid->installEventFilter(this);
        dayGrid->viewport()->installEventFilter(this);
        // Built on the application's style by name, as a proxy owns its base.
        auto *style = new SelectedDayOnlyStyle(QApplication::style()->name());
        style->setParent(this);
        dayGrid->setStyle(style);
    }
    if (auto *month = findChild<QToolButton *>(QStringLiteral("qt_calendar_monthbutton"))) {
        auto *style = new HeaderArrowStyle(QApplication::style()->name());
        style->setParent(month);
        month->setStyle(style);
    }
    putYearBeforeMonth();
    nameForScreenReaders();
    // Queued: Qt marks the new page's cell after it reports the page change.
    connect(this, &QCalendarWidget::currentPageChanged, this, &MonthCalendar::markSelectedDayOnly,
            Qt::QueuedConnection);

    // Wired after the set-up above, which may already report a selection.
    connect(this, &QCalendarWidget::selectionChanged, this, &MonthCalendar::onSelectionChanged);
    connect(this, &QCalendarWidget::clicked, this, [this] {
        inMouseRelease = false;
        picked();
    });
    connect(this, &QCalendarWidget::activated, this, [this] { picked(); });
}

// Tearing the calendar down takes the focus from the year box, which then
// reports a finished edit to a calendar that is already half gone: that
// report is cut off first. Only that one: others, such as its destroyed(),
// keep Qt's own bookkeeping right.
MonthCalendar::~MonthCalendar()
{
    if (auto *yearEdit = findChild<QSpinBox *>(QStringLiteral("qt_calendar_yearedit")))
        QObject::disconnect(yearEdit, &QAbstractSpinBox::editingFinished, nullptr, nullptr);
}

DateTime MonthCalendar::calendarDate() const
{
    return DateOf(selectedDate());
}

void MonthCalendar::setCalendarDate(DateTime date)
{
    ++settingByProgram;
    setSelectedDate(CalendarDateOf(date));
    --settingByProgram;
}

void MonthCalendar::setCalendarColour(const QColor &colour)
{
    tint = colour;
    ++settingByProgram;
    // The navigation bar takes the highlight colour of the calendar's
    // palette, and the selected day is drawn in it too: one colour tints both.
    QPalette pal = palette();
    for (auto group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        pal.setColor(group, QPalette::Highlight, colour);
        pal.setColor(group, QPalette::HighlightedText, Qt::white);
    }
    setPalette(pal);
    if (QWidget *bar = findChild<QWidget *>(QStringLiteral("qt_calendar_navigationbar"))) {
        QPalette barPal = bar->palette();
        barPal.setColor(bar->backgroundRole(), colour);
        bar->setPalette(barPal);
        bar->setAutoFillBackground(true);
    }
    --settingByProgram;
}

bool MonthCalendar::eventFilter(QObject *watched, QEvent *event)
{
    // A mouse release reports its new day by selectionChanged and then by
    // clicked; only the second counts, so one click is one pick.
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::KeyPress: inMouseRelease = false; break;
    case QEvent::MouseButtonRelease:
        if (dayGrid && watched == dayGrid->viewport())
            inMouseRelease = true;
        break;
    default: break;
    }
    return QCalendarWidget::eventFilter(watched, event);
}

void MonthCalendar::onSelectionChanged()
{
    if (settingByProgram > 0 || inMouseRelease)
        return;
    picked();
}

// Qt lays the bar out as month, year ("12月 2026"); a Japanese calendar
// reads year, then month ("2026年12月").
void MonthCalendar::putYearBeforeMonth()
{
    QWidget *bar = findChild<QWidget *>(QStringLiteral("qt_calendar_navigationbar"));
    auto *layout = bar ? qobject_cast<QBoxLayout *>(bar->layout()) : nullptr;
    auto *month = findChild<QToolButton *>(QStringLiteral("qt_calendar_monthbutton"));
    auto *year = findChild<QToolButton *>(QStringLiteral("qt_calendar_yearbutton"));
    auto *yearEdit = findChild<QSpinBox *>(QStringLiteral("qt_calendar_yearedit"));
    if (!layout || !month || !year || !yearEdit || layout->indexOf(month) < 0 || layout->indexOf(year) < 0)
        return;
    layout->removeWidget(year);
    layout->insertWidget(layout->indexOf(month), year);
    // Qt writes the bare number on the year button whenever the page changes
    // or a year has been typed into the year box (which is read as a plain
    // number, so it takes no "年" itself): the "年" goes on afterwards.
    auto showYear = [this, year] { year->setText(QString::number(yearShown()) + QStringLiteral("年")); };
    connect(this, &QCalendarWidget::currentPageChanged, year, showYear);
    connect(yearEdit, &QAbstractSpinBox::editingFinished, year, showYear);
    showYear();
}

// The page buttons show only arrows; the month and year buttons say what
// they show ("12月", "2026年").
void MonthCalendar::nameForScreenReaders()
{
    setAccessibleName(QStringLiteral("カレンダー"));
    if (dayGrid)
        dayGrid->setAccessibleName(QStringLiteral("カレンダー"));
    const struct {
        QLatin1String object;
        QStringView name;
    } parts[] = {
        {QLatin1String("qt_calendar_prevmonth"), u"前の月"},
        {QLatin1String("qt_calendar_nextmonth"), u"次の月"},
        {QLatin1String("qt_calendar_yearedit"), u"年"},
    };
    for (const auto &part : parts)
        if (QWidget *w = findChild<QWidget *>(part.object))
            w->setAccessibleName(part.name.toString());
}

// Turning the page, Qt moves its cursor to the same day number in the new
// month and marks that cell as selected, though the selected date has not
// changed: the page would show a day as chosen that is not.
void MonthCalendar::markSelectedDayOnly()
{
    if (!dayGrid || !dayGrid->selectionModel())
        return;
    const QDate selected = selectedDate();
    if (selected.year() == yearShown() && selected.month() == monthShown()) {
        // Back on the selected date's page: mark that day again (a page
        // turned through a shorter month may have moved the cursor off it).
        ++settingByProgram;
        setSelectedDate(selected);
        --settingByProgram;
    } else {
        dayGrid->selectionModel()->clearSelection();
    }
}

void MonthCalendar::picked()
{
    // The date first, then the mode switch: a day picked in today mode is
    // taken before the switch moves the calendar to the edited date.
    short unused = 0;
    emit DatePicked(unused);
    emit Click();
}
