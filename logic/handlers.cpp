#include "handlers.h"

#include "cleanup.h"
#include "lookalikes.h"
#include "maximum.h"
#include "report.h"
#include "split.h"

#include <cstdint>
#include <span>

namespace velmora {

Handlers::Handlers(Controls &controls)
    : controls_(controls)
{
}

void Handlers::Form_Load()
{
    for (SlotIndex i = 0; i < SlotCount; ++i)
        controls_.setLabel1Caption(i, decimalCaption(controls_.bufferLength(i)));
    Text2_Change();
}

void Handlers::Buffer_Change(SlotIndex Index)
{
    const std::size_t count = controls_.bufferLength(Index);
    const std::int16_t limit = readMaximum(controls_.text2Text());
    const Band band = bandOf(count, limit);

    controls_.setLabel1Caption(Index, decimalCaption(count));
    // Green first, then the upper bands overwrite it, as the count box has always done.
    controls_.setLabel1BackColor(Index, Green);
    if (band == Band::Near)
        controls_.setLabel1BackColor(Index, Yellow);
    if (band == Band::Last || band == Band::Over)
        controls_.setLabel1BackColor(Index, Red);
    controls_.setLabel1Limit(Index, limit);
    module1_.OverLimit[static_cast<std::size_t>(Index)] = band == Band::Over ? True : False;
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

// Both commands, per slot: read it once, assign it trimmed (always), rewrite the trimmed
// text in place by the rule and assign the result (always). Each assignment raises the
// slot's change notification, which is what re-evaluates the slot.
template <typename Rule>
void Handlers::cleanUpEverySlot(Rule rule)
{
    for (SlotIndex i = 0; i < SlotCount; ++i) {
        SlotText text = controls_.bufferText(i);
        const std::u16string_view trimmed = trimBlanks(text);
        controls_.setBufferText(i, trimmed);
        const std::span<char16_t> rest(text.data() + (trimmed.data() - text.data()), trimmed.size());
        controls_.setBufferText(i, {rest.data(), rule(rest)});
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

// One assignment, so that the swap is one step of the slot's history; none at all when
// there is nothing to replace.
void Handlers::Sostituisci_Click(SlotIndex Index)
{
    const SlotText text = controls_.bufferText(Index);
    if (hasReplaceable(text))
        controls_.setBufferText(Index, replaceLookAlikes(text));
}

// The first piece stays in the slot and the others go, in order, to the empty slots after it:
// one assignment to each slot that changes, none at all when the split cannot run.
void Handlers::Dividi_Click(SlotIndex Index)
{
    const SlotText text = controls_.bufferText(Index);
    const std::int16_t limit = readMaximum(controls_.text2Text());
    if (!splitOutlook(text, limit, emptySlotsAfter(controls_, Index)).possible)
        return;
    const auto pieces = splitPieces(text, limit);
    controls_.setBufferText(Index, pieces->empty() ? std::u16string_view() : pieces->front());
    for (std::size_t k = 1; k < pieces->size(); ++k)
        controls_.setBufferText(static_cast<SlotIndex>(Index + static_cast<SlotIndex>(k)), (*pieces)[k]);
}

} // namespace velmora
