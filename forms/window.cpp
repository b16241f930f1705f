// SPDX-License-Identifier: MIT
#include "forms/window.h"

#include "forms/pictures.h"
#include "forms/twips.h"

#include <QApplication>
#include <QIcon>
#include <QLayout>
#include <QMainWindow>
#include <QWidget>

namespace forms {

void setUpWindow(QWidget *window, double clientWidthTwips, double clientHeightTwips, const WindowKind &kind)
{
    Qt::WindowFlags flags = window->windowType() == Qt::Widget ? Qt::Window : window->windowType();
    flags |= Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::MSWindowsFixedSizeDialogHint;
    if (kind.controlBox)
        flags |= Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
    if (kind.minimiseButton)
        flags |= Qt::WindowMinimizeButtonHint;
    if (kind.maximiseButton)
        flags |= Qt::WindowMaximizeButtonHint;
    window->setWindowFlags(flags);

    const QSize client(twipsToPixels(clientWidthTwips), twipsToPixels(clientHeightTwips));
    auto *mainWindow = qobject_cast<QMainWindow *>(window);
    if (mainWindow && mainWindow->centralWidget() && mainWindow->layout()) {
        // The client area excludes the menu bar: fix the central widget and
        // let the window take its size plus the bar.
        mainWindow->centralWidget()->setFixedSize(client);
        mainWindow->layout()->setSizeConstraint(QLayout::SetFixedSize);
    } else {
        window->setFixedSize(client);
    }
    // The application's icon, already drawn, where the program set one up.
    const QIcon shared = QApplication::windowIcon();
    window->setWindowIcon(shared.isNull() ? clockIcon(0) : shared);
    // Windows are made afresh each time they are shown.
    window->setAttribute(Qt::WA_DeleteOnClose);
}

}  // namespace forms
