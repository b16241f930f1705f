// The version window.
#include "rnblver.h"

#include "forms.h"

#include <QLabel>
#include <QPushButton>

namespace {

QLabel *autoSizedLabel(QWidget *parent, const QString &caption, double left, double top,
                       double width, double height, const QFont &font)
{
    QLabel *label = forms::label(parent, caption, forms::twipsRect(left, top, width, height), font);
    forms::autoSize(label);
    return label;
}

}  // namespace

RNBLVER::RNBLVER(QWidget *owner) : QDialog(owner)
{
    setObjectName(QStringLiteral("RNBLVER"));
    setWindowTitle(QStringLiteral("ﾊﾞｰｼﾞｮﾝ情報"));
    forms::setUpWindow(this, 5400, 1965, forms::WindowKind{false, false, true});

    const QString gothic = QStringLiteral("ＭＳ Ｐゴシック");
    const QString mincho = QStringLiteral("ＭＳ Ｐ明朝");
    Label1 = autoSizedLabel(this, QStringLiteral("RUNBELL"), 120, 120, 1365, 315,
                            forms::font(gothic, 15.75, true, true));
    Label5 = autoSizedLabel(this, QStringLiteral("制作："), 120, 480, 1305, 240,
                            forms::font(mincho, 12, true));
    Label6 = autoSizedLabel(this, QStringLiteral("RUNBELL プロジェクト"), 1560, 480, 3225, 240,
                            forms::font(mincho, 12, true));
    Label3 = autoSizedLabel(this, QStringLiteral("連絡先："), 120, 840, 750, 195,
                            forms::font(mincho, 9.75));
    Label4 = autoSizedLabel(this, QStringLiteral("プロジェクトの課題票"), 960, 840, 2190, 195,
                            forms::font(mincho, 9.75));
    Label2 = autoSizedLabel(this, QStringLiteral("Ver1.2"), 3240, 840, 1935, 720,
                            forms::font(gothic, 36, false, true));
    // The IPA face draws "Ver1.2" wider than the layout's 36-point face, so the
    // auto-sized label would run out of the window: keep its right edge where
    // the layout puts it and let it grow to the left instead.
    const int versionRight = forms::twipsToPixels(3240 + 1935);
    if (Label2->geometry().right() + 1 > versionRight)
        Label2->move(versionRight - Label2->width(), Label2->y());
    const QString dates[3] = {QStringLiteral("1997/09"), QStringLiteral("1998/02"),
                              QStringLiteral("1999/04")};
    for (int i = 0; i < 3; ++i)
        Label7[i] = autoSizedLabel(this, dates[i], 2040, 1080 + 240 * i, 630, 180,
                                   forms::font(mincho, 9));

    Command1 = new QPushButton(QStringLiteral("ＯＫ"), this);
    Command1->setGeometry(forms::twipsRect(360, 1200, 1455, 375));
    Line1 = forms::line(this, 120, 1800, 5280, 1800);

    connect(Command1, &QPushButton::clicked, this, &RNBLVER::Command1_Click);
}

void RNBLVER::Form_Load() { forms::centreOnScreen(this); }

void RNBLVER::Command1_Click() { close(); }

void ShowVersionWindow(QWidget *owner)
{
    auto *window = new RNBLVER(owner);
    window->Form_Load();
    // Application-modal: the owner and any description window wait. exec()
    // deletes the window on return, as it is marked delete-on-close.
    window->setWindowModality(Qt::ApplicationModal);
    window->exec();
}
