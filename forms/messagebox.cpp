// SPDX-License-Identifier: MIT
#include "forms/messagebox.h"

#include <QMessageBox>
#include <QPushButton>

namespace forms {

namespace {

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

}  // namespace

int messageBox(QWidget *parent, const QString &text, int style)
{
    QMessageBox box(messageIcon(style), QStringLiteral("RUNBELL"), text, QMessageBox::NoButton, parent);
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
