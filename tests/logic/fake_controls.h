#pragma once

#include "logic/controls.h"
#include "logic/handlers.h"

#include <array>
#include <string>
#include <vector>

namespace velmora::test {

// Slots, maximum and count boxes as plain values. Setting a slot's text raises the change
// notification as the real window does, even when the text stays the same.
class FakeControls : public Controls {
public:
    std::array<SlotText, SlotCount> buffers;
    std::u16string text2 = u"160";
    std::array<std::u16string, SlotCount> captions;
    std::array<IndicatorColour, SlotCount> colours{Green, Green, Green, Green};
    Handlers *handlers = nullptr;
    std::vector<SlotIndex> evaluated; // every slot whose text was read for a count, in order

    SlotText bufferText(SlotIndex i) const override { return buffers[at(i)]; }
    void setBufferText(SlotIndex i, const SlotText &text) override
    {
        buffers[at(i)] = text;
        if (handlers)
            handlers->Buffer_Change(i);
    }
    std::u16string text2Text() const override { return text2; }
    void setLabel1Caption(SlotIndex i, const std::u16string &caption) override
    {
        captions[at(i)] = caption;
        evaluated.push_back(i);
    }
    void setLabel1BackColor(SlotIndex i, IndicatorColour colour) override { colours[at(i)] = colour; }
    IndicatorColour label1BackColor(SlotIndex i) const override { return colours[at(i)]; }

private:
    static std::size_t at(SlotIndex i) { return static_cast<std::size_t>(i); }
};

} // namespace velmora::test
