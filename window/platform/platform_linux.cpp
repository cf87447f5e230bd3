#include "window/platform/platform.h"

#include "window/platform/startupnotification.h"

#include <QColor>
#include <QGuiApplication>
#include <QWidget>
#include <QWindow>

#include <wayland-client.h>
#include <xcb/randr.h>
#include <xcb/xcb.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string_view>

namespace {

// Every request goes out before any reply is awaited, so that all cost one round trip.
template <std::size_t N>
std::array<xcb_atom_t, N> internAtoms(xcb_connection_t *connection, const std::array<const char *, N> &names)
{
    std::array<xcb_intern_atom_cookie_t, N> cookies{};
    for (std::size_t i = 0; i < N; ++i)
        cookies[i] = xcb_intern_atom(connection, 0, static_cast<std::uint16_t>(qstrlen(names[i])), names[i]);
    std::array<xcb_atom_t, N> atoms{};
    for (std::size_t i = 0; i < N; ++i) {
        xcb_intern_atom_reply_t *reply = xcb_intern_atom_reply(connection, cookies[i], nullptr);
        atoms[i] = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
        std::free(reply);
    }
    return atoms;
}

// Names the X window whose hint the top-level window last asked for.
constexpr char HintedWindowProperty[] = "velmoraTaskBarHintWindow";

bool hasAtom(xcb_connection_t *connection, xcb_window_t window, xcb_atom_t property, xcb_atom_t atom)
{
    const auto cookie = xcb_get_property(connection, 0, window, property, XCB_ATOM_ATOM, 0, 1024);
    xcb_get_property_reply_t *reply = xcb_get_property_reply(connection, cookie, nullptr);
    bool found = false;
    if (reply && reply->type == XCB_ATOM_ATOM && reply->format == 32) {
        const auto *atoms = static_cast<const xcb_atom_t *>(xcb_get_property_value(reply));
        const int count = xcb_get_property_value_length(reply) / 4;
        for (int i = 0; i < count && !found; ++i)
            found = atoms[i] == atom;
    }
    std::free(reply);
    return found;
}

void noteDecorationManager(void *data, wl_registry *, std::uint32_t, const char *interface, std::uint32_t)
{
    if (std::strcmp(interface, "zxdg_decoration_manager_v1") == 0)
        *static_cast<bool *>(data) = true;
}

void ignoreRemoval(void *, wl_registry *, std::uint32_t)
{
}

enum class Compositor { None, DrawsFrames, DrawsNoFrames };

// Whether the compositor offers to draw the frames of xdg-shell windows; Qt asks it to
// wherever it does. A connection of its own, since Qt has not started.
Compositor lookAtCompositor()
{
    wl_display *display = wl_display_connect(nullptr);
    if (!display)
        return Compositor::None;
    bool offered = false;
    static const wl_registry_listener listener = {noteDecorationManager, ignoreRemoval};
    wl_registry *registry = wl_display_get_registry(display);
    wl_registry_add_listener(registry, &listener, &offered);
    const bool answered = wl_display_roundtrip(display) >= 0;
    wl_registry_destroy(registry);
    wl_display_disconnect(display);
    if (!answered)
        return Compositor::None;
    return offered ? Compositor::DrawsFrames : Compositor::DrawsNoFrames;
}

// Xwayland names its RandR outputs XWAYLAND0, XWAYLAND1 and so on; newer ones also carry an
// extension of that name, which Debian 12's does not.
bool xwaylandOutputs(xcb_connection_t *connection, xcb_window_t root)
{
    const auto resourcesCookie = xcb_randr_get_screen_resources_current(connection, root);
    xcb_randr_get_screen_resources_current_reply_t *resources =
        xcb_randr_get_screen_resources_current_reply(connection, resourcesCookie, nullptr);
    if (!resources)
        return false;
    const xcb_randr_output_t *outputs = xcb_randr_get_screen_resources_current_outputs(resources);
    const int count = xcb_randr_get_screen_resources_current_outputs_length(resources);
    bool found = false;
    if (count > 0) {
        const auto infoCookie = xcb_randr_get_output_info(connection, outputs[0], resources->config_timestamp);
        if (xcb_randr_get_output_info_reply_t *info =
                xcb_randr_get_output_info_reply(connection, infoCookie, nullptr)) {
            const auto *name = reinterpret_cast<const char *>(xcb_randr_get_output_info_name(info));
            const int length = xcb_randr_get_output_info_name_length(info);
            found = std::string_view(name, static_cast<std::size_t>(length)).starts_with("XWAYLAND");
            std::free(info);
        }
    }
    std::free(resources);
    return found;
}

// An X server that a nested compositor runs inside is not the session's: the program goes
// through the compositor's own Xwayland only.
bool xwaylandReachable()
{
    if (qEnvironmentVariableIsEmpty("DISPLAY"))
        return false;
    int screenNumber = 0;
    xcb_connection_t *connection = xcb_connect(nullptr, &screenNumber);
    bool found = false;
    if (!xcb_connection_has_error(connection)) {
        xcb_screen_iterator_t screens = xcb_setup_roots_iterator(xcb_get_setup(connection));
        for (int i = 0; i < screenNumber && screens.rem > 0; ++i)
            xcb_screen_next(&screens);
        constexpr char Name[] = "XWAYLAND";
        const auto cookie = xcb_query_extension(connection, sizeof Name - 1, Name);
        xcb_query_extension_reply_t *reply = xcb_query_extension_reply(connection, cookie, nullptr);
        found = (reply && reply->present) || (screens.rem > 0 && xwaylandOutputs(connection, screens.data->root));
        std::free(reply);
    }
    xcb_disconnect(connection);
    return found;
}

} // namespace

