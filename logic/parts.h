#pragma once

// Where a slot's SMS parts begin, and what taking characters off its end would save, both
// counted exactly as analyseSms counts the parts.

#include "sms.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace velmora {

// Fills the parts of a multi-part SMS one character at a time, as the analysis does: a
// character that does not fit whole in what is left of a part opens the next one. Lets a
// text be read in pieces, from the start or from where a known part begins.
class PartFill {
public:
    // At the start of part `part` (1 for the first), nothing in it yet.
    explicit PartFill(SmsEncoding encoding, std::size_t part = 1);

    // Adds a character of `width` septets (GSM 7 bit) or units (UCS-2); true when it
    // opens a new part.
    bool add(std::size_t width)
    {
        if (used_ + width > partSize_) {
            ++part_;
            used_ = width;
            return true;
        }
        used_ += width;
        return false;
    }

    // The part being filled, 1 for the first.
    std::size_t part() const { return part_; }

private:
    std::size_t partSize_;
    std::size_t part_;
    std::size_t used_ = 0;
};

// What c takes in a part: its septets in GSM 7 bit, its units (2 for a pair) in UCS-2.
std::size_t partWidth(SmsEncoding encoding, SmsCharacter c);

// Where each part after the first begins, as the index in text of its first unit, in order,
// at most `most` of them; none for a text of one SMS or none. A line break is CR and LF,
// one septet or unit each, so a part may begin at the LF. summary is analyseSms(text).
std::vector<std::size_t> partStarts(std::u16string_view text, const SmsSummary &summary, std::size_t most = SIZE_MAX);

// The fewest units that, taken off the end of a text of more than one SMS, leave it fewer
// SMS, and how many it then makes; taking off the last character outside GSM leaves the
// rest in GSM 7 bit, which may save more than one. The cut never splits a CR LF or a
// surrogate pair. Nothing for a text of one SMS or none. summary is analyseSms(text).
struct SavingCut {
    std::size_t units = 0;
    std::size_t parts = 0;

    friend bool operator==(const SavingCut &, const SavingCut &) = default;
};
std::optional<SavingCut> savingCut(std::u16string_view text, const SmsSummary &summary);

// How a part begins, for words that name it: its first `characters` characters (a pair is
// one), each line break (CR LF, or a CR or LF alone) given as one blank.
inline constexpr std::size_t PartExcerptCharacters = 12;
std::u16string partExcerpt(std::u16string_view text, std::size_t start, std::size_t characters = PartExcerptCharacters);

} // namespace velmora
