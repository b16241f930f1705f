// SPDX-License-Identifier: MIT
// The option text into arguments on a freedesktop host: GLib's splitter, with
// the messages the user is shown when a text cannot be split.

// Before any Qt header that brings QObject: GLib's headers use "signals" as a
// member name, which Qt defines as a keyword.
#include <glib.h>

#include "schedule/host/optiontext.h"
#include "schedule/host/optiontext_posix.h"

namespace {

// A character that does not occur in the text, taken from the private use
// area so that it never means anything to the splitter.
std::optional<QChar> unusedCharacter(const QString &text)
{
    for (char16_t c = 0xE000; c <= 0xF8FF; ++c) {
        if (!text.contains(QChar(c)))
            return QChar(c);
    }
    return std::nullopt;
}

std::optional<QStringList> parseArguments(const QString &text)
{
    gint count = 0;
    gchar **argv = nullptr;
    GError *error = nullptr;
    const QByteArray utf8 = text.toUtf8();
    if (!g_shell_parse_argv(utf8.constData(), &count, &argv, &error)) {
        const bool blank = g_error_matches(error, G_SHELL_ERROR, G_SHELL_ERROR_EMPTY_STRING);
        g_error_free(error);
        if (blank)
            return QStringList();
        return std::nullopt;
    }
    QStringList arguments;
    for (gint i = 0; i < count; ++i)
        arguments << QString::fromUtf8(argv[i]);
    g_strfreev(argv);
    return arguments;
}

}  // namespace

std::optional<QStringList> splitOptions(const QString &options, QString *fault)
{
    // No argument can carry a NUL, and the splitter would silently stop there.
    if (options.contains(QChar(0))) {
        *fault = QStringLiteral("起動オプションにNUL文字が含まれています。");
        return std::nullopt;
    }
    // GLib's splitter drops everything from a word-leading "#" as a comment;
    // a command line typed for a program has no comments, so "#" is swapped
    // for a character with no meaning there and restored in every argument.
    const std::optional<QChar> hash = unusedCharacter(options);
    if (!hash) {
        *fault = QStringLiteral("起動オプションを引数に分けられません。");
        return std::nullopt;
    }
    QString text = options;
    text.replace(QLatin1Char('#'), *hash);
    std::optional<QStringList> arguments = parseArguments(text);
    if (!arguments) {
        // The splitter gives one error for both; the text without its last
        // backslash tells which it was.
        const bool danglingBackslash = text.endsWith(QLatin1Char('\\')) && parseArguments(text.chopped(1));
        *fault = danglingBackslash ? QStringLiteral("起動オプションが「\\」で終わっています。")
                                   : QStringLiteral("起動オプションの引用符の対応が正しくありません。");
        return std::nullopt;
    }
    for (QString &argument : *arguments)
        argument.replace(*hash, QLatin1Char('#'));
    return arguments;
}

std::optional<QStringList> SplitOptionText(const QString &options)
{
    QString fault;
    return splitOptions(options, &fault);
}
