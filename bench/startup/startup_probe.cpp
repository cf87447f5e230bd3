// Measures, from outside and under an X server with no window manager (Xvfb), how long a
// program takes from process start to its window mapped and painted, its peak resident
// memory, and its CPU time while idle. The programs take no command line and read no
// environment, so everything is observed through the X server and the kernel.
//
// usage: startup-probe RUNS IDLE_SECONDS BARE FLOOR PROGRAM [WITHOUT_DICTIONARY]
//
// Runs BARE (a bare window), FLOOR (a window with PROGRAM's widgets and no logic), PROGRAM
// and WITHOUT_DICTIONARY (PROGRAM finding no spelling dictionary), where given, in turn RUNS
// times each (after one discarded warm-up each), and gives every figure as a ratio to
// FLOOR's, and PROGRAM's also to WITHOUT_DICTIONARY's. Then it measures idle CPU for BARE,
// and for the others both as they start (PROGRAM's last count box blinks) and after End and
// "0" typed into the maximum field (PROGRAM's maximum is then 1600 and nothing blinks but the
// caret).
#include "figures.h"
#include "xwatch.h"

#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <set>
#include <span>
#include <string>
#include <vector>

namespace {

using figures::Clock;
using figures::cpuMs;
using figures::die;
using figures::msSince;
using xwatch::Display;
using xwatch::Rect;
using xwatch::Started;

// Ends the program and returns its peak resident memory in KiB, as the kernel counted it.
long stop(Display &display, const Started &s)
{
    kill(s.pid, SIGTERM);
    int status = 0;
    rusage usage{};
    if (wait4(s.pid, &status, 0, &usage) != s.pid)
        die("lost a child process");
    display.drain(100);
    return usage.ru_maxrss;
}

// Whether the count box of the last slot changes colour within half a second.
bool lastCountBoxBlinks(Display &display, const Started &s)
{
    const Rect box{28, 241, 1, 1};
    std::set<std::uint32_t> seen;
    for (int i = 0; i < 10; ++i) {
        const auto pixels = display.pixels(s.window, box);
        if (!pixels.empty())
            seen.insert(pixels.front());
        display.drain(50);
    }
    return seen.size() > 1;
}

struct Series {
    std::vector<double> mapped, painted, cpu, peakMiB;
};

// Where two snapshots of the same size differ: how many pixels, and the box around them.
void comparePixels(const std::vector<std::uint32_t> &a, const std::vector<std::uint32_t> &b, Rect r)
{
    if (a.empty() || a.size() != b.size()) {
        std::printf("  the windows' pixels could not be compared\n");
        return;
    }
    int count = 0, left = r.width, top = r.height, right = -1, bottom = -1;
    for (int y = 0; y < r.height; ++y) {
        for (int x = 0; x < r.width; ++x) {
            if (a[static_cast<std::size_t>(y * r.width + x)] == b[static_cast<std::size_t>(y * r.width + x)])
                continue;
            ++count;
            left = std::min(left, x);
            right = std::max(right, x);
            top = std::min(top, y);
            bottom = std::max(bottom, y);
        }
    }
    if (count == 0)
        std::printf("  every pixel alike\n");
    else
        std::printf("  %d of %d pixels differ, all within x %d-%d, y %d-%d\n", count, r.width * r.height, left, right,
                    top, bottom);
}

} // namespace

