// SPDX-License-Identifier: MIT
#include "typedvalues.h"

#include <QByteArrayView>
#include <QString>
#include <QStringDecoder>
#include <QStringList>

// The lines and values are cut and unescaped the way QSettings cuts and
// unescapes its INI files, so that what is taken to be a value here is
// exactly what it would decode.

namespace {

bool IsLineSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

bool EndsOrSplitsLine(char c)
{
    return c == '\n' || c == '\r' || c == '"' || c == ';' || c == '=' || c == '\\';
}

struct Line {
    qsizetype start = 0;
    qsizetype end = 0;
    qsizetype equals = -1;  // the first '=' outside quotes; -1 when none
};

// The next line from `pos` on: a line goes on past a line break inside
// quotes or after a backslash; a ';' starts a comment, which ends a line.
std::optional<Line> NextLine(QByteArrayView data, qsizetype &pos)
{
    Line line;
    line.start = pos;
    while (line.start < data.size() && IsLineSpace(data[line.start]))
        ++line.start;
    bool inQuotes = false;
    qsizetype i = line.start;
    while (i < data.size()) {
        const char c = data[i++];
        if (!EndsOrSplitsLine(c))
            continue;
        if (c == '=') {
            if (!inQuotes && line.equals == -1)
                line.equals = i - 1;
        } else if (c == '\n' || c == '\r') {
            if (i == line.start + 1) {
                ++line.start;
            } else if (!inQuotes) {
                --i;
                break;
            }
        } else if (c == '\\') {
            if (i < data.size()) {
                const char escaped = data[i++];
                if (i < data.size()
                    && ((escaped == '\n' && data[i] == '\r') || (escaped == '\r' && data[i] == '\n')))
                    ++i;
            }
        } else if (c == '"') {
            inQuotes = !inQuotes;
        } else if (i == line.start + 1) {  // ';' first: a comment line
            while (i < data.size() && data[i] != '\n' && data[i] != '\r')
                ++i;
            while (i < data.size() && IsLineSpace(data[i]))
                ++i;
            line.start = i;
        } else if (!inQuotes) {
            --i;
            break;
        }
    }
    pos = i;
    line.end = i;
    if (line.end <= line.start)
        return std::nullopt;
    return line;
}

int HexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

int OctalValue(char c)
{
    return c >= '0' && c <= '7' ? c - '0' : -1;
}

char16_t SimpleEscape(char c)
{
    switch (c) {
    case 'a': return u'\a';
    case 'b': return u'\b';
    case 'f': return u'\f';
    case 'n': return u'\n';
    case 'r': return u'\r';
    case 't': return u'\t';
    case 'v': return u'\v';
    case '"':
    case '?':
    case '\'':
    case '\\': return char16_t(c);
    default: return 0;
    }
}

void ChopSpaces(QString &text, qsizetype limit)
{
    while (text.size() > limit && (text.back() == u' ' || text.back() == u'\t'))
        text.chop(1);
}

// The texts of one value: its one text, or the items of an unquoted list.
class ValueTexts
{
public:
    explicit ValueTexts(QByteArrayView value) : s(value) { }

    QStringList read()
    {
        skipSpaces();
        while (i < s.size()) {
            const char c = s[i];
            if (c == '\\') {
                if (!escape())
                    return finish();
            } else if (c == '"') {
                ++i;
                quoted = true;
                inQuotes = !inQuotes;
                if (!inQuotes)
                    skipSpaces();
            } else if (c == ',' && !inQuotes) {
                if (!quoted)
                    ChopSpaces(text, chopLimit);
                items.append(text);
                text.clear();
                isList = true;
                quoted = false;
                ++i;
                skipSpaces();
            } else {
                qsizetype j = i + 1;
                while (j < s.size() && s[j] != '\\' && s[j] != '"' && s[j] != ',')
                    ++j;
                text += fromUtf8(s.sliced(i, j - i));
                i = j;
            }
        }
        if (!quoted)
            ChopSpaces(text, chopLimit);
        return finish();
    }

private:
    QByteArrayView s;
    qsizetype i = 0;
    qsizetype chopLimit = 0;  // escaped characters are never chopped
    QString text;
    QStringList items;
    bool isList = false;
    bool inQuotes = false;
    bool quoted = false;
    // One decoder for the whole value: a UTF-8 sequence cut by an escape
    // goes on after it.
    QStringDecoder fromUtf8{QStringDecoder::Utf8};

    void skipSpaces()
    {
        while (i < s.size() && (s[i] == ' ' || s[i] == '\t'))
            ++i;
        chopLimit = text.size();
    }

    // A numeric escape: its digits as far as they go, kept to 16 bits.
    void number(int base, int (*digit)(char), char16_t value)
    {
        while (i < s.size() && digit(s[i]) != -1)
            value = char16_t(value * base + digit(s[i++]));
        text += QChar(value);
    }

    // After a backslash; false when the value ends inside the escape.
    bool escape()
    {
        if (++i >= s.size())
            return false;
        const char c = s[i++];
        if (const char16_t simple = SimpleEscape(c)) {
            text += QChar(simple);
        } else if (c == 'x') {
            if (i >= s.size())
                return false;
            if (HexValue(s[i]) != -1)
                number(16, HexValue, 0);
        } else if (OctalValue(c) != -1) {
            number(8, OctalValue, char16_t(OctalValue(c)));
        } else if ((c == '\n' || c == '\r') && i < s.size() && (s[i] == '\n' || s[i] == '\r') && s[i] != c) {
            ++i;
        }
        chopLimit = text.size();
        return true;
    }

    QStringList finish()
    {
        if (!isList)
            return {text};
        items.append(text);
        return items;
    }
};

// "@" and a name of letters, then "(": what QSettings decodes as a typed
// value (it needs a closing ")" as well; any such text is refused here).
// "@String(...)" is text, the way QSettings writes one that holds a NUL, and
// is taken as such.
bool IsTypedForm(const QString &text)
{
    if (!text.startsWith(u'@'))
        return false;
    qsizetype j = 1;
    while (j < text.size() && text[j].isLetter() && text[j].unicode() < 0x80)
        ++j;
    return j > 1 && j < text.size() && text[j] == u'(' && QStringView(text).sliced(1, j - 1) != u"String";
}

bool HoldsTypedForm(QByteArrayView value)
{
    const QStringList texts = ValueTexts(value).read();
    return std::any_of(texts.begin(), texts.end(), IsTypedForm);
}

}  // namespace

std::optional<QByteArray> WithoutTypedValues(const QByteArray &ini)
{
    QByteArrayView data(ini);
    // QSettings skips a UTF-8 byte order mark before the first line.
    const qsizetype bom = data.startsWith("\xef\xbb\xbf") ? 3 : 0;
    data = data.sliced(bom);
    QByteArray plain;
    qsizetype copied = 0;
    qsizetype pos = 0;
    while (const std::optional<Line> line = NextLine(data, pos)) {
        if (data[line->start] == '[' || line->equals == -1)
            continue;
        const qsizetype value = line->equals + 1;
        if (!HoldsTypedForm(data.sliced(value, line->end - value)))
            continue;
        plain += data.sliced(copied, value - copied);
        plain += "@Invalid()";
        copied = line->end;
    }
    if (copied == 0)
        return std::nullopt;
    plain += data.sliced(copied);
    return ini.left(bom) + plain;
}
