// SPDX-License-Identifier: MIT
#include "forms/colours.h"

#include <QApplication>
#include <QPalette>
#include <QWidget>

namespace forms {

namespace {

// The system colours the windows name, as the matching palette roles.
QPalette::ColorRole systemColourRole(quint32 index)
{
    // The index is the low byte of a colour number; one not listed here falls back to the window
    // background role.
    switch (index) {
    case 0x05: return QPalette::Base;  // window background
    case 0x08: return QPalette::Text;  // window text
    case 0x0F: return QPalette::Button;  // button face
    case 0x10: return QPalette::Dark;  // button shadow
    case 0x12: return QPalette::ButtonText;  // button text
    default: return QPalette::Window;
    }
}

}  // namespace

QColor colour(quint32 value)
{
    // The top bit marks a system colour: 0x80000012 gives index 0x12, so ButtonText is read from
    // the application palette as it stands at this call.
    if (value & 0x80000000u) {
        const QPalette palette = QApplication::palette();
        return palette.color(QPalette::Active, systemColourRole(value & 0xFFu));
    }
    // Red sits in the low byte: 0x000080FF gives red 255, green 128, blue 0.
    return QColor(int(value & 0xFF), int((value >> 8) & 0xFF), int((value >> 16) & 0xFF));
}

void setForeColour(QWidget *control, const QColor &colour)
{
    QPalette palette = control->palette();
    // Widget kinds draw their text with different roles, so all three are set.
    palette.setColor(QPalette::WindowText, colour);
    palette.setColor(QPalette::Text, colour);
    palette.setColor(QPalette::ButtonText, colour);
    control->setPalette(palette);
}

void setBackColour(QWidget *control, const QColor &colour)
{
    QPalette palette = control->palette();
    palette.setColor(QPalette::Window, colour);
    palette.setColor(QPalette::Base, colour);
    palette.setColor(QPalette::Button, colour);
    control->setPalette(palette);
    // Without this, a plain child such as a label would let its parent's background show through.
    control->setAutoFillBackground(true);
}

}  // namespace forms
