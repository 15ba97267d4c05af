// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/base/colour.h"
#include "platform/base/font_spec.h"

#include <QWidget>
#include <optional>

// A bevelled panel used as a button: it shows a caption and reports presses, releases and
// clicks. It never takes the keyboard focus. Without a colour or font of its own it shows
// its parent's background and draws its caption in the window's font and caption colour.
class BevelPanel : public QWidget {
    Q_OBJECT

public:
    enum class Bevel { None, Raised, Lowered };

    explicit BevelPanel(QWidget *parent = nullptr);

    QString caption() const { return m_caption; }
    void setCaption(const QString &caption);

    Bevel outerBevel() const { return m_outer; }
    void setOuterBevel(Bevel bevel);
    void setInnerBevel(Bevel bevel);

    // The panel's own colour; without one it takes its parent's.
    std::optional<TColor> colour() const { return m_colour; }
    void setColour(TColor colour);

    // The panel's own caption font; without one it uses the window's font and colour.
    const std::optional<FontSpec> &ownFont() const { return m_font; }
    void setOwnFont(const FontSpec &font);

    // Something else took the mouse between a press and its release (a popup menu opened by
    // the press): reports the releases the panel will never get, without a click.
    void releaseHeldButtons();

signals:
    void mouseDown(Qt::MouseButton button);
    // A left-button release over the panel; comes before mouseUp. The second press of a
    // double click makes no click, as on the classic desktop.
    void clicked();
    void mouseUp(Qt::MouseButton button);
    // The panel's own colour or font changed.
    void changed();

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void drawBevel(QPainter &painter, QRect rect, Bevel bevel) const;

    QString m_caption;
    Bevel m_outer = Bevel::Raised;
    Bevel m_inner = Bevel::None;
    std::optional<TColor> m_colour;
    std::optional<FontSpec> m_font;
    // The buttons pressed over the panel and not yet released.
    Qt::MouseButtons m_held;
    // The held left press is the second of a double click.
    bool m_doublePress = false;
};

// The colour a panel used as a colour swatch shows; clNone while it has none of its own.
TColor swatchColour(const BevelPanel *swatch);
