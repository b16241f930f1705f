// Qt's own texts in Japanese under a locale that is not: the file dialog the
// launch file is chosen in, and the menu of every text box.
#include "testmain.h"
#include "windows/filedialog.h"
#include "windows/forms.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QTimer>

namespace {

QStringList textsOf(const QList<QAction *> &actions)
{
    QStringList texts;
    for (const QAction *action : actions)
        if (!action->isSeparator())
            texts << action->text();
    return texts;
}

// What the open dialog shows, read while it waits for the user.
struct DialogTexts {
    QString title;
    QStringList buttons;
    QStringList labels;
    QString filter;
};

}  // namespace

class JapaneseTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QCOMPARE(qgetenv("LANG"), QByteArray("C.UTF-8"));
        forms::setUpApplication();
    }

    void fileDialogSpeaksJapanese()
    {
        CommonDialog::setHook({});
        DialogTexts seen;
        bool found = false;
        QTimer::singleShot(0, [&] {
            auto *dialog = qobject_cast<QFileDialog *>(QApplication::activeModalWidget());
            if (!dialog)
                return;
            found = true;
            seen.title = dialog->windowTitle();
            for (QAbstractButton *b : dialog->findChild<QDialogButtonBox *>()->buttons())
                seen.buttons << b->text();
            for (QLabel *l : dialog->findChildren<QLabel *>())
                if (l->isVisible() && !l->text().isEmpty())
                    seen.labels << l->text();
            seen.filter = dialog->findChild<QComboBox *>(QStringLiteral("fileTypeCombo"))->currentText();
            dialog->reject();
        });
        CommonDialog dialog;
        dialog.setFlags(CommonDialog::HideReadOnly | CommonDialog::PathMustExist
                        | CommonDialog::FileMustExist);
        QVERIFY(dialog.ShowOpen(nullptr));
        QVERIFY2(found, "no file dialog came up");
        QVERIFY(dialog.fileName().isEmpty());

        QCOMPARE(seen.title, QStringLiteral("開く"));
        QVERIFY2(seen.buttons.contains(QStringLiteral("開く(&O)")), qPrintable(seen.buttons.join('|')));
        QVERIFY2(seen.buttons.contains(QStringLiteral("キャンセル")), qPrintable(seen.buttons.join('|')));
        QVERIFY2(seen.filter.startsWith(QStringLiteral("すべてのファイル")), qPrintable(seen.filter));
        // "Look in:", "File name:", "Files of type:" and the like.
        QVERIFY(!seen.labels.isEmpty());
        for (const QString &label : seen.labels)
            QVERIFY2(!label.contains(QRegularExpression(QStringLiteral("[A-Za-z]{3}"))),
                     qPrintable(label));
    }

    // The file list's type column: Qt's translation lacks the folder's type.
    void folderTypeInJapanese()
    {
        QFileSystemModel model;
        QCOMPARE(model.type(model.index(QDir::tempPath())), QStringLiteral("フォルダー"));
    }

    void textBoxMenuSpeaksJapanese()
    {
        QLineEdit box(QStringLiteral("26"));
        std::unique_ptr<QMenu> menu(box.createStandardContextMenu());
        const QStringList texts = textsOf(menu->actions());
        QVERIFY2(texts.size() >= 6, qPrintable(texts.join('|')));
        QVERIFY2(texts.first().startsWith(QStringLiteral("元に戻す")), qPrintable(texts.join('|')));
        QVERIFY2(texts.last().startsWith(QStringLiteral("すべてを選択")), qPrintable(texts.join('|')));
        for (const QString &text : texts)  // the shortcut after the tab stays "Ctrl+Z"
            QVERIFY2(!text.section(QLatin1Char('\t'), 0, 0).contains(QRegularExpression(QStringLiteral("[A-Za-z]{3}"))),
                     qPrintable(text));
    }
};

int main(int argc, char **argv)
{
    // A desktop whose locale is not Japanese, as most containers and many
    // user accounts are: the program speaks Japanese all the same.
    qputenv("LANG", "C.UTF-8");
    qunsetenv("LC_ALL");
    qunsetenv("LC_MESSAGES");
    qunsetenv("LANGUAGE");
    testenv::prepare();
    QApplication app(argc, argv);
    JapaneseTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_japanese.moc"
