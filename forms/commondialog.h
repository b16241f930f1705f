// SPDX-License-Identifier: MIT
#pragma once
// The file-open dialog: choose one existing file.
//
// Shown modal with the dialog's own defaults: no filter, no title, no start
// folder; Qt's Japanese translation names them ("開く", "すべてのファイル (*)"),
// and the file list's dates and sizes are written in Japanese too. Afterwards fileName() is the chosen file's
// full path and fileTitle() its name without the folder; both are empty when the user cancelled. Tests
// replace the dialog with a hook, since a real dialog waits for a person.

#include <QString>
#include <functional>

class QWidget;

class CommonDialog
{
public:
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
    using Hook = std::function<Answer(QWidget *owner, int flags)>;
    // Replaces every dialog of the program; an empty hook restores the real one.
    static void setHook(Hook hook);

private:
    int dialogFlags = 0;
    QString chosenPath;
    QString chosenTitle;
};
