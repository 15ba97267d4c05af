// SPDX-License-Identifier: GPL-3.0-or-later
// The appearance options: the font choices of time and date, the five colour swatches, the
// date link and the system background, the caption and background colours as they reach the
// controls, and the real font and colour dialogs behind them.
#include "support/windows_fixture.h"

#include "platform/desktop/desktop_services.h"
#include "platform/text/painted_items.h"
#include "platform/widgets/bevel_panel.h"
#include "platform/widgets/edit_box.h"

#include <QApplication>
#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFontDatabase>
#include <QFontDialog>
#include <QGroupBox>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QRegularExpression>
#include <QTabBar>
#include <QTabWidget>
#include <QTimer>
#include <algorithm>
#include <functional>
#include <vector>

Q_DECLARE_METATYPE(FontSpec)

namespace {
const FontSpec DesignDigits{QStringLiteral("Times New Roman"), 50, Colours::clRed, true};

QString hex(TColor colour)
{
    return QStringLiteral("$%1").arg(colour, 8, 16, QLatin1Char('0')).toUpper();
}

QString describe(const FontSpec &font)
{
    return QStringLiteral("%1 %2pt %3%4%5%6%7")
        .arg(font.name)
        .arg(font.size)
        .arg(hex(font.colour))
        .arg(font.bold ? " bold" : "")
        .arg(font.italic ? " italic" : "")
        .arg(font.underline ? " underline" : "")
        .arg(font.strikeOut ? " strikeout" : "");
}

FontSpec withColour(FontSpec font, TColor colour)
{
    font.colour = colour;
    return font;
}

FontSpec withSize(FontSpec font, int size)
{
    font.size = size;
    return font;
}

TColor colourOf(const BevelPanel *swatch)
{
    return swatch->colour().value_or(Colours::clNone);
}

// Everything the appearance options hold, one line each, so a comparison names what moved.
QStringList look(const TForm1 &f)
{
    QStringList lines;
    const std::pair<const char *, const PaintedLabel *> labels[] = {
        {"Lab1_Time_Number", ui(f).Lab1_Time_Number}, {"Lab1_TV1", ui(f).Lab1_TV1},
        {"Lab1_TV2", ui(f).Lab1_TV2},                 {"Lab1_TV3", ui(f).Lab1_TV3},
        {"Lab1_Time_Shade", ui(f).Lab1_Time_Shade},   {"Lab1_Date_Number", ui(f).Lab1_Date_Number},
        {"Lab1_DV1", ui(f).Lab1_DV1},                 {"Lab1_DV2", ui(f).Lab1_DV2},
        {"Lab1_DV3", ui(f).Lab1_DV3},                 {"Lab1_Date_Shade", ui(f).Lab1_Date_Shade}};
    for (const auto &[name, label] : labels)
        lines << QStringLiteral("%1: %2").arg(name, describe(label->font()));
    for (const auto &[name, panel] : {std::pair{"Pan2_FT", ui(f).Pan2_FT}, std::pair{"Pan2_FD", ui(f).Pan2_FD}})
        lines << QStringLiteral("%1: '%2' %3 %4")
                     .arg(name, panel->caption(), describe(panel->ownFont().value_or(FontSpec{})),
                          panel->isEnabled() ? "enabled" : "disabled");
    const std::pair<const char *, const BevelPanel *> swatches[] = {
        {"Pan2_col_VT", ui(f).Pan2_col_VT},       {"Pan2_col_VD", ui(f).Pan2_col_VD},
        {"Pan2_col_Shade", ui(f).Pan2_col_Shade}, {"Pan2_col_Fon", ui(f).Pan2_col_Fon},
        {"Pan2_col_Label", ui(f).Pan2_col_Label}};
    for (const auto &[name, swatch] : swatches)
        lines << QStringLiteral("%1: %2 '%3' %4")
                     .arg(name, hex(colourOf(swatch)), swatch->caption(),
                          swatch->isEnabled() ? "enabled" : "disabled");
    lines << QStringLiteral("window: %1 captions %2").arg(hex(f.colour()), hex(f.fontColour()));
    return lines;
}

// The font roles of one stack: the number with the chosen font, the layers and the shadow
// with the same font in their own colours.
void verifyStack(const PaintedLabel *number, std::initializer_list<const PaintedLabel *> layers,
                 const PaintedLabel *shade, const FontSpec &font, TColor volume, TColor shadow)
{
    QCOMPARE(describe(number->font()), describe(font));
    for (const PaintedLabel *layer : layers)
        QCOMPARE(describe(layer->font()), describe(withColour(font, volume)));
    QCOMPARE(describe(shade->font()), describe(withColour(font, shadow)));
}

void click(QWidget *widget)
{
    QTest::mouseClick(widget, Qt::LeftButton, {}, QPoint(widget->width() / 2, widget->height() / 2));
}

// A check box is clicked on its box, which is always inside its hit area.
void clickCheckBox(QCheckBox *box)
{
    QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(6, box->height() / 2));
}

// Options mode with the given page in front, as a user gets there.
void openPage(TForm1 &form, QWidget *page)
{
    click(ui(form).Pan1_Option);
    ui(form).PageControl1->setCurrentWidget(page);
}

QRect areaOf(const QWidget *control, const QWidget *window)
{
    return QRect(control->mapTo(window, QPoint(0, 0)), control->size());
}

int countPixels(const QImage &image, QRect area, const std::function<bool(QColor)> &match)
{
    int count = 0;
    area &= image.rect();
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            if (match(image.pixelColor(x, y)))
                ++count;
    return count;
}

// A control on one of the options pages, and whether it is to show a colour.
struct PageCase {
    QWidget *page;
    const char *name;
    QWidget *control;
    bool shows;
};

// Brings each page to the front in turn and counts, on a picture of the window, the pixels of
// each of its controls' areas that match. Empty when each control shows the colour exactly
// when it is to; otherwise the first that does not, with its count.
QString pagePixelMismatch(TForm1 &f, const std::vector<PageCase> &cases,
                          const std::function<QRect(const PageCase &)> &areaOfCase,
                          const std::function<bool(QColor)> &match, const QString &what)
{
    for (QWidget *page : {ui(f).TSheet_Alarm, ui(f).TSheet_Option, ui(f).TSheet_Other}) {
        ui(f).PageControl1->setCurrentWidget(page);
        const QImage image = f.grab().toImage();
        for (const PageCase &c : cases) {
            if (c.page != page)
                continue;
            const int count = countPixels(image, areaOfCase(c), match);
            if ((count > 0) != c.shows)
                return QStringLiteral("%1: %2 %3 pixels").arg(QLatin1String(c.name)).arg(count).arg(what);
        }
    }
    return QString();
}

bool greenish(QColor c)
{
    return c.green() > c.red() + 40 && c.green() > c.blue() + 40;
}

