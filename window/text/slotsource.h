#pragma once

#include "logic/types.h"

#include <cstddef>

// What a slot's neighbours read of it: its text as the logic reads it, and its length, which
// is known without reading the text.
class SlotSource {
public:
    virtual velmora::SlotText slotText() const = 0;
    virtual std::size_t slotLength() const = 0;

protected:
    ~SlotSource() = default;
};