namespace platform {

QColor titleBarTextColour()
{
    // The standard scheme's; Qt has no palette role for it.
    return QColor(Qt::white);
}

void keepOutOfTaskBar(QWidget &window)
{
    // Only X11 lets a client ask this; Wayland has no such notion and offscreen no task bar.
    if (QGuiApplication::platformName() != u"xcb")
        return;
    auto *x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    if (!x11)
        return;
    xcb_connection_t *connection = x11->connection();
    const auto id = static_cast<xcb_window_t>(window.winId());
    const auto [state, skipTaskBar] = internAtoms<2>(connection, {"_NET_WM_STATE", "_NET_WM_STATE_SKIP_TASKBAR"});
    if (state == XCB_ATOM_NONE || skipTaskBar == XCB_ATOM_NONE)
        return;
    // A window shown before may still hold the hint. One never shown holds no state that a
    // window manager set, so it is spared reading the property, which is one more round trip.
    QWindow *handle = window.windowHandle();
    const bool shownBefore = handle->property(HintedWindowProperty).toUInt() == id;
    handle->setProperty(HintedWindowProperty, QVariant::fromValue<std::uint32_t>(id));
    if (shownBefore && hasAtom(connection, id, state, skipTaskBar))
        return;
    // Qt merges its own states into what the property already holds when it maps the window.
    xcb_change_property(connection, XCB_PROP_MODE_APPEND, id, state, XCB_ATOM_ATOM, 32, 1, &skipTaskBar);
    xcb_flush(connection);
}

Start lookBeforeQt()
{
    Start start;
    // Qt 6.4 opens on Wayland where the user asks for it or the session says it is Wayland's.
    const QByteArray chosen = qgetenv("QT_QPA_PLATFORM");
    const bool wayland = chosen.isEmpty() ? qgetenv("XDG_SESSION_TYPE") == "wayland" : chosen.startsWith("wayland");
    // WAYLAND_SOCKET is Qt's connection, handed over once; there is no second one to open.
    if (!wayland || qEnvironmentVariableIsSet("WAYLAND_SOCKET")) {
        start.startupId = startupnotification::take();
        return start;
    }
    const Compositor compositor = lookAtCompositor();
    if (compositor == Compositor::None) {
        start.startupId = startupnotification::take();
        return start;
    }
    if (compositor == Compositor::DrawsNoFrames && chosen.isEmpty() && xwaylandReachable()) {
        // Qt 6.4 would draw a frame of its own there, with buttons that a fixed dialog has no
        // use for and a title cut short, and load EGL for it; through Xwayland the desktop
        // draws its own, as for every other X11 window.
        start.plugin = "xcb";
        start.startupId = startupnotification::take();
        return start;
    }
    // The window draws in software and goes to the compositor in shared memory either way,
    // but Qt's Wayland plugin opens EGL before its first window all the same, and the driver
    // that loads (Mesa's, with LLVM) more than doubles the program's memory. Without it,
    // Qt 6.4 draws no frame of its own, so this is only for a compositor that draws one.
    if (compositor == Compositor::DrawsFrames && !qEnvironmentVariableIsSet("QT_WAYLAND_CLIENT_BUFFER_INTEGRATION"))
        qputenv("QT_WAYLAND_CLIENT_BUFFER_INTEGRATION", "none");
    // Qt's Wayland plugin reads a token only when a window asks to be activated, and GNOME 43
    // launches with the X11 start-up id alone, which mutter takes as a token too: otherwise
    // the desktop's busy pointer stays until it gives up.
    if (qEnvironmentVariableIsEmpty("XDG_ACTIVATION_TOKEN") && !qEnvironmentVariableIsEmpty("DESKTOP_STARTUP_ID"))
        qputenv("XDG_ACTIVATION_TOKEN", qgetenv("DESKTOP_STARTUP_ID"));
    qunsetenv("DESKTOP_STARTUP_ID");
    start.activate = !qEnvironmentVariableIsEmpty("XDG_ACTIVATION_TOKEN");
    return start;
}

void windowMade(QWidget &window, const Start &start)
{
    startupnotification::name(window, start.startupId);
}

void firstFrameShown(QWidget &window, const Start &start)
{
    if (start.activate && QGuiApplication::platformName() == u"wayland")
        window.activateWindow();
    startupnotification::complete(window, start.startupId);
}

// Qt quits once the last window has closed.
void windowClosed()
{
}

} // namespace platform