// Runs a check on the next modal dialog once it is open; the check closes it. Gives up after
// a while, so a dialog that never opens leaves nothing behind for later tests.
void whenDialogOpens(const std::function<void(QDialog *)> &check)
{
    auto *poll = new QTimer;
    poll->setInterval(10);
    auto attempts = std::make_shared<int>(0);
    QObject::connect(poll, &QTimer::timeout, poll, [poll, check, attempts] {
        auto *dialog = qobject_cast<QDialog *>(QApplication::activeModalWidget());
        if (!dialog || !dialog->isVisible()) {
            if (++*attempts > 2000)
                poll->deleteLater();
            return;
        }
        poll->stop();
        poll->deleteLater();
        check(dialog);
    });
    poll->start();
}

QPushButton *okButton(QDialog *dialog)
{
    auto *buttons = dialog->findChild<QDialogButtonBox *>();
    return buttons ? buttons->button(QDialogButtonBox::Ok) : nullptr;
}

void pressOk(QDialog *dialog)
{
    if (QPushButton *ok = okButton(dialog); ok && ok->isEnabled())
        ok->click();
    else
        dialog->reject(); // the test fails on the missing result, never hangs
}

QLineEdit *sizeBox(QDialog *dialog)
{
    for (QLineEdit *edit : dialog->findChildren<QLineEdit *>())
        if (qobject_cast<const QIntValidator *>(edit->validator()))
            return edit;
    return nullptr;
}

// Picks the entry showing text in the dialog's lists (families, styles).
bool pickInList(QDialog *dialog, const QString &text)
{
    for (QListView *list : dialog->findChildren<QListView *>()) {
        const QAbstractItemModel *model = list->model();
        for (int row = 0; model && row < model->rowCount(); ++row)
            if (model->index(row, 0).data().toString() == text) {
                list->setCurrentIndex(model->index(row, 0));
                return true;
            }
    }
    return false;
}

bool hasItalicFace(const QString &family)
{
    const QStringList styles = QFontDatabase::styles(family);
    return std::any_of(styles.begin(), styles.end(),
                       [&](const QString &style) { return QFontDatabase::italic(family, style); });
}

// A family with no italic face, whose italic the toolkit draws by slanting the upright one:
// the one the test's packages install (fonts-dejavu-extra), else the first such family
// installed, in sorted order; empty when there is none.
QString noItalicFamily()
{
    QStringList families = QFontDatabase::families();
    families.sort();
    families.prepend(QStringLiteral("DejaVu Math TeX Gyre"));
    for (const QString &family : families)
        if (!QFontDatabase::isPrivateFamily(family) && !QFontDatabase::styles(family).isEmpty()
            && !hasItalicFace(family))
            return family;
    return {};
}

// Swatches by name, for the tables.
BevelPanel *swatchNamed(const TForm1 &f, const QString &name)
{
    const std::pair<const char *, BevelPanel *> swatches[] = {
        {"VT", ui(f).Pan2_col_VT},       {"VD", ui(f).Pan2_col_VD},      {"Shade", ui(f).Pan2_col_Shade},
        {"Fon", ui(f).Pan2_col_Fon},     {"Label", ui(f).Pan2_col_Label}};
    for (const auto &[key, swatch] : swatches)
        if (name == QLatin1String(key))
            return swatch;
    return nullptr;
}

QWidget *pageOf(const TForm1 &f, const QString &swatch)
{
    return swatch == QLatin1String("VT") || swatch == QLatin1String("VD") ? ui(f).TSheet_Option
                                                                          : ui(f).TSheet_Other;
}
} // namespace

class AppearanceTest : public QObject {
    Q_OBJECT

private slots:
    void timeFontChoice_data();
    void timeFontChoice();
    void fontChoiceSeedsFromPanelAndNumber();
    void linkOffThenSeparateChoices();
    void dateLinkOnCopiesTheWholeTimeLook();
    void colourChoices_data();
    void colourChoices();
    void systemBackground();
    void backgroundChoiceKeepsOptionsSizeAndShowsOtherPage_data();
    void backgroundChoiceKeepsOptionsSizeAndShowsOtherPage();
    void captionColourReachesExactlyTheCaptions();
    void backgroundColourReachesExactlyTheParentColouredControls();
    void numberColourShowsOnTheNumberOnly();
    void systemColoursFollowTheDesktopPalette();

    void realFontDialogGivesBackTheSeed_data();
    void realFontDialogGivesBackTheSeed();
    void realFontDialogTakesAChangedFace_data();
    void realFontDialogTakesAChangedFace();
    void realFontDialogAcceptsOnlySizes30To70();
    void realFontDialogColour_data();
    void realFontDialogColour();
    void realColourDialog_data();
    void realColourDialog();
    void clockTicksWhileTheRealDialogIsOpen();
};

void AppearanceTest::timeFontChoice_data()
{
    QTest::addColumn<bool>("linkOn");
    QTest::addColumn<bool>("ok");

    QTest::newRow("link on, chosen") << true << true;
    QTest::newRow("link on, cancelled") << true << false;
    QTest::newRow("link off, chosen") << false << true;
    QTest::newRow("link off, cancelled") << false << false;
}

// "MS Sans Serif" italic 40 in blue, with volume and shadow colours of their own chosen first.
void AppearanceTest::timeFontChoice()
{
    QFETCH(bool, linkOn);
    QFETCH(bool, ok);
    WindowsFixture w;
    TForm1 &f = *w.form1;
    QVERIFY(w.show());
    openPage(f, ui(f).TSheet_Other);
    w.fake.dialogs.colours = {Colours::clSilver};
    click(ui(f).Pan2_col_Shade);
    ui(f).PageControl1->setCurrentWidget(ui(f).TSheet_Option);
    w.fake.dialogs.colours = {Colours::clTeal};
    click(ui(f).Pan2_col_VT);
    if (!linkOn)
        clickCheckBox(ui(f).CBox_Font);
    QCOMPARE(ui(f).CBox_Font->isChecked(), linkOn);
    const QStringList before = look(f);

    const FontSpec chosen{QStringLiteral("MS Sans Serif"), 40, Colours::clBlue, false, true};
    w.fake.dialogs.fonts = {ok ? std::optional(chosen) : std::nullopt};
    click(ui(f).Pan2_FT);
    QCOMPARE(w.fake.dialogs.fontSeeds.size(), 1);

    if (!ok) {
        QCOMPARE(look(f), before);
        return;
    }
    QCOMPARE(ui(f).Pan2_FT->caption(), QStringLiteral("MS Sans Serif"));
    QCOMPARE(describe(*ui(f).Pan2_FT->ownFont()), describe(withSize(chosen, 8)));
    verifyStack(ui(f).Lab1_Time_Number, {ui(f).Lab1_TV1, ui(f).Lab1_TV2, ui(f).Lab1_TV3}, ui(f).Lab1_Time_Shade, chosen,
                Colours::clTeal, Colours::clSilver);
    if (linkOn) {
        QCOMPARE(ui(f).Pan2_FD->caption(), QStringLiteral("MS Sans Serif"));
        QCOMPARE(describe(*ui(f).Pan2_FD->ownFont()), describe(withSize(chosen, 8)));
        QCOMPARE(colourOf(ui(f).Pan2_col_VD), Colours::clTeal);
        verifyStack(ui(f).Lab1_Date_Number, {ui(f).Lab1_DV1, ui(f).Lab1_DV2, ui(f).Lab1_DV3}, ui(f).Lab1_Date_Shade,
                    chosen, Colours::clTeal, Colours::clSilver);
    } else {
        // The date keeps the look it had when the link went off.
        QCOMPARE(look(f).mid(5, 5), before.mid(5, 5));
        QCOMPARE(ui(f).Pan2_FD->caption(), QStringLiteral("Times New Roman"));
    }
}

