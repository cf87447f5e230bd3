#pragma once

// The session bus as it stands before Qt connects to it, on a system that has one.

namespace desktopsession {

enum class Bus { None, Silent, WithoutGnome, WithGnome };

// Looks at the bus that DBUS_SESSION_BUS_ADDRESS names, within a moment: whether it answers,
// and whether GNOME's session manager is on it.
Bus lookAtSessionBus();

} // namespace desktopsession
