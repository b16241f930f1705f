#include "calendar.h"

#include <QEvent>
#include <QLocale>
#include <QPalette>
#include <QTableView>
#include <QTextCharFormat>
#include <QWidget>

MonthCalendar::MonthCalendar(QWidget *parent)
    : QCalendarWidget(parent)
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

    m_view = findChild<QTableView *>(QStringLiteral("qt_calendar_calendarview"));
    if (m_view) {
        m_view->installEventFilter(this);
        m_view->viewport()->installEventFilter(this);
    }

    // Wired after the set-up above, which may already report a selection.
    connect(this, &QCalendarWidget::selectionChanged, this, &MonthCalendar::onSelectionChanged);
    connect(this, &QCalendarWidget::clicked, this, [this] {
        m_inMouseRelease = false;
        picked();
    });
    connect(this, &QCalendarWidget::activated, this, [this] { picked(); });
}

DateTime MonthCalendar::calendarDate() const
{
    return DateOf(selectedDate());
}

void MonthCalendar::setCalendarDate(DateTime date)
{
    ++m_settingByProgram;
    setSelectedDate(CalendarDateOf(date));
    --m_settingByProgram;
}

void MonthCalendar::setCalendarColour(const QColor &colour)
{
    m_colour = colour;
    ++m_settingByProgram;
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
    --m_settingByProgram;
}

bool MonthCalendar::eventFilter(QObject *watched, QEvent *event)
{
    // A mouse release reports its new day by selectionChanged and then by
    // clicked; only the second counts, so one click is one pick.
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::KeyPress:
        m_inMouseRelease = false;
        break;
    case QEvent::MouseButtonRelease:
        if (m_view && watched == m_view->viewport())
            m_inMouseRelease = true;
        break;
    default:
        break;
    }
    return QCalendarWidget::eventFilter(watched, event);
}

void MonthCalendar::onSelectionChanged()
{
    if (m_settingByProgram > 0 || m_inMouseRelease)
        return;
    picked();
}

void MonthCalendar::picked()
{
    // The date first, then the mode switch: a day picked in today mode is
    // taken before the switch moves the calendar to the edited date.
    short unused = 0;
    emit DatePicked(unused);
    emit Click();
}
