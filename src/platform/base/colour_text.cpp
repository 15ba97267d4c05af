// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/base/colour_text.h"

#include "platform/base/integer_rule.h"

#include <array>

namespace {
// One row of the table that both conversions scan from the front; the first match wins.
struct NamedColour {
    TColor value;
    const char *name;
};

using namespace Colours;
// The 42 must equal the number of rows. Both values and names are distinct, so each name
// round-trips to its value and back.
constexpr std::array<NamedColour, 42> Names{{
    {clBlack, "clBlack"},
    {clMaroon, "clMaroon"},
    {clGreen, "clGreen"},
    {clOlive, "clOlive"},
    {clNavy, "clNavy"},
    {clPurple, "clPurple"},
    {clTeal, "clTeal"},
    {clGray, "clGray"},
    {clSilver, "clSilver"},
    {clRed, "clRed"},
    {clLime, "clLime"},
    {clYellow, "clYellow"},
    {clBlue, "clBlue"},
    {clFuchsia, "clFuchsia"},
    {clAqua, "clAqua"},
    {clWhite, "clWhite"},
    {clScrollBar, "clScrollBar"},
    {clBackground, "clBackground"},
    {clActiveCaption, "clActiveCaption"},
    {clInactiveCaption, "clInactiveCaption"},
    {clMenu, "clMenu"},
    {clWindow, "clWindow"},
    {clWindowFrame, "clWindowFrame"},
    {clMenuText, "clMenuText"},
    {clWindowText, "clWindowText"},
    {clCaptionText, "clCaptionText"},
    {clActiveBorder, "clActiveBorder"},
    {clInactiveBorder, "clInactiveBorder"},
    {clAppWorkSpace, "clAppWorkSpace"},
    {clHighlight, "clHighlight"},
    {clHighlightText, "clHighlightText"},
    {clBtnFace, "clBtnFace"},
    {clBtnShadow, "clBtnShadow"},
    {clGrayText, "clGrayText"},
    {clBtnText, "clBtnText"},
    {clInactiveCaptionText, "clInactiveCaptionText"},
    {clBtnHighlight, "clBtnHighlight"},
    {cl3DDkShadow, "cl3DDkShadow"},
    {cl3DLight, "cl3DLight"},
    {clInfoText, "clInfoText"},
    {clInfoBk, "clInfoBk"},
    {clNone, "clNone"},
}};

// Only the letters A-Z fold; any other character must match exactly.
bool sameName(QStringView text, const char *name)
{
    const QLatin1StringView other(name);
    // Unequal lengths never match, and the check keeps the index below within both strings.
    if (text.size() != other.size())
        return false;
    for (qsizetype i = 0; i < text.size(); ++i) {
        char16_t a = text[i].unicode();
        // Going through uchar keeps a Latin-1 byte above 0x7F from sign-extending before the
        // widening to a UTF-16 unit.
        char16_t b = char16_t(uchar(other[i].toLatin1()));
        // Only ASCII a-z is upper-cased, so "CLRED" and "clred" both match "clRed", but accented
        // letters must match exactly.
        if (a >= u'a' && a <= u'z')
            a -= u'a' - u'A';
        if (b >= u'a' && b <= u'z')
            b -= u'a' - u'A';
        if (a != b)
            return false;
    }
    return true;
}
} // namespace

QString ColourText::ColorToString(TColor colour)
{
    for (const NamedColour &entry : Names)
        if (entry.value == colour)
            return QLatin1String(entry.name);
    // No name, so eight digits: 0x00123456 becomes "$00123456", and the unnamed 0x80000019 becomes
    // "$80000019". arg() writes lower-case hex, hence toUpper().
    return QLatin1Char('$') + QStringLiteral("%1").arg(colour, 8, 16, QLatin1Char('0')).toUpper();
}

TColor ColourText::StringToColor(const QString &text)
{
    for (const NamedColour &entry : Names)
        if (sameName(text, entry.name))
            return entry.value;
    // Names are tried first. Otherwise toInt throws AppError on bad text, and its signed result
    // keeps its bit pattern: "$FF" gives 255 and "-1" gives 0xFFFFFFFF.
    return TColor(quint32(IntegerRule::toInt(text)));
}
