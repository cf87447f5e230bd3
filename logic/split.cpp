#include "split.h"

#include "controls.h"
#include "maximum.h"

namespace velmora {
namespace {

bool isCutPoint(char16_t c)
{
    return c == u' ' || c == u'\r' || c == u'\n';
}
bool isHighSurrogate(char16_t c)
{
    return c >= 0xD800 && c <= 0xDBFF;
}
bool isLowSurrogate(char16_t c)
{
    return c >= 0xDC00 && c <= 0xDFFF;
}

std::u16string_view withoutCutPointsAtEnds(std::u16string_view text)
{
    while (!text.empty() && isCutPoint(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && isCutPoint(text.back()))
        text.remove_suffix(1);
    return text;
}

// Takes the next piece off the front of `rest`, which starts and ends with a character that is
// no cut point, and leaves `rest` starting with the next such character; none when the first
// character alone does not fit.
std::optional<std::u16string_view> takePiece(std::u16string_view &rest, std::size_t limit)
{
    if (rest.size() <= limit) {
        const std::u16string_view piece = rest;
        rest = {};
        return piece;
    }
    // The unit at `limit` is the first that does not fit; a cut point there still ends a
    // piece that fits exactly. rest[0] is none, so any cut point found leaves a word before it.
    std::size_t cut = limit;
    while (cut > 0 && !isCutPoint(rest[cut]))
        --cut;
    if (cut > 0) {
        std::size_t end = cut;
        while (isCutPoint(rest[end - 1]))
            --end;
        const std::u16string_view piece = rest.substr(0, end);
        while (isCutPoint(rest[cut]))
            ++cut;
        rest.remove_prefix(cut);
        return piece;
    }
    cut = limit;
    if (isHighSurrogate(rest[cut - 1]) && isLowSurrogate(rest[cut]))
        --cut;
    if (cut == 0)
        return std::nullopt;
    const std::u16string_view piece = rest.substr(0, cut);
    rest.remove_prefix(cut);
    return piece;
}

// Calls `take` with every piece in order; false when a piece cannot fit or the maximum is below 1.
template <typename Take>
bool forEachPiece(std::u16string_view text, std::int16_t limit, Take take)
{
    if (limit < 1)
        return false;
    std::u16string_view rest = withoutCutPointsAtEnds(text);
    while (!rest.empty()) {
        const std::optional<std::u16string_view> piece = takePiece(rest, static_cast<std::size_t>(limit));
        if (!piece)
            return false;
        take(*piece);
    }
    return true;
}

} // namespace

std::optional<std::vector<std::u16string_view>> splitPieces(std::u16string_view text, std::int16_t limit)
{
    std::vector<std::u16string_view> pieces;
    if (!forEachPiece(text, limit, [&](std::u16string_view piece) { pieces.push_back(piece); }))
        return std::nullopt;
    return pieces;
}

std::optional<std::size_t> countPieces(std::u16string_view text, std::int16_t limit)
{
    std::size_t count = 0;
    if (!forEachPiece(text, limit, [&](std::u16string_view) { ++count; }))
        return std::nullopt;
    return count;
}

SplitOutlook splitOutlook(std::u16string_view text, std::int16_t limit, std::size_t emptySlotsAfter)
{
    if (limit < 1 || text.size() <= static_cast<std::size_t>(limit))
        return {};
    const std::optional<std::size_t> pieces = countPieces(text, limit);
    if (!pieces)
        return {};
    // A text of nothing but blanks and line breaks has no piece, and goes as the first one would.
    const std::size_t needed = *pieces > 0 ? *pieces - 1 : 0;
    return {needed <= emptySlotsAfter, needed};
}

std::size_t emptySlotsAfter(const Controls &controls, SlotIndex index)
{
    std::size_t empty = 0;
    for (auto i = static_cast<SlotIndex>(index + 1); i < SlotCount && controls.bufferLength(i) == 0; ++i)
        ++empty;
    return empty;
}

SplitOutlook splitOutlook(const Controls &controls, SlotIndex index)
{
    return splitOutlook(controls.bufferText(index), readMaximum(controls.text2Text()),
                        emptySlotsAfter(controls, index));
}

} // namespace velmora
