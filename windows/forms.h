#pragma once
// The toolkit layer: the units, colours, fonts, window kinds and message boxes
// the windows are laid out in, mapped onto Qt Widgets.

#include <QColor>
#include <QFont>
#include <QIcon>
#include <QRect>
#include <QString>

class QWidget;

namespace forms {

// Application-wide set-up, once before the first window: the Japanese font
// substitutions, the Japanese locale for the calendar, the program ending
// with its last window.
void setUpApplication();

// 1440 twips to the inch, 15 to the logical pixel at 96 dpi.
int twipsToPixels(double twips);
QRect twipsRect(double left, double top, double width, double height);

// &H00BBGGRR& colours, and &H800000nn& for system colour nn.
QColor colour(quint32 value);

// Font by face name ("ＭＳ ゴシック", "ＭＳ Ｐゴシック", "ＭＳ Ｐ明朝") and points.
QFont font(const QString &face, double points, bool bold = false, bool underline = false);
// Maps the Japanese face names onto the IPA fonts; call once at start.
void installFontSubstitutions();

// Window kinds.
struct WindowKind {
    bool minimiseButton = false;
    bool maximiseButton = false;
    bool controlBox = true;  // system menu and close button
};
// Fixed single border with a client area of the given size in twips, the
// clock icon, deleted when closed.
void setUpWindow(QWidget *window, double clientWidthTwips, double clientHeightTwips,
                 const WindowKind &kind);
// Centres on the screen by the outer frame size.
void centreOnScreen(QWidget *window);

// Message box by style number (33, 48, 49); title "RUNBELL".
// Returns 1 for OK, 2 for Cancel.
int messageBox(QWidget *parent, const QString &text, int style);

// The clock pictures: 0 is the program's icon, 1 the same clock with its
// hands moved.
QIcon clockIcon(int picture = 0);

}  // namespace forms
