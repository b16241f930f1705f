// SPDX-License-Identifier: MIT
#pragma once
// The description window, opened modeless from the help menu; one at most.

#include <QWidget>

class QLabel;
class QPushButton;

class RNBLWHAT : public QWidget
{
    Q_OBJECT

public:
    explicit RNBLWHAT(QWidget *parent = nullptr);

    void Form_Load();
    void Command1_Click();

    QLabel *Label2 = nullptr;
    QLabel *Label1 = nullptr;
    QLabel *Label4 = nullptr;
    QLabel *Label3 = nullptr;
    QPushButton *Command1 = nullptr;
};

// Shows the description window and returns at once. When one is open already
// it is brought forward instead, without loading it again.
QWidget *ShowDescriptionWindow();
