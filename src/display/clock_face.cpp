// SPDX-License-Identifier: GPL-3.0-or-later
#include "display/clock_face.h"

#include "platform/base/locale_formats.h"
#include "platform/text/painted_items.h"

#include <QDate>
#include <QDateTime>
#include <QTime>

namespace {
const QSize LabelSize(310, 76);
const QRect TimeFrame(8, 8, 313, 81);
const QRect DateFrame(8, 104, 313, 81);
// The numbers' places; each volume layer stands one pixel further right and down than the one
// above it. The date stands 2 pixels further right within its frame than the time does.
const QPoint TimeNumber(8, 8);
const QPoint DateNumber(10, 104);
// Where the shadows stand until the first placement moves them: this far from the third layers.
constexpr int DesignDistance = 5;

// The number takes the text first and the shadow and layers copy it back from the number, so all
// five labels hold whatever text the number ends up holding.
void writeStack(const DigitStack &stack, const QString &text)
{
    stack.number->setText(text);
    for (PaintedLabel *copy : {stack.shade, stack.layers[0], stack.layers[1], stack.layers[2]})
        copy->setText(stack.number->text());
}
} // namespace

ClockFace::ClockFace(QWidget *surface, const FaceLook &look, const QString &timeText,
                     const QString &dateText)
{
    // Each label gets the given font with its colour replaced. The face keeps ownership in
    // m_items, and the raw pointer it returns stays valid for the face's lifetime.
    auto label = [&](QPoint place, const QString &text, const FontSpec &font, TColor colour) {
        FontSpec coloured = font;
        coloured.colour = colour;
        auto item = std::make_unique<PaintedLabel>(surface, QRect(place, LabelSize), text, coloured);
        PaintedLabel *raw = item.get();
        m_items.push_back(std::move(item));
        return raw;
    };
    auto makeStack = [&](QPoint number, const QString &text, const FontSpec &font, TColor volume) {
        DigitStack stack{};
        stack.number = label(number, text, font, font.colour);
        // Layer i stands i+1 pixels right of and below the number. For the time at (8,8), the
        // layers fall at (9,9), (10,10) and (11,11).
        for (int i = 0; i < 3; ++i)
            stack.layers[i] = label(number + QPoint(i + 1, i + 1), text, font, volume);
        // The shadow starts DesignDistance past the third layer. For the time that is (11+5, 11+5)
        // = (16,16).
        stack.shade = label(number + QPoint(3 + DesignDistance, 3 + DesignDistance), text, font,
                            look.shade);
        return stack;
    };
    m_time = makeStack(TimeNumber, timeText, look.timeFont, look.timeVolume);
    m_date = makeStack(DateNumber, dateText, look.dateFont, look.dateVolume);
    auto frame = [&](QRect rect) {
        auto item = std::make_unique<PaintedFrame>(surface, rect);
        PaintedFrame *raw = item.get();
        m_items.push_back(std::move(item));
        return raw;
    };
    m_timeFrame = frame(TimeFrame);
    m_dateFrame = frame(DateFrame);
    // Bottom first: the date's shadow and volume, the time's shadow, both frames, the time's
    // volume, then both numbers on top.
    m_order = {m_date.shade,  m_date.layers[2], m_date.layers[1], m_date.layers[0],
               m_time.shade,  m_dateFrame,      m_timeFrame,      m_time.layers[2],
               m_time.layers[1], m_time.layers[0], m_time.number, m_date.number};
}

ClockFace::~ClockFace() = default;

void ClockFace::showTime(const QTime &time)
{
    // Held for the whole call, so the changes to every label in the order are gathered rather than
    // repainted one by one.
    const PaintedItem::GatheredRepaints once(m_order);
    writeStack(m_time, LocaleFormats::longTime(time));
}

void ClockFace::showDate(const QDate &date)
{
    const PaintedItem::GatheredRepaints once(m_order);
    // Recording the day here lets a later showNow on the same day skip formatting the date.
    m_dayShown = date;
    writeStack(m_date, LocaleFormats::shortDate(date));
}

void ClockFace::showNow(const QDateTime &now)
{
    const PaintedItem::GatheredRepaints once(m_order);
    writeStack(m_time, LocaleFormats::longTime(now.time()));
    const QDate today = now.date();
    // m_dayShown starts as a null date, so the first showNow always writes the date.
    if (today != m_dayShown) {
        m_dayShown = today;
        writeStack(m_date, LocaleFormats::shortDate(today));
    }
}

const FontSpec &ClockFace::font(Stack which) const
{
    // The font is read from the number label, so its colour is the number's.
    return stack(which).number->font();
}

void ClockFace::setFont(Stack which, const FontSpec &font, TColor shadeColour, TColor volumeColour)
{
    stack(which).setFont(font, shadeColour, volumeColour);
}

void ClockFace::setVolumeColour(Stack which, TColor colour)
{
    stack(which).setVolumeColour(colour);
}

void ClockFace::setShadeColour(TColor colour)
{
    m_time.shade->setFontColour(colour);
    m_date.shade->setFontColour(colour);
}

// Copying label by label carries the time's volume and shadow colours over to the date as well.
void ClockFace::copyTimeFontsToDate()
{
    m_date.number->setFont(m_time.number->font());
    m_date.shade->setFont(m_time.shade->font());
    for (int i = 0; i < 3; ++i)
        m_date.layers[i]->setFont(m_time.layers[i]->font());
}

void ClockFace::setVolumeShown(bool shown)
{
    m_volumeShown = shown;
    for (const DigitStack *stack : {&m_time, &m_date})
        for (PaintedLabel *layer : stack->layers)
            layer->setVisible(shown);
}

void ClockFace::placeShadows(int distance)
{
    for (const DigitStack *stack : {&m_time, &m_date}) {
        // With distance 5 and the volume shown, the time's shadow goes to (11+5, 11+5). With the
        // volume hidden, it goes to (8+5, 8+5) from the number.
        const PaintedLabel *base = m_volumeShown ? stack->layers[2] : stack->number;
        stack->shade->setLeft(base->left() + distance);
        stack->shade->setTop(base->top() + distance);
    }
    // Fitting runs after both shadows have moved, so the new shadow positions are included.
    m_time.fitTogether();
    m_date.fitTogether();
}

std::vector<PaintedItem *> ClockFace::paintOrder() const
{
    // The items stay owned by the face; the caller gets its own copy of the pointer list.
    return m_order;
}
