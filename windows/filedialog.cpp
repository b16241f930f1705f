#include "filedialog.h"

#include <QFileDialog>
#include <QFileInfo>

namespace {

CommonDialog::Hook &hook()
{
    static CommonDialog::Hook h;
    return h;
}

CommonDialog::Answer showRealDialog(QWidget *owner, int flags)
{
    QFileDialog dialog(owner);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    // Path and file must exist: only an existing file can be chosen.
    dialog.setFileMode((flags & (CommonDialog::FileMustExist | CommonDialog::PathMustExist))
                           ? QFileDialog::ExistingFile
                           : QFileDialog::AnyFile);
    // Qt's dialog has no read-only check box, so hiding it needs nothing.
    dialog.setWindowModality(Qt::ApplicationModal);
    CommonDialog::Answer answer;
    if (dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty())
        answer.path = dialog.selectedFiles().constFirst();
    return answer;
}

}  // namespace

void CommonDialog::setHook(Hook h)
{
    hook() = std::move(h);
}

bool CommonDialog::ShowOpen(QWidget *owner)
{
    m_fileName.clear();
    m_fileTitle.clear();
    const Answer answer = hook() ? hook()(owner, m_flags) : showRealDialog(owner, m_flags);
    if (!answer.shown)
        return false;
    if (answer.path.isEmpty())
        return true;
    m_fileName = answer.path;
    m_fileTitle = QFileInfo(answer.path).fileName();
    return true;
}
