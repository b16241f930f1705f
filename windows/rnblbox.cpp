// Temporary stand-in until the window is built.
#include "navigation.h"

#include <QWidget>

QWidget *ShowCountdownWindow()
{
    auto *w = new QWidget;
    w->setObjectName(QStringLiteral("RNBLBOX"));
    w->setAttribute(Qt::WA_DeleteOnClose);
    w->show();
    return w;
}
