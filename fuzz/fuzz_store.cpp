// SPDX-License-Identifier: MIT
// Fuzz target: any bytes as the store file, then the start-up sequence of the
// main window: LoadStartUp, and after a 1 the reset and the save. Whatever
// the file held, the program must go on with a valid schedule, and the file
// it saves must load again unchanged.

#include "fuzz_check.h"
#include "scratch_store.h"

#include "schedule/clock.h"
#include "schedule/datetime.h"
#include "schedule/launch.h"
#include "schedule/readers.h"
#include "schedule/texts.h"
#include "store/startup.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QTemporaryDir>
#include <cmath>
#include <cstdint>
#include <cstdlib>

namespace {

bool IsMode(const QString &text)
{
    return IsNumberText(text) && (NumberValue(text) == 0 || NumberValue(text) == 1);
}

void CheckValidSchedule(const LaunchScheduleRecord &s)
{
    FUZZ_CHECK(std::isfinite(s.kiddate));
    FUZZ_CHECK(CalendarDateOf(s.kiddate).isValid());
    FUZZ_CHECK(s.kidtime >= 0 && s.kidtime <= double(SecondsPerDay - 1) / SecondsPerDay);
    FUZZ_CHECK(IsMode(s.kidcal));
}

// The file holds UTF-8, and a text with a lone surrogate (which an escape in
// a hand-edited file can produce) has no UTF-8 form: QSettings writes U+FFFD
// for it, or nothing at the end of a text. Compared without either.
QString AsStored(const QString &text)
{
    QString stored;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (i + 1 < text.size() && text[i].isHighSurrogate() && text[i + 1].isLowSurrogate()) {
            stored += text.mid(i, 2);
            ++i;
        } else if (!text[i].isSurrogate() && text[i] != QChar::ReplacementCharacter) {
            stored += text[i];
        }
    }
    return stored;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    SetUpScratchStore(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    WriteStore(data, size);

    const StoredSchedule loaded = LoadStartUp(ScratchNow());
    FUZZ_CHECK(loaded.flag == 0 || loaded.flag == 1);
    LaunchScheduleRecord schedule = loaded.schedule;
    if (loaded.flag == 1) {
        // The bad section is gone: a second load finds nothing wrong.
        GiveStoreNewTime();
        FUZZ_CHECK(LoadStartUp(ScratchNow()).flag == 0);
        // The main window's reload: reset, mend the mode, save at once.
        ResetSchedule(schedule, ScratchNow());
        if (!IsMode(schedule.kidcal))
            schedule.kidcal = QStringLiteral("0");
    }
    CheckValidSchedule(schedule);

    // What is saved loads again, valid and unchanged (the date without the
    // time of day a hand edit may have put beside it), read from the file
    // itself.
    FUZZ_CHECK(SaveStartUp(schedule));
    GiveStoreNewTime();
    const StoredSchedule again = LoadStartUp(ScratchNow());
    FUZZ_CHECK(again.flag == 0);
    const LaunchScheduleRecord &reread = again.schedule;
    CheckValidSchedule(reread);
    FUZZ_CHECK(reread.kiddate == static_cast<DateTime>(DayNumberOf(schedule.kiddate)));
    FUZZ_CHECK(reread.kidtime == schedule.kidtime);
    FUZZ_CHECK(AsStored(reread.kidopt) == AsStored(schedule.kidopt));
    FUZZ_CHECK(reread.kidcal == schedule.kidcal);
    FUZZ_CHECK(AsStored(reread.kidFILE) == AsStored(schedule.kidFILE));
    return 0;
}
