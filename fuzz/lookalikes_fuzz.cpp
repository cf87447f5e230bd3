// The look-alike swap on arbitrary UTF-16: it leaves no replaceable character, changes
// nothing outside the table, says beforehand whether it will change anything, and a
// second swap changes nothing.
#include "fuzz_support.h"
#include "logic/lookalikes.h"

#include <string_view>

namespace {

bool isJoiner(char16_t c) { return c == u'\u200C' || c == u'\u200D'; }

bool keptJoinerAt(std::u16string_view text, std::size_t at)
{
    return isJoiner(text[at]) && at > 0 && velmora::keepsJoinerAfter(text[at - 1]);
}

// Walks both texts in step: every unit of the input is either itself in the output or,
// when it is a table character the swap takes, exactly its replacement.
void checkInStep(std::u16string_view before, std::u16string_view after)
{
    std::size_t j = 0;
    for (std::size_t i = 0; i < before.size(); ++i) {
        const auto replacement = velmora::lookAlikeReplacement(before[i]);
        if (replacement && !keptJoinerAt(before, i)) {
            FUZZ_CHECK(after.substr(j, replacement->size()) == *replacement);
            j += replacement->size();
        } else {
            FUZZ_CHECK(j < after.size() && after[j] == before[i]);
            ++j;
        }
    }
    FUZZ_CHECK(j == after.size());
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const std::u16string input = velmora::fuzz::utf16FromBytes(data, size);
    const velmora::SlotText once = velmora::replaceLookAlikes(input);

    for (std::size_t j = 0; j < once.size(); ++j)
        FUZZ_CHECK(!velmora::lookAlikeReplacement(once[j]) || keptJoinerAt(once, j));
    checkInStep(input, once);
    FUZZ_CHECK(velmora::hasReplaceable(input) == (once != input));
    FUZZ_CHECK(!velmora::hasReplaceable(once));
    FUZZ_CHECK(velmora::replaceLookAlikes(once) == once);
    return 0;
}
