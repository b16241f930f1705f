// SPDX-License-Identifier: MIT
#include "forms/maskedbox.h"

#include <QFocusEvent>
#include <QKeyEvent>

namespace {

// Losing the focus to another window or to a menu leaves the box the focused
// control of its own window: the user has not left it yet.
bool staysInBox(Qt::FocusReason reason)
{
    return reason == Qt::ActiveWindowFocusReason || reason == Qt::PopupFocusReason;
}

}  // namespace

MaskEdBox::MaskEdBox(QWidget *parent) : QLineEdit(parent)
{
    setMaxLength(2);
}

QString MaskEdBox::boxText() const
{
    return editing ? QLineEdit::text() : ownText;
}

void MaskEdBox::setBoxText(const QString &text)
{
    ownText = text.left(maxLength());
    showText();
}

void MaskEdBox::setDisplayFormat(const QString &format)
{
    if (editing)
        ownText = QLineEdit::text();
    maskFormat = format;
    showText();
}

QString MaskEdBox::formatted(const QString &text, const QString &format)
{
    if (format == QLatin1String("00") && text.size() == 1 && text.at(0).isDigit()
        && text.at(0).unicode() < 128)
        return QLatin1Char('0') + text;
    return text;
}

void MaskEdBox::showText()
{
    QLineEdit::setText(editing ? ownText : formatted(ownText, maskFormat));
}

void MaskEdBox::keyPressEvent(QKeyEvent *event)
{
    int code = 0;
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)
        code = 13;
    else if (!event->text().isEmpty())
        code = event->text().at(0).unicode();
    if (code == 0) {
        QLineEdit::keyPressEvent(event);
        return;
    }

    const int typed = code;
    emit KeyPress(code);
    // The handler may have moved the focus or closed the window; touch
    // nothing of the key once it is cancelled.
    if (code == 0) {
        event->accept();
        return;
    }
    if (code != typed) {
        insert(QString(QChar(code)));
        event->accept();
        return;
    }
    QLineEdit::keyPressEvent(event);
}

void MaskEdBox::focusInEvent(QFocusEvent *event)
{
    if (!editing) {
        editing = true;
        // The raw text goes in before the base selects it for a Tab entry.
        QLineEdit::setText(ownText);
    }
    QLineEdit::focusInEvent(event);
}

void MaskEdBox::focusOutEvent(QFocusEvent *event)
{
    QLineEdit::focusOutEvent(event);
    if (staysInBox(event->reason()) || !editing)
        return;
    ownText = QLineEdit::text();
    editing = false;
    showText();
    emit LostFocus();
}
