// SPDX-License-Identifier: MIT
#include "forms/commondialog.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QIdentityProxyModel>
#include <QLocale>

namespace {

// The dialog's list writes sizes and dates in the system's format, which is
// English on most machines ("16 Dec 2026", "0 bytes"); everything else it
// shows is Japanese. These two columns are written in Japanese here.
class JapaneseColumns : public QIdentityProxyModel
{
public:
    using QIdentityProxyModel::QIdentityProxyModel;

    QVariant data(const QModelIndex &index, int role) const override
    {
        const auto *files = qobject_cast<const QFileSystemModel *>(sourceModel());
        if (role != Qt::DisplayRole || !files || (index.column() != 1 && index.column() != 3))
            return QIdentityProxyModel::data(index, role);
        const QModelIndex source = mapToSource(index);
        const QLocale japanese(QLocale::Japanese, QLocale::Japan);
        if (index.column() == 3)
            return japanese.toString(files->lastModified(source), QLocale::ShortFormat);
        if (files->isDir(source))
            return QIdentityProxyModel::data(index, role);
        return japanese.formattedDataSize(files->size(source));
    }
};

CommonDialog::Answer showRealDialog(QWidget *owner, int flags)
{
    QFileDialog dialog(owner);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    // Path and file must exist: only an existing file can be chosen.
    dialog.setFileMode((flags & (CommonDialog::FileMustExist | CommonDialog::PathMustExist))
                           ? QFileDialog::ExistingFile
                           : QFileDialog::AnyFile);
    dialog.setWindowModality(Qt::ApplicationModal);
    dialog.setProxyModel(new JapaneseColumns(&dialog));
    CommonDialog::Answer answer;
    if (dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty())
        answer.path = dialog.selectedFiles().constFirst();
    return answer;
}

}  // namespace

bool CommonDialog::ShowOpen(QWidget *owner)
{
    chosenPath.clear();
    chosenTitle.clear();
    const Answer answer = chooser ? chooser(owner, dialogFlags) : showRealDialog(owner, dialogFlags);
    if (!answer.shown)
        return false;
    if (answer.path.isEmpty())
        return true;
    chosenPath = answer.path;
    chosenTitle = QFileInfo(answer.path).fileName();
    return true;
}
