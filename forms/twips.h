// SPDX-License-Identifier: MIT
#pragma once
// Twips, the unit the windows' layouts are written in: 1440 to the inch, 15
// to the logical pixel at 96 dpi.

#include <QRect>

namespace forms {

int twipsToPixels(double twips);
double pixelsToTwips(int pixels);
QRect twipsRect(double left, double top, double width, double height);

}  // namespace forms
