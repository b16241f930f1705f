// SPDX-License-Identifier: MIT
#pragma once
// Message boxes by style number, titled "RUNBELL".

#include <QString>

class QFontMetrics;
class QWidget;

namespace forms {

// Message-box styles: buttons plus icon.
enum MessageStyle {
    OkCancelQuestion = 33,
    OkExclamation = 48,
    OkCancelExclamation = 49,
};

// Returns 1 for OK, 2 for Cancel. Runs modally until answered. A line too
// wide for the screen (a long path) is shortened first, so the box fits it.
int messageBox(QWidget *parent, const QString &text, int style);

// A line no wider than `width` pixels in the given font: a wider one loses
// its middle to "…". A path keeps its start and its file name with what
// follows it ("「/home/u/…/tool.sh」を開けません。") where both fit.
QString shortenedLine(const QString &line, const QFontMetrics &metrics, int width);

}  // namespace forms