int main(int argc, char **argv)
{
    using figures::Floor;
    using figures::names;
    using figures::Program;
    using figures::WithoutDictionary;
    if (argc != 3 + figures::Programs && argc != 3 + figures::MaxPrograms)
        die("usage: startup-probe RUNS IDLE_SECONDS BARE FLOOR PROGRAM [WITHOUT_DICTIONARY]");
    const int runs = std::atoi(argv[1]);
    const int idleSeconds = std::atoi(argv[2]);
    if (runs < 1)
        die("RUNS must be at least 1");
    const int programs = argc - 3;
    const std::vector<std::string> paths(argv + 3, argv + argc);
    const bool withoutDictionary = programs > WithoutDictionary;
    signal(SIGPIPE, SIG_IGN);

    Display display;
    Series series[figures::MaxPrograms];
    std::vector<std::uint32_t> settled[figures::MaxPrograms];
    Rect settledRect[figures::MaxPrograms];
    for (int run = 0; run <= runs; ++run) {
        for (int which = 0; which < programs; ++which) {
            // Rotate the order, so that each program starts first, second and last alike.
            const int p = (which + run) % programs;
            const Started s = xwatch::start(display, {paths[p]});
            display.drain(400); // let it settle before its peak memory is taken
            if (run == 0) {
                settled[p] = display.pixels(s.window, s.rect);
                settledRect[p] = s.rect;
            }
            const long peakKiB = stop(display, s);
            if (run == 0)
                continue; // warm-up: disk cache and font cache
            series[p].mapped.push_back(s.mappedMs);
            series[p].painted.push_back(s.paintedMs);
            series[p].cpu.push_back(s.cpuToPaintedMs);
            series[p].peakMiB.push_back(peakKiB / 1024.0);
            std::printf("run %2d  %-13s mapped %6.1f ms  painted %6.1f ms  CPU %6.1f ms  peak RSS %5.1f MiB\n", run,
                        names[p], s.mappedMs, s.paintedMs, s.cpuToPaintedMs, peakKiB / 1024.0);
        }
    }

    const auto compare = [&](int p, int against) {
        std::printf("\n%s against %s, 400 ms after start:\n", names[p], names[against]);
        if (settledRect[p].width == settledRect[against].width && settledRect[p].height == settledRect[against].height)
            comparePixels(settled[against], settled[p], settledRect[p]);
        else
            std::printf("  the windows differ in size\n");
    };
    compare(Program, Floor);
    if (withoutDictionary)
        compare(Program, WithoutDictionary);

    const figures::Table<Series> table(std::span<const Series>(series, static_cast<std::size_t>(programs)), runs);
    table.row("start to window mapped (ms)", &Series::mapped);
    table.row("start to window painted (ms)", &Series::painted);
    table.row("CPU time until painted (ms)", &Series::cpu);
    table.row("peak resident memory (MiB)", &Series::peakMiB);

    if (idleSeconds <= 0)
        return 0;
    std::printf("\nCPU time over %d s, after start-up and 1 s of rest:\n", idleSeconds);
    struct Against {
        double used;
        const char *what;
    };
    const auto idle = [&](const std::string &path, const char *label, bool typed, std::vector<Against> against) {
        const Started s = xwatch::start(display, {path});
        // Typing gives the window the keyboard focus, so from then on its caret blinks too.
        if (typed)
            display.typeKeys(s.window, {0xff57 /* End */, '0'});
        display.drain(1000);
        const bool blinking = lastCountBoxBlinks(display, s);
        const double before = cpuMs(s.pid);
        display.drain(idleSeconds * 1000);
        const double used = cpuMs(s.pid) - before;
        stop(display, s);
        std::printf("  %-62s %8.1f ms  (%.3f%% of one core)", label, used, used / (idleSeconds * 10.0));
        for (const Against &a : against)
            std::printf("  %5.2fx %s", used / a.used, a.what);
        std::printf("%s\n", blinking ? "  [a count box blinks]" : "");
        return used;
    };
    // PROGRAM beside the floor's figure measured just before, and beside its own without the
    // dictionary, measured just before it.
    const auto idleBeside = [&](double floorUsed, bool typed, const char *label, const char *withoutLabel) {
        std::vector<Against> against{{floorUsed, "the floor above"}};
        if (withoutDictionary) {
            const double without = idle(paths[WithoutDictionary], withoutLabel, typed, against);
            against.push_back({without, "without its dictionary"});
        }
        idle(paths[Program], label, typed, against);
    };
    idle(paths[0], "bare window", false, {});
    const double asStarted = idle(paths[Floor], "same widgets as started", false, {});
    idleBeside(asStarted, false, "velmora-sms as started (slot 3 over 160, blinking)",
               "velmora-sms without its dictionary, as started");
    const double typed = idle(paths[Floor], "same widgets after End, \"0\" typed (caret blinking)", true, {});
    idleBeside(typed, true, "velmora-sms after End, \"0\" typed (maximum 1600, caret only)",
               "velmora-sms without its dictionary, after End, \"0\" typed");
    return 0;
}
