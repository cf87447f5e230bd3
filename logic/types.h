#pragma once

#include <array>
#include <cstdint>
#include <string>

namespace velmora {

// Selects the slot text area Buffer(i), its count box Label1(i) and OverLimit(i).
using SlotIndex = std::int16_t;
inline constexpr SlotIndex SlotCount = 4;

// The flags keep the classic all-bits-set truth value; a test for True compares with -1.
using Flag = std::int16_t;
inline constexpr Flag True = -1;
inline constexpr Flag False = 0;

// A count box's background. The blink tick reads it back and may meet any colour,
// so this is a plain RGB triple rather than a closed enumeration.
struct IndicatorColour {
    std::uint8_t red = 0;
    std::uint8_t green = 0;
    std::uint8_t blue = 0;

    friend constexpr bool operator==(IndicatorColour, IndicatorColour) = default;
};

inline constexpr IndicatorColour Green{0, 255, 0};
inline constexpr IndicatorColour Yellow{255, 255, 0};
inline constexpr IndicatorColour Red{255, 0, 0};
inline constexpr IndicatorColour Black{0, 0, 0};

// A slot's text as 16-bit characters, every line break held as CR LF.
using SlotText = std::u16string;

// The program-wide data that does not belong to the window.
struct Module1 {
    std::array<Flag, SlotCount> OverLimit{False, False, False, False};
};

} // namespace velmora
