// The look-alike swap on arbitrary UTF-16: it gives what its two steps done one after the
// other give (every unit by the table, then the compositions on what that leaves), leaves
// no replaceable character, says beforehand whether it will change anything, and a second
// swap changes nothing.
#include "fuzz_support.h"
#include "logic/lookalikes.h"
#include "tests/logic/lookalikes_reference.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const std::u16string input = velmora::fuzz::utf16FromBytes(data, size);
    const velmora::SlotText once = velmora::replaceLookAlikes(input);

    for (std::size_t j = 0; j < once.size(); ++j)
        FUZZ_CHECK(!velmora::lookAlikeReplacement(once[j]) || velmora::reference::keptJoinerAt(once, j));
    FUZZ_CHECK(once == velmora::reference::replaceLookAlikes(input));
    FUZZ_CHECK(velmora::hasReplaceable(input) == (once != input));
    FUZZ_CHECK(!velmora::hasReplaceable(once));
    FUZZ_CHECK(velmora::replaceLookAlikes(once) == once);
    return 0;
}
