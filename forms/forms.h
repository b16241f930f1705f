// SPDX-License-Identifier: MIT
#pragma once
// The toolkit layer: the units, colours, fonts, window kinds and message boxes
// the windows are laid out in, mapped onto Qt Widgets.

#include <QColor>
#include <QFont>
#include <QIcon>
#include <QPixmap>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <QString>

class QLabel;
class QTimer;
class QObject;
class QWidget;

namespace forms {

// The three faces the windows are drawn in.
namespace faces {
inline const QString Gothic = QStringLiteral("ＭＳ ゴシック");  // fixed pitch
inline const QString PGothic = QStringLiteral("ＭＳ Ｐゴシック");  // proportional
inline const QString PMincho = QStringLiteral("ＭＳ Ｐ明朝");
}  // namespace faces

// The colours the windows use, as &H00BBGGRR& values, and the system colours
// by their &H800000nn& numbers.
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

// Message-box styles: buttons plus icon.
enum MessageStyle {
    OkCancelQuestion = 33,
    OkExclamation = 48,
    OkCancelExclamation = 49,
};

// 1440 twips to the inch, 15 to the logical pixel at 96 dpi.
int twipsToPixels(double twips);
double pixelsToTwips(int pixels);
QRect twipsRect(double left, double top, double width, double height);

// &H00BBGGRR& colours, and &H800000nn& for system colour nn.
QColor colour(quint32 value);

// Font by face name ("ＭＳ ゴシック", "ＭＳ Ｐゴシック", "ＭＳ Ｐ明朝") and points.
QFont font(const QString &face, double points, bool bold = false, bool underline = false);

// A face and its size as a table of controls gives it; the window's own face
// where the table names none.
struct FaceChoice {
    enum Face { Window, Gothic, PGothic, PMincho } face = Window;
    double points = 0;
    bool bold = false;
    bool underline = false;
};
constexpr FaceChoice WindowFace{};
QFont font(const FaceChoice &choice);  // a default font for the window's face

// Window kinds.
struct WindowKind {
    bool minimiseButton = false;
    bool maximiseButton = false;
    bool controlBox = true;  // system menu and close button
};
// Fixed single border with a client area of the given size in twips, the
// clock icon, deleted when closed. For a QMainWindow the client area is its
// central widget (set it, and the menu bar, before calling this), so the menu
// bar comes on top of the given size.
void setUpWindow(QWidget *window, double clientWidthTwips, double clientHeightTwips, const WindowKind &kind);

// Message box by style (MessageStyle); title "RUNBELL".
// Returns 1 for OK, 2 for Cancel. Runs modally until answered.
int messageBox(QWidget *parent, const QString &text, int style);

// An interval timer that keeps its interval: Qt's default coarse timers may
// fire up to 5 % early, which adds up where ticks are counted. Started at once.
QTimer *intervalTimer(QObject *owner, int milliseconds);

// Control settings shared by the windows.
void setForeColour(QWidget *control, const QColor &colour);
void setBackColour(QWidget *control, const QColor &colour);  // fills the background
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
