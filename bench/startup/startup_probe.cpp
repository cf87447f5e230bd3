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

#include <xcb/damage.h>
#include <xcb/xcb.h>
#include <xcb/xtest.h>

#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <memory>
#include <set>
#include <span>
#include <string>
#include <vector>

namespace {

using figures::Clock;
using figures::cpuMs;
using figures::die;
using figures::msSince;

template <typename Reply>
std::unique_ptr<Reply, decltype(&std::free)> owned(Reply *reply)
{
    return {reply, &std::free};
}

struct Rect {
    std::int16_t x = 0, y = 0;
    std::uint16_t width = 0, height = 0;
};

class Display {
public:
    Display()
    {
        conn_ = xcb_connect(nullptr, nullptr);
        if (xcb_connection_has_error(conn_))
            die("cannot connect to the X server (run under scripts/with-xvfb)");
        root_ = xcb_setup_roots_iterator(xcb_get_setup(conn_)).data->root;

        const auto *damage = xcb_get_extension_data(conn_, &xcb_damage_id);
        if (!damage || !damage->present)
            die("the X server has no DAMAGE extension");
        damageEvent_ = damage->first_event;
        owned(xcb_damage_query_version_reply(conn_, xcb_damage_query_version(conn_, 1, 1), nullptr));
        owned(xcb_test_get_version_reply(conn_, xcb_test_get_version(conn_, 2, 2), nullptr));

        const std::uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
        xcb_change_window_attributes(conn_, root_, XCB_CW_EVENT_MASK, &mask);
        // Drawing into any top-level window shows up as damage on the root.
        damage_ = xcb_generate_id(conn_);
        xcb_damage_create(conn_, damage_, root_, XCB_DAMAGE_REPORT_LEVEL_NON_EMPTY);
        xcb_flush(conn_);
    }
    ~Display() { xcb_disconnect(conn_); }
    Display(const Display &) = delete;
    Display &operator=(const Display &) = delete;

    xcb_connection_t *conn() const { return conn_; }
    xcb_window_t root() const { return root_; }
    std::uint8_t damageEvent() const { return damageEvent_; }

    // Acknowledges all damage so far, so that the next drawing raises a new event.
    void rearmDamage()
    {
        xcb_damage_subtract(conn_, damage_, XCB_NONE, XCB_NONE);
        xcb_flush(conn_);
    }

    // The next event, or null after the timeout.
    std::unique_ptr<xcb_generic_event_t, decltype(&std::free)> next(int timeoutMs)
    {
        if (auto *event = xcb_poll_for_event(conn_))
            return owned(event);
        pollfd fd{xcb_get_file_descriptor(conn_), POLLIN, 0};
        if (poll(&fd, 1, timeoutMs) > 0)
            return owned(xcb_poll_for_event(conn_));
        return owned<xcb_generic_event_t>(nullptr);
    }

    void drain(int forMs)
    {
        const auto start = Clock::now();
        while (msSince(start) < forMs)
            next(std::max(1, forMs - static_cast<int>(msSince(start))));
    }

    // The window's pixels as 32-bit 0xRRGGBB values, or nothing if it cannot be read.
    std::vector<std::uint32_t> pixels(xcb_window_t window, Rect r)
    {
        auto image = owned(xcb_get_image_reply(
            conn_, xcb_get_image(conn_, XCB_IMAGE_FORMAT_Z_PIXMAP, window, r.x, r.y, r.width, r.height, ~0u), nullptr));
        if (!image || image->depth < 24)
            return {};
        const auto *data = reinterpret_cast<const std::uint32_t *>(xcb_get_image_data(image.get()));
        const int count = xcb_get_image_data_length(image.get()) / 4;
        std::vector<std::uint32_t> result(data, data + count);
        for (auto &p : result)
            p &= 0xffffffu;
        return result;
    }

