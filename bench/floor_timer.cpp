// The floor for the idle cost: the least a Qt Widgets program can do that
// wakes every 200 ms and shows something new. One label, rewritten with the
// time on every tick, in a window that can start minimised like the countdown.
//
//   runbell-floor-timer [--minimised]

#include "windows/forms.h"

#include <QApplication>
#include <QLabel>
#include <QTime>
#include <QTimer>

#include <cstring>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    // The program's fonts, so both programs rasterise the same faces.
    forms::installFontSubstitutions();
    QApplication::setFont(forms::font(QStringLiteral("ＭＳ Ｐゴシック"), 9));

    QLabel label;
    label.setWindowTitle(QStringLiteral("RUNBELL-FLOOR-TIMER"));
    label.setFont(forms::font(QStringLiteral("ＭＳ Ｐゴシック"), 12, true));
    label.resize(288, 135);

    QTimer timer;
    timer.setTimerType(Qt::PreciseTimer);
    QObject::connect(&timer, &QTimer::timeout, &label, [&label] {
        label.setText(QTime::currentTime().toString(QStringLiteral("HH:mm:ss.zzz")));
    });
    timer.start(200);

    if (argc > 1 && std::strcmp(argv[1], "--minimised") == 0)
        label.showMinimized();
    else
        label.show();
    return app.exec();
}
