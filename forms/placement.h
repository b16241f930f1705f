// SPDX-License-Identifier: MIT
#pragma once
// Where the windows stand on the screen.

#include <QPoint>
#include <QSize>

class QWidget;

namespace forms {

// Centres on the screen by the outer size: the window's real size (a main
// window's layout is run first) plus its frame. Before the window is shown
// the frame is foreseen from the program's other framed windows; where that
// guess was wrong it is centred once more when the window manager frames it.
void centreOnScreen(QWidget *window);
// The top-left of a window of the given outer size centred on a screen:
// (screen − outer) / 2 on each axis, the halves cut down, never rounded up.
QPoint centredPosition(const QSize &screen, const QSize &outer);

}  // namespace forms
