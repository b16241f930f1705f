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

#include "forms/application.h"
#include "forms/faces.h"
#include "forms/pictures.h"

#include <QApplication>
#include <QLabel>
#include <QTime>
#include <QTimer>

int main(int argc, char **argv)
{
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
    if (mode == QLatin1String("--icon-each-second")) {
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
