// analyseSms and where its parts begin, on arbitrary UTF-16, unpaired surrogates included,
// against the reference that goes one character at a time; and the saving cut, whose rest
// makes fewer SMS while the next longer rest does not.
#include "fuzz_support.h"
#include "logic/parts.h"
#include "logic/sms.h"
#include "tests/logic/sms_reference.h"

namespace {

// The length of the rest one character (a CR LF being one) longer than `length`.
std::size_t nextLonger(std::u16string_view text, std::size_t length)
{
    if (text[length] == u'\r' && length + 1 < text.size() && text[length + 1] == u'\n')
        return length + 2;
    return length + velmora::smsCharacterAt(text, length).units;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const std::u16string text = velmora::fuzz::utf16FromBytes(data, size);
    const velmora::reference::Analysis expected = velmora::reference::analyse(text);
    const velmora::SmsSummary summary = velmora::analyseSms(text);
    FUZZ_CHECK(summary == expected.summary);
    FUZZ_CHECK(velmora::partStarts(text, summary) == expected.starts);

    const auto cut = velmora::savingCut(text, summary);
    FUZZ_CHECK(cut.has_value() == (summary.parts > 1));
    if (cut) {
        const std::size_t rest = text.size() - cut->units;
        FUZZ_CHECK(cut->parts < summary.parts);
        FUZZ_CHECK(velmora::analyseSms(text.substr(0, rest)).parts == cut->parts);
        FUZZ_CHECK(velmora::analyseSms(text.substr(0, nextLonger(text, rest))).parts == summary.parts);
    }
    return 0;
}
