// SPDX-License-Identifier: MIT
#include "readers.h"

#include <QDate>

namespace {

// Typing with the input method on gives full-width forms; they read as the
// ASCII characters they stand for.
QChar Narrow(QChar c)
{
    const char16_t u = c.unicode();
    if (u >= 0xFF10 && u <= 0xFF19)
        return QChar(char16_t(u'0' + (u - 0xFF10)));
    switch (u) {
    case 0xFF0B: return QLatin1Char('+');
    case 0xFF0D: return QLatin1Char('-');
    case 0xFF0E: return QLatin1Char('.');
    case 0xFF0F: return QLatin1Char('/');
    case 0xFF1A: return QLatin1Char(':');
    default: return c;
    }
}

bool IsBlank(QChar c)
{
    return c == QLatin1Char(' ') || c == QLatin1Char('\t') || c.unicode() == 0x3000;
}

bool IsDigit(QChar c)
{
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}

// The text in ASCII forms without the blanks around it.
QString Normalised(const QString &text)
{
    qsizetype first = 0;
    qsizetype last = text.size();
    while (first < last && IsBlank(text.at(first)))
        ++first;
    while (last > first && IsBlank(text.at(last - 1)))
        --last;
    QString result;
    result.reserve(last - first);
    for (qsizetype i = first; i < last; ++i)
        result.append(Narrow(text.at(i)));
    return result;
}

// One piece of a date or time text: a run of digits or a separator.
struct Token {
    QChar separator;  // '/' or ':'; null for a number
    QString digits;
};

// Splits into digit runs and separators; blanks only part runs. Any other
// character makes the text unreadable.
std::optional<QVector<Token>> Tokens(const QString &text)
{
    QVector<Token> tokens;
    bool inNumber = false;
    for (const QChar c : text) {
        if (IsDigit(c)) {
            if (!inNumber)
                tokens.append(Token{QChar(), QString()});
            tokens.last().digits.append(c);
            inNumber = true;
        } else if (c == QLatin1Char('/') || c == QLatin1Char(':')) {
            tokens.append(Token{c, QString()});
            inNumber = false;
        } else if (IsBlank(c)) {
            inNumber = false;
        } else {
            return std::nullopt;
        }
    }
    return tokens;
}

bool IsNumber(const Token &t, int minDigits, int maxDigits)
{
    return t.separator.isNull() && t.digits.size() >= minDigits && t.digits.size() <= maxDigits;
}

// A month or a day: one or two digits after any number of leading zeros, as
// a hand edit may write them ("004").
std::optional<int> MonthOrDayFrom(const Token &t)
{
    if (!t.separator.isNull() || t.digits.isEmpty())
        return std::nullopt;
    qsizetype zeros = 0;
    while (zeros < t.digits.size() - 1 && t.digits.at(zeros) == QLatin1Char('0'))
        ++zeros;
    if (t.digits.size() - zeros > 2)
        return std::nullopt;
    return t.digits.mid(zeros).toInt();
}

bool IsSeparator(const Token &t, char separator)
{
    return t.separator == QLatin1Char(separator);
}

// Years 100 to 9999; one or two digits take the fixed pivot also used for the
// year box, so the window and the reader agree on the century.
std::optional<int> YearFrom(const QString &digits)
{
    const int value = digits.toInt();
    if (digits.size() <= 2)
        return value < 80 ? 2000 + value : 1900 + value;
    if (value < 100)
        return std::nullopt;
    return value;
}

// tokens[at..at+4]: year / month / day.
std::optional<DateTime> DateAt(const QVector<Token> &tokens, int at)
{
    if (tokens.size() < at + 5 || !IsNumber(tokens[at], 1, 4) || !IsSeparator(tokens[at + 1], '/')
        || !IsSeparator(tokens[at + 3], '/'))
        return std::nullopt;
    const std::optional<int> year = YearFrom(tokens[at].digits);
    const std::optional<int> month = MonthOrDayFrom(tokens[at + 2]);
    const std::optional<int> day = MonthOrDayFrom(tokens[at + 4]);
    if (!year || !month || !day)
        return std::nullopt;
    // QDate refuses 31 April and 29 February of a common year.
    const QDate date(*year, *month, *day);
    if (!date.isValid())
        return std::nullopt;
    return DateOf(date);
}

// tokens[at..]: hours : minutes [: seconds], to the end of the tokens.
std::optional<DateTime> TimeAt(const QVector<Token> &tokens, int at)
{
    const int count = tokens.size() - at;
    if (count != 3 && count != 5)
        return std::nullopt;
    if (!IsNumber(tokens[at], 1, 2) || !IsSeparator(tokens[at + 1], ':') || !IsNumber(tokens[at + 2], 1, 2))
        return std::nullopt;
    const int hours = tokens[at].digits.toInt();
    const int minutes = tokens[at + 2].digits.toInt();
    int seconds = 0;
    if (count == 5) {
        if (!IsSeparator(tokens[at + 3], ':') || !IsNumber(tokens[at + 4], 1, 2))
            return std::nullopt;
        seconds = tokens[at + 4].digits.toInt();
    }
    if (hours > 23 || minutes > 59 || seconds > 59)
        return std::nullopt;
    return TimeOfDay(hours, minutes, seconds);
}

}  // namespace

bool IsNumberText(const QString &text)
{
    const QString t = Normalised(text);
    qsizetype i = 0;
    if (i < t.size() && (t.at(i) == QLatin1Char('+') || t.at(i) == QLatin1Char('-')))
        ++i;
    int digits = 0;
    int points = 0;
    for (; i < t.size(); ++i) {
        if (IsDigit(t.at(i)))
            ++digits;
        else if (t.at(i) == QLatin1Char('.') && points == 0)
            ++points;
        else
            return false;
    }
    return digits > 0;
}

double NumberValue(const QString &text)
{
    if (!IsNumberText(text))
        return 0;
    // QString::toDouble reads the C form whatever the locale, and gives
    // infinity for a run of digits too long for a double.
    return Normalised(text).toDouble();
}

std::optional<DateTime> DateTimeFromText(const QString &text)
{
    const std::optional<QVector<Token>> tokens = Tokens(Normalised(text));
    if (!tokens || tokens->isEmpty())
        return std::nullopt;
    if (tokens->size() >= 2 && IsSeparator(tokens->at(1), ':'))
        return TimeAt(*tokens, 0);
    const std::optional<DateTime> date = DateAt(*tokens, 0);
    if (!date)
        return std::nullopt;
    if (tokens->size() == 5)
        return date;
    // A date and a time are two numbers apart only where a blank parted them.
    const std::optional<DateTime> time = TimeAt(*tokens, 5);
    if (!time)
        return std::nullopt;
    // Below day 0 the fraction still counts forward from the day's start.
    return *date < 0 ? *date - *time : *date + *time;
}

bool IsDateText(const QString &text)
{
    return DateTimeFromText(text).has_value();
}

std::optional<DateTime> DateFromText(const QString &text)
{
    const std::optional<DateTime> value = DateTimeFromText(text);
    if (!value)
        return std::nullopt;
    return static_cast<DateTime>(DayNumberOf(*value));
}

std::optional<DateTime> TimeFromText(const QString &text)
{
    const std::optional<DateTime> value = DateTimeFromText(text);
    if (!value)
        return std::nullopt;
    return TimeOfDay(0, 0, SecondsOf(*value));
}
