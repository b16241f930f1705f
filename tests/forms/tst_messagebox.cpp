// SPDX-License-Identifier: MIT
// Message boxes: buttons, icon and answer by style; and a box that fits the
// screen whatever name its message carries.
#include "forms/application.h"
#include "forms/messagebox.h"
#include "testmain.h"

#include <QAbstractButton>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QTimer>

#include <functional>

namespace {

// Runs `look` on the box the next messageBox call shows, then closes it as
// the answer says.
void whenBoxShows(std::function<void(QMessageBox *)> look)
{
    // The zero timeout fires only once an event loop runs, and messageBox blocks in its own loop,
    // so this has to be queued before that call. If no QMessageBox is the active modal widget at
    // that moment, `look` is skipped and not tried again.
    QTimer::singleShot(0, [look] {
        if (auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget()))
            look(box);
    });
}

QString repeated(const QString &part, int times)
{
    QString result;
    for (int i = 0; i < times; ++i)
        result += part;
    return result;
}

}  // namespace

// The slots with a `_data` twin run once for each row of its table. The tests that open a box
// follow one order: queue the callback that reads and answers the box, make the blocking
// messageBox call, then compare what the callback stored.
class MessageBoxTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { forms::setUpApplication(); }

    void styles_data();
    void styles();
    void shortenedLine_data();
    void shortenedLine();
    void longNameFitsTheScreen_data();
    void longNameFitsTheScreen();
};

void MessageBoxTest::styles_data()
{
    QTest::addColumn<int>("style");
    QTest::addColumn<QString>("answer");  // "ok", "cancel", "escape", "close"
    QTest::addColumn<int>("buttons");
    QTest::addColumn<int>("icon");
    QTest::addColumn<int>("result");
    const int question = QMessageBox::Question, warning = QMessageBox::Warning;
    QTest::newRow("33 OK") << 33 << "ok" << 2 << question << 1;
    QTest::newRow("33 Cancel") << 33 << "cancel" << 2 << question << 2;
    QTest::newRow("33 Escape") << 33 << "escape" << 2 << question << 2;
    QTest::newRow("48 OK") << 48 << "ok" << 1 << warning << 1;
    // Where OK is the sole button, Escape and closing both come back as 1, the same as a click on
    // OK. Where Cancel exists too, as in 33 and 49, they come back as 2.
    QTest::newRow("48 Escape is OK") << 48 << "escape" << 1 << warning << 1;
    QTest::newRow("48 closed is OK") << 48 << "close" << 1 << warning << 1;
    QTest::newRow("49 OK") << 49 << "ok" << 2 << warning << 1;
    QTest::newRow("49 Cancel") << 49 << "cancel" << 2 << warning << 2;
    QTest::newRow("49 closed") << 49 << "close" << 2 << warning << 2;
}

void MessageBoxTest::styles()
{
    QFETCH(int, style);
    QFETCH(QString, answer);
    QFETCH(int, buttons);
    QFETCH(int, icon);
    QFETCH(int, result);

    QString title, text;
    // No row expects -1, so values the callback never set fail the comparisons.
    int seenButtons = -1, seenIcon = -1;
    // The callback only stores what it sees. A failing QCOMPARE in here would return from the
    // lambda alone, leaving the box unanswered and messageBox still waiting.
    whenBoxShows([&](QMessageBox *box) {
        title = box->windowTitle();
        text = box->text();
        seenButtons = int(box->buttons().size());
        seenIcon = int(box->icon());
        if (answer == QLatin1String("ok"))
            box->button(QMessageBox::Ok)->click();
        else if (answer == QLatin1String("cancel"))
            box->button(QMessageBox::Cancel)->click();
        else if (answer == QLatin1String("escape"))
            QTest::keyClick(box, Qt::Key_Escape);
        else
            box->close();
    });
    const QString message = QStringLiteral("RUNBELLを終了しますか？");
    QCOMPARE(forms::messageBox(nullptr, message, style), result);
    // The call passes no title, so this one has to be set on the other side of it.
    QCOMPARE(title, QStringLiteral("RUNBELL"));
    QCOMPARE(text, message);
    QCOMPARE(seenButtons, buttons);
    QCOMPARE(seenIcon, icon);
}

void MessageBoxTest::shortenedLine_data()
{
    QTest::addColumn<QString>("line");
    QTest::addColumn<QString>("start");  // what the shortened line starts with
    QTest::addColumn<QString>("end");  // and ends with
    const QString folders = repeated(QStringLiteral("folder/"), 300);
    const QString cannotOpen = QStringLiteral("」を開けません。");
    // The start holds the complete line, so a cut anywhere in it would fail this row.
    QTest::newRow("fits: unchanged") << QStringLiteral("「/home/u/tool.sh」を開けません。")
                                     << QStringLiteral("「/home/u/tool.sh」を開けません。") << QString();
    // The ellipsis has to fall among the folders: the file name, the closing bracket and the words
    // after it must all survive.
    QTest::newRow("path: start and file name")
        << QStringLiteral("「/home/u/") + folders + QStringLiteral("tool.sh") + cannotOpen
        << QStringLiteral("「/home/u/fol") << QStringLiteral("…/tool.sh") + cannotOpen;
    // Without brackets around it, the path still has to be found and its file name kept.
    QTest::newRow("path on its own line")
        << QStringLiteral("/home/u/") + folders + QStringLiteral("RUNBELL.conf")
        << QStringLiteral("/home/u/fol") << QStringLiteral("…/RUNBELL.conf");
    // A backslash counts as a separator too, and stays in front of the file name.
    QTest::newRow("Windows path") << QStringLiteral("C:\\tools\\") + repeated(QStringLiteral("dir\\"), 300)
            + QStringLiteral("app.exe")
                                  << QStringLiteral("C:\\tools\\dir") << QStringLiteral("…\\app.exe");
    // The name alone is too wide and has no inner separator to cut at, so both of its ends stay
    // and the middle goes.
    QTest::newRow("name wider than the line: its middle")
        << QStringLiteral("「/") + repeated(QStringLiteral("あ"), 5000) + cannotOpen
        << QStringLiteral("「/あ") << QStringLiteral("あ") + cannotOpen;
    QTest::newRow("no path") << repeated(QStringLiteral("x"), 5000) << QStringLiteral("xx")
                             << QStringLiteral("xx");
    // Each of these characters takes two UTF-16 units, so 3,000 of them make 6,000 units, and a
    // cut by units could land inside a pair.
    QTest::newRow("characters beyond 16 bits stay whole") << QStringLiteral("「/")
            + repeated(QStringLiteral("𠮷"), 3000) + QStringLiteral("/a.txt")
            + cannotOpen << QStringLiteral("「/𠮷") << QStringLiteral("…/a.txt") + cannotOpen;
}

