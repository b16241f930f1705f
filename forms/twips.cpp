// SPDX-License-Identifier: MIT
#include "forms/twips.h"

#include <QtGlobal>

namespace forms {

namespace {

// Converts layout measures between twips and whole pixels at one fixed scale.
constexpr double TwipsPerPixel = 15.0;

}  // namespace

int twipsToPixels(double twips)
{
    // Rounds to the nearest pixel: 100 twips give 6.67, hence 7.
    return qRound(twips / TwipsPerPixel);
}

double pixelsToTwips(int pixels)
{
    return pixels * TwipsPerPixel;
}

QRect twipsRect(double left, double top, double width, double height)
{
    return QRect(twipsToPixels(left), twipsToPixels(top), twipsToPixels(width), twipsToPixels(height));
}

}  // namespace forms
