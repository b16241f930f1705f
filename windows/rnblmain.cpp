// Temporary stand-in until the window is built.
#include "navigation.h"

#include <QWidget>

QWidget *ShowMainWindow()
{
    auto *w = new QWidget;
    w->setObjectName(QStringLiteral("RNBLMAIN"));
    w->setAttribute(Qt::WA_DeleteOnClose);
    w->show();
    return w;
}
