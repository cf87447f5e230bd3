#pragma once

// What the tests, the benchmarks and the fuzz targets do with slots outside the window. No
// toolkit header, so the window tests and the fuzz build can include it alike.

#include "logic/types.h"

#include <cstddef>

namespace velmora::test {

// A slot index as the position in an array of slots.
constexpr std::size_t at(SlotIndex i)
{
    return static_cast<std::size_t>(i);
}

} // namespace velmora::test
