// The toolkit layer over Qt Widgets.
#include "forms/forms.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QLayout>
#include <QLibraryInfo>
#include <QLocale>
#include <QMargins>
#include <QMainWindow>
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

constexpr double twipsPerPixel = 15.0;

// The system colours the windows name, as the matching palette roles.
QPalette::ColorRole systemColourRole(quint32 index)
{
    switch (index) {
    case 0x05: return QPalette::Base;        // window background
    case 0x08: return QPalette::Text;        // window text
    case 0x0F: return QPalette::Button;      // button face
    case 0x10: return QPalette::Dark;        // button shadow
    case 0x12: return QPalette::ButtonText;  // button text
    default: return QPalette::Window;
    }
}

QScreen *screenOf(const QWidget *window)
{
    QScreen *screen = window->screen();
    return screen ? screen : QGuiApplication::primaryScreen();
}

bool frameKnown(const QWidget *window)
{
    return window->isVisible() && window->frameGeometry() != window->geometry();
}

QMargins frameMargins(const QWidget *window)
{
    const QRect inner = window->geometry(), outer = window->frameGeometry();
    return QMargins(inner.left() - outer.left(), inner.top() - outer.top(),
                    outer.right() - inner.right(), outer.bottom() - inner.bottom());
}

// The frame a window will get. The window manager tells it only after the
// window is shown; until then the program's other framed windows are the best
// guess, since one window manager frames them alike. None without one.
QMargins expectedFrame(const QWidget *window)
{
    if (frameKnown(window))
        return frameMargins(window);
    for (const QWidget *other : QApplication::topLevelWidgets())
        if (other != window && frameKnown(other))
            return frameMargins(other);
    return QMargins();
}

void moveToCentre(QWidget *window)
{
    const QScreen *screen = screenOf(window);
    if (!screen)
        return;
    const QRect area = screen->geometry();
    // move() places the outer frame's corner, so the outer size is what counts.
    const QSize outer = window->size().grownBy(expectedFrame(window));
    window->move(area.topLeft() + centredPosition(area.size(), outer));
}

// Where the guess of the frame was wrong (the program's first window, or
// windows framed differently), centre once more as soon as the window manager
// has framed the window: that comes with the first move or resize it makes.
// Nothing waits for it: without a window manager, or where the compositor
// places windows itself, the first centring stands.
class RecentreWhenFramed : public QObject
{
public:
    explicit RecentreWhenFramed(QWidget *window) : QObject(window)
    {
        window->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        const QEvent::Type type = event->type();
        if (type != QEvent::Move && type != QEvent::Resize && type != QEvent::Show)
            return false;
        auto *window = static_cast<QWidget *>(watched);
        if (frameKnown(window)) {
            // Once only: a later move is the user's.
            window->removeEventFilter(this);
            deleteLater();
            moveToCentre(window);
        }
        return false;
    }
};

QPushButton *addButton(QMessageBox &box, QMessageBox::StandardButton which, const QString &text)
{
    QPushButton *button = box.addButton(which);
    button->setText(text);
    return button;
}

QMessageBox::Icon messageIcon(int style)
{
    switch (style & 0xF0) {
    case 16: return QMessageBox::Critical;
    case 32: return QMessageBox::Question;
    case 48: return QMessageBox::Warning;
    case 64: return QMessageBox::Information;
    default: return QMessageBox::NoIcon;
    }
}

QLocale japanese() { return QLocale(QLocale::Japanese, QLocale::Japan); }

// Texts the file dialog shows that Qt 6.4's Japanese translation lacks: the
// type of a folder moved to a class of its own and was not translated anew.
class MissingQtTexts : public QTranslator
{
public:
    using QTranslator::QTranslator;

    bool isEmpty() const override { return false; }

    QString translate(const char *context, const char *sourceText, const char *disambiguation,
                      int n) const override
    {
        Q_UNUSED(disambiguation);
        Q_UNUSED(n);
        if (qstrcmp(context, "QAbstractFileIconProvider") == 0) {
            if (qstrcmp(sourceText, "Folder") == 0)
                return QStringLiteral("フォルダー");
            if (qstrcmp(sourceText, "Drive") == 0)
                return QStringLiteral("ドライブ");
        }
        return QString();  // the next translator answers
    }
};

