#include "desktopsession.h"

#include <QByteArray>
#include <QtGlobal>

#if defined(VELMORA_HAVE_SESSION_LIBS)
#include <dbus/dbus.h>
#endif

namespace {

// A private connection of libdbus, closed at once: Qt's own must wait for the application.
bool gnomeOnSessionBus()
{
#if !defined(VELMORA_HAVE_SESSION_LIBS)
    return false;
#else
    // Without an address libdbus would try to start a bus of its own.
    if (qEnvironmentVariableIsEmpty("DBUS_SESSION_BUS_ADDRESS"))
        return false;
    DBusError error;
    dbus_error_init(&error);
    DBusConnection *connection = dbus_bus_get_private(DBUS_BUS_SESSION, &error);
    if (!connection) {
        dbus_error_free(&error);
        return false;
    }
    dbus_connection_set_exit_on_disconnect(connection, FALSE);
    const bool owned = dbus_bus_name_has_owner(connection, "org.gnome.SessionManager", &error);
    dbus_error_free(&error);
    dbus_connection_close(connection);
    dbus_connection_unref(connection);
    return owned;
#endif
}

} // namespace

namespace desktopsession {

Start lookBeforeQt()
{
    Start start;
    start.startupId = qEnvironmentVariable("DESKTOP_AUTOSTART_ID");
    qunsetenv("DESKTOP_AUTOSTART_ID");
    start.gnome = gnomeOnSessionBus();
    // GNOME lists an XSMP client that asks to interact as blocking the logout, beside the
    // same program's reason given through D-Bus.
    if (start.gnome)
        qunsetenv("SESSION_MANAGER");
    return start;
}

} // namespace desktopsession
