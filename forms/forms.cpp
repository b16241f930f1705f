// SPDX-License-Identifier: MIT
// The toolkit layer over Qt Widgets.
#include "forms/forms.h"

#include "forms/pictures.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QLayout>
#include <QLibraryInfo>
#include <QLocale>
#include <QMainWindow>
#include <QMargins>
#include <QMessageBox>
#include <QPalette>
#include <QPushButton>
#include <QScreen>
#include <QTimer>
#include <QTranslator>
#include <QWidget>

#include <iterator>

namespace forms {

namespace {

// Turns twips, colour numbers, font choices and message styles into their Qt equivalents, and
// builds windows, labels, lines and timers from them. Geometry passes through twipsToPixels, so
// positions and sizes share one scale and rounding. Labels carry their auto-size choice as a
// property, which setLabelText reads later to decide whether to refit them. A main window needs
// its central widget in place before setUpWindow runs, because the client size is then fixed on
// that widget.
constexpr double TwipsPerPixel = 15.0;

// The system colours the windows name, as the matching palette roles.
QPalette::ColorRole systemColourRole(quint32 index)
{
    // Any index not listed falls back to the window background role.
    switch (index) {
    case 0x05: return QPalette::Base;  // window background
    case 0x08: return QPalette::Text;  // window text
    case 0x0F: return QPalette::Button;  // button face
    case 0x10: return QPalette::Dark;  // button shadow
    case 0x12: return QPalette::ButtonText;  // button text
    default: return QPalette::Window;
    }
}

QPushButton *addButton(QMessageBox &box, QMessageBox::StandardButton which, const QString &text)
{
    // The standard button brings its role and result; only its text is replaced, so the wording
    // does not depend on the locale.
    QPushButton *button = box.addButton(which);
    button->setText(text);
    return button;
}

QMessageBox::Icon messageIcon(int style)
{
    // The icon is in the second hex digit: 33 is 0x21, which leaves 32, a question; 49 is 0x31,
    // which leaves 48, a warning.
    switch (style & 0xF0) {
    case 16: return QMessageBox::Critical;
    case 32: return QMessageBox::Question;
    case 48: return QMessageBox::Warning;
    case 64: return QMessageBox::Information;
    default: return QMessageBox::NoIcon;
    }
}

}  // namespace

int twipsToPixels(double twips)
{
    // Rounds to the nearest pixel: 1455 twips give 97, and 100 twips (6.67) give 7.
    return qRound(twips / TwipsPerPixel);
}

double pixelsToTwips(int pixels)
{
    return pixels * TwipsPerPixel;
}

QRect twipsRect(double left, double top, double width, double height)
{
    // Each value is rounded by itself, so a right edge can differ by a pixel from its own rounded
    // position: left 20 and width 20 end at 1 + 1 = 2, while 40 twips round to 3.
    return QRect(twipsToPixels(left), twipsToPixels(top), twipsToPixels(width), twipsToPixels(height));
}

QColor colour(quint32 value)
{
    // The top bit marks a system colour, looked up in the application palette at this call; a
    // later palette change does not alter the colour returned.
    if (value & 0x80000000u) {
        const QPalette palette = QApplication::palette();
        return palette.color(QPalette::Active, systemColourRole(value & 0xFFu));
    }
    // Blue is the highest of the three bytes: 0x00800000 gives red 0, green 0, blue 128.
    return QColor(int(value & 0xFF), int((value >> 8) & 0xFF), int((value >> 16) & 0xFF));
}

QFont font(const QString &face, double points, bool bold, bool underline)
{
    QFont result(face);
    result.setPointSizeF(points);
    result.setBold(bold);
    result.setUnderline(underline);
    return result;
}

QFont font(const FaceChoice &choice)
{
    if (choice.face == FaceChoice::Window)
        return QFont();
    const QString &face = choice.face == FaceChoice::Gothic ? faces::Gothic
        : choice.face == FaceChoice::PGothic                ? faces::PGothic
                                                            : faces::PMincho;
    return font(face, choice.points, choice.bold, choice.underline);
}

void setUpWindow(QWidget *window, double clientWidthTwips, double clientHeightTwips, const WindowKind &kind)
{
    // A plain widget becomes a window, while a dialog keeps its own type. Only the type is carried
    // over, so hints set earlier are dropped.
    Qt::WindowFlags flags = window->windowType() == Qt::Widget ? Qt::Window : window->windowType();
    // CustomizeWindowHint turns off the default title bar hints, so just the buttons added below
    // are requested.
    flags |= Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::MSWindowsFixedSizeDialogHint;
    if (kind.controlBox)
        flags |= Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
    if (kind.minimiseButton)
        flags |= Qt::WindowMinimizeButtonHint;
    if (kind.maximiseButton)
        flags |= Qt::WindowMaximizeButtonHint;
    // Changing the flags hides a visible widget, so this belongs before the window is shown.
    window->setWindowFlags(flags);

    const QSize client(twipsToPixels(clientWidthTwips), twipsToPixels(clientHeightTwips));
    auto *mainWindow = qobject_cast<QMainWindow *>(window);
    // Without a central widget the fixed size would fall on the whole main window, menu bar
    // included.
    if (mainWindow && mainWindow->centralWidget() && mainWindow->layout()) {
        // The client area excludes the menu bar: fix the central widget and
        // let the window take its size plus the bar.
        mainWindow->centralWidget()->setFixedSize(client);
        mainWindow->layout()->setSizeConstraint(QLayout::SetFixedSize);
    } else {
        window->setFixedSize(client);
    }
    // The application's icon, already drawn, where the program set one up.
    const QIcon shared = QApplication::windowIcon();
    window->setWindowIcon(shared.isNull() ? clockIcon(0) : shared);
    // Windows are made afresh each time they are shown.
    window->setAttribute(Qt::WA_DeleteOnClose);
}

int messageBox(QWidget *parent, const QString &text, int style)
{
    QMessageBox box(messageIcon(style), QStringLiteral("RUNBELL"), text, QMessageBox::NoButton, parent);
    QPushButton *ok = addButton(box, QMessageBox::Ok, QStringLiteral("OK"));
    box.setDefaultButton(ok);
    // Escape or the close button counts as OK in a box with OK alone; the Cancel branch below
    // takes that over.
    box.setEscapeButton(ok);
    // The low hex digit chooses the buttons: 33 and 49 end in 1 and get Cancel, 48 ends in 0 and
    // does not.
    if ((style & 0x0F) == 1) {
        QPushButton *cancel = addButton(box, QMessageBox::Cancel, QStringLiteral("キャンセル"));
        box.setEscapeButton(cancel);
    }
    box.exec();
    return box.clickedButton() == ok ? 1 : 2;
}

QTimer *intervalTimer(QObject *owner, int milliseconds)
{
    // The owner deletes the timer with itself.
    auto *timer = new QTimer(owner);
    timer->setTimerType(Qt::PreciseTimer);
    timer->setInterval(milliseconds);
    timer->start();
    return timer;
}

void setForeColour(QWidget *control, const QColor &colour)
{
    QPalette palette = control->palette();
    palette.setColor(QPalette::WindowText, colour);
    palette.setColor(QPalette::Text, colour);
    palette.setColor(QPalette::ButtonText, colour);
    control->setPalette(palette);
}

void setBackColour(QWidget *control, const QColor &colour)
{
    QPalette palette = control->palette();
    // Window, Base and Button are all set because different widget kinds fill themselves from
    // different roles.
    palette.setColor(QPalette::Window, colour);
    palette.setColor(QPalette::Base, colour);
    palette.setColor(QPalette::Button, colour);
    control->setPalette(palette);
    control->setAutoFillBackground(true);
}

namespace {

// Key of the dynamic property in which a label remembers whether it follows its text.
const char AutoSizeProperty[] = "autoSize";

void fitText(QLabel *label)
{
    const QPoint corner = label->pos();
    // The size hint depends on text and font, so both must be set before this is called.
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
    // An unchanged text also skips the refit, so a label whose font alone was changed keeps its
    // old size here.
    if (label->text() == text)
        return;
    label->setText(text);
    // A label without the property reads as false and keeps its size.
    if (label->property(AutoSizeProperty).toBool())
        fitText(label);
}

QWidget *line(QWidget *parent, double x1, double y1, double x2, double y2, const QColor &colour)
{
    // Taking the smaller coordinate lets the end points come in either order.
    const int left = twipsToPixels(qMin(x1, x2));
    const int top = twipsToPixels(qMin(y1, y2));
    // A vertical line has no width and a horizontal one no height, so a zero extent is raised to
    // one pixel: x from 120 to 1320 at one y gives 80 by 1.
    const int width = qMax(1, twipsToPixels(qAbs(x2 - x1)));
    const int height = qMax(1, twipsToPixels(qAbs(y2 - y1)));
    auto *result = new QWidget(parent);
    result->setGeometry(left, top, width, height);
    // An invalid colour, the default argument, takes the parent's text colour at this moment; the
    // parent must then not be null.
    setBackColour(result, colour.isValid() ? colour : parent->palette().color(QPalette::WindowText));
    return result;
}

}  // namespace forms
