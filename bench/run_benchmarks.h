#pragma once

#include <benchmark/benchmark.h>

// The benchmarks' main once the program has set up what they need: the command line read,
// every benchmark it selects run and reported.
inline int runBenchmarks(int argc, char **argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
