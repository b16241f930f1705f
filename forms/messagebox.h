// SPDX-License-Identifier: MIT
#pragma once
// Message boxes by style number, titled "RUNBELL".

#include <QString>

class QWidget;

namespace forms {

// Message-box styles: buttons plus icon.
enum MessageStyle {
    OkCancelQuestion = 33,
    OkExclamation = 48,
    OkCancelExclamation = 49,
};

// Returns 1 for OK, 2 for Cancel. Runs modally until answered.
int messageBox(QWidget *parent, const QString &text, int style);

}  // namespace forms
