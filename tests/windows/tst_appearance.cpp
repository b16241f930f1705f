// SPDX-License-Identifier: MIT
// How the windows look where the Japanese faces change the measures: the
// option buttons in the window's face, clear of the frame's caption, and the
// countdown's and the version window's texts inside their windows.
#include "rnblmain_fixture.h"

#include "schedule/launch.h"
#include "windows/rnblbox.h"
#include "windows/rnblver.h"

#include <QGroupBox>
#include <QLabel>
#include <QRadioButton>
#include <QStyle>
#include <QStyleOptionButton>

using namespace mainfixture;

namespace {

// The room a text keeps from its window's edge: the layouts' own left margin.
constexpr int margin = 8;  // 120 twips

// The style gives the circle in the button's own coordinates; adding the button's position turns
// it into its parent's. The result can be compared with the frame's rectangles because the buttons
// sit directly in the frame.
QRect radioIndicator(QRadioButton *button)
{
    QStyleOptionButton option;
    option.initFrom(button);
    option.text = button->text();
    return button->style()
        ->subElementRect(QStyle::SE_RadioButtonIndicator, &option, button)
        .translated(button->pos());
}

// Returns an empty string when every label fits, otherwise a list of the offenders with their
// geometry for the failure message. Label positions are relative to their parent, so the labels
// must be direct children of the window.
QString outside(const QWidget *window, const QList<QLabel *> &labels, int room)
{
    // The room is kept at the left and right only. A window 300 wide with a room of 8 leaves
    // columns 8 to 291; at the top and bottom a label may touch the edge.
    const QRect inside = window->rect().adjusted(room, 0, -room, 0);
    QStringList out;
    for (const QLabel *label : labels)
        if (label->isVisibleTo(window) && !inside.contains(label->geometry()))
            out << QStringLiteral("%1 '%2' at %3,%4 %5x%6")
                       .arg(label->objectName(), label->text())
                       .arg(label->x())
                       .arg(label->y())
                       .arg(label->width())
                       .arg(label->height());
    return out.join(QStringLiteral("; "));
}

}  // namespace

class AppearanceTest : public QObject
{
    Q_OBJECT

    // The schedule main would own, handed to each window the test opens.
    LaunchScheduleRecord LaunchSchedule;

private slots:
    void initTestCase()
    {
        setUpOnce();
        // Set once for the whole run, so a test that moves the clock has to put this moment back.
        setNow(at(2026, 12, 16, 9, 0, 0));
    }
    void cleanup() { closeAllWindows(); }

    void optionButtonsInWindowFace()
    {
        RNBLMAIN *w = openMain(LaunchSchedule);
        QVERIFY(w);
        for (const char *name : {"Option3", "Option4"}) {
            auto *option = w->findChild<QRadioButton *>(QString::fromLatin1(name));
            QVERIFY(option);
            QCOMPARE(option->font().pointSizeF(), 9.0);
            // QFontInfo tells which family was really found, not which was asked for, so this
            // fails on a machine without the IPA fonts.
            QCOMPARE(QFontInfo(option->font()).family(), QStringLiteral("IPAPGothic"));
            // The mask records which font attributes were set explicitly. The size must be among
            // them, so a default that happens to be 9 points does not pass.
            QCOMPARE(option->font().resolveMask() & QFont::SizeResolved, uint(QFont::SizeResolved));
        }
        // The frame keeps a smaller size than the buttons inside it, so the two must be set
        // separately.
        QCOMPARE(w->findChild<QGroupBox *>(QStringLiteral("Frame2"))->font().pointSizeF(), 8.25);
    }

