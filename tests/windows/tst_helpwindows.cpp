// SPDX-License-Identifier: MIT
// The version and description windows, and the program ending with its last
// window.
#include "forms/application.h"
#include "forms/colours.h"
#include "forms/placement.h"
#include "forms/twips.h"
#include "testmain.h"
#include "windows/rnblver.h"
#include "windows/rnblwhat.h"

#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QTimer>

namespace {

int countOf(const QString &name)
{
    int count = 0;
    for (QWidget *window : QApplication::topLevelWidgets())
        if (window->objectName() == name)
            ++count;
    return count;
}

void closeAll()
{
    for (QWidget *window : QApplication::topLevelWidgets())
        window->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

QPoint centredCorner(const QWidget *window)
{
    const QRect screen = window->screen()->geometry();
    return screen.topLeft() + forms::centredPosition(screen.size(), window->frameGeometry().size());
}

}  // namespace

class HelpWindowsTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { forms::setUpApplication(); }
    void cleanup() { closeAll(); }

    void descriptionTexts();
    void oneDescriptionWindowAtMost();
    void descriptionCreatedAnewAfterClose();
    void versionWindowIsModalAndWaits();
    void versionCreatedAnewEachTime();
    void programEndsWithItsLastWindow();
};

void HelpWindowsTest::descriptionTexts()
{
    auto *what = qobject_cast<RNBLWHAT *>(ShowDescriptionWindow());
    QVERIFY(what);
    QCOMPARE(what->windowTitle(), QStringLiteral("RUNBELLとは"));
    QCOMPARE(what->size(), forms::twipsRect(0, 0, 3600, 2805).size());
    QVERIFY(what->windowFlags().testFlag(Qt::WindowCloseButtonHint));
    QVERIFY(!what->windowFlags().testFlag(Qt::WindowMinimizeButtonHint));
    QCOMPARE(what->palette().color(QPalette::Window), forms::colour(0x00C0FFFF));
    QCOMPARE(what->Label2->text(), QStringLiteral("概要"));
    QCOMPARE(what->Label4->text(), QStringLiteral("Y2K(2000年問題)について"));
    QCOMPARE(what->Label1->text(),
             QStringLiteral("RUNBELLは指定時間をセットしておくと、その時間にアプリケーションを自動起動"
                            "することが出来ます。関連付けられているデータを指定することも可能です。"));
    QCOMPARE(what->Label3->text(),
             QStringLiteral("当アプリケーションは2000年問題に対応済みです。独自の方法で2桁問題を解決"
                            "しています。"));
    QCOMPARE(what->Command1->text(), QStringLiteral("戻る"));
    for (QLabel *heading : {what->Label2, what->Label4}) {
        QCOMPARE(heading->palette().color(QPalette::WindowText), forms::colour(0x000080FF));
        QCOMPARE(QFontInfo(heading->font()).family(), QStringLiteral("IPAPGothic"));
        QVERIFY(heading->font().bold() && heading->font().underline());
    }
    QCOMPARE(what->Label1->geometry(), forms::twipsRect(240, 360, 3255, 855));
    QVERIFY(what->Label1->wordWrap());
    QTRY_COMPARE(what->frameGeometry().topLeft(), centredCorner(what));
}

void HelpWindowsTest::oneDescriptionWindowAtMost()
{
    QWidget *first = ShowDescriptionWindow();
    QTRY_COMPARE(first->frameGeometry().topLeft(), centredCorner(first));
    // Moved by the user; a second load would centre it again.
    first->move(first->pos() + QPoint(37, 23));
    const QPoint moved = first->pos();
    QTest::qWait(50);
    QWidget *second = ShowDescriptionWindow();
    QCOMPARE(second, first);
    QCOMPARE(countOf("RNBLWHAT"), 1);
    QTest::qWait(100);
    QCOMPARE(first->pos(), moved);
    QVERIFY(first->isVisible());
}

void HelpWindowsTest::descriptionCreatedAnewAfterClose()
{
    QPointer<QWidget> first = ShowDescriptionWindow();
    QTest::mouseClick(qobject_cast<RNBLWHAT *>(first.data())->Command1, Qt::LeftButton);
    QVERIFY(!first->isVisible());
    // Chosen again before the closed window's deletion has run.
    QPointer<QWidget> second = ShowDescriptionWindow();
    QVERIFY(second != first);
    QVERIFY(second->isVisible());
    QTRY_VERIFY(first.isNull());
    QCOMPARE(countOf("RNBLWHAT"), 1);
    QTRY_COMPARE(second->frameGeometry().topLeft(), centredCorner(second));
}

// What the test saw of a modal version window before answering it.
struct SeenVersion {
    bool seen = false;
    Qt::WindowModality modality = Qt::NonModal;
    QString title;
    QSize size;
    QStringList texts;
    QString creditFamily;
    double versionPoints = 0;
    QPoint corner, centred;
    QStringList outside;  // labels that run out of the client area
};

