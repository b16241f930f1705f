// SPDX-License-Identifier: MIT
#include "forms/controltable.h"

#include "forms/maskedit.h"

#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPalette>

namespace forms {

namespace {

QRect rectOf(const ControlSpec &spec)
{
    return twipsRect(spec.left, spec.top, spec.width, spec.height);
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

void setColours(QWidget *control, const ControlSpec &spec)
{
    if (spec.fore)
        setForeColour(control, colour(*spec.fore));
    if (!spec.back)
        return;
    if (auto *box = qobject_cast<QLineEdit *>(control))
        setBoxBackColour(box, colour(*spec.back));
    else
        setBackColour(control, colour(*spec.back));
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

void placeControl(QWidget *control, const ControlSpec &spec)
{
    control->setObjectName(spec.name.toString());
    control->setGeometry(rectOf(spec));
    if (spec.face.face != FaceSpec::Window)
        control->setFont(font(spec.face));
}

template <> QLabel *makeControl<QLabel>(QWidget *parent, const ControlSpec &spec)
{
    QLabel *result = label(parent, spec.name.toString(), spec.caption.toString(), rectOf(spec),
                           font(spec.face), spec.look & AutoSize);
    if (spec.look & Centred)
        result->setAlignment(Qt::AlignCenter);
    return result;
}

template <> MaskEdBox *makeControl<MaskEdBox>(QWidget *parent, const ControlSpec &spec)
{
    auto *box = new MaskEdBox(parent);
    placeControl(box, spec);
    box->setTextMargins(0, 0, 0, 0);
    box->setDisplayFormat(spec.caption.toString());
    return box;
}

void placeControls(QWidget &window, QWidget *surface, const ControlSpec *rows, std::size_t count)
{
    QWidget *frame = nullptr;  // the last frame made: where the next InFrame rows go
    for (const ControlSpec *spec = rows; spec != rows + count; ++spec) {
        const bool inFrame = (spec->look & InFrame) && frame;
        QWidget *control = spec->make(window, inFrame ? frame : surface, *spec);
        setColours(control, *spec);
        if (spec->look & Disabled)
            control->setEnabled(false);
        if (inFrame)
            keepBelowCaption(control, frame);
        if (qobject_cast<QGroupBox *>(control))
            frame = control;
    }
}

}  // namespace forms
