// SPDX-License-Identifier: MIT
#include "forms/maskedit.h"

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
    return m_editing ? QLineEdit::text() : m_text;
}

void MaskEdBox::setBoxText(const QString &text)
{
    m_text = text.left(maxLength());
    showText();
}

void MaskEdBox::setDisplayFormat(const QString &format)
{
    if (m_editing)
        m_text = QLineEdit::text();
    m_format = format;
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
    QLineEdit::setText(m_editing ? m_text : formatted(m_text, m_format));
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
    if (!m_editing) {
        m_editing = true;
        // The raw text goes in before the base selects it for a Tab entry.
        QLineEdit::setText(m_text);
    }
    QLineEdit::focusInEvent(event);
}

void MaskEdBox::focusOutEvent(QFocusEvent *event)
{
    QLineEdit::focusOutEvent(event);
    if (staysInBox(event->reason()) || !m_editing)
        return;
    m_text = QLineEdit::text();
    m_editing = false;
    showText();
    emit LostFocus();
}