void MessageBoxTest::shortenedLine()
{
    QFETCH(QString, line);
    QFETCH(QString, start);
    QFETCH(QString, end);
    const QFontMetrics metrics(QApplication::font());
    const int width = 400;
    const QString shortened = forms::shortenedLine(line, metrics, width);
    QVERIFY2(metrics.horizontalAdvance(shortened) <= width, qPrintable(shortened));
    QVERIFY2(shortened.startsWith(start), qPrintable(shortened));
    QVERIFY2(shortened.endsWith(end), qPrintable(shortened));
    // An ellipsis must appear exactly when the line was changed. This works because no row's input
    // contains one already.
    QCOMPARE(shortened.contains(QStringLiteral("…")), shortened != line);
    // Looks for half characters left by a cut. 𠮷 is the pair D842 DFB7; cut after its first unit,
    // D842 would stand next to the ellipsis and fail here.
    for (int i = 0; i < shortened.size(); ++i) {
        if (shortened.at(i).isHighSurrogate())
            QVERIFY(i + 1 < shortened.size() && shortened.at(i + 1).isLowSurrogate());
        else if (shortened.at(i).isLowSurrogate())
            QVERIFY(i > 0 && shortened.at(i - 1).isHighSurrogate());
    }
}

void MessageBoxTest::longNameFitsTheScreen_data()
{
    QTest::addColumn<QString>("name");
    // Each part is 9 characters long. The first 4,980 characters hold 553 whole parts and 3
    // characters of the next, and with 8 characters before and 8 after, the path comes to 4,996.
    const QString folders = repeated(QStringLiteral("長いフォルダー名/"), 600);
    QTest::newRow("5,000-character path")
        << QStringLiteral("/home/u/") + folders.left(4980) + QStringLiteral("/tool.sh");
    // The one separator is at the very front, so there are no folders to drop and the name itself
    // must be cut.
    QTest::newRow("5,000-character name") << QStringLiteral("/") + repeated(QStringLiteral("n"), 5000);
}

// The box with its frame on the screen, the reason under the name readable
// and OK in reach: the user can read the message and answer it.
void MessageBoxTest::longNameFitsTheScreen()
{
    QFETCH(QString, name);
    const QString reason = QStringLiteral("ファイルが見つかりません。");
    // These stay null if the box is never exposed. QRect::contains is false for a null rectangle,
    // so the checks after the call then fail.
    QRect screen, frame, okOnScreen;
    QString text;
    whenBoxShows([&](QMessageBox *box) {
        QAbstractButton *ok = box->button(QMessageBox::Ok);
        if (QTest::qWaitForWindowExposed(box)) {
            screen = box->screen()->availableGeometry();
            // A window manager frames the box a little after it is shown.
            static_cast<void>(QTest::qWaitFor([&] { return screen.contains(box->frameGeometry()); }, 2000));
            // Read after the wait, so that the frame is included. If the wait runs out, the last
            // geometry is taken and judged below all the same.
            frame = box->frameGeometry();
            // A widget's own position is relative to its parent, so it is mapped to global
            // coordinates before being compared with the screen.
            okOnScreen = QRect(ok->mapToGlobal(QPoint(0, 0)), ok->size());
            text = box->text();
        }
        // Outside the condition on purpose: a box that was never exposed must be answered too, or
        // messageBox would not return.
        QTest::mouseClick(ok, Qt::LeftButton);
    });
    // Passing both texts to one arg() call replaces the markers in a single pass, so a "%2" inside
    // the name would stay as it is.
    const QString message = QStringLiteral("「%1」を開けません。\n%2").arg(name, reason);
    QCOMPARE(forms::messageBox(nullptr, message, forms::OkExclamation), 1);
    const auto where = [](const QRect &r) {
        return QStringLiteral("%1x%2 at %3,%4").arg(r.width()).arg(r.height()).arg(r.x()).arg(r.y());
    };
    QVERIFY2(screen.contains(frame), qPrintable(where(frame) + QStringLiteral(" on ") + where(screen)));
    QVERIFY2(screen.contains(okOnScreen), qPrintable(where(okOnScreen)));
    QVERIFY(text.startsWith(QStringLiteral("「") + name.left(5)));
    // Only the name may be shortened: the words after it, the line break and the whole reason have
    // to come through unchanged.
    QVERIFY(text.endsWith(QStringLiteral("」を開けません。\n") + reason));
}

RUNBELL_TEST_MAIN(MessageBoxTest)
#include "tst_messagebox.moc"
