// SPDX-License-Identifier: MIT
// The record's own text and the hold's bookkeeping; where records live is
// the platform's (pendinglaunch_posix.cpp, pendinglaunch_windows.cpp).
#include "pendinglaunch.h"

#include "schedule/datetime.h"

#include <QDateTime>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>
#include <QTime>
#include <algorithm>
#include <utility>

namespace {

// Names the record as ours, and which form of it this is: anything else in
// a record's place is not read as a launch.
const QString Kind = QStringLiteral("RUNBELL pending launch");
constexpr int Form = 1;

const QString DateForm = QStringLiteral("yyyy-MM-dd");
const QString TimeForm = QStringLiteral("HH:mm:ss");

std::optional<QString> textOf(const QJsonObject &object, const QString &key)
{
    const QJsonValue value = object.value(key);
    if (!value.isString())
        return std::nullopt;
    return value.toString();
}

QDateTime MomentOf(const LaunchScheduleRecord &schedule)
{
    return QDateTime(CalendarDateOf(schedule.kiddate), QTime(0, 0).addSecs(SecondsOf(schedule.kidtime)));
}

}  // namespace

void SortByMoment(std::vector<PendingRecord> &records)
{
    std::stable_sort(records.begin(), records.end(), [](const PendingRecord &a, const PendingRecord &b) {
        return MomentOf(a.launch().schedule) < MomentOf(b.launch().schedule);
    });
}

PendingRecord::PendingRecord(PendingLaunch launch, QString id, qintptr hold)
    : content(std::move(launch)), name(std::move(id)), hold(hold)
{
}

PendingRecord::PendingRecord(PendingRecord &&other) noexcept
    : content(std::move(other.content)), name(std::move(other.name)), hold(std::exchange(other.hold, NoHold))
{
}

PendingRecord &PendingRecord::operator=(PendingRecord &&other) noexcept
{
    if (this != &other) {
        release();
        content = std::move(other.content);
        name = std::move(other.name);
        hold = std::exchange(other.hold, NoHold);
    }
    return *this;
}

PendingRecord::~PendingRecord()
{
    release();
}

void PendingRecord::release()
{
    if (hold != NoHold)
        ReleasePendingHold(std::exchange(hold, NoHold));
}

// The day and time in ISO form, not the schedule's own texts, which follow
// the date settings of the machine: a record must read back after they
// change.
QByteArray RecordText(const PendingLaunch &launch)
{
    const LaunchScheduleRecord &schedule = launch.schedule;
    QJsonObject object;
    object.insert(QStringLiteral("kind"), Kind);
    object.insert(QStringLiteral("form"), Form);
    object.insert(QStringLiteral("file"), schedule.kidFILE);
    object.insert(QStringLiteral("option"), schedule.kidopt);
    object.insert(QStringLiteral("date"), CalendarDateOf(schedule.kiddate).toString(DateForm));
    object.insert(QStringLiteral("time"),
                  QTime(0, 0).addSecs(SecondsOf(schedule.kidtime)).toString(TimeForm));
    // On the local clock, as the date and time above, whatever offset the
    // reading carried.
    object.insert(QStringLiteral("set"), launch.setAt.toLocalTime().toString(Qt::ISODate));
    return QJsonDocument(object).toJson(QJsonDocument::Compact) + '\n';
}

std::optional<PendingLaunch> LaunchOfRecord(const QByteArray &text)
{
    if (text.size() > PendingRecordLimit)
        return std::nullopt;
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(text, &error);
    if (error.error != QJsonParseError::NoError || !document.isObject())
        return std::nullopt;
    const QJsonObject object = document.object();
    if (textOf(object, QStringLiteral("kind")) != Kind
        || object.value(QStringLiteral("form")) != QJsonValue(Form))
        return std::nullopt;
    const std::optional<QString> file = textOf(object, QStringLiteral("file"));
    const std::optional<QString> option = textOf(object, QStringLiteral("option"));
    const std::optional<QString> date = textOf(object, QStringLiteral("date"));
    const std::optional<QString> time = textOf(object, QStringLiteral("time"));
    const std::optional<QString> set = textOf(object, QStringLiteral("set"));
    if (!file || file->isEmpty() || !option || !date || !time || !set)
        return std::nullopt;
    const QDate day = QDate::fromString(*date, DateForm);
    const QTime minute = QTime::fromString(*time, TimeForm);
    const QDateTime setAt = QDateTime::fromString(*set, Qt::ISODate);
    if (!day.isValid() || !minute.isValid() || !setAt.isValid())
        return std::nullopt;
    PendingLaunch launch;
    launch.schedule.kidFILE = *file;
    launch.schedule.kidopt = *option;
    launch.schedule.kiddate = DateOf(day);
    launch.schedule.kidtime = TimeOfDay(minute.hour(), minute.minute(), minute.second());
    launch.schedule.kidcal = QStringLiteral("0");
    launch.setAt = setAt;
    return launch;
}
