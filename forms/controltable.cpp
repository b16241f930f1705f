// SPDX-License-Identifier: MIT
#include "forms/controltable.h"

#include "forms/colours.h"
#include "forms/labels.h"
#include "forms/maskedbox.h"
#include "forms/twips.h"

#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPalette>

namespace forms {

namespace {

QRect rectOf(const ControlRow &row)
{
    return twipsRect(row.left, row.top, row.width, row.height);
}

// A text box paints its own base, so its back colour is that base. The
// greyed text of a disabled box all but vanishes on a dark base, and what it
// shows has to stay readable.
void setBoxBackColour(QLineEdit *box, const QColor &colour)
{
    QPalette palette = box->palette();
    palette.setColor(QPalette::Base, colour);
    palette.setColor(QPalette::Disabled, QPalette::Text, forms::colour(colours::ButtonText));
    box->setPalette(palette);
}

void setColours(QWidget *control, const ControlRow &row)
{
    if (row.fore)
        setForeColour(control, colour(*row.fore));
    if (!row.back)
        return;
    if (auto *box = qobject_cast<QLineEdit *>(control))
        setBoxBackColour(box, colour(*row.back));
    else
        setBackColour(control, colour(*row.back));
}

// The frame's caption and top line may take more height in the face on
// screen than the layout gives them: a control goes just below, not through.
void keepBelowCaption(QWidget *control, const QWidget *frame)
{
    const int top = frame->contentsRect().top();
    if (control->y() < top)
        control->move(control->x(), top);
}

}  // namespace

void placeControl(QWidget *control, const ControlRow &row)
{
    control->setObjectName(row.name.toString());
    control->setGeometry(rectOf(row));
    if (row.face.face != FaceChoice::Window)
        control->setFont(font(row.face));
}

template <> QLabel *makeControl<QLabel>(QWidget *parent, const ControlRow &row)
{
    QLabel *result = label(parent, row.name.toString(), row.caption.toString(), rectOf(row), font(row.face),
                           row.look & AutoSize);
    if (row.look & Centred)
        result->setAlignment(Qt::AlignCenter);
    return result;
}

template <> MaskEdBox *makeControl<MaskEdBox>(QWidget *parent, const ControlRow &row)
{
    auto *box = new MaskEdBox(parent);
    placeControl(box, row);
    box->setTextMargins(0, 0, 0, 0);
    box->setDisplayFormat(row.caption.toString());
    return box;
}

void placeControls(QWidget &window, QWidget *surface, const ControlRow *rows, std::size_t count)
{
    QWidget *frame = nullptr;  // the last frame made: where the next InFrame rows go
    for (const ControlRow *row = rows; row != rows + count; ++row) {
        const bool inFrame = (row->look & InFrame) && frame;
        QWidget *control = row->make(window, inFrame ? frame : surface, *row);
        setColours(control, *row);
        if (row->look & Disabled)
            control->setEnabled(false);
        if (inFrame)
            keepBelowCaption(control, frame);
        if (qobject_cast<QGroupBox *>(control))
            frame = control;
    }
}

}  // namespace forms
