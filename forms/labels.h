// SPDX-License-Identifier: MIT
#pragma once
// Labels and lines at their places in the windows.

#include <QColor>
#include <QFont>
#include <QRect>
#include <QString>

class QLabel;
class QWidget;

namespace forms {

// A label at its place (from twipsRect) with the given caption and font. An
// auto-sized label takes the size of its text, keeping its top-left, now and
// each time setLabelText changes it.
QLabel *label(QWidget *parent, const QString &caption, const QRect &place, const QFont &font,
              bool autoSize = false);
// The same, named: the windows' controls carry their names.
QLabel *label(QWidget *parent, const QString &name, const QString &caption, const QRect &place,
              const QFont &font, bool autoSize = false);
// Sets a label's text; an auto-sized label fits it. An unchanged text costs
// nothing, so a clock can set its labels on every tick.
void setLabelText(QLabel *label, const QString &text);
// A horizontal or vertical line between two points in twips, one pixel wide;
// the default colour is the window text colour.
QWidget *line(QWidget *parent, double x1, double y1, double x2, double y2, const QColor &colour = QColor());

}  // namespace forms
