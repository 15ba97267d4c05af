// SPDX-License-Identifier: GPL-3.0-or-later
#include "settings/clock_settings.h"

// Builds a FontSpec from the seven font members; volumeColour stays outside it.
FontSpec StackLook::font() const
{
    FontSpec font;
    font.name = fontName;
    font.size = fontSize;
    font.colour = fontColour;
    font.bold = bold;
    font.italic = italic;
    font.underline = underline;
    font.strikeOut = strikeOut;
    return font;
}

// Copies all seven fields back as given, with no range or name check.
void StackLook::setFont(const FontSpec &font)
{
    fontName = font.name;
    fontSize = font.size;
    fontColour = font.colour;
    bold = font.bold;
    italic = font.italic;
    underline = font.underline;
    strikeOut = font.strikeOut;
}
