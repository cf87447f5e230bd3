#pragma once

#include "parts.h"
#include "sms.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace velmora {

// Where a count falls against the maximum: up to Limit - 30 green, up to Limit - 10
// yellow, up to Limit steady red, beyond it blinking. Computed on the true length in a
// wide type, so a slot longer than 32767 characters is over every maximum and the
// thresholds Limit - 10 and Limit - 30 can never overflow.
enum class Band { Ample, Near, Last, Over };
Band bandOf(std::size_t count, std::int16_t limit);

std::u16string decimalCaption(std::size_t count);

// For a slot of more than one SMS: how each part after the first begins (partExcerpt), at
// most MaxNamedParts of them and whether more follow, and the cut that would save an SMS.
inline constexpr std::size_t MaxNamedParts = 9;
struct PartsReport {
    std::vector<std::u16string> openings;
    bool moreParts = false;
    std::optional<SavingCut> cut;

    friend bool operator==(const PartsReport &, const PartsReport &) = default;
};

// All that the words of a count box and its slot say: the count, the maximum it is measured
// against and its band, what the text makes as SMS, and what it would make once "Sostituisci
// i caratteri non GSM" had replaced its look-alikes, the latter given only for a slot of more
// than one SMS that holds some; and where its parts begin.
struct SlotReport {
    std::size_t count = 0;
    std::int16_t limit = 0;
    Band band = Band::Ample;
    SmsSummary sms;
    std::optional<SmsSummary> afterSwap;
    PartsReport parts;

    friend bool operator==(const SlotReport &, const SlotReport &) = default;
};
SlotReport slotReport(std::int16_t limit, std::u16string_view text);

} // namespace velmora
