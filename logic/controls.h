#pragma once

#include "types.h"

#include <cstddef>
#include <string>
#include <string_view>

namespace velmora {

struct CountReport;

// The few control operations the message checks need from the window. The window
// implements them on its widgets; tests implement them on plain strings.
//
// Contract: setBufferText raises the slot's change notification, exactly as an edit by the
// user would, so that Handlers::Buffer_Change runs for that slot (nested or right after);
// the window may skip an assignment that changes nothing. Afterwards the slot holds the
// text as given (its line breaks as CR LF), and each assignment is one step of the slot's
// undo history, except that the assignments between beginBufferRewrite and
// endBufferRewrite of the slot make one step together.
class Controls {
public:
    virtual ~Controls() = default;

    virtual SlotText bufferText(SlotIndex index) const = 0;
    // The size of bufferText(index), without reading the text.
    virtual std::size_t bufferLength(SlotIndex index) const = 0;
    virtual void setBufferText(SlotIndex index, std::u16string_view text) = 0;
    virtual void beginBufferRewrite(SlotIndex index) = 0;
    virtual void endBufferRewrite(SlotIndex index) = 0;
    virtual std::u16string text2Text() const = 0;
    virtual void setLabel1Caption(SlotIndex index, const std::u16string &caption) = 0;
    virtual void setLabel1BackColor(SlotIndex index, IndicatorColour colour) = 0;
    virtual IndicatorColour label1BackColor(SlotIndex index) const = 0;
    // What one evaluation found, for the words of the count box and the slot: its
    // accessible name, its tooltip and the accessible descriptions. What the text makes as
    // SMS is left to the window (slotReport), to work out when those words are read.
    virtual void setLabel1Report(SlotIndex index, const CountReport &report) = 0;
};

} // namespace velmora
