// SPDX-License-Identifier: MIT
#pragma once
// The colours the windows are painted in, written as &H00BBGGRR& values, and
// the system colours by their &H800000nn& numbers; and a control's fore and
// back colour.

#include <QColor>
#include <QtGlobal>

class QWidget;

namespace forms {

namespace colours {
constexpr quint32 Black = 0x00000000;
constexpr quint32 White = 0x00FFFFFF;
constexpr quint32 LightGrey = 0x00E0E0E0;
constexpr quint32 Navy = 0x00800000;
constexpr quint32 Maroon = 0x00000080;
constexpr quint32 Blue = 0x00FF0000;
constexpr quint32 Red = 0x000000FF;
constexpr quint32 Orange = 0x000080FF;
constexpr quint32 PaleYellow = 0x00C0FFFF;
constexpr quint32 ButtonShadow = 0x80000010;
constexpr quint32 ButtonText = 0x80000012;
}  // namespace colours

// &H00BBGGRR& colours, and &H800000nn& for system colour nn.
QColor colour(quint32 value);

void setForeColour(QWidget *control, const QColor &colour);
void setBackColour(QWidget *control, const QColor &colour);  // fills the background

}  // namespace forms
