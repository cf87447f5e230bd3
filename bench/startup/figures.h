#pragma once

// What the start-up probes share: the clock, a child's CPU time, and the table of medians
// with each program's ratio to the floor's, and the program's to itself without its dictionary.

#include "quantiles.h"

#include <errno.h>
#include <sys/types.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <span>
#include <string>
#include <vector>

namespace figures {

using Clock = std::chrono::steady_clock;

inline double msSince(Clock::time_point start)
{
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

[[noreturn]] inline void die(const std::string &why)
{
    std::fprintf(stderr, "%s: %s\n", program_invocation_short_name, why.c_str());
    std::exit(2);
}

inline double cpuMs(pid_t pid)
{
    clockid_t clock;
    timespec t{};
    if (clock_getcpuclockid(pid, &clock) != 0 || clock_gettime(clock, &t) != 0)
        die("cannot read the CPU clock of process " + std::to_string(pid));
    return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
}

using quantiles::median;
using quantiles::quantile;

// The programs measured: a bare window, the floor (the same widgets), the program, and where
// it is given the program without its dictionary.
constexpr int Programs = 3;
constexpr int MaxPrograms = 4;
constexpr int Floor = 1;
constexpr int Program = 2;
constexpr int WithoutDictionary = 3;
constexpr const char *names[MaxPrograms] = {"bare window", "same widgets", "velmora-sms", "no dictionary"};

template <typename Series>
class Table {
public:
    // againstBare adds the program's ratio to the bare window's.
    Table(std::span<const Series> series, int runs, bool againstBare = false)
        : series_(series)
        , againstBare_(againstBare)
    {
        // Each cell: the median, and between brackets the middle half of the runs. The ratios
        // are taken run by run, each program against the other's start in the same round, so
        // that a machine busier in one minute than in the next weighs on both sides alike.
        std::printf("\nmedians over %d runs each [quartiles]", runs);
        for (std::size_t p = 0; p < series_.size(); ++p)
            std::printf(" %-20s", names[p]);
        for (const Ratio &ratio : ratios())
            std::printf(" %-18s", ratio.label);
        std::printf("\n");
    }

    void row(const char *what, std::vector<double> Series::*metric) const
    {
        std::printf("%-36s", what);
        for (const Series &s : series_) {
            const auto &v = s.*metric;
            std::printf(" %6.1f [%5.1f-%5.1f]", median(v), quantile(v, 0.25), quantile(v, 0.75));
        }
        for (const Ratio &ratio : ratios()) {
            const auto &v = series_[ratio.program].*metric;
            const auto &against = series_[ratio.against].*metric;
            std::vector<double> paired;
            for (std::size_t i = 0; i < v.size(); ++i)
                paired.push_back(v[i] / against[i]);
            std::printf(" %5.2fx [%4.2f-%4.2f]", median(paired), quantile(paired, 0.25), quantile(paired, 0.75));
        }
        std::printf("\n");
    }

private:
    struct Ratio {
        int program, against;
        const char *label;
    };

    std::vector<Ratio> ratios() const
    {
        std::vector<Ratio> r{{0, Floor, "bare / same"}, {Program, Floor, "velmora / same"}};
        if (series_.size() > WithoutDictionary)
            r.push_back({Program, WithoutDictionary, "velmora / no dict"});
        if (againstBare_)
            r.push_back({Program, 0, "velmora / bare"});
        return r;
    }

    std::span<const Series> series_;
    bool againstBare_;
};

} // namespace figures
