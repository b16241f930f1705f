// SPDX-License-Identifier: MIT
// The floors for the idle cost: the least a Qt Widgets program can do that
// wakes and shows something new.
//
//   runbell-floor-timer                     one label rewritten with the time
//                                           every 200 ms, window shown
//   runbell-floor-timer --minimised         the same, window minimised
//   runbell-floor-timer --icon-each-second  window minimised, nothing but its
//                                           icon alternating once a second
//                                           between the program's two clocks
//
// The last is what a minimised countdown cannot do without: its icon is the
// only thing of it a task bar shows that changes.
//
// Each icon change builds the whole property in one buffer and frees it
// again: 35 KB at 1x, 140 KB at 2x. In a program this small the 2x buffer is
// the top of the heap, and the C library gives it back to the kernel and
// takes it again, zero-filled page by page, at every change (three `brk`
// calls a second, about 40 % more CPU than RUNBELL at 2x, whose larger heap
// keeps the buffer in a hole of its own). The floor keeps it too, so that it
// pays for the icon change and not for its allocator.

#include "forms/application.h"
#include "forms/faces.h"
#include "forms/pictures.h"

#include <QApplication>
#include <QLabel>
#include <QTime>
#include <QTimer>
#include <cstring>
#include <malloc.h>

int main(int argc, char **argv)
{
    const bool iconOnly = argc > 1 && std::strcmp(argv[1], "--icon-each-second") == 0;
    if (iconOnly) {
        // Buffers up to 1 MiB from the heap, and the heap given back to the
        // kernel only past 4 MiB free at its top.
        mallopt(M_MMAP_THRESHOLD, 1 << 20);
        mallopt(M_TRIM_THRESHOLD, 4 << 20);
    }
    QApplication app(argc, argv);
    // The program's fonts, so both programs rasterise the same faces.
    forms::installFontSubstitutions();
    QApplication::setFont(forms::font(QStringLiteral("ＭＳ Ｐゴシック"), 9));
    const QString mode = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QString();

    QLabel label;
    label.setWindowTitle(QStringLiteral("RUNBELL-FLOOR-TIMER"));
    label.setFont(forms::font(QStringLiteral("ＭＳ Ｐゴシック"), 12, true));
    label.resize(288, 135);

    QTimer timer;
    timer.setTimerType(Qt::PreciseTimer);
    const QIcon icons[2] = {forms::clockIcon(0), forms::clockIcon(1)};
    int shownIcon = 0;
    if (iconOnly) {
        label.setWindowIcon(icons[0]);
        QObject::connect(&timer, &QTimer::timeout, &label, [&] {
            shownIcon = 1 - shownIcon;
            label.setWindowIcon(icons[shownIcon]);
        });
        timer.start(1000);
    } else {
        QObject::connect(&timer, &QTimer::timeout, &label, [&label] {
            label.setText(QTime::currentTime().toString(QStringLiteral("HH:mm:ss.zzz")));
        });
        timer.start(200);
    }

    if (mode.isEmpty())
        label.show();
    else
        label.showMinimized();
    return app.exec();
}
