/*
 * Times a program from just before its fork to the first damage event after which its window reads
 * back in more than one colour. start clears out old events and damage, forks, then works through
 * the events of one Display: a create event marks a candidate window, its map event fixes the
 * window and its size, and damage events after that make it read the pixels. The damage object on
 * the root falls silent after one event until rearmDamage is called, so a caller that handles
 * damage has to rearm before it can expect more.
 */
#pragma once

// What the X11 start-up probes share: an X connection that sees every top-level window's
// map and drawing through DAMAGE, and a program started and followed to its first paint.

#include "figures.h"

#include <xcb/damage.h>
#include <xcb/xcb.h>
#include <xcb/xtest.h>

#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace xwatch {

using figures::Clock;
using figures::cpuMs;
using figures::die;
using figures::msSince;

// XCB hands out replies and events as malloc'ed blocks the caller must free. A null pointer is
// fine here, since unique_ptr skips its deleter then.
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
        // xcb_connect returns a connection object even on failure, so the error check, not a null
        // test, tells whether it worked.
        conn_ = xcb_connect(nullptr, nullptr);
        if (xcb_connection_has_error(conn_))
            die("cannot connect to the X server (run under scripts/with-xvfb)");
        root_ = xcb_setup_roots_iterator(xcb_get_setup(conn_)).data->root;

        const auto *damage = xcb_get_extension_data(conn_, &xcb_damage_id);
        if (!damage || !damage->present)
            die("the X server has no DAMAGE extension");
        // The server assigns extension event numbers at run time; DAMAGE's own codes are offsets
        // from this base.
        damageEvent_ = damage->first_event;
        // DAMAGE expects the client to negotiate a version before its other requests. Waiting for
        // the reply completes that; its content is dropped.
        owned(xcb_damage_query_version_reply(conn_, xcb_damage_query_version(conn_, 1, 1), nullptr));
        owned(xcb_test_get_version_reply(conn_, xcb_test_get_version(conn_, 2, 2), nullptr));

        const std::uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
        // Delivers create and map events for the root's direct children, which start depends on to
        // find the window.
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
        // With no repair region given, the whole accumulated damage is cleared. At the NON_EMPTY
        // level an event comes only when the region goes from empty to non-empty.
        xcb_damage_subtract(conn_, damage_, XCB_NONE, XCB_NONE);
        xcb_flush(conn_);
    }

    // The next event, or null after the timeout.
    std::unique_ptr<xcb_generic_event_t, decltype(&std::free)> next(int timeoutMs)
    {
        // Look in XCB's own queue first: an event already read from the socket would not make poll
        // wake up. The result after poll can still be null, as the bytes may not be an event.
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
        // Time passes between the loop's test and this subtraction, so the rest can reach 0 or
        // less; a negative timeout would make poll wait for ever. Hence at least 1 ms.
        while (msSince(start) < forMs)
            next(std::max(1, forMs - static_cast<int>(msSince(start))));
    }

    // The window's pixels as 32-bit 0xRRGGBB values, or nothing if it cannot be read.
    std::vector<std::uint32_t> pixels(xcb_window_t window, Rect r)
    {
        auto image = owned(xcb_get_image_reply(
            conn_, xcb_get_image(conn_, XCB_IMAGE_FORMAT_Z_PIXMAP, window, r.x, r.y, r.width, r.height, ~0u), nullptr));
        // Below depth 24 the data can't be taken as one 32-bit value per pixel.
        if (!image || image->depth < 24)
            return {};
        const auto *data = reinterpret_cast<const std::uint32_t *>(xcb_get_image_data(image.get()));
        const int count = xcb_get_image_data_length(image.get()) / 4;
        std::vector<std::uint32_t> result(data, data + count);
        // Clears the top byte, which holds padding or alpha, so that equal colours compare equal.
        for (auto &p : result)
            p &= 0xffffffu;
        return result;
    }

    void typeKeys(xcb_window_t window, const std::vector<xcb_keysym_t> &keysyms)
    {
        // Faked keys go to whichever window has the focus, so it is set before the first of them.
        xcb_set_input_focus(conn_, XCB_INPUT_FOCUS_POINTER_ROOT, window, XCB_CURRENT_TIME);
        for (xcb_keysym_t keysym : keysyms) {
            const xcb_keycode_t code = keycodeOf(keysym);
            xcb_test_fake_input(conn_, XCB_KEY_PRESS, code, XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
            xcb_test_fake_input(conn_, XCB_KEY_RELEASE, code, XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
        }
        xcb_flush(conn_);
    }

private:
    // The table holds keysyms_per_keycode entries for each keycode in turn, so dividing the index
    // gives the key: with min_keycode 8 and 7 entries per key, index 15 is 8 + 15 / 7 = 10.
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

// Times are in milliseconds from just before the fork, and 0 means not reached yet. The program is
// still running when start returns this, so ending and reaping pid is left to the caller.
struct Started {
    pid_t pid = 0;
    xcb_window_t window = 0;
    Rect rect;
    double mappedMs = 0;
    double paintedMs = 0;
    double cpuToPaintedMs = 0; // the process's own CPU time up to the first paint
};

// An empty list counts as uniform: all_of never calls the predicate then, so front() isn't
// touched.
inline bool uniform(const std::vector<std::uint32_t> &pixels)
{
    return std::all_of(pixels.begin(), pixels.end(), [&](std::uint32_t p) { return p == pixels.front(); });
}

// Starts the program and waits until its top-level window is mapped and shows more than
// one colour: then the toolkit has painted it, not just the server its background.
inline Started start(Display &display, const std::vector<std::string> &command)
{
    const std::string &path = command.front();
    // Drain first, then rearm: events left from an earlier program are thrown away, and the
    // cleared region lets the next drawing raise an event.
    display.drain(50);
    display.rearmDamage();
    Started s;
    std::set<xcb_window_t> created;
    const auto t0 = Clock::now();
    s.pid = fork();
    if (s.pid == 0) {
        std::vector<char *> argv;
        for (const std::string &word : command)
            argv.push_back(const_cast<char *>(word.c_str()));
        argv.push_back(nullptr);
        // No PATH search takes place. If the exec fails, the child exits with 127 and the parent's
        // waitpid reports it as ended early.
        execv(path.c_str(), argv.data());
        _exit(127);
    }
    while (s.paintedMs == 0) {
        if (msSince(t0) > 20000)
            die(path + ": no painted window after 20 s");
        if (int status = 0; waitpid(s.pid, &status, WNOHANG) == s.pid)
            die(path + ": ended before its window was painted");
        // The short timeout brings the loop back to the deadline and exit checks even when the
        // server sends nothing.
        auto event = display.next(100);
        if (!event)
            continue;
        // The top bit only marks events sent by another client through SendEvent.
        const std::uint8_t type = event->response_type & 0x7f;
        if (type == XCB_CREATE_NOTIFY) {
            const auto *e = reinterpret_cast<xcb_create_notify_event_t *>(event.get());
            // Only top-level windows created since the start qualify, so one that existed before
            // is never taken for the program's; override-redirect windows such as menus and
            // tooltips are left out.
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
            // The origin is 0, 0 because xcb_get_image counts from the window's own corner, not
            // the screen's.
            s.rect = {0, 0, geometry->width, geometry->height};
        } else if (type == display.damageEvent() + XCB_DAMAGE_NOTIFY && s.window != 0) {
            // Both taken as the damage comes: the program runs on while its pixels are read.
            const double at = msSince(t0);
            const double cpu = cpuMs(s.pid);
            // Rearm before reading: drawing that lands during the read then raises a new event,
            // whereas rearming afterwards could wipe it out unseen.
            display.rearmDamage();
            const auto pixels = display.pixels(s.window, s.rect);
            // A single colour means waiting for more damage. If damage at 32 ms shows plain
            // background and damage at 41 ms shows text, paintedMs is 41, without the time the
            // read took.
            if (!pixels.empty() && !uniform(pixels)) {
                s.paintedMs = at;
                s.cpuToPaintedMs = cpu;
            }
        }
    }
    return s;
}

} // namespace xwatch
