// SPDX-License-Identifier: GPL-3.0-or-later
// The integer rule against a second reading of the same rule, written another way: any text,
// valid or not, must give the same answer from both, and toInt() must agree with read().
#include "platform/base/app_error.h"
#include "platform/base/integer_rule.h"

#include <charconv>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>

namespace {
// Returns false for an empty string, so a bare "0x", "$", "-" or blank text is rejected; each char
// goes through unsigned char because the ctype tests take only values an unsigned char can hold.
bool allOf(const std::string &s, int (*test)(int))
{
    if (s.empty())
        return false;
    for (unsigned char c : s)
        if (!test(c))
            return false;
    return true;
}

// All zeros gives "0", so "000" becomes "0" and "0012" becomes "12".
std::string withoutLeadingZeros(const std::string &digits)
{
    const size_t first = digits.find_first_not_of('0');
    return first == std::string::npos ? std::string("0") : digits.substr(first);
}

// The reference rule: any non-ASCII character rejects, only leading spaces are skipped, hex takes
// one of the prefixes 0x, 0X, $, x or X and no sign, and decimal takes one optional sign.
std::optional<int32_t> reference(const QString &text)
{
    for (QChar c : text)
        if (c.unicode() > 127)
            return std::nullopt;
    std::string s = text.toStdString();
    // Drops leading spaces only; text of spaces alone becomes empty and fails the digit test
    // below.
    s.erase(0, s.find_first_not_of(' ') == std::string::npos ? s.size() : s.find_first_not_of(' '));

    std::string hex;
    bool isHex = false;
    // rfind from position 0 is a starts-with test.
    if (s.rfind("0x", 0) == 0 || s.rfind("0X", 0) == 0) {
        hex = s.substr(2);
        isHex = true;
    } else if (!s.empty() && (s[0] == '$' || s[0] == 'x' || s[0] == 'X')) {
        hex = s.substr(1);
        isHex = true;
    }
    if (isHex) {
        if (!allOf(hex, isxdigit))
            return std::nullopt;
        hex = withoutLeadingZeros(hex);
        // Counted after the zeros are stripped, so "$000000001" still fits; eight hex digits
        // always fit uint32_t, and the bits are kept as int32_t, so "$FFFFFFFF" reads as -1.
        if (hex.size() > 8)
            return std::nullopt;
        uint32_t value = 0;
        std::from_chars(hex.data(), hex.data() + hex.size(), value, 16);
        return int32_t(value);
    }

    bool negative = false;
    // Only one sign is taken: for "+-1" the rest "-1" fails the digit test.
    if (!s.empty() && (s[0] == '-' || s[0] == '+')) {
        negative = s[0] == '-';
        s.erase(0, 1);
    }
    if (!allOf(s, isdigit))
        return std::nullopt;
    s = withoutLeadingZeros(s);
    // Ten digits always fit int64_t, and the range test below decides: "-2147483648" gives
    // INT32_MIN, while "2147483648" is rejected.
    if (s.size() > 10)
        return std::nullopt;
    int64_t value = 0;
    std::from_chars(s.data(), s.data() + s.size(), value, 10);
    if (negative)
        value = -value;
    if (value < INT32_MIN || value > INT32_MAX)
        return std::nullopt;
    return int32_t(value);
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString text = QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(size));
    const std::optional<qint32> got = IntegerRule::read(text);
    // abort() is how the fuzzer is told that an input has failed.
    if (got != reference(text))
        std::abort();

    try {
        const qint32 value = IntegerRule::toInt(text);
        if (!got || value != *got)
            std::abort();
    } catch (const AppError &error) {
        // For the text abc the message must be exactly 'abc' is not a valid integer value, and
        // toInt() may throw only when read() gives no value.
        if (got || error.text() != QLatin1Char('\'') + text + QStringLiteral("' is not a valid integer value"))
            std::abort();
    }

    // What the program writes (decimal digits, a minus sign when negative) reads back the same.
    if (got && IntegerRule::read(QString::number(*got)) != got)
        std::abort();
    return 0;
}
