// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/desktop/desktop_services.h"

#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFontDatabase>
#include <QFontDialog>
#include <QFontInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>
#include <climits>

namespace {
struct NamedColour {
    const char *name;
    TColor value;
};

// The colours a font may be given, as the desktop's font dialog offers them.
constexpr NamedColour FontColours[] = {
    {"Чёрный", Colours::clBlack},     {"Бордовый", Colours::clMaroon},   {"Зелёный", Colours::clGreen},
    {"Оливковый", Colours::clOlive},  {"Тёмно-синий", Colours::clNavy},  {"Фиолетовый", Colours::clPurple},
    {"Сине-зелёный", Colours::clTeal}, {"Серый", Colours::clGray},       {"Серебряный", Colours::clSilver},
    {"Красный", Colours::clRed},      {"Салатовый", Colours::clLime},    {"Жёлтый", Colours::clYellow},
    {"Синий", Colours::clBlue},       {"Розовый", Colours::clFuchsia},   {"Голубой", Colours::clAqua},
    {"Белый", Colours::clWhite},
};

QIcon colourIcon(TColor colour)
{
    QPixmap pixmap(24, 12);
    pixmap.fill(Colours::resolve(colour));
    QPainter painter(&pixmap);
    painter.setPen(Qt::black);
    painter.drawRect(pixmap.rect().adjusted(0, 0, -1, -1));
    return QIcon(pixmap);
}

// The dialog finds a face by the style name its family lists; without one it guesses a
// name the family may lack and shows another face. The face drawn is the best guess, but
// a family that is another's alias lists its faces under other names ("Book" for a face
// that calls itself "Condensed"): then the listed face of the same weight and slant.
QString listedStyle(const QFont &font)
{
    const QStringList styles = QFontDatabase::styles(font.family());
    const QString drawn = QFontInfo(font).styleName();
    if (styles.contains(drawn))
        return drawn;
    QString best;
    int bestDistance = INT_MAX;
    for (const QString &style : styles) {
        const QFont face = QFontDatabase::font(font.family(), style, font.pointSize());
        if (face.bold() != font.bold() || face.italic() != font.italic())
            continue;
        const int stretch = face.stretch() == QFont::AnyStretch ? QFont::Unstretched : face.stretch();
        const int distance = qAbs(face.weight() - font.weight()) * 10 + qAbs(stretch - QFont::Unstretched);
        if (distance < bestDistance) {
            best = style;
            bestDistance = distance;
        }
    }
    return best.isEmpty() ? drawn : best;
}

bool sameFace(const QFont &a, const QFont &b)
{
    return a.family() == b.family() && a.weight() == b.weight() && a.style() == b.style()
        && a.styleName() == b.styleName();
}

// Like the message boxes: owned by the window, and the tray keeps answering while it is open.
void makeModal(QDialog &dialog, QWidget *owner)
{
    dialog.setWindowModality(owner ? Qt::WindowModal : Qt::ApplicationModal);
}

// Qt's own font dialog with a colour among the effects, accepting only the sizes it is given. A size from elsewhere still shows as it is; OK waits for an allowed one.
class FontChooser : public QFontDialog {
public:
    FontChooser(QWidget *owner, const FontSpec &seed, PointRange sizes);
    FontSpec chosen() const;

protected:
    void done(int result) override;

private:
    bool sizeAllowed() const;
    void showSizeRule();
    void addColourChoice();
    void addSizeNote();
    TColor colour() const;

