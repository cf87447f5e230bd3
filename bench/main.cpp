#include "bench/run_benchmarks.h"

#if defined(__GLIBC__)
#include <malloc.h>
#endif

int main(int argc, char **argv)
{
#if defined(__GLIBC__)
    // Long slots are big allocations: by default the allocator maps and unmaps them, or
    // trims the heap, at every iteration, and the figures then measure the kernel zeroing
    // fresh pages. Keep freed memory in the process so they measure the code.
    mallopt(M_MMAP_THRESHOLD, 32 * 1024 * 1024);
    mallopt(M_TRIM_THRESHOLD, 1024 * 1024 * 1024);
#endif
    return runBenchmarks(argc, argv);
}
