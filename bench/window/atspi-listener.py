"""An AT-SPI client that turns the toolkits' accessibility on, as a screen reader does, and
listens to the events Orca listens to without doing anything with them. Prints "listening"
once registered, then runs until it is ended."""
import sys

import gi

gi.require_version("Atspi", "2.0")
from gi.repository import Atspi, Gio, GLib  # noqa: E402

bus = Gio.bus_get_sync(Gio.BusType.SESSION, None)
bus.call_sync("org.a11y.Bus", "/org/a11y/bus", "org.freedesktop.DBus.Properties", "Set",
              GLib.Variant("(ssv)", ("org.a11y.Status", "IsEnabled", GLib.Variant("b", True))),
              None, Gio.DBusCallFlags.NONE, -1, None)

listener = Atspi.EventListener.new(lambda event: None)
for kind in ["focus:", "window:", "object:text-changed", "object:text-caret-moved",
             "object:text-selection-changed", "object:text-attributes-changed",
             "object:property-change", "object:state-changed", "object:children-changed",
             "object:active-descendant-changed", "object:selection-changed",
             "object:value-changed", "document:"]:
    listener.register(kind)
print("listening", flush=True)
Atspi.event_main()
