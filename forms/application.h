// SPDX-License-Identifier: MIT
#pragma once
// Set-up of the whole application, before its first window.

namespace forms {

// Application-wide set-up, once before the first window: the Japanese font
// substitutions, the Japanese locale for the calendar, Qt's own Japanese
// texts, the splash and countdown reported to screen readers as windows, the
// program ending with its last window, the clock as the program's icon, and
// "ＭＳ Ｐゴシック" 9 point as the default font of every control without a
// font of its own.
void setUpApplication();
// Maps the Japanese face names onto the IPA fonts; call once at start.
void installFontSubstitutions();

}  // namespace forms
