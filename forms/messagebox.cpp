// SPDX-License-Identifier: MIT
#include "forms/messagebox.h"

#include <QFontMetrics>
#include <QGuiApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QStringList>
#include <QWidget>

namespace forms {

namespace {

const QString Ellipsis = QStringLiteral("…");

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

// The longest start of the text no wider than `width`, never half a
// surrogate pair.
QString fittingStart(const QString &text, const QFontMetrics &metrics, int width)
{
    int low = 0, high = int(text.size());
    while (low < high) {
        const int middle = (low + high + 1) / 2;
        if (metrics.horizontalAdvance(text.left(middle)) <= width)
            low = middle;
        else
            high = middle - 1;
    }
    if (low > 0 && text.at(low - 1).isHighSurrogate())
        --low;
    return text.left(low);
}

// How wide a line may be. The box wraps its text at about half the screen,
// so a line as wide as the screen takes a few rows: short enough for every
// box to fit, and wide enough that no message's own words are ever cut.
int widestLine(const QWidget *parent)
{
    const QScreen *screen = parent ? parent->screen() : QGuiApplication::primaryScreen();
    const int available = screen ? screen->availableGeometry().width() : 800;
    return qBound(200, available - 100, 1000);
}

}  // namespace

QString shortenedLine(const QString &line, const QFontMetrics &metrics, int width)
{
    if (metrics.horizontalAdvance(line) <= width)
        return line;
    // Where a path is, the user knows it by where it starts and by its file
    // name: the middle folders go first.
    const int name = int(qMax(line.lastIndexOf(QLatin1Char('/')), line.lastIndexOf(QLatin1Char('\\'))));
    if (name > 0) {
        const QString tail = Ellipsis + line.mid(name);
        const int room = width - metrics.horizontalAdvance(tail);
        if (room >= 0)
            return fittingStart(line.left(name), metrics, room) + tail;
    }
    return metrics.elidedText(line, Qt::ElideMiddle, width);
}

int messageBox(QWidget *parent, const QString &text, int style)
{
    QMessageBox box(messageIcon(style), QStringLiteral("RUNBELL"), QString(), QMessageBox::NoButton, parent);
    QStringList lines = text.split(QLatin1Char('\n'));
    const QFontMetrics metrics(box.font());
    for (QString &line : lines)
        line = shortenedLine(line, metrics, widestLine(parent));
    // Plain text: a name such as "<b>x</b>" is shown as it is written.
    box.setTextFormat(Qt::PlainText);
    box.setText(lines.join(QLatin1Char('\n')));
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

}  // namespace forms