// Qt's own texts (the file dialog, the menu of every text box, the calendar's
// tooltips) come from its translation files; without one they are English,
// whatever the user's locale says. The program speaks Japanese only.
void installQtTranslation()
{
    const QString name = QStringLiteral("qtbase_ja");
    if (qApp->findChild<QTranslator *>(name, Qt::FindDirectChildrenOnly))
        return;  // already in place
    auto *translator = new QTranslator(qApp);
    translator->setObjectName(name);
    if (!translator->load(japanese(), QStringLiteral("qtbase"), QStringLiteral("_"),
                          QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        delete translator;  // not installed: Qt's texts stay English, nothing else changes
        return;
    }
    QCoreApplication::installTranslator(translator);
    // Installed last, asked first.
    QCoreApplication::installTranslator(new MissingQtTexts(translator));
}

// Qt reports a top-level plain QWidget as a "filler", so a screen reader does
// not announce the splash, the countdown or the description window as
// windows. Main windows and dialogs Qt reports properly itself.
QAccessibleInterface *plainWindowAccessible(const QString &className, QObject *object)
{
    if (!object || !object->isWidgetType())
        return nullptr;
    // Asked once per class up the hierarchy: answer for the object's own class.
    if (className != QLatin1String(object->metaObject()->className()))
        return nullptr;
    auto *widget = static_cast<QWidget *>(object);
    if (!widget->isWindow() || widget->windowType() != Qt::Window
        || qobject_cast<QMainWindow *>(widget) || qobject_cast<QDialog *>(widget))
        return nullptr;
    return new QAccessibleWidget(widget, QAccessible::Window);
}

}  // namespace

void setUpApplication()
{
    installFontSubstitutions();
    // The calendar's month and weekday names follow the default locale; the
    // machine may have no Japanese locale at all.
    QLocale::setDefault(japanese());
    installQtTranslation();
    QAccessible::installFactory(plainWindowAccessible);  // Qt keeps one of each
    QApplication::setQuitOnLastWindowClosed(true);
    QApplication::setWindowIcon(clockIcon(0));
    QApplication::setFont(font(faces::PGothic, 9));
}

int twipsToPixels(double twips) { return qRound(twips / twipsPerPixel); }

double pixelsToTwips(int pixels) { return pixels * twipsPerPixel; }

QRect twipsRect(double left, double top, double width, double height)
{
    return QRect(twipsToPixels(left), twipsToPixels(top), twipsToPixels(width),
                 twipsToPixels(height));
}