// Waits until the window manager (here: offscreen's fake frame) has framed
// the window and it has been centred on its outer size.
static void settle(QWidget *window)
{
    // One that never settles shows in the placement checks after.
    if (!QTest::qWaitFor([window] { return window->frameGeometry().topLeft() == centredCorner(window); },
                         2000))
        qWarning("the window did not settle where it was centred");
}

void HelpWindowsTest::versionWindowIsModalAndWaits()
{
    QWidget owner;
    owner.show();
    QWidget *description = ShowDescriptionWindow();

    SeenVersion seen;
    // Answered from inside the modal loop; every check comes after it, so a
    // failing check can never leave the box waiting.
    QTimer::singleShot(0, [&] {
        auto *ver = qobject_cast<RNBLVER *>(QApplication::activeModalWidget());
        if (!ver)
            return;
        settle(ver);
        seen.seen = true;
        seen.modality = ver->windowModality();
        seen.title = ver->windowTitle();
        seen.size = ver->size();
        seen.texts = QStringList{ver->Label1->text(),    ver->Label2->text(),    ver->Label7[0]->text(),
                                 ver->Label7[1]->text(), ver->Label7[2]->text(), ver->Command1->text()};
        seen.creditFamily = QFontInfo(ver->Label6->font()).family();
        seen.versionPoints = ver->Label2->font().pointSizeF();
        for (QLabel *label : ver->findChildren<QLabel *>())
            if (!ver->rect().contains(label->geometry().topRight()))
                seen.outside << label->text();
        seen.corner = ver->frameGeometry().topLeft();
        seen.centred = centredCorner(ver);
        // The credit names the project, and there is a contact line.
        if (!ver->Label6->text().contains(QStringLiteral("RUNBELL")) || ver->Label4->text().isEmpty())
            seen.texts.clear();
        QTest::mouseClick(ver->Command1, Qt::LeftButton);
    });
    ShowVersionWindow(&owner);

    QVERIFY(seen.seen);
    QCOMPARE(seen.modality, Qt::ApplicationModal);  // owner and description wait
    QCOMPARE(seen.title, QStringLiteral("ﾊﾞｰｼﾞｮﾝ情報"));
    QCOMPARE(seen.size, forms::twipsRect(0, 0, 5400, 1965).size());
    QCOMPARE(seen.texts, (QStringList{"RUNBELL", "Ver1.2", "1997/09", "1998/02", "1999/04", "ＯＫ"}));
    QCOMPARE(seen.creditFamily, QStringLiteral("IPAPMincho"));
    QCOMPARE(seen.versionPoints, 36.0);
    QCOMPARE(seen.outside, QStringList());
    QCOMPARE(seen.corner, seen.centred);
    QCOMPARE(countOf("RNBLVER"), 0);  // deleted on return
    QVERIFY(description->isVisible());
}

void HelpWindowsTest::versionCreatedAnewEachTime()
{
    QWidget owner;
    owner.show();
    QList<QPoint> corners;
    for (int round = 0; round < 2; ++round) {
        QTimer::singleShot(0, [&] {
            QWidget *ver = QApplication::activeModalWidget();
            if (!ver)
                return;
            settle(ver);
            corners << ver->frameGeometry().topLeft() - centredCorner(ver);
            ver->move(ver->pos() + QPoint(50, 50));  // a user drags it away
            ver->close();  // title-bar close
        });
        ShowVersionWindow(&owner);
        QCOMPARE(countOf("RNBLVER"), 0);
    }
    // Centred both times, the drag forgotten.
    QCOMPARE(corners, (QList<QPoint>{QPoint(0, 0), QPoint(0, 0)}));
}

void HelpWindowsTest::programEndsWithItsLastWindow()
{
    // The program's own event loop: it ends when its last window closes, and
    // not before, while a description window is still open.
    closeAll();
    QVERIFY(QApplication::quitOnLastWindowClosed());
    auto *main = new QWidget;
    main->setAttribute(Qt::WA_DeleteOnClose);
    main->show();
    QPointer<QWidget> description = ShowDescriptionWindow();

    bool runningAfterMainClosed = false;
    QTimer::singleShot(0, main, &QWidget::close);
    QTimer::singleShot(300, description, [&] {
        runningAfterMainClosed = true;
        description->close();
    });
    QTimer guard;
    guard.setSingleShot(true);
    connect(&guard, &QTimer::timeout, [] { QApplication::exit(99); });
    guard.start(10000);
    const int result = QApplication::exec();
    guard.stop();
    QVERIFY(runningAfterMainClosed);
    QCOMPARE(result, 0);
}

RUNBELL_TEST_MAIN(HelpWindowsTest)
#include "tst_helpwindows.moc"
