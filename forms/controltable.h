// SPDX-License-Identifier: MIT
#pragma once
// Controls from a table. A window lists its controls one row each, as its
// layout is written down: the member that keeps the control, its name and
// caption, its rectangle in twips, its face, how it looks, its colours.
// placeControls makes them in the order of the rows.
//
//     {into<&RNBLBOX::Command1>, u"Command1", u"ｷｬﾝｾﾙ", 1440, 1560, 1455, 375, WindowFace},
//
// The kind of control is the type of the member: a QLabel* member gets a
// label, a MaskEdBox* member an entry box, and so on. A member of a control
// array names its index: into<&RNBLMAIN::Label1, 2>.

#include "forms/faces.h"

#include <QStringView>
#include <QtGlobal>

#include <cstddef>
#include <optional>

class MaskEdBox;
class QLabel;
class QWidget;

namespace forms {

enum ControlLook {
    Plain = 0,
    AutoSize = 1,  // a label takes the size of its text
    Centred = 2,  // a label centres its text
    Disabled = 4,  // shown, but cannot be used or focused
    InFrame = 8,  // inside the frame made last before it; the rectangle is the frame's
};

struct ControlRow {
    // Makes the control and keeps it in its member of the window: into<&Window::Member>.
    QWidget *(*make)(QWidget &window, QWidget *parent, const ControlRow &row);
    QStringView name;
    QStringView caption;  // an entry box's display format
    double left, top, width, height;
    FaceChoice face;
    int look = Plain;
    std::optional<quint32> fore = std::nullopt;  // &H00BBGGRR& or a system colour
    std::optional<quint32> back = std::nullopt;
};

// Makes the controls of the rows on the surface (or in its frame), in order.
void placeControls(QWidget &window, QWidget *surface, const ControlRow *rows, std::size_t count);
template <std::size_t N> void placeControls(QWidget &window, QWidget *surface, const ControlRow (&rows)[N])
{
    placeControls(window, surface, rows, N);
}

// Names a control made by hand, and gives it its rectangle and its face.
void placeControl(QWidget *control, const ControlRow &row);

// Makes the control a row describes. Buttons, frames and text boxes take
// their caption as they are made; labels and entry boxes have makers of
// their own.
template <typename Control> Control *makeControl(QWidget *parent, const ControlRow &row)
{
    auto *control = new Control(row.caption.toString(), parent);
    placeControl(control, row);
    return control;
}
template <> QLabel *makeControl<QLabel>(QWidget *parent, const ControlRow &row);
template <> MaskEdBox *makeControl<MaskEdBox>(QWidget *parent, const ControlRow &row);

namespace detail {
template <typename> struct MemberOf;
template <typename Window, typename Control> struct MemberOf<Control * Window::*> {
    using WindowType = Window;
    using ControlType = Control;
};
template <typename Window, typename Control, std::size_t N> struct MemberOf<Control *(Window::*)[N]> {
    using WindowType = Window;
    using ControlType = Control;
};
}  // namespace detail

template <auto Member> QWidget *into(QWidget &window, QWidget *parent, const ControlRow &row)
{
    using Of = detail::MemberOf<decltype(Member)>;
    auto *control = makeControl<typename Of::ControlType>(parent, row);
    static_cast<typename Of::WindowType &>(window).*Member = control;
    return control;
}

// One member of a control array, as Label1(2): into<&Window::Label1, 2>.
template <auto Member, std::size_t Index>
QWidget *into(QWidget &window, QWidget *parent, const ControlRow &row)
{
    using Of = detail::MemberOf<decltype(Member)>;
    auto *control = makeControl<typename Of::ControlType>(parent, row);
    (static_cast<typename Of::WindowType &>(window).*Member)[Index] = control;
    return control;
}

}  // namespace forms