void AppearanceTest::fontChoiceSeedsFromPanelAndNumber()
{
    WindowsFixture w;
    TForm1 &f = *w.form1;
    QVERIFY(w.show());
    openPage(f, ui(f).TSheet_Option);
    const FontSpec first{QStringLiteral("Liberation Sans"), 64, Colours::clGreen, false, false, true, true};
    w.fake.dialogs.fonts = {first, std::nullopt};
    click(ui(f).Pan2_FT);
    click(ui(f).Pan2_FT);
    QCOMPARE(w.fake.dialogs.fontSeeds.size(), 2);
    QCOMPARE(describe(w.fake.dialogs.fontSeeds[0]), describe(DesignDigits));
    // The whole font comes back from the panel, the size from the number.
    QCOMPARE(describe(w.fake.dialogs.fontSeeds[1]), describe(first));
    // The digits are offered from 30 to 70 points.
    QCOMPARE(w.fake.dialogs.fontSizes.size(), 2);
    for (const PointRange &sizes : w.fake.dialogs.fontSizes) {
        QCOMPARE(sizes.smallest, 30);
        QCOMPARE(sizes.largest, 70);
    }

    // A size that came from elsewhere seeds the dialog unchanged.
    ui(f).Lab1_Time_Number->setFontSize(99);
    click(ui(f).Pan2_FT);
    QCOMPARE(w.fake.dialogs.fontSeeds[2].size, 99);
}

void AppearanceTest::linkOffThenSeparateChoices()
{
    WindowsFixture w;
    TForm1 &f = *w.form1;
    QVERIFY(w.show());
    openPage(f, ui(f).TSheet_Option);
    const FontSpec timeFont{QStringLiteral("MS Sans Serif"), 40, Colours::clBlue, false, true};
    w.fake.dialogs.fonts = {timeFont};
    click(ui(f).Pan2_FT);

    clickCheckBox(ui(f).CBox_Font);
    QVERIFY(!ui(f).CBox_Font->isChecked());
    QVERIFY(ui(f).Pan2_FD->isEnabled());
    QVERIFY(ui(f).Lab2_col_VD->isEnabled());
    QVERIFY(ui(f).Pan2_col_VD->isEnabled());
    QCOMPARE(ui(f).Pan2_col_VD->caption(), QString());
    verifyStack(ui(f).Lab1_Date_Number, {ui(f).Lab1_DV1, ui(f).Lab1_DV2, ui(f).Lab1_DV3}, ui(f).Lab1_Date_Shade, timeFont,
                Colours::clMaroon, Colours::clGray);

    // The date's own choices: font, then volume colour.
    const FontSpec dateFont{QStringLiteral("Liberation Serif"), 30, Colours::clGreen};
    w.fake.dialogs.fonts = {dateFont};
    click(ui(f).Pan2_FD);
    QCOMPARE(describe(w.fake.dialogs.fontSeeds.last()), describe(withSize(timeFont, 40)));
    w.fake.dialogs.colours = {Colours::clOlive};
    click(ui(f).Pan2_col_VD);
    QCOMPARE(w.fake.dialogs.colourSeeds.last(), Colours::clMaroon);
    QCOMPARE(ui(f).Pan2_FD->caption(), QStringLiteral("Liberation Serif"));
    verifyStack(ui(f).Lab1_Date_Number, {ui(f).Lab1_DV1, ui(f).Lab1_DV2, ui(f).Lab1_DV3}, ui(f).Lab1_Date_Shade, dateFont,
                Colours::clOlive, Colours::clGray);
    verifyStack(ui(f).Lab1_Time_Number, {ui(f).Lab1_TV1, ui(f).Lab1_TV2, ui(f).Lab1_TV3}, ui(f).Lab1_Time_Shade, timeFont,
                Colours::clMaroon, Colours::clGray);

    // And a time choice now changes the time only.
    const FontSpec later{QStringLiteral("DejaVu Sans"), 70, Colours::clPurple, true};
    w.fake.dialogs.fonts = {later};
    w.fake.dialogs.colours = {Colours::clNavy};
    click(ui(f).Pan2_FT);
    click(ui(f).Pan2_col_VT);
    QCOMPARE(ui(f).Pan2_FD->caption(), QStringLiteral("Liberation Serif"));
    QCOMPARE(colourOf(ui(f).Pan2_col_VD), Colours::clOlive);
    verifyStack(ui(f).Lab1_Date_Number, {ui(f).Lab1_DV1, ui(f).Lab1_DV2, ui(f).Lab1_DV3}, ui(f).Lab1_Date_Shade, dateFont,
                Colours::clOlive, Colours::clGray);
    verifyStack(ui(f).Lab1_Time_Number, {ui(f).Lab1_TV1, ui(f).Lab1_TV2, ui(f).Lab1_TV3}, ui(f).Lab1_Time_Shade, later,
                Colours::clNavy, Colours::clGray);
}

void AppearanceTest::dateLinkOnCopiesTheWholeTimeLook()
{
    WindowsFixture w;
    TForm1 &f = *w.form1;
    QVERIFY(w.show());
    openPage(f, ui(f).TSheet_Option);
    ui(f).CBox_Font->setChecked(false);
    const FontSpec dateFont{QStringLiteral("Liberation Serif"), 30, Colours::clGreen};
    w.fake.dialogs.fonts = {dateFont};
    w.fake.dialogs.colours = {Colours::clOlive};
    click(ui(f).Pan2_FD);
    click(ui(f).Pan2_col_VD);

    // Written from code, as the settings load does.
    ui(f).CBox_Font->setChecked(true);
    QVERIFY(!ui(f).Pan2_FD->isEnabled());
    QVERIFY(!ui(f).Lab2_col_VD->isEnabled());
    QVERIFY(!ui(f).Pan2_col_VD->isEnabled());
    QCOMPARE(ui(f).Pan2_col_VD->caption(), QStringLiteral("X"));
    QCOMPARE(colourOf(ui(f).Pan2_col_VD), Colours::clMaroon);
    QCOMPARE(ui(f).Pan2_FD->caption(), QStringLiteral("Times New Roman"));
    QCOMPARE(describe(*ui(f).Pan2_FD->ownFont()), describe(*ui(f).Pan2_FT->ownFont()));
    verifyStack(ui(f).Lab1_Date_Number, {ui(f).Lab1_DV1, ui(f).Lab1_DV2, ui(f).Lab1_DV3}, ui(f).Lab1_Date_Shade,
                DesignDigits, Colours::clMaroon, Colours::clGray);

    // A disabled swatch and font panel take no clicks.
    click(ui(f).Pan2_col_VD);
    click(ui(f).Pan2_FD);
    QCOMPARE(w.fake.dialogs.colourSeeds.size(), 1);
    QCOMPARE(w.fake.dialogs.fontSeeds.size(), 1);
}

