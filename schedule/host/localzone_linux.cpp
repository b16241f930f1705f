// SPDX-License-Identifier: MIT
#include "schedule/host/localzone.h"

#include <QSocketNotifier>

#include <climits>
#include <cstdlib>
#include <ctime>
#include <string>
#include <sys/inotify.h>
#include <unistd.h>

namespace {

// The zone file's name in its folder made anew, moved in or out, written or
// taken away: a zone set with timedatectl, or by hand.
constexpr uint32_t NameChanges =
    IN_CREATE | IN_MOVED_TO | IN_MOVED_FROM | IN_DELETE | IN_CLOSE_WRITE | IN_ATTRIB;
// The file the name leads to rewritten or replaced: an update of the zone
// data. A file replaced while another name links it changes its link count.
constexpr uint32_t FileChanges = IN_CLOSE_WRITE | IN_MODIFY | IN_ATTRIB | IN_MOVE_SELF | IN_DELETE_SELF;

std::string FolderOf(const std::string &file)
{
    const std::string::size_type slash = file.rfind('/');
    return slash == std::string::npos ? std::string(".")
        : slash == 0                  ? std::string("/")
                                      : file.substr(0, slash);
}

std::string NameOf(const std::string &file)
{
    const std::string::size_type slash = file.rfind('/');
    return slash == std::string::npos ? file : file.substr(slash + 1);
}

}  // namespace

// An inotify watch on the zone file's folder, for its name, and on the file
// the name leads to. At a change the C library is told to read the zone
// again (tzset); between changes a reading is localtime_r alone, which
// looks at no file. The change is taken when the event loop next turns, a
// moment after the file changed: a tick due in that same moment may still
// read the zone before.
struct LocalZone::Watch {
    explicit Watch(const char *zoneFile) : file(zoneFile), folder(FolderOf(file)), name(NameOf(file)) { }
    ~Watch()
    {
        notifier.reset();
        if (fd >= 0)
            ::close(fd);
    }
    bool start();
    void watchTarget();
    void takeChanges();

    const std::string file;
    const std::string folder;
    const std::string name;
    int fd = -1;
    int folderWatch = -1;
    int targetWatch = -1;
    std::unique_ptr<QSocketNotifier> notifier;
};

bool LocalZone::Watch::start()
{
    fd = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    if (fd < 0)
        return false;
    folderWatch = inotify_add_watch(fd, folder.c_str(), NameChanges | IN_ONLYDIR);
    if (folderWatch < 0)
        return false;
    watchTarget();
    notifier = std::make_unique<QSocketNotifier>(fd, QSocketNotifier::Read);
    QObject::connect(notifier.get(), &QSocketNotifier::activated, notifier.get(), [this] { takeChanges(); });
    return true;
}

// The file the name leads to now; none while there is none (the zone is
// then UTC, and the folder's watch sees the name made).
void LocalZone::Watch::watchTarget()
{
    if (targetWatch >= 0)
        inotify_rm_watch(fd, targetWatch);
    targetWatch = -1;
    char target[PATH_MAX];
    if (realpath(file.c_str(), target))
        targetWatch = inotify_add_watch(fd, target, FileChanges);
}

void LocalZone::Watch::takeChanges()
{
    alignas(inotify_event) char buffer[4096];
    bool changed = false;
    for (;;) {
        const ssize_t got = ::read(fd, buffer, sizeof buffer);
        if (got <= 0)
            break;
        for (ssize_t at = 0; at < got;) {
            const auto *event = reinterpret_cast<const inotify_event *>(buffer + at);
            if (event->wd == folderWatch)
                changed |= event->len > 0 && name == event->name;
            else if (event->wd == targetWatch)
                changed = true;
            at += ssize_t(sizeof(inotify_event)) + event->len;
        }
    }
    if (!changed)
        return;
    tzset();
    watchTarget();
}

LocalZone::LocalZone(const char *zoneFile) : watch(std::make_unique<Watch>(zoneFile))
{
    tzset();
    // Without a watch each reading checks the zone, as Qt's own do.
    if (!watch->start())
        watch.reset();
}

LocalZone::~LocalZone() = default;

QDateTime LocalZone::momentAt(qint64 msSinceEpoch) const
{
    if (!watch)
        tzset();
    const time_t seconds = time_t(msSinceEpoch >= 0 ? msSinceEpoch / 1000 : (msSinceEpoch - 999) / 1000);
    tm local{};
    if (!localtime_r(&seconds, &local))
        return QDateTime::fromMSecsSinceEpoch(msSinceEpoch);
    return QDateTime::fromMSecsSinceEpoch(msSinceEpoch, Qt::OffsetFromUTC, int(local.tm_gmtoff));
}
