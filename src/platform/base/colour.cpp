// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/base/colour.h"

#include <QGuiApplication>
#include <QPalette>

namespace Colours {

namespace {
// The palette is read afresh on every call, so a changed desktop palette shows at the next
// resolve; index n is system colour n from colour.h.
QColor systemColour(unsigned index)
{
    const QPalette palette = QGuiApplication::palette();
    using R = QPalette::ColorRole;
    switch (index) {
    case 0: return palette.color(R::Button);              // scroll bar
    case 1: return palette.color(R::Dark);                // desktop background
    case 2: return palette.color(QPalette::Active, R::Highlight);
    case 3: return palette.color(QPalette::Inactive, R::Highlight);
    case 4: return palette.color(R::Window);              // menu
    case 5: return palette.color(R::Base);                // window
    case 6: return palette.color(R::Shadow);              // window frame
    case 7: return palette.color(R::WindowText);          // menu text
    case 8: return palette.color(R::WindowText);
    case 9: return palette.color(QPalette::Active, R::HighlightedText);
    case 10: return palette.color(R::Window);             // active border
    case 11: return palette.color(R::Window);             // inactive border
    case 12: return palette.color(R::Mid);                // application work space
    case 13: return palette.color(R::Highlight);
    case 14: return palette.color(R::HighlightedText);
    case 15: return palette.color(R::Button);             // button face
    case 16: return palette.color(R::Dark);               // bevel's dark edge
    case 17: return palette.color(QPalette::Disabled, R::WindowText);
    case 18: return palette.color(R::ButtonText);
    case 19: return palette.color(QPalette::Inactive, R::HighlightedText);
    case 20: return palette.color(R::Light);              // bevel's light edge
    case 21: return palette.color(R::Shadow);
    case 22: return palette.color(R::Midlight);
    case 23: return palette.color(R::ToolTipText);
    case 24: return palette.color(R::ToolTipBase);
    // Indexes past 24 have no role of their own and take the window colour.
    default: return palette.color(R::Window);
    }
}
} // namespace

QColor resolve(TColor colour)
{
    // Tested before isSystemColour: clNone's top byte is 0x1F, not 0x80, so it would otherwise be
    // drawn as the plain colour in its low three bytes.
    if (colour == clNone)
        return Qt::transparent;
    if (isSystemColour(colour))
        return systemColour(colour & 0x00FFFFFFu);
    // Red is the lowest byte: clMaroon, 0x00000080, gives red 128 with green and blue 0. The top
    // byte of a plain value is ignored.
    return QColor(int(colour & 0xFF), int((colour >> 8) & 0xFF), int((colour >> 16) & 0xFF));
}

TColor fromRgb(const QColor &rgb)
{
    // toRgb() first, so HSV or CMYK specs yield real RGB channels; alpha is dropped and the top
    // byte stays 0. For example, red 255, green 128 and blue 0 give 0x000080FF.
    const QColor c = rgb.toRgb();
    return TColor(c.red()) | (TColor(c.green()) << 8) | (TColor(c.blue()) << 16);
}

} // namespace Colours
