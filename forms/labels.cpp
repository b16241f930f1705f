// SPDX-License-Identifier: MIT
#include "forms/labels.h"

#include "forms/colours.h"
#include "forms/twips.h"

#include <QLabel>
#include <QPalette>
#include <QWidget>

namespace forms {

namespace {

// Makes labels and lines as plain child widgets and keeps auto-sized labels fitted to their text.
// The auto-size choice is stored on the label under this property name, so setLabelText needs only
// the label to know whether to refit it.
const char AutoSizeProperty[] = "autoSize";

void fitText(QLabel *label)
{
    const QPoint corner = label->pos();
    // Measured from the current text and font, hence called after both are set.
    label->resize(label->sizeHint());
    label->move(corner);
}

}  // namespace

QLabel *label(QWidget *parent, const QString &caption, const QRect &place, const QFont &font, bool autoSize)
{
    auto *result = new QLabel(caption, parent);
    result->setFont(font);
    result->setGeometry(place);
    result->setProperty(AutoSizeProperty, autoSize);
    if (autoSize)
        fitText(result);
    return result;
}

QLabel *label(QWidget *parent, const QString &name, const QString &caption, const QRect &place,
              const QFont &font, bool autoSize)
{
    QLabel *result = label(parent, caption, place, font, autoSize);
    result->setObjectName(name);
    return result;
}

void setLabelText(QLabel *label, const QString &text)
{
    if (label->text() == text)
        return;
    label->setText(text);
    // A label that lacks the property reads as false and keeps its size.
    if (label->property(AutoSizeProperty).toBool())
        fitText(label);
}

QWidget *line(QWidget *parent, double x1, double y1, double x2, double y2, const QColor &colour)
{
    const int left = twipsToPixels(qMin(x1, x2));
    const int top = twipsToPixels(qMin(y1, y2));
    // At least one pixel, since a vertical line has no width of its own.
    const int width = qMax(1, twipsToPixels(qAbs(x2 - x1)));
    const int height = qMax(1, twipsToPixels(qAbs(y2 - y1)));
    auto *result = new QWidget(parent);
    result->setGeometry(left, top, width, height);
    // With no valid colour given, the parent's text colour is used, so the parent must exist.
    setBackColour(result, colour.isValid() ? colour : parent->palette().color(QPalette::WindowText));
    return result;
}

}  // namespace forms
