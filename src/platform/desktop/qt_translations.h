// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

class QCoreApplication;

namespace QtTranslations {
// Qt's own texts (the standard buttons, the font, colour and file dialogs) in the language of
// the user's locale, from the translations installed with Qt. False when there are none for
// that language; Qt then keeps its English texts.
bool install(QCoreApplication &application);
} // namespace QtTranslations