void AppearanceTest::colourChoices_data()
{
    QTest::addColumn<QString>("swatch");
    QTest::addColumn<bool>("linkOn");
    QTest::addColumn<bool>("ok");
    // Expected afterwards: the time layers, the date swatch, the date layers, both shadows,
    // the window's colour and its caption colour. Before: the time volume maroon, the date
    // swatch and layers olive (as a settings file can leave them), the shadows grey, the
    // window white ("Windows" off) with navy captions.
    QTest::addColumn<TColor>("timeLayers");
    QTest::addColumn<TColor>("dateSwatch");
    QTest::addColumn<TColor>("dateLayers");
    QTest::addColumn<TColor>("shadows");
    QTest::addColumn<TColor>("window");
    QTest::addColumn<TColor>("captions");

    using namespace Colours;
    const TColor chosen = clFuchsia;
    QTest::newRow("time volume, link on") << "VT" << true << true
                                          << chosen << chosen << chosen << clGray << clWhite << clNavy;
    // The linked date follows the time volume colour even when the dialog is cancelled.
    QTest::newRow("time volume cancelled, link on")
        << "VT" << true << false << clMaroon << clMaroon << clMaroon << clGray << clWhite << clNavy;
    QTest::newRow("time volume, link off")
        << "VT" << false << true << chosen << clOlive << clOlive << clGray << clWhite << clNavy;
    QTest::newRow("time volume cancelled, link off")
        << "VT" << false << false << clMaroon << clOlive << clOlive << clGray << clWhite << clNavy;
    QTest::newRow("date volume") << "VD" << false << true
                                 << clMaroon << chosen << chosen << clGray << clWhite << clNavy;
    QTest::newRow("date volume cancelled")
        << "VD" << false << false << clMaroon << clOlive << clOlive << clGray << clWhite << clNavy;
    QTest::newRow("shadow, link on") << "Shade" << true << true
                                     << clMaroon << clOlive << clOlive << chosen << clWhite << clNavy;
    QTest::newRow("shadow, link off") << "Shade" << false << true
                                      << clMaroon << clOlive << clOlive << chosen << clWhite << clNavy;
    QTest::newRow("shadow cancelled")
        << "Shade" << true << false << clMaroon << clOlive << clOlive << clGray << clWhite << clNavy;
    QTest::newRow("background") << "Fon" << true << true
                                << clMaroon << clOlive << clOlive << clGray << chosen << clNavy;
    QTest::newRow("background cancelled")
        << "Fon" << true << false << clMaroon << clOlive << clOlive << clGray << clWhite << clNavy;
    QTest::newRow("captions") << "Label" << true << true
                              << clMaroon << clOlive << clOlive << clGray << clWhite << chosen;
    QTest::newRow("captions cancelled")
        << "Label" << true << false << clMaroon << clOlive << clOlive << clGray << clWhite << clNavy;
}

void AppearanceTest::colourChoices()
{
    QFETCH(QString, swatch);
    QFETCH(bool, linkOn);
    QFETCH(bool, ok);
    QFETCH(TColor, timeLayers);
    QFETCH(TColor, dateSwatch);
    QFETCH(TColor, dateLayers);
    QFETCH(TColor, shadows);
    QFETCH(TColor, window);
    QFETCH(TColor, captions);

    WindowsFixture w;
    TForm1 &f = *w.form1;
    QVERIFY(w.show());
    openPage(f, ui(f).TSheet_Other);
    w.fake.dialogs.colours = {Colours::clWhite};
    clickCheckBox(ui(f).CBox_Fon);
    click(ui(f).Pan2_col_Fon);
    QCOMPARE(f.colour(), Colours::clWhite);
    ui(f).CBox_Font->setChecked(linkOn);
    // As a settings file with its own date volume colour leaves them.
    ui(f).Pan2_col_VD->setColour(Colours::clOlive);
    for (PaintedLabel *layer : {ui(f).Lab1_DV1, ui(f).Lab1_DV2, ui(f).Lab1_DV3})
        layer->setFontColour(Colours::clOlive);
    const QStringList fontsBefore = look(f).mid(0, 10);

    BevelPanel *target = swatchNamed(f, swatch);
    const TColor seed = colourOf(target);
    ui(f).PageControl1->setCurrentWidget(pageOf(f, swatch));
    w.fake.dialogs.colours = {ok ? std::optional(Colours::clFuchsia) : std::nullopt};
    click(target);
    QCOMPARE(w.fake.dialogs.colourSeeds.last(), seed);
    QVERIFY(w.fake.dialogs.colours.empty());

    for (const PaintedLabel *layer : {ui(f).Lab1_TV1, ui(f).Lab1_TV2, ui(f).Lab1_TV3})
        QCOMPARE(hex(layer->font().colour), hex(timeLayers));
    QCOMPARE(hex(colourOf(ui(f).Pan2_col_VD)), hex(dateSwatch));
    for (const PaintedLabel *layer : {ui(f).Lab1_DV1, ui(f).Lab1_DV2, ui(f).Lab1_DV3})
        QCOMPARE(hex(layer->font().colour), hex(dateLayers));
    QCOMPARE(hex(ui(f).Lab1_Time_Shade->font().colour), hex(shadows));
    QCOMPARE(hex(ui(f).Lab1_Date_Shade->font().colour), hex(shadows));
    QCOMPARE(hex(f.colour()), hex(window));
    QCOMPARE(hex(f.fontColour()), hex(captions));
    QCOMPARE(hex(colourOf(target)), hex(ok ? Colours::clFuchsia : seed));
    // Colours alone: no label changed its font otherwise.
    QStringList fontsAfter = look(f).mid(0, 10);
    for (QString &line : fontsAfter)
        line.replace(QRegularExpression(QStringLiteral("\\$[0-9A-F]{8}")), QString());
    QStringList expectedFonts = fontsBefore;
    for (QString &line : expectedFonts)
        line.replace(QRegularExpression(QStringLiteral("\\$[0-9A-F]{8}")), QString());
    QCOMPARE(fontsAfter, expectedFonts);
}