    FontSpec m_seed;
    PointRange m_sizes;
    QFont m_shownFace;
    bool m_faceChanged = false;
    QLineEdit *m_sizeEdit = nullptr;
    QComboBox *m_colour = nullptr;
    QLabel *m_sizeNote = nullptr;
    QPushButton *m_ok = nullptr;
};

FontChooser::FontChooser(QWidget *owner, const FontSpec &seed, PointRange sizes)
    : QFontDialog(owner), m_seed(seed), m_sizes(sizes)
{
    setOption(QFontDialog::DontUseNativeDialog);
    for (QLineEdit *edit : findChildren<QLineEdit *>())
        if (qobject_cast<const QIntValidator *>(edit->validator()))
            m_sizeEdit = edit;
    if (auto *buttons = findChild<QDialogButtonBox *>())
        m_ok = buttons->button(QDialogButtonBox::Ok);
    addColourChoice();
    addSizeNote();

    // A name the dialog does not list (not installed, or the desktop's alias for a family)
    // shows as the family standing in for it.
    QFont font = seed.toQFont();
    if (!QFontDatabase::families().contains(seed.name))
        font.setFamily(QFontInfo(font).family());
    font.setStyleName(listedStyle(font));
    setCurrentFont(font);
    // The face shown stands for the one the dialog was opened on: a family without a bold or
    // italic face shows its nearest one, while Qt draws the bold or italic by synthesis.
    m_shownFace = currentFont();

    if (m_sizeEdit)
        connect(m_sizeEdit, &QLineEdit::textChanged, this, [this] { showSizeRule(); });
    connect(this, &QFontDialog::currentFontChanged, this, [this](const QFont &shown) {
        if (!sameFace(shown, m_shownFace))
            m_faceChanged = true;
        showSizeRule();
    });
    showSizeRule();
}

void FontChooser::addColourChoice()
{
    m_colour = new QComboBox;
    for (const NamedColour &named : FontColours)
        m_colour->addItem(colourIcon(named.value), QString::fromUtf8(named.name), named.value);
    int seedIndex = m_colour->findData(m_seed.colour);
    if (seedIndex < 0) {
        m_colour->addItem(colourIcon(m_seed.colour), QStringLiteral("Другой"), m_seed.colour);
        seedIndex = m_colour->count() - 1;
    }
    m_colour->setCurrentIndex(seedIndex);

    auto *label = new QLabel(QStringLiteral("&Цвет"));
    label->setBuddy(m_colour);
    // Beside strike-out and underline, where the desktop's dialog has it.
    QCheckBox *effect = findChild<QCheckBox *>();
    QGroupBox *effects = effect ? qobject_cast<QGroupBox *>(effect->parentWidget()) : nullptr;
    if (effects && effects->layout()) {
        effects->layout()->addWidget(label);
        effects->layout()->addWidget(m_colour);
    } else {
        layout()->addWidget(label);
        layout()->addWidget(m_colour);
    }

    auto showColour = [this] {
        if (auto *sample = findChild<QLineEdit *>(QStringLiteral("qt_fontDialog_sampleEdit"))) {
            QPalette palette = sample->palette();
            palette.setColor(QPalette::Text, Colours::resolve(colour()));
            sample->setPalette(palette);
        }
    };
    connect(m_colour, &QComboBox::currentIndexChanged, this, showColour);
    showColour();
}

void FontChooser::addSizeNote()
{
    m_sizeNote = new QLabel(QStringLiteral("Выберите размер от %1 до %2 пунктов.")
                                .arg(m_sizes.smallest)
                                .arg(m_sizes.largest));
    m_sizeNote->setObjectName(QStringLiteral("sizeRuleNote"));
    m_sizeNote->hide();
    // Above the buttons, across the whole dialog.
    if (auto *grid = qobject_cast<QGridLayout *>(layout()))
        grid->addWidget(m_sizeNote, 8, 0, 1, grid->columnCount());
    else
        layout()->addWidget(m_sizeNote);
}

TColor FontChooser::colour() const
{
    return m_colour->currentData().value<TColor>();
}

bool FontChooser::sizeAllowed() const
{
    // The size as typed: an empty box reads as 0.
    const int points = m_sizeEdit ? m_sizeEdit->text().toInt() : currentFont().pointSize();
    return points >= m_sizes.smallest && points <= m_sizes.largest;
}

void FontChooser::showSizeRule()
{
    const bool allowed = sizeAllowed();
    m_sizeNote->setVisible(!allowed);
    if (m_ok)
        m_ok->setEnabled(allowed);
}

void FontChooser::done(int result)
{
    // Enter in the lists accepts too: a size out of range keeps the dialog open.
    if (result == QDialog::Accepted && !sizeAllowed()) {
        showSizeRule();
        return;
    }
    QFontDialog::done(result);
}

FontSpec FontChooser::chosen() const
{
    const QFont font = selectedFont();
    FontSpec spec = FontSpec::fromQFont(font, colour());
    // The stand-in left as it was keeps the name the font was asked for.
    if (font.family() == m_shownFace.family())
        spec.name = m_seed.name;
    // The face never changed: the style is the one the dialog was opened on, also a bold or
    // italic that Qt draws by synthesis.
    if (!m_faceChanged && sameFace(font, m_shownFace)) {
        spec.bold = m_seed.bold;
        spec.italic = m_seed.italic;
    }
    return spec;
}
} // namespace

std::optional<FontSpec> QtDialogs::chooseFont(QWidget *owner, const FontSpec &seed, PointRange sizes)
{
    FontChooser dialog(owner, seed, sizes);
    makeModal(dialog, owner);
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    return dialog.chosen();
}

std::optional<TColor> QtDialogs::chooseColour(QWidget *owner, TColor seed)
{
    QColorDialog dialog(Colours::resolve(seed), owner);
    dialog.setOption(QColorDialog::DontUseNativeDialog);
    makeModal(dialog, owner);
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    return Colours::fromRgb(dialog.selectedColor());
}
