// Temporary minimal toolkit layer; replaced by the full one.
#include "forms.h"

#include <QGuiApplication>
#include <QMessageBox>
#include <QScreen>
#include <QWidget>

namespace forms {

void setUpApplication() { installFontSubstitutions(); }
// Rounds to the nearest pixel instead of cutting off, so a 12-twip offset (0.8) still comes out as
// 1 pixel and does not vanish.
int twipsToPixels(double twips) { return qRound(twips / 15.0); }
QRect twipsRect(double l, double t, double w, double h)
{
    return QRect(twipsToPixels(l), twipsToPixels(t), twipsToPixels(w), twipsToPixels(h));
}
// Red sits in the lowest byte and blue in the third, the reverse of the usual RRGGBB order:
// 0x000000FF is pure red.
QColor colour(quint32 v) { return QColor(v & 0xff, (v >> 8) & 0xff, (v >> 16) & 0xff); }
QFont font(const QString &face, double points, bool bold, bool underline)
{
    QFont f(face);
    f.setPointSizeF(points);
    f.setBold(bold);
    f.setUnderline(underline);
    return f;
}
void installFontSubstitutions() {}
void setUpWindow(QWidget *w, double cw, double ch, const WindowKind &)
{
    // Closing the window also deletes it, so a pointer kept to it must not be used after the
    // close.
    w->setAttribute(Qt::WA_DeleteOnClose);
    w->setFixedSize(twipsToPixels(cw), twipsToPixels(ch));
}
void centreOnScreen(QWidget *w)
{
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    w->move((screen.width() - w->frameGeometry().width()) / 2,
            (screen.height() - w->frameGeometry().height()) / 2);
}
int messageBox(QWidget *parent, const QString &text, int style)
{
    // The remainder by 16 picks the buttons: 33 and 49 leave 1, which adds Cancel, while 48 leaves
    // 0 for OK alone.
    const bool cancel = (style % 16) == 1;
    const auto answer = QMessageBox::warning(parent, QStringLiteral("RUNBELL"), text,
                                             cancel ? QMessageBox::Ok | QMessageBox::Cancel
                                                    : QMessageBox::Ok);
    return answer == QMessageBox::Ok ? 1 : 2;
}
QIcon clockIcon(int) { return QIcon(); }

}  // namespace forms
