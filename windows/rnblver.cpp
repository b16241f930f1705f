// SPDX-License-Identifier: MIT
// The version window.
#include "rnblver.h"

#include "forms/faces.h"
#include "forms/labels.h"
#include "forms/placement.h"
#include "forms/twips.h"
#include "forms/window.h"
#include "runbellversion.h"

#include <QLabel>
#include <QPushButton>

RNBLVER::RNBLVER(QWidget *owner) : QDialog(owner)
{
    setObjectName(QStringLiteral("RNBLVER"));
    setWindowTitle(QStringLiteral("ﾊﾞｰｼﾞｮﾝ情報"));
    forms::setUpWindow(this, 5400, 1965, forms::WindowKind{false, false, true});

    const QString &gothic = forms::faces::PGothic;
    const QString &mincho = forms::faces::PMincho;
    Label1 = forms::label(this, QStringLiteral("RUNBELL"), forms::twipsRect(120, 120, 1365, 315),
                          forms::font(gothic, 15.75, true, true), true);
    Label5 = forms::label(this, QStringLiteral("制作："), forms::twipsRect(120, 480, 1305, 240),
                          forms::font(mincho, 12, true), true);
    Label6 = forms::label(this, QStringLiteral("RUNBELL プロジェクト"),
                          forms::twipsRect(1560, 480, 3225, 240), forms::font(mincho, 12, true), true);
    Label3 = forms::label(this, QStringLiteral("連絡先："), forms::twipsRect(120, 840, 750, 195),
                          forms::font(mincho, 9.75), true);
    Label4 = forms::label(this, QStringLiteral("プロジェクトの課題票"), forms::twipsRect(960, 840, 2190, 195),
                          forms::font(mincho, 9.75), true);
    Label2 = forms::label(this, QStringLiteral("Ver") + QLatin1String(RunbellVersion),
                          forms::twipsRect(3240, 840, 1935, 720), forms::font(gothic, 36, false, true), true);
    // The IPA face draws "Ver1.2" wider than the layout's 36-point face, so the
    // auto-sized label would run out of the window: keep its right edge where
    // the layout puts it and let it grow to the left instead.
    const int versionRight = forms::twipsToPixels(3240 + 1935);
    if (Label2->geometry().right() + 1 > versionRight)
        Label2->move(versionRight - Label2->width(), Label2->y());
    const QString dates[3] = {QStringLiteral("1997/09"), QStringLiteral("1998/02"),
                              QStringLiteral("1999/04")};
    for (int i = 0; i < 3; ++i)
        Label7[i] = forms::label(this, dates[i], forms::twipsRect(2040, 1080 + 240 * i, 630, 180),
                                 forms::font(mincho, 9), true);

    Command1 = new QPushButton(QStringLiteral("ＯＫ"), this);
    Command1->setGeometry(forms::twipsRect(360, 1200, 1455, 375));
    Line1 = forms::line(this, 120, 1800, 5280, 1800);

    connect(Command1, &QPushButton::clicked, this, &RNBLVER::Command1_Click);
}

void RNBLVER::Form_Load()
{
    forms::centreOnScreen(this);
}

void RNBLVER::Command1_Click()
{
    close();
}

void ShowVersionWindow(QWidget *owner)
{
    auto *window = new RNBLVER(owner);
    window->Form_Load();
    // Application-modal: the owner and any description window wait. exec()
    // deletes the window on return, as it is marked delete-on-close.
    window->setWindowModality(Qt::ApplicationModal);
    window->exec();
}
