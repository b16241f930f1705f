// SPDX-License-Identifier: MIT
#pragma once
// Values QSettings would not read as text: "@Variant(...)", "@ByteArray(...)",
// "@Rect(...)" and the other typed forms of its INI files ("@String(...)", a
// text with a NUL in it, is text). The schedule only ever stores text, and
// decoding such a form can ask for far more memory than the file holds (a
// "@Variant" list that claims a billion items), so they are taken out of the
// bytes before QSettings parses them.

#include <QByteArray>
#include <optional>

// The store's bytes with every value that holds a typed form, alone or as an
// item of a list, replaced by "@Invalid()", which QSettings reads as no value
// without decoding anything; keys, sections, comments and every other byte
// stay. Nothing when no value holds one.
std::optional<QByteArray> WithoutTypedValues(const QByteArray &ini);
