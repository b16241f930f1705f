// SPDX-License-Identifier: MIT
#pragma once
// A window's kind and its set-up: border, buttons, client size, icon.

class QWidget;

namespace forms {

struct WindowKind {
    bool minimiseButton = false;
    bool maximiseButton = false;
    bool controlBox = true;  // system menu and close button
};

// Fixed single border with a client area of the given size in twips, the
// clock icon, deleted when closed. For a QMainWindow the client area is its
// central widget (set it, and the menu bar, before calling this), so the menu
// bar comes on top of the given size.
void setUpWindow(QWidget *window, double clientWidthTwips, double clientHeightTwips, const WindowKind &kind);

}  // namespace forms
