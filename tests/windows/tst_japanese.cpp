// SPDX-License-Identifier: MIT
// Qt's own texts in Japanese under a locale that is not: the file dialog the
// launch file is chosen in, and the menu of every text box.
#include "forms/application.h"
#include "forms/commondialog.h"
#include "testmain.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QTemporaryDir>
#include <QTimer>
#include <QTreeView>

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
    QStringList rows;  // name|size|type|date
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
            // The list of the folder it opens in, once it has been read.
            auto *list = dialog->findChild<QTreeView *>(QStringLiteral("treeView"));
            QAbstractItemModel *model = list->model();
            const QModelIndex root = list->rootIndex();
            if (QTest::qWaitFor([&] { return model->rowCount(root) > 0; }, 3000)) {
                for (int row = 0; row < model->rowCount(root); ++row) {
                    QStringList cells;
                    for (int col = 0; col < 4; ++col)
                        cells << model->index(row, col, root).data().toString();
                    seen.rows << cells.join(QLatin1Char('|'));
                }
            }
            dialog->reject();
        });
        // The dialog opens in the working folder: one file and one folder there.
        QTemporaryDir folder;
        QVERIFY(folder.isValid());
        QDir(folder.path()).mkdir(QStringLiteral("資料"));
        QFile file(folder.filePath(QStringLiteral("週報.txt")));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(QByteArray(2048, 'x'));
        file.close();
        QVERIFY(file.open(QIODevice::ReadOnly));  // after the write, or the write sets the time
        file.setFileTime(QDateTime(QDate(2026, 12, 16), QTime(9, 5)), QFileDevice::FileModificationTime);
        file.close();
        const QString before = QDir::currentPath();
        QDir::setCurrent(folder.path());
        CommonDialog dialog;
        dialog.setFlags(CommonDialog::PathMustExist | CommonDialog::FileMustExist);
        const bool shown = dialog.ShowOpen(nullptr);
        QDir::setCurrent(before);
        QVERIFY(shown);
        QVERIFY2(found, "no file dialog came up");
        QVERIFY(dialog.fileName().isEmpty());

        QCOMPARE(seen.title, QStringLiteral("開く"));
        QVERIFY2(seen.buttons.contains(QStringLiteral("開く(&O)")), qPrintable(seen.buttons.join('|')));
        QVERIFY2(seen.buttons.contains(QStringLiteral("キャンセル")), qPrintable(seen.buttons.join('|')));
        QVERIFY2(seen.filter.startsWith(QStringLiteral("すべてのファイル")), qPrintable(seen.filter));
        // Dates in Japanese form (the folder's is today's, whatever the
        // year) and the folder's type in Japanese, not
        // "16 Dec 2026 09:05:00" and "Folder". (A file's type comes from the
        // machine's MIME database.)
        QVERIFY2(seen.rows
                         .filter(QRegularExpression(
                             QStringLiteral("^週報\\.txt\\|2\\.00 KiB\\|.+\\|2026/12/16 9:05$")))
                         .size()
                     == 1,
                 qPrintable(seen.rows.join(QStringLiteral("; "))));
        QVERIFY2(seen.rows
                         .filter(QRegularExpression(
                             QStringLiteral("^資料\\|\\|フォルダー\\|\\d{4}/\\d{2}/\\d{2} ")))
                         .size()
                     == 1,
                 qPrintable(seen.rows.join(QStringLiteral("; "))));
        // "Look in:", "File name:", "Files of type:" and the like.
        QVERIFY(!seen.labels.isEmpty());
        for (const QString &label : seen.labels)
            QVERIFY2(!label.contains(QRegularExpression(QStringLiteral("[A-Za-z]{3}"))), qPrintable(label));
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
            QVERIFY2(!text.section(QLatin1Char('\t'), 0, 0)
                          .contains(QRegularExpression(QStringLiteral("[A-Za-z]{3}"))),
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
