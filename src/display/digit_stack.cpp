// SPDX-License-Identifier: GPL-3.0-or-later
#include "display/digit_stack.h"

#include "platform/text/painted_items.h"

#include <algorithm>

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

void DigitStack::fitTogether() const
{
    int left = 0;
    int right = 0;
    const QRect box = number->geometry();
    for (const PaintedLabel *label : {shade, layers[0], layers[1], layers[2]}) {
        // A label whose box lies wholly beside the number's is no part of the stack's look
        // (a shadow far away): making the digits tiny for it would help nobody.
        if (!label->isVisible() || !label->geometry().intersects(box))
            continue;
        const int apart = label->left() - box.left();
        left = std::max(left, -apart);
        right = std::max(right, apart);
    }
    for (PaintedLabel *label : {number, shade, layers[0], layers[1], layers[2]})
        label->setStackSpread(left, right);
}
