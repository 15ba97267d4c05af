// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/ini/text_codec.h"

#include <array>
#include <cerrno>
#include <iconv.h>

namespace {
// One iconv conversion; owns its descriptor.
class Conversion {
public:
    // iconv_open gives (iconv_t)-1 for a pair of encodings it cannot convert; valid() tests for
    // that value, so the destructor closes only a real descriptor and run() then returns nothing.
    Conversion(const char *to, const char *from) : m_cd(iconv_open(to, from)) {}
    ~Conversion()
    {
        if (valid())
            iconv_close(m_cd);
    }
    Conversion(const Conversion &) = delete;
    Conversion &operator=(const Conversion &) = delete;

    bool valid() const { return m_cd != reinterpret_cast<iconv_t>(-1); }

    // Converts all of input; on a byte or character the target cannot take, asks skip() how to
    // go on: it returns the replacement bytes, or nothing to give up.
    template <typename Skip>
    std::optional<QByteArray> run(const QByteArray &input, qsizetype unit, Skip skip)
    {
        if (!valid())
            return std::nullopt;
        QByteArray output;
        char buffer[1024];
        char *in = const_cast<char *>(input.constData());
        size_t inLeft = size_t(input.size());
        // Each iconv call moves in forward and shrinks inLeft by what it consumed. It also moves
        // out, and what it wrote is appended before the result is checked, so output from a call
        // that stopped on an error is kept.
        while (inLeft > 0) {
            char *out = buffer;
            size_t outLeft = sizeof buffer;
            const size_t result = iconv(m_cd, &in, &inLeft, &out, &outLeft);
            output.append(buffer, out - buffer);
            if (result != size_t(-1))
                continue;
            // E2BIG only means the 1024-byte buffer filled; the next pass empties it and goes on
            // from where iconv stopped.
            if (errno == E2BIG)
                continue;
            // An undefined or incomplete sequence.
            const std::optional<QByteArray> replacement = skip();
            if (!replacement)
                return std::nullopt;
            output.append(*replacement);
            // Moves unit bytes past the sequence iconv stopped at, capped at what is left so
            // inLeft never wraps below zero.
            const size_t step = std::min(inLeft, size_t(unit));
            in += step;
            inLeft -= step;
        }
        return output;
    }

private:
    iconv_t m_cd;
};
} // namespace

bool TextCodec::isValidUtf8(const QByteArray &bytes)
{
    // Strict: no overlong forms, no surrogates, nothing above U+10FFFF, no cut-off sequence.
    const auto *p = reinterpret_cast<const uchar *>(bytes.constData());
    const auto *end = p + bytes.size();
    // Example traces: E0 80 80 is overlong, since E0 raises low to A0 and 80 fails. ED A0 80 would
    // be a surrogate, since ED lowers high to 9F and A0 fails. F4 90 80 80 lies above U+10FFFF,
    // since high becomes 8F and 90 fails.
    while (p < end) {
        const uchar lead = *p++;
        if (lead < 0x80)
            continue;
        int more;
        uchar low = 0x80, high = 0xBF; // range of the first continuation byte
        if (lead >= 0xC2 && lead <= 0xDF) {
            more = 1;
        } else if (lead >= 0xE0 && lead <= 0xEF) {
            more = 2;
            if (lead == 0xE0)
                low = 0xA0;
            else if (lead == 0xED)
                high = 0x9F;
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            more = 3;
            if (lead == 0xF0)
                low = 0x90;
            else if (lead == 0xF4)
                high = 0x8F;
        } else {
            // Lead bytes C0, C1, F5 to FF and a stray continuation byte 80 to BF all end here.
            return false;
        }
        // Checking the count first means neither this test nor the loop below reads past end on a
        // cut-off sequence.
        if (end - p < more || *p < low || *p > high)
            return false;
        ++p;
        for (int i = 1; i < more; ++i, ++p)
            if (*p < 0x80 || *p > 0xBF)
                return false;
    }
    return true;
}

// The table is built once, at the first call, and every later call only looks bytes up in it.
QString TextCodec::fromWindows1251(const QByteArray &bytes)
{
    // The upper half of the code page, asked of iconv once; a line is then a table look-up.
    static const std::array<char16_t, 128> upper = [] {
        std::array<char16_t, 128> table{};
        for (int byte = 0x80; byte < 0x100; ++byte) {
            Conversion conversion("UTF-16LE", "CP1251");
            const auto unit = conversion.run(QByteArray(1, char(byte)), 1, [] { return std::optional<QByteArray>(); });
            // A byte iconv rejects, or one giving other than exactly one UTF-16 unit, becomes
            // U+FFFD; the two bytes are joined little-endian, so 10 04 gives 0x0410.
            table[size_t(byte - 0x80)] = unit && unit->size() == 2
                ? char16_t(uchar((*unit)[0]) | uchar((*unit)[1]) << 8)
                : char16_t(0xFFFD);
        }
        return table;
    }();
    // Each byte yields exactly one code unit, so the text has as many units as there are bytes.
    QString text(bytes.size(), Qt::Uninitialized);
    QChar *out = text.data();
    for (const char c : bytes)
        *out++ = QChar(uchar(c) < 0x80 ? char16_t(uchar(c)) : upper[size_t(uchar(c) - 0x80)]);
    return text;
}

std::optional<QByteArray> TextCodec::toWindows1251(const QString &text)
{
    Conversion conversion("CP1251", "UTF-8");
    // The callback gives up, so one character the code page lacks makes the whole result nothing.
    return conversion.run(text.toUtf8(), 1, [] { return std::optional<QByteArray>(); });
}

QString TextCodec::fromUtf16(const QByteArray &bytes, bool bigEndian)
{
    // Integer division drops an odd last byte: five bytes give two units and the fifth is never
    // read.
    QString text(bytes.size() / 2, Qt::Uninitialized);
    const auto *p = reinterpret_cast<const uchar *>(bytes.constData());
    for (qsizetype i = 0; i < text.size(); ++i, p += 2)
        text[i] = QChar(bigEndian ? char16_t(p[0] << 8 | p[1]) : char16_t(p[1] << 8 | p[0]));
    return text;
}

QByteArray TextCodec::toUtf16(const QString &text, bool bigEndian)
{
    QByteArray bytes(text.size() * 2, Qt::Uninitialized);
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t unit = text[i].unicode();
        // Unit 0x0410 is written 04 10 big-endian and 10 04 little-endian; surrogates go out unit
        // by unit, unpaired ones included.
        bytes[2 * i + (bigEndian ? 0 : 1)] = char(unit >> 8);
        bytes[2 * i + (bigEndian ? 1 : 0)] = char(unit & 0xFF);
    }
    return bytes;
}
