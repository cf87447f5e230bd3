#include "window/session/desktopsession.h"

#include "window/session/sessionbus.h"

#include <QtGlobal>

#include <cstdio>

namespace desktopsession {

Start lookBeforeQt()
{
    Start start;
    start.startupId = qEnvironmentVariable("DESKTOP_AUTOSTART_ID");
    qunsetenv("DESKTOP_AUTOSTART_ID");
    const Bus bus = lookAtSessionBus();
    start.gnome = bus == Bus::WithGnome;
    if (bus == Bus::Silent) {
        // An address that fails at once, for Qt and for libdbus under it: with none at all,
        // libdbus would start a bus of its own.
        qputenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/dev/null");
        start.busSilent = true;
        std::fputs("velmora-sms: il bus di sessione non risponde: l'uscita dalla sessione non chieder\u00e0 conferma "
                   "e i lettori di schermo non raggiungono la finestra\n",
                   stderr);
    }
    // GNOME lists an XSMP client that asks to interact as blocking the logout, beside the
    // same program's reason given through D-Bus.
    if (start.gnome)
        qunsetenv("SESSION_MANAGER");
    return start;
}

} // namespace desktopsession