QColor colour(quint32 value)
{
    if (value & 0x80000000u) {
        const QPalette palette = QApplication::palette();
        return palette.color(QPalette::Active, systemColourRole(value & 0xFFu));
    }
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

void installFontSubstitutions()
{
    // fontconfig maps none of these names (it answers DejaVu Sans, whose Latin
    // letters and spacing then mix with fallback kana); the IPA faces are the
    // matching fixed-pitch gothic, proportional gothic and proportional mincho.
    // Qt only substitutes a face that is absent, so a real one would still win.
    QFont::insertSubstitutions(faces::Gothic, {QStringLiteral("IPAGothic")});
    QFont::insertSubstitutions(faces::PGothic, {QStringLiteral("IPAPGothic")});
    QFont::insertSubstitutions(faces::PMincho, {QStringLiteral("IPAPMincho")});
}

void setUpWindow(QWidget *window, double clientWidthTwips, double clientHeightTwips,
                 const WindowKind &kind)
{
    Qt::WindowFlags flags = window->windowType() == Qt::Widget ? Qt::Window : window->windowType();
    flags |= Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::MSWindowsFixedSizeDialogHint;
    if (kind.controlBox)
        flags |= Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
    if (kind.minimiseButton)
        flags |= Qt::WindowMinimizeButtonHint;
    if (kind.maximiseButton)
        flags |= Qt::WindowMaximizeButtonHint;
    window->setWindowFlags(flags);

    const QSize client(twipsToPixels(clientWidthTwips), twipsToPixels(clientHeightTwips));
    auto *mainWindow = qobject_cast<QMainWindow *>(window);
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

QPoint centredPosition(const QSize &screen, const QSize &outer)
{
    // Integer halves cut towards zero, as the layouts' own arithmetic does;
    // a window larger than the screen gets a negative corner, as it would.
    return QPoint((screen.width() - outer.width()) / 2, (screen.height() - outer.height()) / 2);
}

void centreOnScreen(QWidget *window)
{
    // A window sized by its layout (the main window: client area plus menu
    // bar) is still at Qt's default size until the layout has run; centring
    // that size would leave it off-centre wherever no frame comes to fix it.
    if (QLayout *layout = window->layout())
        layout->activate();
    moveToCentre(window);
    if (!frameKnown(window))
        new RecentreWhenFramed(window);
}

int messageBox(QWidget *parent, const QString &text, int style)
{
    QMessageBox box(messageIcon(style), QStringLiteral("RUNBELL"), text, QMessageBox::NoButton,
                    parent);
    QPushButton *ok = addButton(box, QMessageBox::Ok, QStringLiteral("OK"));
    box.setDefaultButton(ok);
    box.setEscapeButton(ok);
    if ((style & 0x0F) == 1) {
        QPushButton *cancel = addButton(box, QMessageBox::Cancel, QStringLiteral("キャンセル"));
        box.setEscapeButton(cancel);
    }
    box.exec();
    return box.clickedButton() == ok ? 1 : 2;
}

namespace {

// The sizes the clock is drawn in; 32 is the hand-set original.
constexpr int ClockSizes[] = {16, 22, 24, 32, 48, 64};

QString clockFile(int picture, int size)
{
    const QString name = picture == 1 ? QStringLiteral(":/icons/clock-b") : QStringLiteral(":/icons/clock-a");
    return size == 32 ? name + QStringLiteral(".png") : QStringLiteral("%1-%2.png").arg(name).arg(size);
}

}  // namespace

QIcon clockIcon(int picture)
{
    // One drawing per size a task bar, a window list or a 2x screen asks for,
    // so that nothing is scaled. Larger sizes are left to the icon theme: the
    // countdown sends its icon to the desktop every second it alternates.
    // Read as PNG outright (the reader need not try each format in turn), and
    // held as drawn pictures: an icon that leaves a size to be drawn later
    // draws it afresh at each change of a window's icon.
    QIcon icon;
    for (int size : ClockSizes)
        icon.addPixmap(QPixmap(clockFile(picture, size), "PNG"));
    return icon;
}

QPixmap clockPicture(const QWidget *widget, int picture)
{
    // Only the one drawing needed: the smallest at least as large as the
    // picture's pixels, or the largest there is.
    const qreal ratio = widget->devicePixelRatioF();
    const int wanted = qRound(32 * ratio);
    int best = ClockSizes[std::size(ClockSizes) - 1];
    for (int size : ClockSizes) {  // smallest first
        if (size >= wanted) {
            best = size;
            break;
        }
    }
    QPixmap pixmap(clockFile(picture, best), "PNG");
    if (best > wanted)
        pixmap = pixmap.scaled(wanted, wanted, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    pixmap.setDevicePixelRatio(pixmap.width() / 32.0);
    return pixmap;
}

QTimer *intervalTimer(QObject *owner, int milliseconds)
{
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
    palette.setColor(QPalette::Window, colour);
    palette.setColor(QPalette::Base, colour);
    palette.setColor(QPalette::Button, colour);
    control->setPalette(palette);
    control->setAutoFillBackground(true);
}

namespace {

const char AutoSizeProperty[] = "autoSize";

void fitText(QLabel *label)
{
    const QPoint corner = label->pos();
    label->resize(label->sizeHint());
    label->move(corner);
}

}  // namespace

QLabel *label(QWidget *parent, const QString &caption, const QRect &place, const QFont &font,
              bool autoSize)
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
    if (label->property(AutoSizeProperty).toBool())
        fitText(label);
}

QWidget *line(QWidget *parent, double x1, double y1, double x2, double y2, const QColor &colour)
{
    const int left = twipsToPixels(qMin(x1, x2));
    const int top = twipsToPixels(qMin(y1, y2));
    const int width = qMax(1, twipsToPixels(qAbs(x2 - x1)));
    const int height = qMax(1, twipsToPixels(qAbs(y2 - y1)));
    auto *result = new QWidget(parent);
    result->setGeometry(left, top, width, height);
    setBackColour(result, colour.isValid() ? colour
                                           : parent->palette().color(QPalette::WindowText));
    return result;
}

}  // namespace forms
