// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/base/font_spec.h"

#include <QFontDatabase>

QFont FontSpec::toQFont() const
{
    QFont font(name);
    // Sizes of zero or below become 1 point, since QFont takes only positive point sizes.
    font.setPointSize(size > 0 ? size : 1);
    font.setBold(bold);
    font.setItalic(italic);
    font.setUnderline(underline);
    font.setStrikeOut(strikeOut);
    return font;
}

QFont FontSpec::toDrawnFont() const
{
    QFont font = toQFont();
    const QString family = Fonts::installedFamily(name);
    // The family changes only when a substitute was found; otherwise the font is the same as
    // toQFont().
    if (family != name)
        font.setFamily(family);
    return font;
}

FontSpec FontSpec::fromQFont(const QFont &font, TColor colour)
{
    FontSpec spec;
    spec.name = font.family();
    spec.size = font.pointSize() > 0 ? font.pointSize() : qRound(font.pointSizeF());
    spec.colour = colour;
    spec.bold = font.bold();
    spec.italic = font.italic();
    spec.underline = font.underline();
    spec.strikeOut = font.strikeOut();
    return spec;
}

// These lists are what installedFamily() walks, so they must be in place before fonts are
// resolved. The order within a list is the order of preference.
void Fonts::installSubstitutes()
{
    const QStringList sans{QStringLiteral("Liberation Sans"), QStringLiteral("DejaVu Sans"),
                           QStringLiteral("Sans Serif")};
    QFont::insertSubstitutions(QStringLiteral("MS Sans Serif"), sans);
    QFont::insertSubstitutions(QStringLiteral("Times New Roman"),
                               {QStringLiteral("Liberation Serif"), QStringLiteral("DejaVu Serif")});
}

QString Fonts::installedFamily(const QString &name)
{
    // A family's styles are found by its name alone; QFontDatabase::hasFamily() would ask
    // fontconfig anew for every name.
    const auto installed = [](const QString &family) {
        // The empty family is never taken as installed.
        return !family.isEmpty() && !QFontDatabase::styles(family).isEmpty();
    };
    if (name.isEmpty() || installed(name))
        return name;
    // Substitutes are walked in the order they were inserted: with "MS Sans Serif" missing and
    // "Liberation Sans" installed, the result is "Liberation Sans".
    for (const QString &substitute : QFont::substitutes(name))
        if (installed(substitute))
            return substitute;
    return name;
}
