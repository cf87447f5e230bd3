#include "cleanup.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>

namespace velmora {
namespace {

// Long slots are walked in blocks of a fixed length; loops of a fixed trip count are the
// ones the compiler turns into vector code at the usual optimisation level.
constexpr std::size_t Block = 16;

bool isLineBreak(char16_t c)
{
    return c == u'\r' || c == u'\n';
}

// Whether any of the Block characters from p on is a blank followed by a blank; reads
// Block + 1 characters.
bool blockHasDoubleBlank(const char16_t *p)
{
    std::uint16_t hits = 0;
    for (std::size_t k = 0; k < Block; ++k)
        hits |= std::uint16_t(p[k] == u' ' ? 0xFFFF : 0) & std::uint16_t(p[k + 1] == u' ' ? 0xFFFF : 0);
    return hits != 0;
}

} // namespace

std::u16string_view trimBlanks(std::u16string_view text)
{
    const std::size_t first = text.find_first_not_of(u' ');
    if (first == std::u16string_view::npos)
        return text.substr(0, 0);
    return text.substr(first, text.find_last_not_of(u' ') + 1 - first);
}

std::size_t lineBreaksToBlanks(std::span<char16_t> text)
{
    char16_t *const chars = text.data();
    const std::size_t size = text.size();
    std::size_t j = 0;
    for (; j + Block <= size; j += Block) {
        for (std::size_t k = j; k < j + Block; ++k)
            chars[k] = isLineBreak(chars[k]) ? u' ' : chars[k];
    }
    for (; j < size; ++j)
        chars[j] = isLineBreak(chars[j]) ? u' ' : chars[j];
    return size;
}

std::size_t collapseBlanks(std::span<char16_t> text)
{
    char16_t *const chars = text.data();
    const std::size_t size = text.size();
    // The text between two dropped blanks moves down in one piece, and blocks without a
    // double blank are only scanned. What moves lands below the scan, so the scan always
    // reads the original characters.
    std::size_t kept = 0;
    std::size_t from = 0;
    const auto moveDown = [&](std::size_t end) {
        std::memmove(chars + kept, chars + from, (end - from) * sizeof(char16_t));
        kept += end - from;
    };
    const auto dropIfDoubleBlank = [&](std::size_t at) {
        if (chars[at] == u' ' && chars[at + 1] == u' ') {
            moveDown(at);
            from = at + 1;
        }
    };
    std::size_t j = 0;
    for (; j + Block < size; j += Block) {
        if (blockHasDoubleBlank(chars + j)) {
            for (std::size_t k = j; k < j + Block; ++k)
                dropIfDoubleBlank(k);
        }
    }
    // The last character has no successor to compare with and always stays.
    for (; j + 1 < size; ++j)
        dropIfDoubleBlank(j);
    moveDown(size);
    return kept;
}

} // namespace velmora
