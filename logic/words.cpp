#include "words.h"

#include "lookalikes.h"

#include <algorithm>
#include <array>
#include <iterator>
#include <utility>

namespace velmora {
namespace {

struct Range {
    char16_t first;
    char16_t last;
};

// Letters of the scripts that words are found in; sorted, for a binary search.
constexpr std::array<Range, 33> LetterRanges{{
    {u'A', u'Z'},     {u'a', u'z'},     {0x00AA, 0x00AA}, {0x00B5, 0x00B5}, {0x00BA, 0x00BA}, {0x00C0, 0x00D6},
    {0x00D8, 0x00F6}, {0x00F8, 0x02C1}, {0x02C6, 0x02D1}, {0x02E0, 0x02E4}, {0x02EC, 0x02EC}, {0x02EE, 0x02EE},
    {0x0370, 0x0374}, {0x0376, 0x037D}, {0x037F, 0x037F}, {0x0386, 0x0386}, {0x0388, 0x03FF}, {0x0400, 0x0481},
    {0x0483, 0x052F}, {0x0531, 0x0556}, {0x0561, 0x0587}, {0x0591, 0x05BD}, {0x05BF, 0x05BF}, {0x05C1, 0x05C2},
    {0x05C4, 0x05C5}, {0x05C7, 0x05C7}, {0x05D0, 0x05EA}, {0x0610, 0x061A}, {0x0620, 0x065F}, {0x0670, 0x06D3},
    {0x1E00, 0x1FFF}, {0x2C60, 0x2C7F}, {0xA720, 0xA7FF},
}};

bool isLetter(char16_t c)
{
    if (c < 0x80)
        return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z');
    if (c >= 0xFB00 && c <= 0xFB06) // the Latin ligatures ﬀ ﬁ ﬂ
        return true;
    const auto *range = std::upper_bound(LetterRanges.begin(), LetterRanges.end(), c,
                                         [](char16_t unit, const Range &r) { return unit < r.first; });
    return range != LetterRanges.begin() && c <= std::prev(range)->last;
}

bool isDigit(char16_t c)
{
    return (c >= u'0' && c <= u'9') || c == 0x00B2 || c == 0x00B3 || c == 0x00B9 || (c >= 0x0660 && c <= 0x0669) ||
        (c >= 0x06F0 && c <= 0x06F9) || (c >= 0xFF10 && c <= 0xFF19);
}

// What a word is made of; a word holds at least one letter or digit.
bool isWordUnit(char16_t c)
{
    return isLetter(c) || isDigit(c) || isCombiningMark(c);
}

bool startsWithWww(std::u16string_view text)
{
    if (text.size() < 4 || text[3] != u'.')
        return false;
    return std::all_of(text.begin(), text.begin() + 3, [](char16_t c) { return c == u'w' || c == u'W'; });
}

// Where "@" or "://" stands in the text, in order.
std::vector<std::size_t> addressMarkers(std::u16string_view text)
{
    std::vector<std::size_t> markers;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == u'@' || (text[i] == u':' && text.substr(i + 1, 2) == u"//"))
            markers.push_back(i);
    }
    return markers;
}

// Whether the word [from, to) lies inside an address; `chunk` is its run of non-blanks.
bool inAddress(std::u16string_view text, const std::vector<std::size_t> &markers,
               std::pair<std::size_t, std::size_t> chunk, std::size_t from, std::size_t to)
{
    if (from - chunk.first <= AddressReach && startsWithWww(text.substr(chunk.first)))
        return true;
    const std::size_t low = std::max(chunk.first, from > AddressReach ? from - AddressReach : 0);
    const std::size_t high = std::min(chunk.second, to + AddressReach);
    const auto marker = std::lower_bound(markers.begin(), markers.end(), low);
    return marker != markers.end() && *marker < high;
}

} // namespace

bool isBlank(char16_t c)
{
    switch (c) {
    case u' ':
    case u'\t':
    case u'\r':
    case u'\n':
    case 0x000B:
    case 0x000C:
    case 0x00A0:
    case 0x1680:
    case 0x2028:
    case 0x2029:
    case 0x202F:
    case 0x205F:
    case 0x3000:
        return true;
    default:
        return c >= 0x2000 && c <= 0x200A;
    }
}

std::size_t utf8Length(std::u16string_view text)
{
    std::size_t bytes = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char16_t c = text[i];
        if (c < 0x80)
            bytes += 1;
        else if (c < 0x800)
            bytes += 2;
        else if (c >= 0xD800 && c <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF) {
            bytes += 4;
            ++i;
        } else
            bytes += 3;
    }
    return bytes;
}

std::u16string spellingForm(std::u16string_view word)
{
    std::u16string form(word);
    std::replace(form.begin(), form.end(), u'\u2019', u'\'');
    return form;
}

std::vector<Word> findWords(std::u16string_view text)
{
    const std::vector<std::size_t> markers = addressMarkers(text);
    std::vector<Word> words;
    std::pair<std::size_t, std::size_t> chunk{0, 0}; // the run of non-blanks last entered
    std::size_t i = 0;
    while (i < text.size()) {
        if (!isWordUnit(text[i])) {
            ++i;
            continue;
        }
        Word word{i, i};
        bool hasLetter = false;
        bool hasDigit = false;
        while (i < text.size()) {
            const char16_t c = text[i];
            if (isLetter(c))
                hasLetter = true;
            else if (isDigit(c))
                hasDigit = true;
            else if (isApostrophe(c)) {
                const bool joins = i + 1 < text.size() && (isLetter(text[i + 1]) || isDigit(text[i + 1]));
                if (!joins) {
                    word.endsInApostrophe = hasLetter;
                    i += hasLetter ? 1 : 0;
                    break;
                }
            } else if (!isCombiningMark(c))
                break;
            ++i;
        }
        word.to = i;
        if (!hasLetter && !hasDigit)
            continue;
        if (word.from >= chunk.second) {
            chunk.first = word.from;
            while (chunk.first > 0 && !isBlank(text[chunk.first - 1]))
                --chunk.first;
            chunk.second = word.to;
            while (chunk.second < text.size() && !isBlank(text[chunk.second]))
                ++chunk.second;
        }
        word.checked = !hasDigit && !inAddress(text, markers, chunk, word.from, word.to) &&
            utf8Length(text.substr(word.from, word.to - word.from)) <= MaxCheckedBytes;
        words.push_back(word);
    }
    return words;
}

} // namespace velmora
