// SPDX-License-Identifier: MIT
// The stored schedule in the registry, where Windows programs keep their
// per-user settings: HKEY_CURRENT_USER\Software\RUNBELL\RUNBELL through
// QSettings' native format. The registry writes each value whole and is no
// file a link, a folder or a huge copy can stand in for, so the file's
// safeguards have nothing to guard here.
#include "storefile.h"

#include <QSettings>

#include <windows.h>

namespace {

const wchar_t StoreKey[] = L"Software\\RUNBELL\\RUNBELL";

constexpr QSettings::Format Native = QSettings::NativeFormat;

const wchar_t *wide(const QString &text)
{
    return reinterpret_cast<const wchar_t *>(text.utf16());
}

}  // namespace

QString StoreFilePath()
{
    return QStringLiteral("HKEY_CURRENT_USER\\Software\\RUNBELL\\RUNBELL");
}

StoreFileKind InspectStoreFile(const QString &)
{
    HKEY key = nullptr;
    const LSTATUS opened = RegOpenKeyExW(HKEY_CURRENT_USER, StoreKey, 0, KEY_READ, &key);
    if (opened == ERROR_SUCCESS) {
        RegCloseKey(key);
        return StoreFileKind::Readable;
    }
    return opened == ERROR_FILE_NOT_FOUND ? StoreFileKind::Absent : StoreFileKind::Unreadable;
}

// Never oversized, never set aside.
QString SetStoreAside(const QString &, const ClockReading &)
{
    return QString();
}

bool ReadStore(const QString &, const std::function<void(QSettings &)> &read)
{
    QSettings store(Native, QSettings::UserScope, QStringLiteral("RUNBELL"), QStringLiteral("RUNBELL"));
    if (store.status() != QSettings::NoError)
        return false;
    read(store);
    return true;
}

bool RewriteStore(const std::function<StoreEdit(QSettings &)> &edit)
{
    QSettings store(Native, QSettings::UserScope, QStringLiteral("RUNBELL"), QStringLiteral("RUNBELL"));
    if (store.status() != QSettings::NoError)
        return false;
    if (edit(store) == StoreEdit::Unchanged)
        return true;
    store.sync();
    return store.status() == QSettings::NoError;
}

// QSettings writes a text as REG_SZ; only that is read as one.
bool IsStoredText(const QSettings &store, const QString &key)
{
    QString subkey = QString::fromWCharArray(StoreKey);
    if (!store.group().isEmpty())
        subkey += QLatin1Char('\\') + QString(store.group()).replace(QLatin1Char('/'), QLatin1Char('\\'));
    DWORD type = REG_NONE;
    const LSTATUS found = RegGetValueW(HKEY_CURRENT_USER, wide(subkey), wide(key), RRF_RT_ANY | RRF_NOEXPAND,
                                       &type, nullptr, nullptr);
    return found == ERROR_SUCCESS && type == REG_SZ;
}
