// SPDX-License-Identifier: MIT
#pragma once
// The version window, opened modal from the help menu.

#include <QDialog>

class QLabel;
class QPushButton;

class RNBLVER : public QDialog
{
    Q_OBJECT

public:
    explicit RNBLVER(QWidget *owner = nullptr);

    void Form_Load();
    void Command1_Click();

    QLabel *Label1 = nullptr;
    QLabel *Label5 = nullptr;
    QLabel *Label6 = nullptr;
    QLabel *Label3 = nullptr;
    QLabel *Label4 = nullptr;
    QLabel *Label2 = nullptr;
    QLabel *Label7[3] = {nullptr, nullptr, nullptr};
    QPushButton *Command1 = nullptr;
    QWidget *Line1 = nullptr;
};

// Shows a new version window over the owner and waits until it is closed;
// meanwhile the program's other windows take no input.
void ShowVersionWindow(QWidget *owner);
