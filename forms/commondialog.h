// SPDX-License-Identifier: MIT
#pragma once
// The file-open dialog: choose one existing file.
//
// Shown modal with the dialog's own defaults: no filter, no title, no start
// folder; Qt's Japanese translation names them ("開く", "すべてのファイル (*)"),
// and the file list's dates and sizes are written in Japanese too. Afterwards fileName() is the chosen file's
// full path and fileTitle() its name without the folder; both are empty when the user cancelled. A
// window keeps it as a named child, as it keeps its other controls.

#include <QObject>
#include <QString>
#include <functional>

class QWidget;

class CommonDialog : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;

    // Dialog options as one flags value. Qt's dialog has no read-only check
    // box, so there is no flag to hide one.
    static constexpr int PathMustExist = 0x800;
    static constexpr int FileMustExist = 0x1000;

    void setFlags(int flags) { dialogFlags = flags; }

    // Shows the dialog and waits for the user. False when the dialog could
    // not be shown at all: an error for the caller, distinct from a cancel.
    bool ShowOpen(QWidget *owner);

    QString fileName() const { return chosenPath; }
    QString fileTitle() const { return chosenTitle; }

    // What a replacement dialog answers: whether it was shown, and the path
    // chosen (empty for a cancel).
    struct Answer {
        bool shown = true;
        QString path;
    };
    // What asks the user: Qt's file dialog unless another is set (a test's
    // stand-in, since a real dialog waits for a person).
    using Chooser = std::function<Answer(QWidget *owner, int flags)>;
    void setChooser(Chooser chooser) { this->chooser = std::move(chooser); }

private:
    Chooser chooser;  // empty: Qt's file dialog
    int dialogFlags = 0;
    QString chosenPath;
    QString chosenTitle;
};
