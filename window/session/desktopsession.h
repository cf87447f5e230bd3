#pragma once

// What the desktop's session offers for a logout, looked at before Qt starts: Qt's X11
// plugin speaks XSMP from QApplication's constructor on, so whether it should is settled
// before then.

#include <QString>

namespace desktopsession {

struct Start {
    // GNOME's session manager is on the session bus; it is asked through D-Bus alone.
    bool gnome = false;
    // The startup id the desktop gave the program, taken out of the environment.
    QString startupId;
    // The session bus took connections and answered nothing; Qt was sent past it, and the
    // user told so.
    bool busSilent = false;
};

// Looks at the session bus for GNOME's session manager, where there is one Qt's XSMP
// connection is kept from being made, and takes DESKTOP_AUTOSTART_ID so that no child
// inherits it. A bus that does not answer within a moment is taken as none, for Qt too:
// every call of Qt's, its accessibility bridge's first among them, would wait 25 s for it.
Start lookBeforeQt();

} // namespace desktopsession
