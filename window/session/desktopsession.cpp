#include "window/session/desktopsession.h"

#include "window/session/sessionbus.h"
#include "window/session/sessionlog.h"

#include <QtGlobal>

#include <cstdio>

namespace desktopsession {

namespace {

const char *described(Bus bus)
{
    switch (bus) {
    case Bus::None:
        return "none";
    case Bus::Silent:
        return "silent";
    case Bus::WithoutGnome:
        return "without GNOME's session manager";
    case Bus::WithGnome:
        break;
    }
    return "with GNOME's session manager";
}

} // namespace

Start lookBeforeQt()
{
    Start start;
    start.startupId = qEnvironmentVariable("DESKTOP_AUTOSTART_ID");
    qunsetenv("DESKTOP_AUTOSTART_ID");
    const Bus bus = lookAtSessionBus();
    start.gnome = bus == Bus::WithGnome;
    qCDebug(sessionLog) << "the session bus before Qt:" << described(bus);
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
