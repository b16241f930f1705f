// SPDX-License-Identifier: MIT
// Fuzz target: any bytes as the store file, read by LoadStartUp alone, the
// parsing and the checks without the saves that make the full round trip
// (fuzz_store.cpp) slow. A load answers 0 or 1; with 0 the schedule is valid
// and the file is left exactly as it was; with 1 the section is gone.

#include "fuzz_check.h"
#include "scratch_store.h"

#include "schedule/clock.h"
#include "schedule/datetime.h"
#include "schedule/launch.h"
#include "schedule/readers.h"
#include "store/startup.h"
#include "store/storefile.h"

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

QByteArray StoreBytes()
{
    QFile file(StorePath());
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Read as the store reads it: a typed value left elsewhere in the file is
// never decoded.
bool HasGroup()
{
    bool has = false;
    FUZZ_CHECK(ReadStore(StorePath(), [&has](QSettings &store) {
        has = store.childGroups().contains(QStringLiteral("StartUp"));
    }));
    return has;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    SetUpScratchStore(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes = WriteStore(data, size);
    const StoredSchedule loaded = LoadStartUp(ScratchNow());
    FUZZ_CHECK(loaded.flag == 0 || loaded.flag == 1);
    FUZZ_CHECK(loaded.setAside.isEmpty());
    if (loaded.flag == 1) {
        GiveStoreNewTime();
        FUZZ_CHECK(!HasGroup());
        return 0;
    }
    const LaunchScheduleRecord &s = loaded.schedule;
    FUZZ_CHECK(std::isfinite(s.kiddate));
    FUZZ_CHECK(CalendarDateOf(s.kiddate).isValid());
    FUZZ_CHECK(s.kidtime >= 0 && s.kidtime <= double(SecondsPerDay - 1) / SecondsPerDay);
    FUZZ_CHECK(IsNumberText(s.kidcal));
    FUZZ_CHECK(NumberValue(s.kidcal) == 0 || NumberValue(s.kidcal) == 1);
    FUZZ_CHECK(StoreBytes() == bytes);
    return 0;
}
