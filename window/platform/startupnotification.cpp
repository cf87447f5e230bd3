/*
 * Carries a launch id from the environment to the X server: it is read and unset, written on the
 * window as a property, and at last broadcast in the message that ends the sequence. No state is
 * kept here, so the caller holds the id between the steps. The two X11 steps borrow Qt's own
 * connection and so need the application object; with an empty id or on another platform they do
 * nothing.
 */
#include "window/platform/startupnotification.h"

#include <QGuiApplication>
#include <QWidget>
#include <QtGlobal>

#include <xcb/xcb.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace {

xcb_atom_t atom(xcb_connection_t *connection, const char *name)
{
    // The 0 has the server create a missing atom, so none comes back only when the request itself
    // fails.
    const auto cookie = xcb_intern_atom(connection, 0, static_cast<std::uint16_t>(std::strlen(name)), name);
    xcb_intern_atom_reply_t *reply = xcb_intern_atom_reply(connection, cookie, nullptr);
    const xcb_atom_t found = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
    // xcb leaves the reply to its caller to free; a null one is harmless here.
    std::free(reply);
    return found;
}

xcb_connection_t *x11Connection()
{
    if (QGuiApplication::platformName() != u"xcb")
        return nullptr;
    auto *x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    return x11 ? x11->connection() : nullptr;
}

} // namespace

namespace startupnotification {

QByteArray take()
{
    QByteArray id = qgetenv("DESKTOP_STARTUP_ID");
    qunsetenv("DESKTOP_STARTUP_ID");
    return id;
}

void name(QWidget &window, const QByteArray &id)
{
    xcb_connection_t *connection = x11Connection();
    if (id.isEmpty() || !connection)
        return;
    const xcb_atom_t property = atom(connection, "_NET_STARTUP_ID");
    const xcb_atom_t utf8 = atom(connection, "UTF8_STRING");
    if (property == XCB_ATOM_NONE || utf8 == XCB_ATOM_NONE)
        return;
    xcb_change_property(connection, XCB_PROP_MODE_REPLACE, static_cast<xcb_window_t>(window.winId()), property, utf8, 8,
                        static_cast<std::uint32_t>(id.size()), id.constData());
    // xcb buffers requests, so without the flush the property could reach the server late.
    xcb_flush(connection);
}

QByteArray removeMessage(const QByteArray &id)
{
    QByteArray quoted;
    for (const char c : id) {
        // Inside the quotes a quote or backslash needs a backslash before it: a"b goes out as
        // a\"b.
        if (c == '"' || c == '\\')
            quoted += '\\';
        quoted += c;
    }
    return "remove: ID=\"" + quoted + '"';
}

// The protocol's message goes to the root window in client messages of 20 bytes each, the
// first of type _NET_STARTUP_INFO_BEGIN, the rest _NET_STARTUP_INFO, ending with a nul.
void complete(QWidget &window, const QByteArray &id)
{
    xcb_connection_t *connection = x11Connection();
    if (id.isEmpty() || !connection)
        return;
    const xcb_atom_t begin = atom(connection, "_NET_STARTUP_INFO_BEGIN");
    const xcb_atom_t more = atom(connection, "_NET_STARTUP_INFO");
    if (begin == XCB_ATOM_NONE || more == XCB_ATOM_NONE)
        return;
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root;
    QByteArray message = removeMessage(id);
    message.append('\0');
    // A 10-byte id without escapes makes 24 bytes with its nul: one event of 20, then one of 4,
    // whose tail stays zero.
    for (qsizetype sent = 0; sent < message.size(); sent += 20) {
        xcb_client_message_event_t event{};
        event.response_type = XCB_CLIENT_MESSAGE;
        event.format = 8;
        event.window = static_cast<xcb_window_t>(window.winId());
        event.type = sent == 0 ? begin : more;
        std::copy_n(message.constData() + sent, std::min<qsizetype>(20, message.size() - sent), event.data.data8);
        xcb_send_event(connection, 0, root, XCB_EVENT_MASK_PROPERTY_CHANGE, reinterpret_cast<const char *>(&event));
    }
    xcb_flush(connection);
}

} // namespace startupnotification
