// SPDX-License-Identifier: MIT
#pragma once
// A short entry box for one two-digit part of a date or time.
//
// The box keeps its own text, which is what the window's handlers read and
// write. A display format shapes only what the box shows while it does not
// have the focus: "##" shows the text as it is, "00" puts a leading zero in
// front of a lone digit ("5" shows as "05").

#include <QLineEdit>
#include <QString>

class MaskEdBox : public QLineEdit
{
    Q_OBJECT
public:
    explicit MaskEdBox(QWidget *parent = nullptr);

    // The box's own text: while the user edits it, what has been typed so far.
    QString boxText() const;
    void setBoxText(const QString &text);

    void setDisplayFormat(const QString &format);

    // What the format makes of a text while the box is not being edited.
    static QString formatted(const QString &text, const QString &format);

signals:
    // Before a typed character reaches the box. A handler may set the code to
    // 0 to cancel the key, or to another character to type that instead.
    // Enter and Return arrive as 13.
    void KeyPress(int &keyAscii);
    // The focus has moved to another control of the window (not merely to
    // another window, a menu or a popup).
    void LostFocus();

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;

private:
    void showText();

    QString ownText;
    QString maskFormat = QStringLiteral("##");
    bool editing = false;
};