void AppearanceTest::systemBackground()
{
    WindowsFixture w;
    TForm1 &f = *w.form1;
    QVERIFY(w.show());
    openPage(f, ui(f).TSheet_Other);
    const QPoint background(350, 92); // below the mode panels, in every mode
    auto pixel = [&] { return f.grab().toImage().pixelColor(background); };
    QCOMPARE(pixel(), Colours::resolve(Colours::clBtnFace));

    clickCheckBox(ui(f).CBox_Fon);
    QCOMPARE(ui(f).Pan2_col_Fon->caption(), QString());
    QVERIFY(ui(f).Pan2_col_Fon->isEnabled());
    w.fake.dialogs.colours = {Colours::clYellow};
    click(ui(f).Pan2_col_Fon);
    QCOMPARE(pixel(), QColor(Qt::yellow));

    clickCheckBox(ui(f).CBox_Fon);
    QCOMPARE(f.colour(), Colours::clBtnFace);
    QCOMPARE(pixel(), Colours::resolve(Colours::clBtnFace));
    QCOMPARE(ui(f).Pan2_col_Fon->caption(), QStringLiteral("X"));
    QVERIFY(!ui(f).Pan2_col_Fon->isEnabled());
    QCOMPARE(colourOf(ui(f).Pan2_col_Fon), Colours::clYellow);
    // The swatch still shows its colour under the "X".
    const QImage swatch = ui(f).Pan2_col_Fon->grab().toImage();
    QCOMPARE(swatch.pixelColor(3, 3), QColor(Qt::yellow));
    click(ui(f).Pan2_col_Fon);
    QCOMPARE(w.fake.dialogs.colourSeeds.size(), 1);

    // Written from code, as the settings load does, also away from options mode: the width
    // step leaves the height alone.
    click(ui(f).Pan1_Time);
    QCOMPARE(f.size(), QSize(376, 95));
    ui(f).PageControl1->setCurrentWidget(ui(f).TSheet_Alarm);
    ui(f).CBox_Fon->setChecked(false);
    QCOMPARE(f.colour(), Colours::clYellow);
    QCOMPARE(ui(f).Pan2_col_Fon->caption(), QString());
    QCOMPARE(f.size(), QSize(580, 95));
    QCOMPARE(ui(f).PageControl1->currentWidget(), ui(f).TSheet_Other);
    QCOMPARE(pixel(), QColor(Qt::yellow));
}

void AppearanceTest::backgroundChoiceKeepsOptionsSizeAndShowsOtherPage_data()
{
    QTest::addColumn<bool>("ok");
    QTest::newRow("chosen") << true;
    QTest::newRow("cancelled") << false;
}

void AppearanceTest::backgroundChoiceKeepsOptionsSizeAndShowsOtherPage()
{
    QFETCH(bool, ok);
    WindowsFixture w;
    TForm1 &f = *w.form1;
    QVERIFY(w.show());
    openPage(f, ui(f).TSheet_Other);
    clickCheckBox(ui(f).CBox_Fon);
    ui(f).PageControl1->setCurrentWidget(ui(f).TSheet_Alarm);

    // The window goes narrow and back, as the desktop sees it.
    QList<int> widths;
    struct ResizeLog : QObject {
        QList<int> *widths;
        bool eventFilter(QObject *, QEvent *event) override
        {
            if (event->type() == QEvent::Resize)
                *widths << static_cast<QResizeEvent *>(event)->size().width();
            return false;
        }
    } log;
    log.widths = &widths;
    f.installEventFilter(&log);
    w.fake.dialogs.colours = {ok ? std::optional(Colours::clAqua) : std::nullopt};
    ui(f).Pan2_col_FonClick();
    f.removeEventFilter(&log);

    QCOMPARE(widths, QList<int>({376, 580}));
    QCOMPARE(f.size(), QSize(580, 193));
    QCOMPARE(ui(f).PageControl1->currentWidget(), ui(f).TSheet_Other);
    QCOMPARE(f.colour(), ok ? Colours::clAqua : Colours::clBtnFace);
}

// Green captions: every control that uses the window's font draws its text green; the stack
// labels, the font panels, the swatches, the edit boxes and a disabled label do not.
void AppearanceTest::captionColourReachesExactlyTheCaptions()
{
    WindowsFixture w;
    TForm1 &f = *w.form1;
    QVERIFY(w.show());
    openPage(f, ui(f).TSheet_Other);
    w.fake.dialogs.colours = {Colours::clGreen};
    click(ui(f).Pan2_col_Label);
    QCOMPARE(f.fontColour(), Colours::clGreen);
    // The date link off, so the date's volume label is enabled; greyed then by the volume.
    ui(f).CBox_Font->setChecked(false);
    ui(f).CBox_V->setChecked(true);

    const std::vector<PageCase> cases = {
        {ui(f).TSheet_Alarm, "Pan1_Time", ui(f).Pan1_Time, true},
        {ui(f).TSheet_Alarm, "Pan1_Date", ui(f).Pan1_Date, true},
        {ui(f).TSheet_Alarm, "Pan1_Option", ui(f).Pan1_Option, true},
        {ui(f).TSheet_Alarm, "Pan1_Help", ui(f).Pan1_Help, true},
        {ui(f).TSheet_Alarm, "tabs", ui(f).PageControl1->tabBar(), true},
        {ui(f).TSheet_Alarm, "Lab3_Hour", ui(f).Lab3_Hour, true},
        {ui(f).TSheet_Alarm, "Lab3_Minut", ui(f).Lab3_Minut, true},
        {ui(f).TSheet_Alarm, "CBox_Message", ui(f).CBox_Message, true},
        {ui(f).TSheet_Alarm, "CBox_OpenFile", ui(f).CBox_OpenFile, true},
        {ui(f).TSheet_Alarm, "Pan3_Alarm", ui(f).Pan3_Alarm, true},
        {ui(f).TSheet_Alarm, "Edit3_Hour", ui(f).Edit3_Hour, false},
        {ui(f).TSheet_Alarm, "Edit3_Minut", ui(f).Edit3_Minut, false},
        {ui(f).TSheet_Alarm, "Edit3_Message", ui(f).Edit3_Message, false},
        {ui(f).TSheet_Alarm, "Edit3_OpenFile", ui(f).Edit3_OpenFile, false},
        {ui(f).TSheet_Option, "GBox_Time", ui(f).GBox_Time, true},
        {ui(f).TSheet_Option, "GBox_Date", ui(f).GBox_Date, true},
        {ui(f).TSheet_Option, "Label1", ui(f).Label1, true},
        {ui(f).TSheet_Option, "Label2", ui(f).Label2, true},
        {ui(f).TSheet_Option, "Lab2_col_VD", ui(f).Lab2_col_VD, true},
        {ui(f).TSheet_Option, "Lab2_col_VT (disabled)", ui(f).Lab2_col_VT, false},
        {ui(f).TSheet_Option, "CBox_Font", ui(f).CBox_Font, true},
        {ui(f).TSheet_Option, "Pan2_FT", ui(f).Pan2_FT, false},
        {ui(f).TSheet_Option, "Pan2_FD", ui(f).Pan2_FD, false},
        {ui(f).TSheet_Option, "Pan2_col_VD", ui(f).Pan2_col_VD, false},
        {ui(f).TSheet_Other, "Lab2_col_Shade", ui(f).Lab2_col_Shade, true},
        {ui(f).TSheet_Other, "Lab2_col_Fon", ui(f).Lab2_col_Fon, true},
        {ui(f).TSheet_Other, "Lab2_col_Label", ui(f).Lab2_col_Label, true},
        {ui(f).TSheet_Other, "Lab2_Long", ui(f).Lab2_Long, true},
        {ui(f).TSheet_Other, "CBox_Fon", ui(f).CBox_Fon, true},
        {ui(f).TSheet_Other, "CBox_V", ui(f).CBox_V, true},
        {ui(f).TSheet_Other, "CBox_Top", ui(f).CBox_Top, true},
        {ui(f).TSheet_Other, "CBox_Save", ui(f).CBox_Save, true},
        {ui(f).TSheet_Other, "Pan2_Reset", ui(f).Pan2_Reset, true},
        {ui(f).TSheet_Other, "Pan2_col_Shade", ui(f).Pan2_col_Shade, false},
        {ui(f).TSheet_Other, "Pan2_col_Fon", ui(f).Pan2_col_Fon, false},
        // Pan2_col_Label is left out: it shows the chosen green as its own colour.
        {ui(f).TSheet_Other, "Edit2_Long", ui(f).Edit2_Long, false},
    };
    const QString mismatch = pagePixelMismatch(
        f, cases,
        [&f](const PageCase &c) {
            QRect area = areaOf(c.control, &f);
            if (qobject_cast<QGroupBox *>(c.control))
                area.setHeight(12); // the title, above the first label
            return area;
        },
        greenish, QStringLiteral("green"));
    QVERIFY2(mismatch.isEmpty(), qPrintable(mismatch));
    // The clock area keeps the stacks' own colours.
    const QImage image = f.grab().toImage();
    QCOMPARE(countPixels(image, QRect(0, 0, 322, 193), greenish), 0);
}

