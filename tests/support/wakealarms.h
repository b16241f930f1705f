// SPDX-License-Identifier: MIT
#pragma once
// The kernel's wake alarms as a test sees them: the alarm timers this
// process holds open (timerfds on CLOCK_REALTIME_ALARM, read from /proc),
// and the capability that lets it make them, taken away and given back.

#include <QDir>
#include <QFile>
#include <QList>
#include <QRegularExpression>

#include <linux/capability.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace wakealarms {

constexpr int RealtimeAlarmClock = 8;  // CLOCK_REALTIME_ALARM

// The seconds left on each alarm timer this process holds open.
inline QList<qint64> armed()
{
    QList<qint64> left;
    const QDir fds(QStringLiteral("/proc/self/fd"));
    for (const QString &fd : fds.entryList(QDir::System | QDir::NoDotAndDotDot)) {
        char target[64] = {};
        const QByteArray link = QFile::encodeName(fds.filePath(fd));
        if (readlink(link.constData(), target, sizeof target - 1) < 0
            || qstrcmp(target, "anon_inode:[timerfd]") != 0)
            continue;
        QFile info(QStringLiteral("/proc/self/fdinfo/") + fd);
        if (!info.open(QIODevice::ReadOnly))
            continue;
        const QString text = QString::fromLatin1(info.readAll());
        const auto clock = QRegularExpression(QStringLiteral("clockid:\\s*(\\d+)")).match(text);
        const auto value = QRegularExpression(QStringLiteral("it_value:\\s*\\((\\d+),")).match(text);
        if (clock.hasMatch() && clock.captured(1).toInt() == RealtimeAlarmClock && value.hasMatch())
            left << value.captured(1).toLongLong();
    }
    return left;
}

// Whether this thread may wake the machine now (its effective set).
inline bool mayWake()
{
    __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct data[2]{};
    if (syscall(SYS_capget, &header, data) != 0)
        return false;
    return data[CAP_TO_INDEX(CAP_WAKE_ALARM)].effective & CAP_TO_MASK(CAP_WAKE_ALARM);
}

// Takes CAP_WAKE_ALARM out of this thread's effective set, or puts it back
// from the permitted set: the same process then meets EPERM as an
// unprivileged one does. The thread is the one that makes the timers.
inline bool setMayWake(bool may)
{
    __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct data[2]{};
    if (syscall(SYS_capget, &header, data) != 0)
        return false;
    auto &word = data[CAP_TO_INDEX(CAP_WAKE_ALARM)];
    if (may)
        word.effective |= word.permitted & CAP_TO_MASK(CAP_WAKE_ALARM);
    else
        word.effective &= ~CAP_TO_MASK(CAP_WAKE_ALARM);
    return syscall(SYS_capset, &header, data) == 0 && mayWake() == may;
}

}  // namespace wakealarms
