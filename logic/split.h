#pragma once

#include "types.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

namespace velmora {

class Controls;

// "Dividi nei messaggi seguenti": a slot over the maximum cut into pieces that each fit it,
// counted as the count box counts (16-bit units, so a line break's CR LF is two).
//
// A text may be cut where it has a blank (32) or a line-break character (CR, LF). Each piece
// ends after the last of them that still fits, and the whole run of them at a cut is dropped,
// as are the runs at the two ends of the text, which would otherwise begin the first message
// or end the last. A word longer than the maximum is cut at the maximum, one unit earlier
// where that would part a surrogate pair; a line break is never inside a word, so never cut.

// The pieces in order, views into `text`; none for a maximum below 1, or when a character
// alone does not fit it (a surrogate pair under a maximum of 1).
std::optional<std::vector<std::u16string_view>> splitPieces(std::u16string_view text, std::int16_t limit);

// How many pieces splitPieces gives, without keeping them.
std::optional<std::size_t> countPieces(std::u16string_view text, std::int16_t limit);

// Whether a slot can be split now, and when it is over a maximum of at least 1 that its
// pieces can fit, how many empty slots right after it the pieces other than the first need.
struct SplitOutlook {
    bool possible = false;
    std::optional<std::size_t> emptySlotsNeeded;

    friend bool operator==(const SplitOutlook &, const SplitOutlook &) = default;
};

// `emptySlotsAfter`: how many slots right after this one are empty, up to the first that is
// not or the last slot.
SplitOutlook splitOutlook(std::u16string_view text, std::int16_t limit, std::size_t emptySlotsAfter);

// The same for slot `index` as the controls hold it, against the maximum they hold.
SplitOutlook splitOutlook(const Controls &controls, SlotIndex index);
// How many slots right after `index` are empty, up to the first that is not.
std::size_t emptySlotsAfter(const Controls &controls, SlotIndex index);

} // namespace velmora
