// SPDX-License-Identifier: MIT
#include "forms/faces.h"

namespace forms {

// Builds fonts from a face name or from a table's FaceChoice, the second form resolving its choice
// to a name and calling the first. For the Window face, the choice's points, bold and underline
// are ignored.
QFont font(const QString &face, double points, bool bold, bool underline)
{
    QFont result(face);
    result.setPointSizeF(points);
    result.setBold(bold);
    result.setUnderline(underline);
    return result;
}

QFont font(const FaceChoice &choice)
{
    if (choice.face == FaceChoice::Window)
        return QFont();
    const QString &face = choice.face == FaceChoice::Gothic ? faces::Gothic
        : choice.face == FaceChoice::PGothic                ? faces::PGothic
                                                            : faces::PMincho;
    return font(face, choice.points, choice.bold, choice.underline);
}

}  // namespace forms
