// SPDX-License-Identifier: MIT
#pragma once
// The faces the windows are drawn in, by name and size in points.

#include <QFont>
#include <QString>

namespace forms {

namespace faces {
inline const QString Gothic = QStringLiteral("ＭＳ ゴシック");  // fixed pitch
inline const QString PGothic = QStringLiteral("ＭＳ Ｐゴシック");  // proportional
inline const QString PMincho = QStringLiteral("ＭＳ Ｐ明朝");
}  // namespace faces

// Font by face name ("ＭＳ ゴシック", "ＭＳ Ｐゴシック", "ＭＳ Ｐ明朝") and points.
QFont font(const QString &face, double points, bool bold = false, bool underline = false);

// A face and its size as a table of controls gives it; the window's own face
// where the table names none.
struct FaceChoice {
    enum Face { Window, Gothic, PGothic, PMincho } face = Window;
    double points = 0;
    bool bold = false;
    bool underline = false;
};
constexpr FaceChoice WindowFace{};
QFont font(const FaceChoice &choice);  // a default font for the window's face

}  // namespace forms
