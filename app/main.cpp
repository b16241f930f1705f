// RUNBELL starts with its title window; everything else follows from there.
#include "schedule/shell.h"
#include "windows/forms.h"
#include "windows/navigation.h"
#include "windows/singlecopy.h"

#include <QApplication>
#include <QWidget>

#include <cstdio>

namespace {

bool displayAvailable()
{
#if !defined(Q_OS_UNIX) || defined(Q_OS_MACOS)
    return true;  // the desktop is always there
#else
    return !qEnvironmentVariableIsEmpty("DISPLAY") ||
           !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY") ||
           !qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM");
#endif
}

// The shell's own message when it cannot open the file, over the window it
// acted for while that window still exists.
void reportShellFailure(WindowHandle owner, const QString &message)
{
    QWidget *window = owner ? QWidget::find(WId(owner)) : nullptr;
    forms::messageBox(window, message, forms::OkExclamation);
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
    QApplication app(argc, argv);
    forms::setUpApplication();
    const std::unique_ptr<QLockFile> onlyCopy = ClaimOnlyCopy();
    if (!onlyCopy)
        return 1;
    SetShellReporter(reportShellFailure);
    ShowSplashWindow();
    return app.exec();
}
