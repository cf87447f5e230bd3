#pragma once

#include "types.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace velmora {

// The few control operations the message checks need from a window. The window
// implements them on its widgets; tests implement them on plain strings.
//
// Contract: setBufferText raises the slot's change notification, exactly as an edit by the
// user would, so that Handlers::Buffer_Change runs for that slot (nested or right after);
// the window may skip an assignment that changes nothing. Afterwards the slot holds the
// text as given (its line breaks as CR LF). Each assignment can be undone; the window may
// make all that one handler assigns to a slot one step of its undo history.
class Controls {
public:
    virtual ~Controls() = default;

    virtual SlotText bufferText(SlotIndex index) const = 0;
    // The size of bufferText(index), without reading the text.
    virtual std::size_t bufferLength(SlotIndex index) const = 0;
    virtual void setBufferText(SlotIndex index, std::u16string_view text) = 0;
    virtual std::u16string text2Text() const = 0;
    virtual void setLabel1Caption(SlotIndex index, const std::u16string &caption) = 0;
    virtual void setLabel1BackColor(SlotIndex index, IndicatorColour colour) = 0;
    virtual IndicatorColour label1BackColor(SlotIndex index) const = 0;
    // The maximum that the caption was last measured against, for the words the window gives
    // the count: the band in words, what is left or too much.
    virtual void setLabel1Limit(SlotIndex index, std::int16_t limit) = 0;
};

} // namespace velmora
