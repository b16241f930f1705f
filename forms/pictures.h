// SPDX-License-Identifier: MIT
#pragma once
// The clock pictures the windows show.

#include <QIcon>
#include <QPixmap>

class QWidget;

namespace forms {

// The clock pictures: 0 is the program's icon, 1 the same clock with its
// hands moved. Each carries the sizes 16 to 64, each drawn at the screen's
// pixels: on a 2x screen 32 to 128 pixels.
QIcon clockIcon(int picture = 0);
// The 32 x 32 clock picture for a picture box, at the widget's device pixel
// ratio: on a 2x screen it is the 64-pixel drawing, not the 32 scaled up.
QPixmap clockPicture(const QWidget *widget, int picture = 0);

}  // namespace forms
