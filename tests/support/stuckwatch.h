// SPDX-License-Identifier: MIT
#pragma once
// A watch on the test's own thread: armed for one case, it ends the test
// program with the case's name and what the thread is blocked in (the system
// call, and where its descriptor leads) when the case has not ended within
// its time. A start that never returns is then told in seconds, not as the
// test runner's kill minutes later with nothing said.

#include <QByteArray>
#include <QFile>
#include <QMap>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <mutex>
#include <string>
#include <thread>
#include <unistd.h>

namespace testenv {

class StuckWatch
{
public:
    StuckWatch() = default;
    StuckWatch(const StuckWatch &) = delete;
    StuckWatch &operator=(const StuckWatch &) = delete;
    ~StuckWatch() { disarm(); }

    // Arms the watch for the case named `what`, from the calling thread.
    void arm(const QByteArray &what, std::chrono::seconds limit)
    {
        disarm();
        const pid_t watched = gettid();
        armed = true;
        watcher = std::thread([this, what, limit, watched] {
            std::unique_lock<std::mutex> lock(mutex);
            if (ended.wait_for(lock, limit, [this] { return !armed; }))
                return;
            const std::string said = "STUCK: " + what.toStdString() + " has not ended after "
                + std::to_string(limit.count()) + " s; its thread is " + whereBlocked(watched) + "\n";
            (void)!::write(2, said.data(), said.size());
            _exit(1);
        });
    }

    void disarm()
    {
        {
            const std::lock_guard<std::mutex> lock(mutex);
            armed = false;
        }
        ended.notify_all();
        if (watcher.joinable())
            watcher.join();
    }

private:
    // "in read(fd 7: socket:[123]) (kernel: unix_stream_read_generic)" and the like.
    static std::string whereBlocked(pid_t thread)
    {
        const QByteArray task = "/proc/self/task/" + QByteArray::number(thread);
        const QList<QByteArray> call = readAll(task + "/syscall").trimmed().split(' ');
        const QByteArray wchan = readAll(task + "/wchan").trimmed();
        std::string where = "in system call " + call.value(0).toStdString();
        const QMap<QByteArray, const char *> names{
            {"0", "read"},    {"7", "poll"},         {"23", "select"},    {"61", "wait4"},
            {"202", "futex"}, {"232", "epoll_wait"}, {"270", "pselect6"}, {"271", "ppoll"}};
        if (names.contains(call.value(0)))
            where = std::string("in ") + names.value(call.value(0));
        if (call.value(0) == "0" && call.size() > 1) {
            const QByteArray fd = QByteArray::number(call[1].toLongLong(nullptr, 16));
            char target[512];
            const ssize_t n = readlink(("/proc/self/fd/" + fd).constData(), target, sizeof target);
            where += "(fd " + fd.toStdString() + (n > 0 ? ": " + std::string(target, size_t(n)) : "") + ")";
        }
        if (call.value(0) == "running")
            where = "running (no system call)";
        return where + (wchan.isEmpty() || wchan == "0" ? "" : " (kernel: " + wchan.toStdString() + ")");
    }

    static QByteArray readAll(const QByteArray &path)
    {
        QFile file(QString::fromLocal8Bit(path));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    std::mutex mutex;
    std::condition_variable ended;
    bool armed = false;
    std::thread watcher;
};

}  // namespace testenv
