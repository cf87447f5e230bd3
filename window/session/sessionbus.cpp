#include "window/session/sessionbus.h"

#include <QByteArray>
#include <QtGlobal>

#include <dbus/dbus.h>

#include <chrono>

namespace desktopsession {

namespace {

// The bus's own answers come within a millisecond or two; one that takes this long is hung.
constexpr int PatienceMs = 300;

// A call to the bus itself, with a wait of the program's own: libdbus's default is 25 s.
DBusMessage *askBus(DBusConnection *connection, DBusMessage *call, DBusError *error)
{
    DBusMessage *reply = dbus_connection_send_with_reply_and_block(connection, call, PatienceMs, error);
    dbus_message_unref(call);
    return reply;
}

bool timedOut(const DBusError &error)
{
    return dbus_error_has_name(&error, DBUS_ERROR_NO_REPLY) || dbus_error_has_name(&error, DBUS_ERROR_TIMEOUT);
}

// libdbus flushes a call before it waits for the answer, and that flush waits without end
// for a bus that never finishes the handshake; the handshake is waited for here instead.
bool authenticated(DBusConnection *connection)
{
    using Clock = std::chrono::steady_clock;
    const auto deadline = Clock::now() + std::chrono::milliseconds(PatienceMs);
    while (!dbus_connection_get_is_authenticated(connection) && dbus_connection_get_is_connected(connection)) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
        if (left.count() <= 0)
            return false;
        dbus_connection_read_write(connection, static_cast<int>(left.count()));
    }
    return true;
}

// A private connection of libdbus, closed at once: Qt's own must wait for the application.
// dbus_bus_get_private would send its Hello with libdbus's default wait, so the Hello goes
// by hand.
Bus lookAtBus(const char *address)
{
    DBusError error;
    dbus_error_init(&error);
    DBusConnection *connection = dbus_connection_open_private(address, &error);
    if (!connection) {
        dbus_error_free(&error);
        return Bus::None;
    }
    dbus_connection_set_exit_on_disconnect(connection, FALSE);
    Bus bus = Bus::Silent;
    if (authenticated(connection)) {
        bus = Bus::None;
        DBusMessage *hello = askBus(
            connection, dbus_message_new_method_call(DBUS_SERVICE_DBUS, DBUS_PATH_DBUS, DBUS_INTERFACE_DBUS, "Hello"),
            &error);
        if (hello) {
            dbus_message_unref(hello);
            DBusMessage *call =
                dbus_message_new_method_call(DBUS_SERVICE_DBUS, DBUS_PATH_DBUS, DBUS_INTERFACE_DBUS, "NameHasOwner");
            const char *name = "org.gnome.SessionManager";
            dbus_message_append_args(call, DBUS_TYPE_STRING, &name, DBUS_TYPE_INVALID);
            if (DBusMessage *reply = askBus(connection, call, &error)) {
                dbus_bool_t owned = FALSE;
                dbus_message_get_args(reply, nullptr, DBUS_TYPE_BOOLEAN, &owned, DBUS_TYPE_INVALID);
                dbus_message_unref(reply);
                bus = owned ? Bus::WithGnome : Bus::WithoutGnome;
            }
        }
    }
    if (timedOut(error))
        bus = Bus::Silent;
    dbus_error_free(&error);
    dbus_connection_close(connection);
    dbus_connection_unref(connection);
    return bus;
}
} // namespace

Bus lookAtSessionBus()
{
    // Without an address libdbus would try to start a bus of its own.
    const QByteArray address = qgetenv("DBUS_SESSION_BUS_ADDRESS");
    if (address.isEmpty())
        return Bus::None;
    return lookAtBus(address.constData());
}

} // namespace desktopsession
