// SPDX-License-Identifier: MIT
// The two-character entry box: its own text against what it shows, the key
// hook, and the lost-focus notification.

#include "testmain.h"

#include "forms/maskedbox.h"

#include <QLineEdit>
#include <QVBoxLayout>

// Follows the two texts of the entry box: its own text, read with boxText(), and what it shows,
// read with QLineEdit::text(). They may differ while the box is without the focus, and agree while
// it is being edited. Each test gets a new active window holding the box and a plain line edit,
// and moves the focus between the two to switch from one state to the other. Key and focus
// notifications are caught by handlers that record what the box holds at that moment.
class TestMaskEdBox : public QObject
{
    Q_OBJECT

    QWidget *window = nullptr;
    MaskEdBox *box = nullptr;
    // Gives the focus somewhere to go inside the same window, which is what counts as leaving the
    // box.
    QLineEdit *other = nullptr;

private slots:
    void init()
    {
        window = new QWidget;
        auto *layout = new QVBoxLayout(window);
        box = new MaskEdBox(window);
        other = new QLineEdit(window);
        layout->addWidget(box);
        layout->addWidget(other);
        window->show();
        // Focus changes take effect in an active window, so each test waits for that before it
        // starts.
        QVERIFY(QTest::qWaitForWindowActive(window));
    }
    // The box and the line edit are children of the window and go with it.
    void cleanup() { delete window; }

    void displayFormatShapesOnlyTheUnfocusedView_data()
    {
        QTest::addColumn<QString>("format");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("shown");
        // Columns are the format, the text put in and the text shown: with 00, a lone 5 is shown
        // as 05.
        QTest::newRow("00 pads a lone digit") << "00"
                                              << "5"
                                              << "05";
        QTest::newRow("00 keeps two digits") << "00"
                                             << "59"
                                             << "59";
        // The format applies to digits; a letter is shown unchanged, not padded to 0a.
        QTest::newRow("00 keeps a letter") << "00"
                                           << "a"
                                           << "a";
        // An empty box stays empty and does not turn into 00, so nothing entered can be told from
        // zero.
        QTest::newRow("00 keeps empty") << "00"
                                        << ""
                                        << "";
        QTest::newRow("## shows as is") << "##"
                                        << "5"
                                        << "5";
        QTest::newRow("## keeps a leading zero") << "##"
                                                 << "05"
                                                 << "05";
    }
    void displayFormatShapesOnlyTheUnfocusedView()
    {
        QFETCH(QString, format);
        QFETCH(QString, text);
        QFETCH(QString, shown);
        // The focus is moved away first, since the format would not be applied to a box being
        // edited.
        other->setFocus(Qt::MouseFocusReason);
        box->setDisplayFormat(format);
        box->setBoxText(text);
        QCOMPARE(box->boxText(), text);
        // The qualified call reads what the line edit displays, separately from the box's own
        // text.
        QCOMPARE(box->QLineEdit::text(), shown);

        box->setFocus(Qt::MouseFocusReason);
        QCOMPARE(box->QLineEdit::text(), text);  // the raw text while editing
        other->setFocus(Qt::MouseFocusReason);
        QCOMPARE(box->QLineEdit::text(), shown);
        // After a full round of focus in and out the text is still the raw one; the padded 05 must
        // not be taken over as if it had been typed.
        QCOMPARE(box->boxText(), text);
    }

    void holdsAtMostTwoCharacters()
    {
        QTest::mouseClick(box, Qt::LeftButton);
        // The limit holds on both ways in: typing 1234 keeps 12, and setting abc from the program
        // keeps ab.
        QTest::keyClicks(box, "1234");
        QCOMPARE(box->boxText(), QString("12"));
        box->setBoxText("abc");
        QCOMPARE(box->boxText(), QString("ab"));
    }

    void typedTextIsTheBoxTextWhileEditing()
    {
        box->setDisplayFormat("00");
        QTest::mouseClick(box, Qt::LeftButton);
        QTest::keyClicks(box, "7");
        QCOMPARE(box->boxText(), QString("7"));
        // Leaving the box changes the view from 7 to 07, while its own text stays 7.
        other->setFocus(Qt::TabFocusReason);
        QCOMPARE(box->boxText(), QString("7"));
        QCOMPARE(box->QLineEdit::text(), QString("07"));
    }

    void keyHookSeesCharactersAndEnterAndCanCancel()
    {
        QList<int> seen;
        // The code is passed by reference, so the handler can change it: 0 drops the key, and
        // another value is entered in its place.
        connect(box, &MaskEdBox::KeyPress, this, [&](int &code) {
            // Recorded before it is changed, so the list holds the keys as pressed, with y and not
            // z.
            seen << code;
            if (code == 13 || code == 'x')
                code = 0;
            else if (code == 'y')
                code = 'z';
        });
        QTest::mouseClick(box, Qt::LeftButton);
        QTest::keyClick(box, Qt::Key_Return);
        // The main Return key and the keypad's Enter both arrive as 13.
        QTest::keyClick(box, Qt::Key_Enter);
        QTest::keyClicks(box, "x");
        QCOMPARE(box->boxText(), QString());
        // y is replaced by z and 1 passes untouched, so the box holds z1.
        QTest::keyClicks(box, "y1");
        QCOMPARE(box->boxText(), QString("z1"));
        QCOMPARE(seen, (QList<int>{13, 13, 'x', 'y', '1'}));
    }

    void lostFocusOnlyWhenTheFocusMovesWithinTheWindow()
    {
        int lost = 0;
        QString textAtLoss;
        connect(box, &MaskEdBox::LostFocus, this, [&] {
            ++lost;
            // Read inside the handler, to show that the typed text is already in place when the
            // loss is reported.
            textAtLoss = box->boxText();
        });
        QTest::mouseClick(box, Qt::LeftButton);
        QTest::keyClicks(box, "42");

        // Another window or a menu takes the focus for a while: still editing.
        QFocusEvent away(QEvent::FocusOut, Qt::ActiveWindowFocusReason);
        // The event is delivered directly and at once. The reason it carries is what the box has
        // to judge by, so no second window or menu is needed.
        QApplication::sendEvent(box, &away);
        QFocusEvent popup(QEvent::FocusOut, Qt::PopupFocusReason);
        QApplication::sendEvent(box, &popup);
        QCOMPARE(lost, 0);
        QCOMPARE(box->boxText(), QString("42"));

        // A real click on the neighbour moves the focus within the window, and must give exactly
        // one notification after the two ignored ones.
        QTest::mouseClick(other, Qt::LeftButton);
        QCOMPARE(lost, 1);
        QCOMPARE(textAtLoss, QString("42"));
    }

    void programTextWhileEditingIsShownRaw()
    {
        box->setDisplayFormat("00");
        QTest::mouseClick(box, Qt::LeftButton);
        // The box has the focus here, so the format 00 has to wait: 3 is shown as 3 and not as 03.
        box->setBoxText("3");
        QCOMPARE(box->QLineEdit::text(), QString("3"));
        QCOMPARE(box->boxText(), QString("3"));
    }
};

RUNBELL_TEST_MAIN(TestMaskEdBox)
#include "tst_maskedbox.moc"
