// SPDX-License-Identifier: GPL-3.0-or-later
// The colour text: every colour written reads back as the same colour, every text reads as a
// colour or raises the integer error, and a colour read from any text survives a save.
#include "platform/base/app_error.h"
#include "platform/base/colour_text.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace {
bool wellFormed(const QString &text)
{
    if (text.startsWith(QLatin1String("cl")))
        return true; // a name: the read-back below shows it is the right one
    if (text.size() != 9 || text[0] != QLatin1Char('$'))
        return false;
    for (qsizetype i = 1; i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        if (!((c >= u'0' && c <= u'9') || (c >= u'A' && c <= u'F')))
            return false;
    }
    return true;
}

void roundTrip(TColor colour)
{
    const QString text = ColourText::ColorToString(colour);
    if (!wellFormed(text) || ColourText::StringToColor(text) != colour)
        std::abort();
    // Names fold only A-Z: a stored name in other letter case is the same colour.
    if (ColourText::StringToColor(text.toLower()) != colour
        || ColourText::StringToColor(text.toUpper()) != colour)
        std::abort();
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size >= 4) {
        TColor colour;
        std::memcpy(&colour, data, 4);
        roundTrip(colour);
    }

    const QString text = QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(size));
    try {
        roundTrip(ColourText::StringToColor(text));
    } catch (const AppError &error) {
        if (error.text() != QLatin1Char('\'') + text + QStringLiteral("' is not a valid integer value"))
            std::abort();
    }
    return 0;
}
