#include "handlers.h"

#include "cleanup.h"
#include "maximum.h"
#include "sms.h"

#include <algorithm>

namespace velmora {

Band bandOf(std::size_t count, std::int16_t limit)
{
    // Every limit fits in int64, and a count beyond it is over every limit anyway.
    const auto wide = static_cast<std::int64_t>(std::min<std::size_t>(count, INT64_MAX / 2));
    if (wide > limit)
        return Band::Over;
    if (wide > limit - 10)
        return Band::Last;
    if (wide > limit - 30)
        return Band::Near;
    return Band::Ample;
}

std::u16string decimalCaption(std::size_t count)
{
    const std::string digits = std::to_string(count);
    return std::u16string(digits.begin(), digits.end());
}

Handlers::Handlers(Controls &controls)
    : controls_(controls)
{
}

void Handlers::Form_Load()
{
    for (SlotIndex i = 0; i < SlotCount; ++i)
        controls_.setLabel1Caption(i, decimalCaption(controls_.bufferText(i).size()));
    Text2_Change();
}

void Handlers::Buffer_Change(SlotIndex Index)
{
    const SlotText text = controls_.bufferText(Index);
    const std::size_t count = text.size();
    const Band band = bandOf(count, readMaximum(controls_.text2Text()));

    controls_.setLabel1Caption(Index, decimalCaption(count));
    // Green first, then the upper bands overwrite it, as the count box has always done.
    controls_.setLabel1BackColor(Index, Green);
    if (band == Band::Near)
        controls_.setLabel1BackColor(Index, Yellow);
    if (band == Band::Last || band == Band::Over)
        controls_.setLabel1BackColor(Index, Red);
    module1_.OverLimit[static_cast<std::size_t>(Index)] = band == Band::Over ? True : False;
    controls_.setLabel1Sms(Index, analyseSms(text));
}

void Handlers::Text2_Change()
{
    for (SlotIndex i = 0; i < SlotCount; ++i)
        Buffer_Change(i);
}

void Handlers::Timer1_Timer()
{
    for (SlotIndex i = 0; i < SlotCount; ++i) {
        if (module1_.OverLimit[static_cast<std::size_t>(i)] != True)
            continue;
        // The box's own colour is the blink phase; anything but Red goes back to Red.
        controls_.setLabel1BackColor(i, controls_.label1BackColor(i) == Red ? Black : Red);
    }
}

// Both commands: trim (always assigning), read back, rewrite, assign. Every assignment
// raises the slot's change notification, which is what re-evaluates the slot; both make one
// step of the slot's undo history. The text read is trimmed and rewritten in place, so the
// command itself makes no copy of it.
template <typename Rule>
void Handlers::cleanUpEverySlot(Rule rule)
{
    for (SlotIndex i = 0; i < SlotCount; ++i) {
        controls_.beginBufferRewrite(i);
        SlotText text = controls_.bufferText(i);
        trimBlanks(text);
        controls_.setBufferText(i, text);
        text = controls_.bufferText(i);
        rule(text);
        controls_.setBufferText(i, text);
        controls_.endBufferRewrite(i);
    }
}

void Handlers::Command1_Click()
{
    cleanUpEverySlot(lineBreaksToBlanks);
}

void Handlers::Command2_Click()
{
    cleanUpEverySlot(collapseBlanks);
}

} // namespace velmora
