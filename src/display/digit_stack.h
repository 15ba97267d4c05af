// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/base/colour.h"
#include "platform/base/font_spec.h"

#include <array>

class PaintedLabel;

// One stack of the clock's digits: the front number, its shadow and the three volume layers.
struct DigitStack {
    PaintedLabel *number;
    PaintedLabel *shade;
    std::array<PaintedLabel *, 3> layers;

    // The font goes to all five labels; then each label gets back the colour of its role, so
    // the shadow and the volume never show the colour that came with the font.
    void setFont(const FontSpec &font, TColor shadeColour, TColor volumeColour) const;
    void setVolumeColour(TColor colour) const;
    // Draws the text at the size where every shown label of the stack, shadow included, has its
    // ink inside the number's box: the frame around it then cuts nothing of the stack.
    void fitTogether() const;
};
