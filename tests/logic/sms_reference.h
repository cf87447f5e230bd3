#pragma once

// analyseSms, partStarts and savingCut the slow and obvious way, one character at a time
// with the alphabet spelled out, for the property tests and the fuzz target to hold the
// real ones against.
#include "logic/parts.h"
#include "logic/sms.h"

#include <algorithm>
#include <cstddef>
#include <numeric>
#include <optional>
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
    // The unit index at which each part after the first begins.
    std::vector<std::size_t> starts;

    void add(std::size_t width, std::size_t at = 0)
    {
        if (filled.back() + width > partSize) {
            filled.push_back(0);
            starts.push_back(at);
        }
        filled.back() += width;
    }

    void finish(std::size_t single, SmsSummary &summary) const
    {
        const std::size_t total = std::accumulate(filled.begin(), filled.end(), std::size_t{0});
        summary.parts = total == 0 ? 0 : total <= single ? 1 : filled.size();
        summary.roomLeft = total <= single ? single - total : partSize - filled.back();
    }
};

struct Analysis {
    SmsSummary summary;
    std::vector<std::size_t> starts;
};

inline Analysis analyse(std::u16string_view text)
{
    Analysis analysis;
    SmsSummary &summary = analysis.summary;
    std::u32string characters;
    std::vector<std::size_t> indices;
    for (std::size_t at = 0; at < text.size(); ++at) {
        indices.push_back(at);
        const char16_t c = text[at];
        if (c >= 0xD800 && c <= 0xDBFF && at + 1 < text.size() && text[at + 1] >= 0xDC00 && text[at + 1] <= 0xDFFF) {
            characters.push_back(0x10000 + ((c - 0xD800u) << 10) + (text[at + 1] - 0xDC00u));
            ++at;
        } else {
            characters.push_back(c);
        }
    }

    const bool allGsm =
        std::all_of(characters.begin(), characters.end(), [](char32_t c) { return gsmSeptets(c) != 0; });
    if (allGsm) {
        Parts gsm{153, {0}, {}};
        for (std::size_t k = 0; k < characters.size(); ++k)
            gsm.add(gsmSeptets(characters[k]), indices[k]);
        gsm.finish(160, summary);
        if (summary.parts > 1)
            analysis.starts = gsm.starts;
        return analysis;
    }

    summary.encoding = SmsEncoding::Ucs2;
    Parts ucs2{67, {0}, {}};
    for (std::size_t k = 0; k < characters.size(); ++k) {
        const char32_t c = characters[k];
        ucs2.add(c >= 0x10000 ? 2 : 1, indices[k]);
        if (gsmSeptets(c) != 0 || std::find(summary.nonGsm.begin(), summary.nonGsm.end(), c) != summary.nonGsm.end())
            continue;
        if (summary.nonGsm.size() < MaxListedNonGsm)
            summary.nonGsm.push_back(c);
        else
            summary.moreNonGsm = true;
    }
    ucs2.finish(70, summary);
    if (summary.parts > 1)
        analysis.starts = ucs2.starts;
    return analysis;
}

inline SmsSummary analyseSms(std::u16string_view text)
{
    return analyse(text).summary;
}

inline std::vector<std::size_t> partStarts(std::u16string_view text)
{
    return analyse(text).starts;
}

// The saving cut by trying every shorter prefix from the longest down, each ending between
// two characters (a CR LF being one), until one makes fewer SMS.
inline std::optional<SavingCut> savingCut(std::u16string_view text)
{
    const std::size_t parts = analyseSms(text).parts;
    if (parts <= 1)
        return std::nullopt;
    for (std::size_t length = text.size(); length-- > 0;) {
        const char16_t before = length > 0 ? text[length - 1] : u'\0';
        const char16_t after = text[length];
        if ((before == u'\r' && after == u'\n') ||
            (before >= 0xD800 && before <= 0xDBFF && after >= 0xDC00 && after <= 0xDFFF))
            continue;
        const std::size_t fewer = analyseSms(text.substr(0, length)).parts;
        if (fewer < parts)
            return SavingCut{text.size() - length, fewer};
    }
    return std::nullopt;
}

} // namespace velmora::reference
