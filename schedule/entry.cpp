// SPDX-License-Identifier: MIT
#include "entry.h"

#include "readers.h"
#include "yearwindow.h"

namespace {

const QString Slash = QStringLiteral("/");
const QString Colon = QStringLiteral(":");

// Whether a box text is a number its box takes.
template <typename InRange> bool NumberIn(const QString &text, InRange inRange)
{
    return IsNumberText(text) && inRange(NumberValue(text));
}

std::optional<DateTime> DateOfBoxes(const QString &year, const QString &month, const QString &day)
{
    return DateFromText(year + Slash + month + Slash + day);
}

}  // namespace

std::optional<DateTime> CommitBox(EntryBox box, const EntryBoxes &boxes)
{
    switch (box) {
    case EntryBox::Year:
        // Any numeric year goes on: the year only chooses the century here,
        // written in front of the digits as they were typed, and the composed
        // date decides.
        if (!IsNumberText(boxes.year))
            return std::nullopt;
        return DateOfBoxes(CenturyText(NumberValue(boxes.year)) + boxes.year, boxes.month, boxes.day);
    case EntryBox::Month:
        // The year box's two digits go in as they are: the reader's own
        // two-digit rule gives them their century.
        if (!NumberIn(boxes.month, [](double v) { return 1 <= v && v <= 12; }))
            return std::nullopt;
        return DateOfBoxes(boxes.year, boxes.month, boxes.day);
    case EntryBox::Day:
        if (!NumberIn(boxes.day, [](double v) { return 1 <= v && v <= 31; }))
            return std::nullopt;
        return DateOfBoxes(boxes.year, boxes.month, boxes.day);
    case EntryBox::Hour:
        if (!NumberIn(boxes.hour, [](double v) { return 0 <= v && v < 24; }))
            return std::nullopt;
        return TimeFromText(boxes.hour + Colon + boxes.minute);
    case EntryBox::Minute:
        if (!NumberIn(boxes.minute, [](double v) { return 0 <= v && v < 60; }))
            return std::nullopt;
        return TimeFromText(boxes.hour + Colon + boxes.minute);
    }
    return std::nullopt;
}

std::optional<LaunchMoment> CommitEntries(const EntryBoxes &boxes, DateTime today)
{
    // The launch year comes from the moving window, not from the century the
    // boxes were shown with.
    if (!IsNumberText(boxes.year))
        return std::nullopt;
    const auto date = DateOfBoxes(QString::number(ExpandYear(boxes.year, 97, today)), boxes.month, boxes.day);
    const auto time = TimeFromText(boxes.hour + Colon + boxes.minute);
    if (!date || !time)
        return std::nullopt;
    return LaunchMoment{*date, *time};
}

std::optional<CalendarMode> CalendarModeOf(const QString &text)
{
    if (!IsNumberText(text))
        return std::nullopt;
    const double v = NumberValue(text);
    if (v == 0)
        return CalendarMode::Today;
    if (v == 1)
        return CalendarMode::LaunchDay;
    return std::nullopt;
}

QString CalendarModeText(CalendarMode mode)
{
    return mode == CalendarMode::LaunchDay ? QStringLiteral("1") : QStringLiteral("0");
}
