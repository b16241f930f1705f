// SPDX-License-Identifier: MIT
#include "startup.h"

#include "schedule/clock.h"
#include "schedule/entry.h"
#include "schedule/readers.h"
#include "schedule/texts.h"

#include "storefile.h"

#include <QSettings>
#include <QStringList>
#include <optional>

static_assert(OptionTextLimit <= StoreSizeLimit, "an option text the box takes must fit the store");

namespace {

const QString Group = QStringLiteral("StartUp");
// The five keys, in the order a save writes them.
const QString DateKey = QStringLiteral("kiddate");
const QString TimeKey = QStringLiteral("kidtime");
const QString OptionKey = QStringLiteral("kidopt");
const QString ModeKey = QStringLiteral("kidcal");
const QString FileKey = QStringLiteral("kidFILE");
// Enough for a group a hand edit has split in two: one pass for each part,
// one to find nothing left.
constexpr int ClearPasses = 3;

// The text of a stored value. A hand-edited file can hold forms that QSettings
// does not give back as text: an unquoted comma makes a list, which is joined
// again the way it was most likely typed; bytes are UTF-8; a number or other
// simple value turns into its text. What has no text form (an unreadable
// "@Variant(...)", a rectangle) gives no value.
std::optional<QString> TextOf(const QVariant &value)
{
    switch (value.typeId()) {
    case QMetaType::QString: return value.toString();
    case QMetaType::QStringList: return value.toStringList().join(QStringLiteral(", "));
    case QMetaType::QByteArray: return QString::fromUtf8(value.toByteArray());
    default: break;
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
    if (!IsStoredText(store, key))
        return std::nullopt;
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

// The five texts as stored; a missing key, or a file that is not read at
// all, gives the default.
struct StoredTexts {
    std::optional<QString> date, time, opt, cal, file;
};

// A store that cannot be read (not at all, or not whole) gives the defaults.
StoredTexts ReadTexts(const QString &path, bool readable, const ClockReading &now)
{
    StoredTexts texts{DateText(now.today), TimeText(now.timeOfDay), QString(), QStringLiteral("0"),
                      QString()};
    if (!readable)
        return texts;
    ReadStore(path, [&texts](QSettings &store) {
        store.beginGroup(Group);
        texts.date = ReadText(store, DateKey, *texts.date);
        texts.time = ReadText(store, TimeKey, *texts.time);
        texts.opt = ReadText(store, OptionKey, *texts.opt);
        texts.cal = ReadText(store, ModeKey, *texts.cal);
        texts.file = ReadText(store, FileKey, *texts.file);
    });
    return texts;
}

}  // namespace

bool SaveStartUp(const LaunchScheduleRecord &schedule)
{
    return RewriteStore([&schedule](QSettings &store) {
        store.beginGroup(Group);
        // Every key, every time, also those that did not change: the last
        // copy of the program to save wins as a whole.
        store.setValue(DateKey, DateText(schedule.kiddate));
        store.setValue(TimeKey, TimeText(schedule.kidtime));
        store.setValue(OptionKey, schedule.kidopt);
        store.setValue(ModeKey, schedule.kidcal);
        store.setValue(FileKey, schedule.kidFILE);
        store.endGroup();
        return StoreEdit::Changed;
    });
}

StoredSchedule LoadStartUp(const ClockReading &now)
{
    const QString path = StoreFilePath();
    StoredSchedule loaded;
    StoreFileKind kind = InspectStoreFile(path);
    if (kind == StoreFileKind::Oversized) {
        // Never read: moved out of the way whole and treated as an invalid
        // section. When it cannot be moved it is left as it is, unread.
        loaded.setAside = SetStoreAside(path, now);
        kind = StoreFileKind::Unreadable;
    }
    const StoredTexts texts = ReadTexts(path, kind == StoreFileKind::Readable, now);

    LaunchScheduleRecord &schedule = loaded.schedule;
    const std::optional<DateTime> date = ReadDateTime(texts.date);
    const std::optional<DateTime> time = ReadDateTime(texts.time);
    schedule.kiddate = date.value_or(0);
    schedule.kidtime = time.value_or(0);
    schedule.kidopt = texts.opt.value_or(QString());
    schedule.kidcal = texts.cal.value_or(QString());
    schedule.kidFILE = texts.file.value_or(QString());

    // Every check runs; any failure leaves the flag at 1.
    if (!date)
        loaded.flag = 1;
    if (!time || !IsTimeOfDay(*time))
        loaded.flag = 1;
    if (!CalendarModeOf(schedule.kidcal))
        loaded.flag = 1;
    if (!loaded.setAside.isEmpty())
        loaded.flag = 1;
    else if (loaded.flag == 1)
        ClearStartUp();
    return loaded;
}

bool ClearStartUp()
{
    // Without the group there is nothing to do, and the file is not touched
    // (not even locked); a file that cannot be read may still hold it.
    const QString path = StoreFilePath();
    switch (InspectStoreFile(path)) {
    case StoreFileKind::Absent: return true;
    case StoreFileKind::Unreadable:
    case StoreFileKind::Oversized: return false;
    case StoreFileKind::Readable: break;
    }
    bool hasGroup = false;
    bool accessible = false;
    const bool read = ReadStore(path, [&](QSettings &existing) {
        hasGroup = existing.childGroups().contains(Group);
        accessible = existing.status() != QSettings::AccessError;
    });
    if (!read || !hasGroup)
        return read && accessible;
    // A hand-edited file can hold keys that QSettings keeps apart from the
    // group (under a section "[/StartUp]", say) and yet writes back into it:
    // the next pass reads them as the group's own and removes them.
    for (int pass = 0; pass < ClearPasses; ++pass) {
        bool removed = false;
        const bool written = RewriteStore([&removed](QSettings &store) {
            if (!store.childGroups().contains(Group))
                return StoreEdit::Unchanged;
            store.remove(Group);
            removed = true;
            return StoreEdit::Changed;
        });
        if (!written)
            return false;
        if (!removed)
            return true;
    }
    return false;
}
