// "Dividi nei messaggi seguenti" on arbitrary UTF-16 and maxima: every piece fits and stands
// where the rule puts it, and the outlook agrees with the pieces.
#include "fuzz_support.h"
#include "logic/split.h"
#include "tests/support/split_check.h"

#include <cstdint>
#include <string>

// The first two bytes: the maximum as a signed byte, so small and non-positive maxima come up
// often, and how many empty slots follow; the rest is the slot.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    if (size < 2)
        return 0;
    const auto limit = static_cast<std::int16_t>(static_cast<std::int8_t>(data[0]));
    const std::size_t emptyAfter = data[1] % 4;
    const std::u16string text = velmora::fuzz::utf16FromBytes(data + 2, size - 2);

    const auto pieces = velmora::splitPieces(text, limit);
    FUZZ_CHECK(velmora::test::splitProblem(text, limit, pieces).empty());
    FUZZ_CHECK(velmora::countPieces(text, limit) == (pieces ? std::optional(pieces->size()) : std::nullopt));

    const velmora::SplitOutlook outlook = velmora::splitOutlook(text, limit, emptyAfter);
    const bool over = limit >= 1 && text.size() > static_cast<std::size_t>(limit);
    FUZZ_CHECK(outlook.emptySlotsNeeded.has_value() == (over && pieces.has_value()));
    if (outlook.emptySlotsNeeded) {
        FUZZ_CHECK(*outlook.emptySlotsNeeded == (pieces->empty() ? 0 : pieces->size() - 1));
        FUZZ_CHECK(outlook.possible == (*outlook.emptySlotsNeeded <= emptyAfter));
    } else {
        FUZZ_CHECK(!outlook.possible);
    }
    return 0;
}
