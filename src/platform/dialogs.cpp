/*
 * Runs Qt's own non-native font and colour dialogs and turns the choice back into the program's
 * FontSpec and TColor; cancelling either dialog gives no value.
 */
#include "platform/desktop_services.h"

#include <QColorDialog>
#include <QFontDialog>

std::optional<FontSpec> QtDialogs::chooseFont(QWidget *owner, const FontSpec &seed)
{
    bool ok = false;
    const QFont font = QFontDialog::getFont(&ok, seed.toQFont(), owner, QString(),
                                            QFontDialog::DontUseNativeDialog);
    if (!ok)
        return std::nullopt;
    FontSpec chosen = FontSpec::fromQFont(font, seed.colour);
    // The font dialog sets neither colour nor charset, so both are carried over from the seed
    // unchanged.
    chosen.charset = seed.charset;
    return chosen;
}

std::optional<TColor> QtDialogs::chooseColour(QWidget *owner, TColor seed)
{
    const QColor colour = QColorDialog::getColor(Colours::resolve(seed), owner, QString(),
                                                 QColorDialog::DontUseNativeDialog);
    if (!colour.isValid())
        return std::nullopt;
    return Colours::fromRgb(colour);
}
