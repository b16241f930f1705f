// SPDX-License-Identifier: MIT
// RUNBELL starts with its title window, or with what an earlier run left
// pending; everything else follows from there.
#include "forms/application.h"
#include "schedule/host/launchstarter.h"
#include "schedule/host/systemclock.h"
#include "schedule/services.h"
#include "windows/rnbltitle.h"

#include <QApplication>
#include <QByteArray>
#include <QProcess>

#include <cstdio>

namespace {

bool displayAvailable()
{
#if !defined(Q_OS_UNIX) || defined(Q_OS_MACOS)
    return true;  // the desktop is always there
#else
    return !qEnvironmentVariableIsEmpty("DISPLAY") || !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY")
        || !qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM");
#endif
}

// Qt takes Wayland whenever WAYLAND_DISPLAY is set, even where the session
// also offers an X server. There the program cannot place its windows, never
// learns that the countdown is minimised, and shows no per-window icon; on
// the X server all three work. So prefer X when it is there, fall back to
// Wayland if it does not answer, and leave an explicit choice to the user.
QByteArray preferredPlatform()
{
    if (!qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") || qEnvironmentVariableIsEmpty("DISPLAY")
        || qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY"))
        return QByteArray();
    return QByteArrayLiteral("xcb;wayland");
}

}  // namespace

int main(int argc, char **argv)
{
    // On X11 or Wayland without a display Qt aborts with a long hint about platform plugins;
    // one plain line says what to do instead.
    if (!displayAvailable()) {
        std::fputs("runbell: no display; run it under Xvfb: xvfb-run -a runbell\n", stderr);
        return 1;
    }
    const QByteArray platform = preferredPlatform();
    if (!platform.isEmpty())
        qputenv("QT_QPA_PLATFORM", platform);
    QApplication app(argc, argv);
    // Only the toolkit's start may see the choice: the launched file inherits
    // this environment and picks its own platform.
    if (!platform.isEmpty())
        qunsetenv("QT_QPA_PLATFORM");
    // Task bars match the windows to the menu entry runbell.desktop: on
    // Wayland by the app id, the desktop file name; on X11 by the class in
    // WM_CLASS, the application name (by default the binary's file name,
    // which a renamed copy would change), against StartupWMClass=runbell.
    QGuiApplication::setDesktopFileName(QStringLiteral("runbell"));
    QCoreApplication::setApplicationName(QStringLiteral("runbell"));
    forms::setUpApplication();
    // The one schedule of the program: every window works on this record and
    // hands it to the next, and it lives until the last window has closed.
    LaunchScheduleRecord LaunchSchedule;
    // The machine's clock and timers, which every window reads.
    SystemClock clock;
    // The start made ready a moment ahead, by the starter installed with us.
    HostLaunchShell shell(LaunchStarterOf(QCoreApplication::applicationDirPath()));
    // The desktop's notifications, and the machine's wake and the hold on
    // its suspend for a countdown.
    const std::unique_ptr<DesktopNotifier> notifier = MakeDesktopNotifier();
    const std::unique_ptr<WakeAlarm> wake = MakeWakeAlarm();
    const std::unique_ptr<SuspendInhibitor> keepAwake = MakeSuspendInhibitor();
    const Services services{clock, shell, *notifier, *wake, *keepAwake};
    // The one command line read: `runbell --resume`, as the login entry
    // starts it while a countdown is pending.
    const bool resumed = StartedToResume(QCoreApplication::arguments());
    const auto startAnotherCopy = [] {
        QProcess::startDetached(QCoreApplication::applicationFilePath(), {QStringLiteral("--resume")});
    };
    if (!StartProgram(LaunchSchedule, services, resumed, startAnotherCopy))
        return 0;
    return app.exec();
}
