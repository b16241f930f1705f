// SPDX-License-Identifier: MIT
// The floor for memory and start-up: a bare Qt Widgets window that shows one
// label in Japanese, with the program's font substitutions, so that it loads
// the same fonts as RUNBELL's windows and nothing else.

#include "forms/application.h"
#include "forms/faces.h"

#include <QApplication>
#include <QLabel>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    forms::installFontSubstitutions();
    QApplication::setFont(forms::font(QStringLiteral("ＭＳ Ｐゴシック"), 9));

    QLabel label(QStringLiteral("タイマー起動中"));
    label.setWindowTitle(QStringLiteral("RUNBELL-FLOOR-LABEL"));
    label.setFont(forms::font(QStringLiteral("ＭＳ ゴシック"), 12, true));
    label.resize(104, 84);
    label.show();
    return app.exec();
}