    void frameCaptionClearOfOptionButtons()
    {
        RNBLMAIN *w = openMain(LaunchSchedule);
        QVERIFY(w);
        auto *frame = w->findChild<QGroupBox *>(QStringLiteral("Frame2"));
        auto *option3 = w->findChild<QRadioButton *>(QStringLiteral("Option3"));
        auto *option4 = w->findChild<QRadioButton *>(QStringLiteral("Option4"));
        // The group box keeps its caption and top line above its contents.
        const QRect contents = frame->contentsRect();
        const QRect circle3 = radioIndicator(option3);
        const QRect circle4 = radioIndicator(option4);
        QVERIFY2(
            circle3.top() > contents.top(),
            qPrintable(
                QStringLiteral("circle top %1, caption ends at %2").arg(circle3.top()).arg(contents.top())));
        QVERIFY(!option3->geometry().intersects(option4->geometry()));
        // One pixel is taken off each side, so the button may not cover the frame's outermost
        // line.
        QVERIFY(frame->rect().adjusted(1, 1, -1, -1).contains(option4->geometry()));
        // bottom() is the last row the circle occupies. In a frame 50 high it may be 47 at most,
        // which leaves rows 48 and 49 free.
        QVERIFY(circle4.bottom() < frame->height() - 2);
    }

    // The faces are proportional, so the width of a text depends on its digits: a row of ones and
    // a row of wide digits test the two ends.
    void countdownTextsInsideTheWindow_data()
    {
        QTest::addColumn<QTime>("now");
        QTest::addColumn<QTime>("launch");
        QTest::newRow("narrow digits") << QTime(11, 11, 11) << QTime(11, 11, 0);
        QTest::newRow("wide digits") << QTime(20, 8, 8) << QTime(23, 58, 0);
        QTest::newRow("zeros") << QTime(0, 0, 0) << QTime(0, 0, 0);
    }

    void countdownTextsInsideTheWindow()
    {
        QFETCH(QTime, now);
        QFETCH(QTime, launch);
        setNow(QDateTime(QDate(2026, 12, 16), now));
        // Twelve days after the clock's date, so the launch stays ahead in each row, even where
        // the time of day has passed: 11:11:11 against 11:11:00.
        LaunchSchedule.kiddate = DateOf(QDate(2026, 12, 28));
        LaunchSchedule.kidtime = TimeOfDay(launch.hour(), launch.minute(), 0);
        LaunchSchedule.kidFILE = QStringLiteral("/bin/true");
        QWidget *box = ShowCountdownWindow(LaunchSchedule, testServices());
        QVERIFY(box);
        QList<QLabel *> texts = box->findChildren<QLabel *>();
        texts.removeAll(box->findChild<QLabel *>(QStringLiteral("Label1")));  // the band is the full width
        const QString out = outside(box, texts, margin);
        QVERIFY2(out.isEmpty(), qPrintable(out));
        // The rows still read left to right without overlapping.
        for (const char *row :
             {"Label4_3|Label4_0", "Label4_2|Label4_1", "Label2|Label4_3", "Label4_5|Label4_2"}) {
            const QStringList pair = QString::fromLatin1(row).split('|');
            const QRect left = box->findChild<QLabel *>(pair[0])->geometry();
            const QRect right = box->findChild<QLabel *>(pair[1])->geometry();
            // right() is the last column a label occupies, so labels may touch but not share a
            // column: one at x 10 and 20 wide ends at 29, and its neighbour may start at 30.
            QVERIFY2(left.right() < right.left(), row);
        }
        setNow(at(2026, 12, 16, 9, 0, 0));
    }

    void versionNumberInsideTheWindow()
    {
        auto *version = new RNBLVER;
        version->show();
        QVERIFY(QTest::qWaitForWindowExposed(version));
        auto *number = version->Label2;
        QCOMPARE(number->text(), QStringLiteral("Ver1.2"));
        const QString out = outside(version, version->findChildren<QLabel *>(), margin);
        QVERIFY2(out.isEmpty(), qPrintable(out));
        // The ink, not only the box: the "2" must not be cut.
        const QRect ink = number->fontMetrics().boundingRect(number->text());
        // The ink is measured from the start of the text, so the label's x is added. With x 100
        // and ink up to 180, the last column is 280, which must be less than the window's width
        // minus 8.
        QVERIFY(number->x() + ink.right() < version->width() - margin);
        for (QLabel *other : {version->Label4, version->Label7[0], version->Label7[1], version->Label7[2]})
            QVERIFY2(!number->geometry().intersects(other->geometry()), qPrintable(other->text()));
    }
};

RUNBELL_TEST_MAIN(AppearanceTest)
#include "tst_appearance.moc"
