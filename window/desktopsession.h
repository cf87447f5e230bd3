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
};

// Looks at the session bus for GNOME's session manager, where there is one Qt's XSMP
// connection is kept from being made, and takes DESKTOP_AUTOSTART_ID so that no child
// inherits it.
Start lookBeforeQt();

} // namespace desktopsession
