// SPDX-License-Identifier: MIT
// Controls from a table: each row's control lands in its member, in its
// place, with its face, look and colours.
#include "forms/application.h"
#include "forms/colours.h"
#include "forms/controltable.h"
#include "forms/maskedbox.h"
#include "testmain.h"

#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>

namespace {

struct Window : QWidget {
    QLabel *caption = nullptr;
    MaskEdBox *minute = nullptr;
    QGroupBox *frame = nullptr;
    QRadioButton *option = nullptr;
    QLineEdit *file = nullptr;
    QLabel *unit[3] = {};
};

}  // namespace

class ControlTableTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { forms::setUpApplication(); }
    void rowsBecomeControls();
};

void ControlTableTest::rowsBecomeControls()
{
    using namespace forms;
    using namespace forms::colours;
    constexpr FaceChoice Bold{FaceChoice::PGothic, 12, true};
    constexpr FaceChoice Small{FaceChoice::PGothic, 8.25};
    static const ControlRow rows[] = {
        {into<&Window::caption>, u"Label1", u"起動日時:", 120, 120, 300, 240, Bold, AutoSize | Centred, Red},
        {into<&Window::minute>, u"MaskEdBox5", u"00", 120, 480, 375, 375, WindowFace},
        {into<&Window::frame>, u"Frame2", u"カレンダーコントロール", 120, 960, 2055, 975, Small},
        // Higher than the frame's caption: it goes just below it.
        {into<&Window::option>, u"Option3", u"今日", 120, 0, 1815, 255, WindowFace, InFrame, Navy},
        {into<&Window::file>, u"Text2", u"Text2", 120, 2040, 2055, 285, Small, Disabled, {}, ButtonShadow},
        {into<&Window::unit, 1>, u"Label1_1", u"分", 2400, 120, 270, 270, Small, AutoSize, {}, LightGrey},
    };
    Window window;
    placeControls(window, &window, rows);

    QCOMPARE(window.caption->objectName(), QStringLiteral("Label1"));
    QCOMPARE(window.caption->parentWidget(), &window);
    QCOMPARE(window.caption->pos(), QPoint(8, 8));
    QCOMPARE(window.caption->size(), window.caption->sizeHint());  // auto-sized
    QCOMPARE(window.caption->alignment(), Qt::AlignCenter);
    QVERIFY(window.caption->font().bold());
    QCOMPARE(window.caption->palette().color(QPalette::WindowText), colour(Red));

    // An entry box's caption is its display format; the window's face stays.
    window.minute->setBoxText(QStringLiteral("5"));
    QCOMPARE(window.minute->text(), QStringLiteral("05"));
    QCOMPARE(window.minute->font(), window.font());

    QCOMPARE(window.option->parentWidget(), window.frame);
    QCOMPARE(window.option->y(), window.frame->contentsRect().top());
    QCOMPARE(window.option->text(), QStringLiteral("今日"));

    // The text box is greyed out, but its text stays readable on its base.
    QVERIFY(!window.file->isEnabled());
    QCOMPARE(window.file->text(), QStringLiteral("Text2"));
    const QPalette box = window.file->palette();
    QCOMPARE(box.color(QPalette::Disabled, QPalette::Base), colour(ButtonShadow));
    QCOMPARE(box.color(QPalette::Disabled, QPalette::Text), colour(ButtonText));

    // A member of a control array lands at its index, and only there.
    QVERIFY(window.unit[1]);
    QCOMPARE(window.unit[1]->text(), QStringLiteral("分"));
    QCOMPARE(window.unit[1]->palette().color(QPalette::Window), colour(LightGrey));
    QVERIFY(window.unit[1]->autoFillBackground());
    QVERIFY(!window.unit[0] && !window.unit[2]);
}

RUNBELL_TEST_MAIN(ControlTableTest)
#include "tst_controltable.moc"
