// Temporary stand-in until the window is built.
#include "navigation.h"

#include <QWidget>

QWidget *ShowSplashWindow()
{
    auto *w = new QWidget;
    w->setObjectName(QStringLiteral("RNBLTITLE"));
    w->setAttribute(Qt::WA_DeleteOnClose);
    w->show();
    return w;
}
