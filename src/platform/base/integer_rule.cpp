// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/base/integer_rule.h"

#include "platform/base/app_error.h"

namespace {
// Gives 0..15 for an ASCII hexadecimal digit of either case, and -1 for anything else.
int hexDigit(QChar c)
{
    const char16_t u = c.unicode();
    if (u >= u'0' && u <= u'9')
        return u - u'0';
    if (u >= u'a' && u <= u'f')
        return u - u'a' + 10;
    if (u >= u'A' && u <= u'F')
        return u - u'A' + 10;
    return -1;
}

bool isDecimal(QChar c) { return c.unicode() >= u'0' && c.unicode() <= u'9'; }
} // namespace

std::optional<qint32> IntegerRule::read(QStringView text)
{
    qsizetype i = 0;
    // Only spaces are skipped, not tabs. Empty or all-blank text reads as nothing.
    while (i < text.size() && text[i] == QLatin1Char(' '))
        ++i;
    if (i == text.size())
        return std::nullopt;

    const QChar first = text[i];
    qsizetype hexStart = -1;
    // A lone "0" is not a prefix; it falls through to the decimal branch.
    if (first == QLatin1Char('$') || first == QLatin1Char('x') || first == QLatin1Char('X'))
        hexStart = i + 1;
    else if (first == QLatin1Char('0') && i + 1 < text.size()
             && (text[i + 1] == QLatin1Char('x') || text[i + 1] == QLatin1Char('X')))
        hexStart = i + 2;

    if (hexStart >= 0) {
        // A prefix without digits, such as "$" or "0x", reads as nothing.
        if (hexStart == text.size())
            return std::nullopt;
        quint64 value = 0;
        for (qsizetype j = hexStart; j < text.size(); ++j) {
            const int digit = hexDigit(text[j]);
            if (digit < 0)
                return std::nullopt;
            value = value * 16 + quint64(digit);
            // The check runs after every digit, so the quint64 never overflows. "$FFFFFFFF" is
            // accepted, while "$100000000" is rejected.
            if (value > 0xFFFFFFFFull)
                return std::nullopt;
        }
        // The 32 bits are taken as signed: "$FFFFFFFF" gives -1 and "$80000000" gives -2147483648.
        return qint32(quint32(value));
    }

    bool negative = false;
    // A sign is allowed only before decimals: "-$10" fails at '$'.
    if (first == QLatin1Char('-') || first == QLatin1Char('+')) {
        negative = first == QLatin1Char('-');
        ++i;
    }
    if (i == text.size())
        return std::nullopt;
    qint64 value = 0;
    for (; i < text.size(); ++i) {
        if (!isDecimal(text[i]))
            return std::nullopt;
        value = value * 10 + (text[i].unicode() - u'0');
        // The bound is one above INT_MAX so that "-2147483648" can pass. The positive limit is
        // enforced after the sign is applied.
        if (value > 2147483648LL)
            return std::nullopt;
    }
    if (negative)
        value = -value;
    // "2147483648" without a minus sign is rejected here.
    if (value > 2147483647LL)
        return std::nullopt;
    return qint32(value);
}

qint32 IntegerRule::toInt(const QString &text)
{
    if (const auto value = read(text))
        return *value;
    // The message quotes the text exactly as given, leading blanks included.
    throw AppError(QStringLiteral("'%1' is not a valid integer value").arg(text));
}
