#include "startup.h"

#include "schedule/clock.h"
#include "schedule/entry.h"
#include "schedule/readers.h"
#include "schedule/texts.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>
#include <QStringList>
#include <QThread>
#include <optional>

namespace {

const QString Group = QStringLiteral("StartUp");

// The user's own file and nothing else. A fresh object each time: it re-reads
// the file, so a save by another copy of the program is seen at the next
// load. Without its fallbacks, QSettings would also read RUNBELL.conf beside
// the user's folder and the system-wide files under $XDG_CONFIG_DIRS: a
// schedule the user never saved, which no clearing could remove.
class UserStore : public QSettings
{
public:
    UserStore()
        : QSettings(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("RUNBELL"),
                    QStringLiteral("RUNBELL"))
    {
        setFallbacksEnabled(false);
    }
};

// The text of a stored value. A hand-edited file can hold forms that QSettings
// does not give back as text: an unquoted comma makes a list, which is joined
// again the way it was most likely typed; bytes are UTF-8; a number or other
// simple value turns into its text. What has no text form (an unreadable
// "@Variant(...)", a rectangle) gives no value.
std::optional<QString> TextOf(const QVariant &value)
{
    switch (value.typeId()) {
    case QMetaType::QString:
        return value.toString();
    case QMetaType::QStringList:
        return value.toStringList().join(QStringLiteral(", "));
    case QMetaType::QByteArray:
        return QString::fromUtf8(value.toByteArray());
    default:
        break;
    }
    if (!value.isValid() || !value.canConvert<QString>())
        return std::nullopt;
    return value.toString();
}

// A missing key gives the default; a value with no text form gives no value.
std::optional<QString> ReadText(const QSettings &store, const QString &key, const QString &fallback)
{
    if (!store.contains(key))
        return fallback;
    return TextOf(store.value(key));
}

// A date or time text as the readers take it; no value when it is none.
std::optional<DateTime> ReadDateTime(const std::optional<QString> &text)
{
    return text ? DateTimeFromText(*text) : std::nullopt;
}

bool IsTimeOfDay(DateTime t)
{
    return t >= 0 && t <= static_cast<DateTime>(SecondsPerDay - 1) / SecondsPerDay;
}

// A copy of the program killed in the middle of a save can leave its lock
// file behind still empty, before its process id went in. QSettings counts
// such a lock as stale only after half a minute, and the window would hang
// that long at its next save. A live copy writes its id into the lock at
// once, so a lock still empty a second after it was made has no owner left.
// Run before the store is opened: opening it already writes what an earlier
// failed save left pending, and so takes the lock.
void RemoveOrphanedLock()
{
    constexpr qint64 OrphanAge = 1000;
    const QString path = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation)
                         + QStringLiteral("/RUNBELL/RUNBELL.conf.lock");
    QFileInfo lock(path);
    if (!lock.exists() || lock.size() != 0)
        return;
    const qint64 age = lock.lastModified().msecsTo(QDateTime::currentDateTime());
    QThread::msleep(static_cast<unsigned long>(qBound<qint64>(0, OrphanAge - age, OrphanAge)));
    lock.refresh();
    if (lock.exists() && lock.size() == 0)
        QFile::remove(path);
}

}  // namespace

bool SaveStartUp(const LaunchScheduleRecord &schedule)
{
    RemoveOrphanedLock();
    {
        // QSettings keeps the first error it met, and a damaged file reports
        // its FormatError only once parsed: parse it here, so that the status
        // of the object that writes tells about the write alone.
        UserStore damaged;
        damaged.allKeys();
    }
    UserStore store;
    store.beginGroup(Group);
    // Every key, every time, also those that did not change: the last copy of
    // the program to save wins as a whole.
    store.setValue(QStringLiteral("kiddate"), DateText(schedule.kiddate));
    store.setValue(QStringLiteral("kidtime"), TimeText(schedule.kidtime));
    store.setValue(QStringLiteral("kidopt"), schedule.kidopt);
    store.setValue(QStringLiteral("kidcal"), schedule.kidcal);
    store.setValue(QStringLiteral("kidFILE"), schedule.kidFILE);
    store.endGroup();
    // isWritable() can say yes while the rename onto the file fails; only the
    // status after sync() tells.
    store.sync();
    return store.status() == QSettings::NoError;
}

StoredSchedule LoadStartUp()
{
    const ClockReading now = ReadClock();
    RemoveOrphanedLock();
    UserStore store;
    store.beginGroup(Group);
    const std::optional<QString> dateText = ReadText(store, QStringLiteral("kiddate"), DateText(now.today));
    const std::optional<QString> timeText = ReadText(store, QStringLiteral("kidtime"), TimeText(now.timeOfDay));
    const std::optional<QString> opt = ReadText(store, QStringLiteral("kidopt"), QString());
    const std::optional<QString> cal = ReadText(store, QStringLiteral("kidcal"), QStringLiteral("0"));
    const std::optional<QString> file = ReadText(store, QStringLiteral("kidFILE"), QString());
    store.endGroup();

    StoredSchedule loaded;
    LaunchScheduleRecord &schedule = loaded.schedule;
    const std::optional<DateTime> date = ReadDateTime(dateText);
    const std::optional<DateTime> time = ReadDateTime(timeText);
    schedule.kiddate = date.value_or(0);
    schedule.kidtime = time.value_or(0);
    schedule.kidopt = opt.value_or(QString());
    schedule.kidcal = cal.value_or(QString());
    schedule.kidFILE = file.value_or(QString());

    // Every check runs; any failure leaves the flag at 1.
    if (!date)
        loaded.flag = 1;
    if (!time || !IsTimeOfDay(*time))
        loaded.flag = 1;
    if (!CalendarModeOf(schedule.kidcal))
        loaded.flag = 1;
    if (loaded.flag == 1)
        ClearStartUp();
    return loaded;
}

bool ClearStartUp()
{
    RemoveOrphanedLock();
    {
        // As in SaveStartUp: the object that removes reports on the removal
        // alone, not on damage met while parsing.
        UserStore existing;
        // Without the group there is nothing to do, and the file is not
        // touched; a file that cannot be read may still hold it.
        if (!existing.childGroups().contains(Group))
            return existing.status() != QSettings::AccessError;
    }
    UserStore store;
    store.remove(Group);
    store.sync();
    return store.status() == QSettings::NoError;
}