// A yellow window: the controls that take their parent's colour show it, the swatches and
// the edit boxes keep their own.
void AppearanceTest::backgroundColourReachesExactlyTheParentColouredControls()
{
    WindowsFixture w;
    TForm1 &f = *w.form1;
    QVERIFY(w.show());
    openPage(f, ui(f).TSheet_Other);
    clickCheckBox(ui(f).CBox_Fon);
    w.fake.dialogs.colours = {Colours::clYellow};
    click(ui(f).Pan2_col_Fon);
    ui(f).CBox_Font->setChecked(false);
    const auto yellow = [](QColor c) { return c == QColor(Qt::yellow); };

    const std::vector<PageCase> cases = {
        {ui(f).TSheet_Alarm, "Pan1_Time", ui(f).Pan1_Time, true},
        {ui(f).TSheet_Alarm, "Pan1_Help", ui(f).Pan1_Help, true},
        {ui(f).TSheet_Alarm, "page Будильник", ui(f).TSheet_Alarm, true},
        {ui(f).TSheet_Alarm, "Lab3_Hour", ui(f).Lab3_Hour, true},
        {ui(f).TSheet_Alarm, "CBox_Message", ui(f).CBox_Message, true},
        {ui(f).TSheet_Alarm, "Pan3_Alarm", ui(f).Pan3_Alarm, true},
        {ui(f).TSheet_Alarm, "Edit3_Hour", ui(f).Edit3_Hour, false},
        {ui(f).TSheet_Alarm, "Edit3_Message", ui(f).Edit3_Message, false},
        {ui(f).TSheet_Alarm, "Edit3_OpenFile", ui(f).Edit3_OpenFile, false},
        {ui(f).TSheet_Option, "page Время Дата", ui(f).TSheet_Option, true},
        {ui(f).TSheet_Option, "GBox_Time", ui(f).GBox_Time, true},
        {ui(f).TSheet_Option, "Label1", ui(f).Label1, true},
        {ui(f).TSheet_Option, "Pan2_FT", ui(f).Pan2_FT, true},
        {ui(f).TSheet_Option, "Pan2_FD", ui(f).Pan2_FD, true},
        {ui(f).TSheet_Option, "CBox_Font", ui(f).CBox_Font, true},
        {ui(f).TSheet_Option, "Pan2_col_VT", ui(f).Pan2_col_VT, false},
        {ui(f).TSheet_Option, "Pan2_col_VD", ui(f).Pan2_col_VD, false},
        {ui(f).TSheet_Other, "page Другие", ui(f).TSheet_Other, true},
        {ui(f).TSheet_Other, "Lab2_col_Shade", ui(f).Lab2_col_Shade, true},
        {ui(f).TSheet_Other, "CBox_V", ui(f).CBox_V, true},
        {ui(f).TSheet_Other, "Pan2_Reset", ui(f).Pan2_Reset, true},
        {ui(f).TSheet_Other, "Pan2_col_Shade", ui(f).Pan2_col_Shade, false},
        // Pan2_col_Fon is left out: the yellow is its own colour.
        {ui(f).TSheet_Other, "Pan2_col_Label", ui(f).Pan2_col_Label, false},
        {ui(f).TSheet_Other, "Edit2_Long", ui(f).Edit2_Long, false},
    };
    // Inside the frames: rounded corners of the edit boxes show the page.
    const QString mismatch = pagePixelMismatch(
        f, cases, [&f](const PageCase &c) { return areaOf(c.control, &f).adjusted(2, 2, -2, -2); },
        yellow, QStringLiteral("yellow"));
    QVERIFY2(mismatch.isEmpty(), qPrintable(mismatch));
    // Between the glyphs of the stacks.
    const QImage image = f.grab().toImage();
    QCOMPARE(image.pixelColor(10, 92), QColor(Qt::yellow));
}

void AppearanceTest::numberColourShowsOnTheNumberOnly()
{
    WindowsFixture w;
    TForm1 &f = *w.form1;
    QVERIFY(w.show());
    openPage(f, ui(f).TSheet_Option);
    const auto blue = [](QColor c) { return c.blue() > 200 && c.red() < 60 && c.green() < 60; };
    QCOMPARE(countPixels(f.grab().toImage(), QRect(0, 0, 322, 193), blue), 0);
    w.fake.dialogs.fonts = {FontSpec{QStringLiteral("Times New Roman"), 50, Colours::clBlue, true}};
    click(ui(f).Pan2_FT);
    const QImage image = f.grab().toImage();
    QVERIFY(countPixels(image, ui(f).Lab1_Time_Number->geometry(), blue) > 100);
    QVERIFY(countPixels(image, ui(f).Lab1_Date_Number->geometry(), blue) > 100);
    // The volume and the shadow keep their own colours.
    const QRect timeArea = ui(f).Lab1_Time_Number->geometry().united(ui(f).Lab1_Time_Shade->geometry());
    QVERIFY(countPixels(image, timeArea, [](QColor c) { return c == QColor(128, 0, 0); }) > 0);
    QVERIFY(countPixels(image, timeArea, [](QColor c) { return c == QColor(128, 128, 128); }) > 0);
}

