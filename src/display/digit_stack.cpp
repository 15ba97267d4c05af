// SPDX-License-Identifier: GPL-3.0-or-later
#include "display/digit_stack.h"

#include "platform/bevel_panel.h"
#include "platform/painted_items.h"

void DigitStack::setFont(const FontSpec &font, TColor shadeColour, TColor volumeColour) const
{
    number->setFont(font);
    shade->setFont(number->font());
    for (PaintedLabel *layer : layers)
        layer->setFont(number->font());
    shade->setFontColour(shadeColour);
    setVolumeColour(volumeColour);
}

void DigitStack::setVolumeColour(TColor colour) const
{
    for (PaintedLabel *layer : layers)
        layer->setFontColour(colour);
}

TColor swatchColour(const BevelPanel *swatch)
{
    return swatch->colour().value_or(Colours::clNone);
}
