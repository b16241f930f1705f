// SPDX-License-Identifier: MIT
// The description window.
#include "rnblwhat.h"

#include "forms/colours.h"
#include "forms/faces.h"
#include "forms/labels.h"
#include "forms/placement.h"
#include "forms/twips.h"
#include "forms/window.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>

namespace {

// The colour is built on the first call and kept in a local static, so the returned reference
// stays valid until the program ends.
const QColor &lightYellow()
{
    static const QColor colour = forms::colour(forms::colours::PaleYellow);
    return colour;
}

// Positions and sizes are in twips, 1440 to the inch, so a left of 120 is a twelfth of an inch.
QLabel *heading(QWidget *parent, const QString &caption, double left, double top, double width, double height)
{
    QLabel *label = forms::label(parent, caption, forms::twipsRect(left, top, width, height),
                                 forms::font(forms::faces::PGothic, 9, true, true), true);
    forms::setForeColour(label, forms::colour(forms::colours::Orange));
    forms::setBackColour(label, lightYellow());
    return label;
}

QLabel *paragraph(QWidget *parent, const QString &text, double left, double top, double width, double height)
{
    // The font is read from the parent at this moment, so a font meant for the paragraphs must be
    // on the window before they are built.
    QLabel *label = forms::label(parent, text, forms::twipsRect(left, top, width, height), parent->font());
    // A QLabel keeps plain text on one line by default, which would be cut off at the fixed width.
    label->setWordWrap(true);
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    forms::setBackColour(label, lightYellow());
    return label;
}

}  // namespace

RNBLWHAT::RNBLWHAT(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("RNBLWHAT"));
    setWindowTitle(QStringLiteral("RUNBELLとは"));
    forms::setUpWindow(this, 3600, 2805, forms::WindowKind{false, false, true});
    forms::setBackColour(this, lightYellow());

    // Each paragraph starts 60 twips below its heading: 120 + 180 = 300 against 360, and 1320 +
    // 180 = 1500 against 1560. Moving one means moving the other.
    Label2 = heading(this, QStringLiteral("概要"), 120, 120, 405, 180);
    Label1 = paragraph(this,
                       QStringLiteral("RUNBELLは指定時間をセットしておくと、その時間にアプリケーションを"
                                      "自動起動することが出来ます。関連付けられているデータを指定する"
                                      "ことも可能です。"),
                       240, 360, 3255, 855);
    Label4 = heading(this, QStringLiteral("Y2K(2000年問題)について"), 120, 1320, 2235, 180);
    Label3 = paragraph(this,
                       QStringLiteral("当アプリケーションは2000年問題に対応済みです。独自の方法で2桁問題を"
                                      "解決しています。"),
                       240, 1560, 3255, 615);

    Command1 = new QPushButton(QStringLiteral("戻る"), this);
    Command1->setGeometry(forms::twipsRect(2280, 2280, 1095, 375));
    // The button keeps the ordinary button face on the yellow window.
    Command1->setPalette(QApplication::palette());

    connect(Command1, &QPushButton::clicked, this, &RNBLWHAT::Command1_Click);
}

// The constructor does not call this; ShowDescriptionWindow does, before show(), so the window
// first appears already centred.
void RNBLWHAT::Form_Load()
{
    forms::centreOnScreen(this);
}

// An accepted close hides the window, so the next ShowDescriptionWindow passes over it and builds
// a new one.
void RNBLWHAT::Command1_Click()
{
    close();
}

QWidget *ShowDescriptionWindow()
{
    // The open window is found among the top-level windows; a closed one may
    // linger there until its deletion runs, but it is no longer visible.
    for (QWidget *window : QApplication::topLevelWidgets()) {
        if (qobject_cast<RNBLWHAT *>(window) && window->isVisible()) {
            window->raise();
            window->activateWindow();
            return window;
        }
    }
    // Without a parent it is a top-level window, which is what lets the search above find it.
    auto *window = new RNBLWHAT;
    window->Form_Load();
    window->show();
    return window;
}
