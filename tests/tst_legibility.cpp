// SPDX-License-Identifier: GPL-3.0-or-later
// What the user reads off the real widgets as drawn: the shadow-distance digit, the captions
// of disabled panels and swatches, and the icon of the help window.
#include "support/windows_fixture.h"

#include "platform/widgets/bevel_panel.h"
#include "platform/widgets/edit_box.h"

#include <QApplication>
#include <QCheckBox>
#include <QFontInfo>
#include <QTabWidget>
#include <QWindow>

namespace {
int countPixels(const QImage &image, const std::function<bool(QColor)> &wanted)
{
    int count = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (wanted(image.pixelColor(x, y)))
                ++count;
    return count;
}

// The rows of the image that hold a pixel of the wanted kind.
int inkedRows(const QImage &image, const std::function<bool(QColor)> &wanted)
{
    int rows = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (wanted(image.pixelColor(x, y))) {
                ++rows;
                break;
            }
    return rows;
}

bool nearlyBlack(QColor c)
{
    return c.red() < 60 && c.green() < 60 && c.blue() < 60;
}

// An edit box is grabbed with nothing selected, so its text shows in the text colour.
QImage grabOnPage(TForm1 &form, QWidget *page, QWidget *control)
{
    ui(form).PageControl1->setCurrentWidget(page);
    if (auto *edit = qobject_cast<EditBox *>(control))
        edit->deselect();
    return control->grab().toImage();
}
} // namespace

class LegibilityTest : public QObject {
    Q_OBJECT

private slots:
    void shadowDistanceDigitIsReadable();
    void shadowDistanceDigitTakesTheWindowTextColour();
    void disabledPanelsKeepTheirCaptionColour();
    void helpWindowCarriesTheProgramIcon();
};

void LegibilityTest::shadowDistanceDigitIsReadable()
{
    WindowsFixture windows;
    TForm1 &form = *windows.form1;
    QVERIFY(windows.show());
    ui(form).Pan1_OptionClick();
    QVERIFY(QFontInfo(ui(form).Edit2_Long->font()).pointSizeF() >= 8);

    // The digit as drawn is as tall as the face draws it at 8 points.
    const QImage image = grabOnPage(form, ui(form).TSheet_Other, ui(form).Edit2_Long);
    const QFont eight(QStringLiteral("MS Sans Serif"), 8);
    const int expected = QFontMetrics(eight).tightBoundingRect(QStringLiteral("6")).height();
    // Inside the frame only.
    const QImage inside = image.copy(image.rect().adjusted(2, 2, -2, -2));
    const int rows = inkedRows(inside, nearlyBlack);
    QVERIFY2(rows >= expected - 1, qPrintable(QStringLiteral("%1 rows, %2 expected").arg(rows).arg(expected)));
}

void LegibilityTest::shadowDistanceDigitTakesTheWindowTextColour()
{
    const QPalette original = QApplication::palette();
    QPalette palette = original;
    const QColor windowText(0, 150, 0);
    palette.setColor(QPalette::WindowText, windowText);
    QApplication::setPalette(palette);
    // Smoothed edges blend the colour with the white: its hue is what tells it.
    const auto isWindowText = [](QColor c) { return c.green() - std::max(c.red(), c.blue()) > 40; };
    {
        WindowsFixture windows;
        TForm1 &form = *windows.form1;
        QVERIFY(windows.show());
        ui(form).Pan1_OptionClick();
        QVERIFY(countPixels(grabOnPage(form, ui(form).TSheet_Other, ui(form).Edit2_Long), isWindowText) > 0);
        // The alarm page's boxes keep their black.
        QCOMPARE(countPixels(grabOnPage(form, ui(form).TSheet_Alarm, ui(form).Edit3_Hour), isWindowText), 0);

        // A later change of the desktop's colours reaches the box.
        const QColor changed(150, 0, 150);
        palette.setColor(QPalette::WindowText, changed);
        QApplication::setPalette(palette);
        QApplication::processEvents();
        const auto isChanged = [](QColor c) { return std::min(c.red(), c.blue()) - c.green() > 40; };
        QVERIFY(countPixels(grabOnPage(form, ui(form).TSheet_Other, ui(form).Edit2_Long), isChanged) > 0);
    }
    QApplication::setPalette(original);
}

void LegibilityTest::disabledPanelsKeepTheirCaptionColour()
{
    WindowsFixture windows;
    TForm1 &form = *windows.form1;
    QVERIFY(windows.show());
    ui(form).Pan1_OptionClick();
    // At design the date looks like the time (its font panel and swatch disabled) and the
    // background follows the desktop (its swatch disabled).
    QVERIFY(!ui(form).Pan2_FD->isEnabled());
    QVERIFY(!ui(form).Pan2_col_VD->isEnabled());
    QVERIFY(!ui(form).Pan2_col_Fon->isEnabled());

    const QColor caption = Colours::resolve(ui(form).Pan2_FT->ownFont()->colour);
    const auto isCaption = [&](QColor c) { return c == caption; };
    const int enabledInk = countPixels(grabOnPage(form, ui(form).TSheet_Option, ui(form).Pan2_FT), isCaption);
    const int disabledInk = countPixels(grabOnPage(form, ui(form).TSheet_Option, ui(form).Pan2_FD), isCaption);
    QVERIFY(enabledInk > 0);
    QCOMPARE(disabledInk, enabledInk); // the same name in the same colour

    for (BevelPanel *swatch : {ui(form).Pan2_col_VD, ui(form).Pan2_col_Fon}) {
        QCOMPARE(swatch->caption(), QStringLiteral("X"));
        QWidget *page = swatch == ui(form).Pan2_col_VD ? ui(form).TSheet_Option : ui(form).TSheet_Other;
        const QImage image = grabOnPage(form, page, swatch);
        // The bevel aside, the "X" is the only black.
        const QImage inside = image.copy(image.rect().adjusted(1, 1, -1, -1));
        QVERIFY2(countPixels(inside, nearlyBlack) > 0, qPrintable(swatch->objectName()));
    }
}

void LegibilityTest::helpWindowCarriesTheProgramIcon()
{
    WindowsFixture windows;
    QVERIFY(windows.show());
    windows.form2->showHelp();
    QVERIFY(QTest::qWaitForWindowExposed(windows.form2.get()));
    const QIcon program = windows.form1->windowHandle()->icon();
    const QIcon help = windows.form2->windowHandle()->icon();
    QVERIFY(!program.isNull());
    QVERIFY(!help.isNull());
    for (int side : {16, 32})
        QCOMPARE(help.pixmap(side).toImage(), program.pixmap(side).toImage());
}

QTEST_MAIN(LegibilityTest)
#include "tst_legibility.moc"
