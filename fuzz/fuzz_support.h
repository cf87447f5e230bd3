#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace velmora::fuzz {

// Every two input bytes are one 16-bit character, low byte first; an odd last byte is
// dropped. So any UTF-16 sequence, unpaired surrogates included, can reach the code.
inline std::u16string utf16FromBytes(const std::uint8_t *data, std::size_t size)
{
    std::u16string text;
    text.reserve(size / 2);
    for (std::size_t i = 0; i + 1 < size; i += 2)
        text.push_back(static_cast<char16_t>(data[i] | (data[i + 1] << 8)));
    return text;
}

// A broken property must end the run as a crash, so that libFuzzer keeps the input.
[[noreturn]] inline void fail(const char *what, const char *file, int line)
{
    std::fprintf(stderr, "%s:%d: property broken: %s\n", file, line, what);
    std::abort();
}

} // namespace velmora::fuzz

#define FUZZ_CHECK(condition)                                                                                          \
    do {                                                                                                               \
        if (!(condition))                                                                                              \
            ::velmora::fuzz::fail(#condition, __FILE__, __LINE__);                                                     \
    } while (false)
