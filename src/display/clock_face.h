// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "display/digit_stack.h"
#include "platform/base/colour.h"
#include "platform/base/font_spec.h"

#include <QDate>
#include <QString>
#include <memory>
#include <vector>

class PaintedFrame;
class PaintedItem;
class QDateTime;
class QTime;
class QWidget;

// How the stacks look when first drawn. Each font's colour is its number's.
struct FaceLook {
    FontSpec timeFont;
    FontSpec dateFont;
    TColor timeVolume;
    TColor dateVolume;
    TColor shade;
};

// The clock's face: the time and the date, each drawn as a stack of five labels holding the
// same text (a shadow at the bottom, three volume layers stepped a pixel at a time, the number
// on top), with a lowered frame around each stack. The labels and frames are drawn onto the
// surface by its owner, in the order paintOrder() gives; the surface may be null.
class ClockFace {
public:
    enum Stack { Time, Date };

    ClockFace(QWidget *surface, const FaceLook &look, const QString &timeText,
              const QString &dateText);
    ~ClockFace();
    ClockFace(const ClockFace &) = delete;
    ClockFace &operator=(const ClockFace &) = delete;

    // In the user's long time format and short date format. The number takes the text first,
    // then the shadow and the layers copy it from the number.
    void showTime(const QTime &time);
    void showDate(const QDate &date);
    // The time of one reading of the clock, and its date when that is not the day shown: at
    // the turn of the day and after a jump of the clock the date changes with the time, in
    // the same repaint. Any other second leaves the date as it is, not even formatted again.
    void showNow(const QDateTime &now);

    const DigitStack &stack(Stack which) const { return which == Time ? m_time : m_date; }
    PaintedFrame *frame(Stack which) const { return which == Time ? m_timeFrame : m_dateFrame; }

    // The number's font; its colour is the one chosen with the font.
    const FontSpec &font(Stack which) const;
    void setFont(Stack which, const FontSpec &font, TColor shadeColour, TColor volumeColour);
    void setVolumeColour(Stack which, TColor colour);
    // One shadow colour for both stacks.
    void setShadeColour(TColor colour);
    // The date's labels take the fonts of the time's, label by label, colours included.
    void copyTimeFontsToDate();

    bool volumeShown() const { return m_volumeShown; }
    // Hides or shows the six volume layers. The shadows stay where they are until the next
    // placement moves them onto their new bases.
    void setVolumeShown(bool shown);
    // Each shadow stands distance pixels right of and below its base: the stack's third volume
    // layer while the volume shows, its number otherwise. A negative distance puts it up and to
    // the left. The stacks' texts are then fitted to their frames with the shadows included.
    void placeShadows(int distance);

    // The face's items, bottom first: the frames lie above both shadows and the date's volume,
    // below the time's volume and both numbers.
    std::vector<PaintedItem *> paintOrder() const;

private:
    std::vector<std::unique_ptr<PaintedItem>> m_items;
    std::vector<PaintedItem *> m_order;
    DigitStack m_time{};
    DigitStack m_date{};
    PaintedFrame *m_timeFrame = nullptr;
    PaintedFrame *m_dateFrame = nullptr;
    bool m_volumeShown = true;
    // The day the date stack shows; none until a date is shown.
    QDate m_dayShown;
};