// The button face of the background and the frames' bevel colours are the desktop's as they
// are now, not as they were at the start.
void AppearanceTest::systemColoursFollowTheDesktopPalette()
{
    WindowsFixture w;
    TForm1 &f = *w.form1;
    QVERIFY(w.show());
    const QPalette original = QApplication::palette();
    struct Restore {
        QPalette palette;
        ~Restore() { QApplication::setPalette(palette); }
    } restore{original};

    QPalette desktop = original;
    desktop.setColor(QPalette::Button, QColor(10, 200, 30));
    desktop.setColor(QPalette::Dark, QColor(1, 2, 3));
    desktop.setColor(QPalette::Light, QColor(250, 240, 230));
    QApplication::setPalette(desktop);

    const QImage image = f.grab().toImage();
    QCOMPARE(image.pixelColor(350, 92), QColor(10, 200, 30));
    const QRect frame = ui(f).Bevel_Time->geometry();
    QCOMPARE(image.pixelColor(frame.topLeft()), QColor(1, 2, 3));
    QCOMPARE(image.pixelColor(frame.bottomRight()), QColor(250, 240, 230));
    // The caption colour is a plain colour and stays.
    QCOMPARE(ui(f).Label1->palette().color(QPalette::Active, QPalette::WindowText), QColor(0, 0, 128));
}

// ---- The real dialogs ----

// A fixed set of seeds, so that the run does not grow with the fonts installed: the program's
// own names, the test's fonts (installed with it) in each of their styles, the desktop's
// aliases, a family with no italic face, and the first few of the machine's other families in
// sorted order.
void AppearanceTest::realFontDialogGivesBackTheSeed_data()
{
    QTest::addColumn<FontSpec>("seed");
    QSet<QString> seen;
    const auto add = [&](const FontSpec &seed) {
        if (!seen.contains(describe(seed))) {
            seen.insert(describe(seed));
            QTest::newRow(qPrintable(describe(seed))) << seed;
        }
    };
    const auto addStyles = [&](const QString &family, int most) {
        for (const QString &style : QFontDatabase::styles(family).mid(0, most)) {
            FontSpec seed = FontSpec::fromQFont(QFontDatabase::font(family, style, 40), Colours::clRed);
            seed.name = family;
            add(seed);
        }
    };
    // Every bold and italic look of a name, whatever faces the family has: the missing ones
    // are drawn by the toolkit's synthesis.
    const auto addLooks = [&](const QString &name) {
        for (bool bold : {false, true})
            for (bool italic : {false, true})
                add(FontSpec{name, 40, Colours::clRed, bold, italic});
    };

    // Names that are not installed come back as they were when the stand-in is left alone.
    for (const FontSpec &absent : {DesignDigits, FontSpec{QStringLiteral("MS Sans Serif"), 30, Colours::clNavy}})
        add(absent);
    addLooks(DesignDigits.name);
    for (const char *family : {"DejaVu Sans", "DejaVu Serif", "Liberation Serif", "Liberation Mono"})
        addStyles(QString::fromLatin1(family), 8);
    // The desktop's names for its default families: the toolkit's and fontconfig's.
    for (const char *alias : {"Monospace", "Sans Serif", "Serif", "Sans", "Mono", "monospace"})
        addLooks(QString::fromLatin1(alias));
    if (const QString family = noItalicFamily(); !family.isEmpty())
        addLooks(family);
    else
        QTest::newRow("no family without an italic face") << FontSpec{QString()};

    QStringList others;
    for (const QString &family : QFontDatabase::families())
        if (!QFontDatabase::isPrivateFamily(family))
            others << family;
    others.sort();
    for (const QString &family : others.mid(0, 3))
        addStyles(family, 4);

    // Effects and a size from elsewhere are shown as they are.
    const FontSpec effects{QStringLiteral("DejaVu Serif"), 55, Colours::clWindowText, false, false,
                           true, true};
    QTest::newRow("underline and strike-out") << effects;
}

void AppearanceTest::realFontDialogGivesBackTheSeed()
{
    QFETCH(FontSpec, seed);
    if (seed.name.isEmpty())
        QSKIP("every installed family has an italic face");
    QWidget owner;
    owner.show();
    QtDialogs dialogs;
    bool opened = false;
    whenDialogOpens([&](QDialog *dialog) {
        opened = qobject_cast<QFontDialog *>(dialog) != nullptr;
        pressOk(dialog);
    });
    const std::optional<FontSpec> chosen = dialogs.chooseFont(&owner, seed, App::DigitSizes);
    QVERIFY(opened);
    QVERIFY(chosen);
    QCOMPARE(describe(*chosen), describe(seed));
}

// A face the user picks is taken as the dialog shows it; a size alone keeps the face given.
void AppearanceTest::realFontDialogTakesAChangedFace_data()
{
    QTest::addColumn<FontSpec>("seed");
    QTest::addColumn<QString>("family");
    QTest::addColumn<QString>("style");
    QTest::addColumn<QString>("size");
    QTest::addColumn<FontSpec>("expected");
    const QString slanted = noItalicFamily();
    const FontSpec synthesized{slanted, 40, Colours::clRed, false, true};
    QTest::newRow("size only, slanted by the toolkit")
        << synthesized << QString() << QString() << QStringLiteral("50") << withSize(synthesized, 50);
    QTest::newRow("another family, slanted by the toolkit")
        << synthesized << QStringLiteral("DejaVu Serif") << QStringLiteral("Book") << QString()
        << FontSpec{QStringLiteral("DejaVu Serif"), 40, Colours::clRed};
    const FontSpec oblique{QStringLiteral("DejaVu Sans"), 40, Colours::clRed, false, true};
    QTest::newRow("another style") << oblique << QString() << QStringLiteral("Bold") << QString()
                                   << FontSpec{QStringLiteral("DejaVu Sans"), 40, Colours::clRed, true};
    QTest::newRow("size only, a face of its own")
        << oblique << QString() << QString() << QStringLiteral("60") << withSize(oblique, 60);
}

void AppearanceTest::realFontDialogTakesAChangedFace()
{
    QFETCH(FontSpec, seed);
    QFETCH(QString, family);
    QFETCH(QString, style);
    QFETCH(QString, size);
    QFETCH(FontSpec, expected);
    if (seed.name.isEmpty())
        QSKIP("every installed family has an italic face");
    QWidget owner;
    owner.show();
    QtDialogs dialogs;
    QStringList missing;
    whenDialogOpens([&](QDialog *dialog) {
        for (const QString &entry : {family, style})
            if (!entry.isEmpty() && !pickInList(dialog, entry))
                missing << entry;
        if (QLineEdit *sizeEdit = sizeBox(dialog); sizeEdit && !size.isEmpty()) {
            sizeEdit->selectAll();
            QTest::keyClicks(sizeEdit, size);
        }
        pressOk(dialog);
    });
    const std::optional<FontSpec> chosen = dialogs.chooseFont(&owner, seed, App::DigitSizes);
    QVERIFY2(missing.isEmpty(), qPrintable(QStringLiteral("not offered: ") + missing.join(u", ")));
    QVERIFY(chosen);
    QCOMPARE(describe(*chosen), describe(expected));
}