    void typeKeys(xcb_window_t window, const std::vector<xcb_keysym_t> &keysyms)
    {
        xcb_set_input_focus(conn_, XCB_INPUT_FOCUS_POINTER_ROOT, window, XCB_CURRENT_TIME);
        for (xcb_keysym_t keysym : keysyms) {
            const xcb_keycode_t code = keycodeOf(keysym);
            xcb_test_fake_input(conn_, XCB_KEY_PRESS, code, XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
            xcb_test_fake_input(conn_, XCB_KEY_RELEASE, code, XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
        }
        xcb_flush(conn_);
    }

private:
    xcb_keycode_t keycodeOf(xcb_keysym_t keysym)
    {
        const xcb_setup_t *setup = xcb_get_setup(conn_);
        const int count = setup->max_keycode - setup->min_keycode + 1;
        auto map = owned(xcb_get_keyboard_mapping_reply(
            conn_, xcb_get_keyboard_mapping(conn_, setup->min_keycode, static_cast<std::uint8_t>(count)), nullptr));
        if (!map)
            die("cannot read the keyboard mapping");
        const xcb_keysym_t *syms = xcb_get_keyboard_mapping_keysyms(map.get());
        for (int k = 0; k < count * map->keysyms_per_keycode; ++k) {
            if (syms[k] == keysym)
                return static_cast<xcb_keycode_t>(setup->min_keycode + k / map->keysyms_per_keycode);
        }
        die("no key for keysym " + std::to_string(keysym));
    }

    xcb_connection_t *conn_ = nullptr;
    xcb_window_t root_ = 0;
    xcb_damage_damage_t damage_ = 0;
    std::uint8_t damageEvent_ = 0;
};

struct Started {
    pid_t pid = 0;
    xcb_window_t window = 0;
    Rect rect;
    double mappedMs = 0;
    double paintedMs = 0;
    double cpuToPaintedMs = 0; // the process's own CPU time up to the first paint
};

bool uniform(const std::vector<std::uint32_t> &pixels)
{
    return std::all_of(pixels.begin(), pixels.end(), [&](std::uint32_t p) { return p == pixels.front(); });
}

// Starts the program and waits until its top-level window is mapped and shows more than
// one colour: then the toolkit has painted it, not just the server its background.
Started start(Display &display, const std::string &path)
{
    display.drain(50);
    display.rearmDamage();
    Started s;
    std::set<xcb_window_t> created;
    const auto t0 = Clock::now();
    s.pid = fork();
    if (s.pid == 0) {
        execl(path.c_str(), path.c_str(), static_cast<char *>(nullptr));
        _exit(127);
    }
    while (s.paintedMs == 0) {
        if (msSince(t0) > 20000)
            die(path + ": no painted window after 20 s");
        if (int status = 0; waitpid(s.pid, &status, WNOHANG) == s.pid)
            die(path + ": ended before its window was painted");
        auto event = display.next(100);
        if (!event)
            continue;
        const std::uint8_t type = event->response_type & 0x7f;
        if (type == XCB_CREATE_NOTIFY) {
            const auto *e = reinterpret_cast<xcb_create_notify_event_t *>(event.get());
            if (e->parent == display.root() && !e->override_redirect)
                created.insert(e->window);
        } else if (type == XCB_MAP_NOTIFY && s.window == 0) {
            const auto *e = reinterpret_cast<xcb_map_notify_event_t *>(event.get());
            if (created.count(e->window) == 0 || e->override_redirect)
                continue;
            s.mappedMs = msSince(t0);
            s.window = e->window;
            auto geometry =
                owned(xcb_get_geometry_reply(display.conn(), xcb_get_geometry(display.conn(), s.window), nullptr));
            if (!geometry)
                die(path + ": its window vanished");
            s.rect = {0, 0, geometry->width, geometry->height};
        } else if (type == display.damageEvent() + XCB_DAMAGE_NOTIFY && s.window != 0) {
            // Both taken as the damage comes: the program runs on while its pixels are read.
            const double at = msSince(t0);
            const double cpu = cpuMs(s.pid);
            display.rearmDamage();
            const auto pixels = display.pixels(s.window, s.rect);
            if (!pixels.empty() && !uniform(pixels)) {
                s.paintedMs = at;
                s.cpuToPaintedMs = cpu;
            }
        }
    }
    return s;
}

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
            const Started s = start(display, paths[p]);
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
        const Started s = start(display, path);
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
