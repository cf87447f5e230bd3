#pragma once

// analyseSms the slow and obvious way, one character at a time with the alphabet spelled
// out, for the property test and the fuzz target to hold the real one against.
#include "logic/sms.h"

#include <algorithm>
#include <cstddef>
#include <numeric>
#include <string>
#include <string_view>
#include <vector>

namespace velmora::reference {

inline std::size_t gsmSeptets(char32_t c)
{
    constexpr std::u32string_view basic = U"\n\r !\"#$%&'()*+,-./0123456789:;<=>?@"
                                          U"ABCDEFGHIJKLMNOPQRSTUVWXYZ_abcdefghijklmnopqrstuvwxyz"
                                          U"¡£¤¥§¿ÄÅÆÇÉÑÖØÜßàäåæèéìñòöøùüΓΔΘΛΞΠΣΦΨΩ";
    constexpr std::u32string_view extension = U"\f^{}\\[~]|€";
    if (basic.find(c) != std::u32string_view::npos)
        return 1;
    return extension.find(c) != std::u32string_view::npos ? 2 : 0;
}

// Each part as the septets or units it holds; a character that does not fit whole in the
// last part opens a new one.
struct Parts {
    std::size_t partSize;
    std::vector<std::size_t> filled{0};

    void add(std::size_t width)
    {
        if (filled.back() + width > partSize)
            filled.push_back(0);
        filled.back() += width;
    }

    void finish(std::size_t single, SmsSummary &summary) const
    {
        const std::size_t total = std::accumulate(filled.begin(), filled.end(), std::size_t{0});
        summary.parts = total == 0 ? 0 : total <= single ? 1 : filled.size();
        summary.roomLeft = total <= single ? single - total : partSize - filled.back();
    }
};

inline SmsSummary analyseSms(std::u16string_view text)
{
    SmsSummary summary;
    std::u32string characters;
    for (std::size_t at = 0; at < text.size(); ++at) {
        const char16_t c = text[at];
        if (c >= 0xD800 && c <= 0xDBFF && at + 1 < text.size() && text[at + 1] >= 0xDC00 && text[at + 1] <= 0xDFFF) {
            characters.push_back(0x10000 + ((c - 0xD800u) << 10) + (text[at + 1] - 0xDC00u));
            ++at;
        } else {
            characters.push_back(c);
        }
    }

    const bool allGsm = std::all_of(characters.begin(), characters.end(), [](char32_t c) { return gsmSeptets(c) != 0; });
    if (allGsm) {
        Parts gsm{153};
        for (char32_t c : characters)
            gsm.add(gsmSeptets(c));
        gsm.finish(160, summary);
        return summary;
    }

    summary.encoding = SmsEncoding::Ucs2;
    Parts ucs2{67};
    for (char32_t c : characters) {
        ucs2.add(c >= 0x10000 ? 2 : 1);
        if (gsmSeptets(c) != 0 || std::find(summary.nonGsm.begin(), summary.nonGsm.end(), c) != summary.nonGsm.end())
            continue;
        if (summary.nonGsm.size() < MaxListedNonGsm)
            summary.nonGsm.push_back(c);
        else
            summary.moreNonGsm = true;
    }
    ucs2.finish(70, summary);
    return summary;
}

} // namespace velmora::reference