void AppearanceTest::realFontDialogAcceptsOnlySizes30To70()
{
    QWidget owner;
    owner.show();
    QtDialogs dialogs;
    const FontSpec seed{QStringLiteral("DejaVu Serif"), 80, Colours::clRed, true};
    QStringList steps;
    whenDialogOpens([&](QDialog *dialog) {
        QLineEdit *size = sizeBox(dialog);
        QPushButton *ok = okButton(dialog);
        auto *note = dialog->findChild<QLabel *>(QStringLiteral("sizeRuleNote"));
        if (!size || !ok || !note) {
            steps << QStringLiteral("controls missing");
            dialog->reject();
            return;
        }
        auto state = [&] {
            return QStringLiteral("%1 ok:%2 note:%3 open:%4")
                .arg(size->text())
                .arg(ok->isEnabled())
                .arg(note->isVisible())
                .arg(dialog->isVisible());
        };
        steps << state();
        // Enter in the font list accepts without the button.
        dialog->accept();
        steps << state();
        size->selectAll();
        QTest::keyClicks(size, QStringLiteral("29"));
        steps << state();
        size->selectAll();
        QTest::keyClicks(size, QStringLiteral("30"));
        steps << state();
        size->selectAll();
        QTest::keyClicks(size, QStringLiteral("71"));
        steps << state();
        size->clear();
        steps << state();
        QTest::keyClicks(size, QStringLiteral("70"));
        steps << state();
        ok->click();
    });
    const std::optional<FontSpec> chosen = dialogs.chooseFont(&owner, seed, App::DigitSizes);
    QCOMPARE(steps, QStringList({
                        QStringLiteral("80 ok:0 note:1 open:1"), // the starting size is shown unchanged
                        QStringLiteral("80 ok:0 note:1 open:1"),
                        QStringLiteral("29 ok:0 note:1 open:1"),
                        QStringLiteral("30 ok:1 note:0 open:1"),
                        QStringLiteral("71 ok:0 note:1 open:1"),
                        QStringLiteral(" ok:0 note:1 open:1"),
                        QStringLiteral("70 ok:1 note:0 open:1"),
                    }));
    QVERIFY(chosen);
    QCOMPARE(describe(*chosen), describe(withSize(seed, 70)));

    // Cancel gives nothing back, whatever the size.
    whenDialogOpens([](QDialog *dialog) { dialog->reject(); });
    QVERIFY(!dialogs.chooseFont(&owner, seed, App::DigitSizes));
}

void AppearanceTest::realFontDialogColour_data()
{
    QTest::addColumn<TColor>("seed");
    QTest::addColumn<QString>("pick");
    QTest::addColumn<TColor>("expected");
    QTest::newRow("kept") << Colours::clRed << QString() << Colours::clRed;
    QTest::newRow("blue chosen") << Colours::clRed << QStringLiteral("Синий") << Colours::clBlue;
    QTest::newRow("system colour kept") << Colours::clWindowText << QString() << Colours::clWindowText;
    QTest::newRow("colour of its own kept") << TColor(0x00123456) << QString() << TColor(0x00123456);
    QTest::newRow("colour of its own replaced")
        << TColor(0x00123456) << QStringLiteral("Сине-зелёный") << Colours::clTeal;
}

void AppearanceTest::realFontDialogColour()
{
    QFETCH(TColor, seed);
    QFETCH(QString, pick);
    QFETCH(TColor, expected);
    QWidget owner;
    owner.show();
    QtDialogs dialogs;
    whenDialogOpens([&](QDialog *dialog) {
        // The writing systems are a list of their own; the colours are the one naming the pick.
        if (!pick.isEmpty())
            for (QComboBox *box : dialog->findChildren<QComboBox *>())
                if (box->findText(pick) >= 0)
                    box->setCurrentIndex(box->findText(pick));
        pressOk(dialog);
    });
    const std::optional<FontSpec> chosen =
        dialogs.chooseFont(&owner, FontSpec{QStringLiteral("DejaVu Sans"), 40, seed}, App::DigitSizes);
    QVERIFY(chosen);
    QCOMPARE(hex(chosen->colour), hex(expected));
}

void AppearanceTest::realColourDialog_data()
{
    QTest::addColumn<TColor>("seed");
    QTest::addColumn<QColor>("pick");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<TColor>("expected");
    QTest::newRow("kept") << Colours::clYellow << QColor() << true << Colours::clYellow;
    QTest::newRow("chosen") << Colours::clYellow << QColor(0x40, 0x80, 0xC0) << true << TColor(0x00C08040);
    QTest::newRow("cancelled") << Colours::clYellow << QColor(Qt::blue) << false << Colours::clNone;
    // A system colour comes back as the colour it stands for now.
    QTest::newRow("system colour") << Colours::clBtnFace << QColor() << true
                                   << Colours::fromRgb(Colours::resolve(Colours::clBtnFace));
}

void AppearanceTest::realColourDialog()
{
    QFETCH(TColor, seed);
    QFETCH(QColor, pick);
    QFETCH(bool, ok);
    QFETCH(TColor, expected);
    QWidget owner;
    owner.show();
    QtDialogs dialogs;
    QColor shown;
    whenDialogOpens([&](QDialog *dialog) {
        auto *colours = qobject_cast<QColorDialog *>(dialog);
        if (!colours) {
            dialog->reject();
            return;
        }
        shown = colours->currentColor();
        if (pick.isValid())
            colours->setCurrentColor(pick);
        if (ok)
            pressOk(dialog);
        else
            dialog->reject();
    });
    const std::optional<TColor> chosen = dialogs.chooseColour(&owner, seed);
    QCOMPARE(shown, Colours::resolve(seed));
    QCOMPARE(chosen.has_value(), ok);
    if (ok)
        QCOMPARE(hex(*chosen), hex(expected));
}

// The dialogs are modal, yet the clock goes on: a tick while the font dialog is open.
void AppearanceTest::clockTicksWhileTheRealDialogIsOpen()
{
    QtDialogs real;
    WindowsFixture w({.dialogs = &real});
    TForm1 &form = *w.form1;
    QVERIFY(w.show());
    ui(form).Pan1_OptionClick();
    ui(form).PageControl1->setCurrentWidget(ui(form).TSheet_Option);
    const QString before = ui(form).Lab1_Time_Number->text();
    QString during;
    bool modal = false;
    whenDialogOpens([&](QDialog *dialog) {
        modal = dialog->isModal() && dialog->parentWidget() == &form;
        w.fake.clock.advance(1000);
        if (QTest::qWaitFor([&] { return ui(form).Lab1_Time_Number->text() != before; }, 10000))
            during = ui(form).Lab1_Time_Number->text();
        dialog->reject();
    });
    click(ui(form).Pan2_FT);
    QVERIFY(modal);
    QVERIFY(!during.isEmpty());
}

QTEST_MAIN(AppearanceTest)
#include "tst_appearance.moc"
