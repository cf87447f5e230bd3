// The words of arbitrary UTF-16: in order, apart, within the text, each apostrophe that may be
// dropped really there; and a window of the text finds every word lying WordContext inside it
// as the whole text does, which the slots' checking a piece at a time relies on.
#include "fuzz_support.h"
#include "logic/words.h"

#include <algorithm>
#include <string_view>
#include <utility>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const std::u16string input = velmora::fuzz::utf16FromBytes(data, size);
    const std::vector<velmora::Word> whole = velmora::findWords(input);
    std::size_t end = 0;
    for (const velmora::Word &w : whole) {
        FUZZ_CHECK(w.from >= end && w.from < w.to && w.to <= input.size());
        FUZZ_CHECK(!w.endsInApostrophe || velmora::isApostrophe(input[w.to - 1]));
        end = w.to;
    }

    const std::size_t third = input.size() / 3;
    for (const auto &[from, to] :
         {std::pair{third, input.size()}, std::pair{std::size_t{0}, 2 * third}, std::pair{third, 2 * third}}) {
        const std::u16string_view window = std::u16string_view(input).substr(from, to - from);
        for (velmora::Word w : velmora::findWords(window)) {
            const bool inside = (from == 0 || w.from >= velmora::WordContext) &&
                (to == input.size() || w.to + velmora::WordContext <= window.size());
            if (!inside)
                continue;
            w.from += from;
            w.to += from;
            FUZZ_CHECK(std::find(whole.begin(), whole.end(), w) != whole.end());
        }
    }
    return 0;
}
