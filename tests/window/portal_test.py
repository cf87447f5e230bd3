"""The logout followed through Debian's own xdg-desktop-portal, the frontend a desktop runs,
with only its backend played by the test: a service that owns
org.freedesktop.impl.portal.desktop.velmoratest and implements org.freedesktop.impl.portal.Inhibit,
recording what the frontend passes on to it and sending it the session's states. A stand-in for
the frontend would accept calls that the real one refuses.

The test runs a bus of its own, whose only activatable service is the frontend's permission
store, so that no backend installed on the machine can answer in its place; the frontend is
pointed at a folder of the test's own .portal file (XDG_DESKTOP_PORTAL_DIR) with a desktop name
that only that file names. Everything the services write goes into the test's temporary folder.

usage: portal_test.py --program P --desktop-file F [--wayland]
Runs under scripts/with-xvfb, or under scripts/with-weston --x11 with --wayland."""

import argparse
import os
import shutil
import subprocess
import sys
import tempfile
import time

import dbus
import dbus.bus
import dbus.exceptions
import dbus.service
from dbus.mainloop.glib import DBusGMainLoop
from gi.repository import GLib

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from session_test import Calls, Deadline, Failed, Program, Test, pump  # noqa: E402

Frontend = "/usr/libexec/xdg-desktop-portal"
PermissionStore = "/usr/libexec/xdg-permission-store"
PermissionStoreName = "org.freedesktop.impl.portal.PermissionStore"
BackendName = "org.freedesktop.impl.portal.desktop.velmoratest"
DesktopName = "velmoratest"
PortalPath = "/org/freedesktop/portal/desktop"
ImplInhibit = "org.freedesktop.impl.portal.Inhibit"
OneOpen = "1 messaggio aperto andrebbe perso"
NoServiceLine = ("velmora-sms: nessun gestore della sessione raggiungibile: l'uscita dalla sessione "
                 "non chieder\u00e0 conferma\n")
Running, QueryEnd, Ending = 1, 2, 3
InhibitAnswerMs = 100

BusConfig = """<!DOCTYPE busconfig PUBLIC "-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN"
 "http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd">
<busconfig>
  <type>session</type>
  <listen>unix:dir={dir}</listen>
  <servicedir>{dir}/services</servicedir>
  <policy context="default">
    <allow send_destination="*" eavesdrop="true"/>
    <allow eavesdrop="true"/>
    <allow own="*"/>
  </policy>
</busconfig>
"""


def log(line):
    print("portal-test: " + line, flush=True)


def closable(interface, call):
    """A backend object that the frontend closes, recorded as CALL with its path."""

    class Closable(dbus.service.Object):
        def __init__(self, bus, path, calls):
            super().__init__(bus, path)
            self.path = path
            self.calls = calls

        @dbus.service.method(interface, in_signature="", out_signature="")
        def Close(self):
            self.calls.add(call, self.path)
            self.remove_from_connection()

    return Closable


ImplRequest = closable("org.freedesktop.impl.portal.Request", "RequestClose")
ImplSession = closable("org.freedesktop.impl.portal.Session", "SessionClose")


class Backend(dbus.service.Object):
    """The backend; `monitors` False plays one without monitors, as Plasma 5.27's."""

    def __init__(self, bus, calls):
        super().__init__(bus, PortalPath)
        self.bus_ = bus
        self.calls = calls
        self.monitors = True

    # GNOME's backend holds the logout once the session manager has answered its own Inhibit;
    # this one takes a moment as well, and the inhibition is in place once it has answered.
    @dbus.service.method(ImplInhibit, in_signature="ossua{sv}", out_signature="",
                         async_callbacks=("reply", "error"))
    def Inhibit(self, handle, app_id, window, flags, options, reply, error):
        self.calls.add("Inhibit", int(flags), str(options.get("reason", "")), str(handle), str(app_id), str(window))
        ImplRequest(self.bus_, handle, self.calls)

        def answer():
            self.calls.add("InhibitAnswered", str(handle))
            reply()
            return False
        GLib.timeout_add(InhibitAnswerMs, answer)

    @dbus.service.method(ImplInhibit, in_signature="ooss", out_signature="u")
    def CreateMonitor(self, handle, session_handle, app_id, window):
        self.calls.add("CreateMonitor", str(handle), str(session_handle), str(app_id), str(window))
        if not self.monitors:
            raise dbus.exceptions.DBusException("No such method 'CreateMonitor'",
                                                name="org.freedesktop.DBus.Error.UnknownMethod")
        ImplSession(self.bus_, session_handle, self.calls)
        return dbus.UInt32(0)

    @dbus.service.method(ImplInhibit, in_signature="o", out_signature="")
    def QueryEndResponse(self, session_handle):
        self.calls.add("QueryEndResponse", str(session_handle))

    @dbus.service.signal(ImplInhibit, signature="oa{sv}")
    def StateChanged(self, session_handle, state):
        pass

    def state(self, session, value):
        self.StateChanged(dbus.ObjectPath(session), {"session-state": dbus.UInt32(value),
                                                     "screensaver-active": False})


def readLog(folder, name):
    path = os.path.join(folder, name + ".log")
    if not os.path.exists(path):
        return ""
    with open(path, errors="replace") as text:
        return text.read()


class Services:
    """The bus of the test's own with the real frontend on it, its logs kept for a failure."""

    def __init__(self, folder):
        self.folder = folder
        self.processes = []
        for sub in ("services", "portals", "data", "config", "cache", "runtime"):
            os.makedirs(os.path.join(folder, sub), mode=0o700)
        with open(os.path.join(folder, "bus.conf"), "w") as conf:
            conf.write(BusConfig.format(dir=folder))
        # As on a desktop, the frontend asks its permission store before it passes an
        # inhibition on; without one it would pass it on at once.
        with open(os.path.join(folder, "services", PermissionStoreName + ".service"), "w") as service:
            service.write("[D-BUS Service]\nName=%s\nExec=%s\n" % (PermissionStoreName, PermissionStore))
        with open(os.path.join(folder, "portals", DesktopName + ".portal"), "w") as portal:
            portal.write("[portal]\nDBusName=%s\nInterfaces=%s;\nUseIn=%s\n" % (BackendName, ImplInhibit, DesktopName))
        self.env = dict(os.environ,
                        XDG_DATA_HOME=os.path.join(folder, "data"),
                        XDG_CONFIG_HOME=os.path.join(folder, "config"),
                        XDG_CACHE_HOME=os.path.join(folder, "cache"))
        if "WAYLAND_DISPLAY" not in os.environ:
            self.env["XDG_RUNTIME_DIR"] = os.path.join(folder, "runtime")
        daemon = self.start("dbus-daemon", ["dbus-daemon", "--nofork", "--print-address=1",
                                            "--config-file=" + os.path.join(folder, "bus.conf")],
                            stdout=subprocess.PIPE)
        self.address = daemon.stdout.readline().strip()
        if not self.address:
            raise Failed("the test's bus did not start: " + self.log("dbus-daemon"))
        self.env["DBUS_SESSION_BUS_ADDRESS"] = self.address
        self.start("dbus-monitor", ["dbus-monitor", "--address", self.address])

    def start(self, name, command, stdout=None, env=None):
        err = open(os.path.join(self.folder, name + ".log"), "w")
        process = subprocess.Popen(command, env=env or self.env, stdin=subprocess.DEVNULL,
                                   stdout=stdout or err, stderr=err, text=True)
        self.processes.append(process)
        return process

    def startFrontend(self, bus):
        env = dict(self.env, XDG_DESKTOP_PORTAL_DIR=os.path.join(self.folder, "portals"),
                   XDG_CURRENT_DESKTOP=DesktopName, G_MESSAGES_DEBUG="all")
        self.frontend = self.start("xdg-desktop-portal", [Frontend, "--verbose"], env=env)
        owner = lambda: bus.name_has_owner("org.freedesktop.portal.Desktop")
        if not pump(30, owner):
            raise Failed("the frontend did not take its name: " + self.log("xdg-desktop-portal"))
        # The name must be the frontend's, not one that the bus started.
        pid = self.pid(bus, "org.freedesktop.portal.Desktop")
        if pid != self.frontend.pid:
            raise Failed("org.freedesktop.portal.Desktop is pid %d's, not the frontend's" % pid)

    def log(self, name):
        return readLog(self.folder, name)

    @staticmethod
    def pid(bus, name):
        return int(bus.call_blocking("org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus",
                                     "GetConnectionUnixProcessID", "s", (name,)))

    def stop(self):
        # The permission store that the bus started goes with the bus.
        for process in reversed(self.processes):
            if process.poll() is None:
                process.terminate()
                try:
                    process.wait(10)
                except subprocess.TimeoutExpired:
                    process.kill()
                    process.wait()
            if process.stdout:
                process.stdout.close()


class PortalTest(Test):
    def __init__(self, args, runtime, bus):
        super().__init__(args, runtime)
        self.calls = Calls()
        self.backend = Backend(bus, self.calls)

    def check(self, condition, what):
        if not condition:
            self.failures += 1
            log("FAILED: " + what)
        return condition

    def program(self):
        return Program(self.args, self.runtime)

    def monitored(self, program, start, what):
        """The backend's CreateMonitor from PROGRAM, its session's handle, or None."""
        created = self.calls.wait(start, "CreateMonitor", 30)
        if not self.check(created is not None, what + ": the frontend never asked the backend for a monitor"):
            return None
        handle, session, app_id, window = created[2]
        log("%s: CreateMonitor(%s, %s, app_id %r, window %r)" % (what, handle, session, app_id, window))
        if not self.args.wayland:
            found = subprocess.run(["xdotool", "search", "--onlyvisible", "--name", "^Velmora SMS"],
                                   stdout=subprocess.PIPE, text=True).stdout.split()
            self.check(found and window == "x11:%x" % int(found[0]),
                       "%s: the monitor's window is %r, the program's X window %s" % (what, window, found))
        return session

    def query(self, session, wanted_reason, patience=0.0):
        """A query-end, asked again while the answer is not the one wanted, for at most
        PATIENCE seconds (keys take a moment to arrive); gives the Inhibit calls it brought."""
        end = time.monotonic() + patience
        while True:
            start = time.monotonic()
            self.backend.state(session, QueryEnd)
            response = self.calls.wait(start, "QueryEndResponse", 5)
            # An inhibition that the frontend passes on late is still seen.
            pump(0.3)
            inhibits = self.calls.since(start, "Inhibit")
            reason = inhibits[0][2][1] if inhibits else ""
            if reason == wanted_reason or time.monotonic() >= end or response is None:
                break
            self.runOn(session, inhibits)
        if not self.check(response is not None, "no QueryEndResponse reached the backend"):
            return inhibits
        self.check(response[2][0] == session, "QueryEndResponse for %s, not %s" % (response[2][0], session))
        delay = response[0] - start
        self.check(delay <= Deadline, "QueryEndResponse reached the backend after %.3f s" % delay)
        self.check(reason == wanted_reason, "inhibited with %r, wanted %r" % (reason, wanted_reason))
        self.check(len(inhibits) == (1 if wanted_reason else 0),
                   "%d inhibitions at one query, the reason wanted %r" % (len(inhibits), wanted_reason))
        if inhibits:
            inhibit = inhibits[0]
            self.check(inhibit[2][0] == 1, "inhibited with flags %d, not logout" % inhibit[2][0])
            self.check(inhibit[0] - start <= Deadline, "Inhibit reached the backend after %.3f s" % (inhibit[0] - start))
            # Else the desktop hears that the program is done with the query while nothing holds
            # the logout yet.
            answered = [item[0] for item in self.calls.since(start, "InhibitAnswered") if item[2][0] == inhibit[2][2]]
            self.check(answered and answered[0] <= response[0],
                       "QueryEndResponse reached the backend %.1f ms after the query, before the inhibition "
                       "was in place: Inhibit reached it at %.1f ms, its answer went %s"
                       % ((response[0] - start) * 1000, (inhibit[0] - start) * 1000,
                          "at %.1f ms" % ((answered[0] - start) * 1000) if answered else "never"))
            log("inhibited with \"%s\": Inhibit after %.3f s, QueryEndResponse after %.3f s"
                % (reason, inhibit[0] - start, delay))
        else:
            log("answered with no inhibition after %.3f s" % delay)
        return inhibits

    def runOn(self, session, inhibits):
        """Back to running: the inhibition, if any, is closed."""
        start = time.monotonic()
        self.backend.state(session, Running)
        if inhibits:
            closed = self.calls.wait(start, "RequestClose", 5)
            self.check(closed is not None and closed[2][0] == inhibits[0][2][2],
                       "the inhibition %s was not closed once the session ran on (closed: %r)"
                       % (inhibits[0][2][2], closed))
        else:
            pump(0.3)
            self.check(not self.calls.since(start, "RequestClose"), "a request closed with no inhibition held")

    def following(self):
        start = time.monotonic()
        program = self.program()
        session = self.monitored(program, start, "monitor")
        if session is not None:
            # The frontend's Response reaches the program just after the backend's answer.
            pump(1)
            self.runOn(session, self.query(session, ""))
            self.typeMessage(program, "Ciao")
            self.runOn(session, self.query(session, OneOpen, patience=10))
            self.emptyAllSlots(program)
            self.runOn(session, self.query(session, "", patience=10))
            self.check(program.process.poll() is None, "the program ended while followed")
            # The session ends though a slot holds a message again (the fourth, which has the
            # focus), its logout inhibited: the program goes at once, asking nothing.
            program.keys("type:a domani")
            self.query(session, OneOpen, patience=10)
            self.backend.state(session, Ending)
            self.check(program.wait(10) == 0, "the program did not end with 0 at Ending (%r)" % program.process.poll())
        err = program.end()[1]
        self.check("velmora-sms:" not in err, "the program said: " + err)

    def withoutMonitors(self):
        """A backend that has no monitors: the frontend's request fails, the program goes on
        and says, once, what it says when no session service is reached."""
        self.backend.monitors = False
        start = time.monotonic()
        program = self.program()
        if self.monitored(program, start, "no monitors") is not None:
            # Well before the program's own patience with a portal that never answers (5 s),
            # so that the line comes from the frontend's failed response.
            said = lambda: "velmora-sms:" in program.stderr()
            self.check(pump(3, said), "no monitors: nothing said 3 s after the backend refused the monitor")
            pump(1)
            self.check(program.process.poll() is None, "no monitors: the program ended")
        err = program.end()[1]
        self.check(err == NoServiceLine, "no monitors: the program said %r" % err)
        self.backend.monitors = True

    def run(self):
        try:
            self.following()
            self.withoutMonitors()
        except (Failed, subprocess.SubprocessError) as error:
            self.check(False, str(error))
        closed = [item[2][0] for item in self.calls.items if item[1] == "SessionClose"]
        log("sessions the frontend closed in the backend as their programs went: %s" % closed)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--program", required=True)
    parser.add_argument("--desktop-file", required=True)
    parser.add_argument("--wayland", action="store_true")
    args = parser.parse_args()

    os.environ.pop("SESSION_MANAGER", None)
    if args.wayland:
        runtime = os.environ["XDG_RUNTIME_DIR"]
        if os.environ.get("QT_QPA_PLATFORM") != "wayland" or "WAYLAND_DISPLAY" not in os.environ:
            raise SystemExit("portal-test: --wayland runs under scripts/with-weston --x11")
    else:
        runtime = None
        os.environ["QT_QPA_PLATFORM"] = "xcb"

    folder = tempfile.mkdtemp(prefix="velmora-portal-")
    os.chmod(folder, 0o700)
    services = None
    test = None
    bus = None
    try:
        services = Services(folder)
        if runtime is None:
            runtime = services.env["XDG_RUNTIME_DIR"]
        os.environ.update(DBUS_SESSION_BUS_ADDRESS=services.address, XDG_RUNTIME_DIR=runtime)
        DBusGMainLoop(set_as_default=True)
        bus = dbus.bus.BusConnection(services.address)
        test = PortalTest(args, runtime, bus)
        # Owned before the frontend starts, which looks its backends up as it starts.
        bus.request_name(BackendName)
        services.startFrontend(bus)
        test.run()
        bus.release_name(BackendName)
    except (Failed, dbus.exceptions.DBusException, subprocess.SubprocessError) as error:
        log("FAILED: " + str(error))
        if test is not None:
            test.failures += 1
        else:
            test = argparse.Namespace(failures=1)
    finally:
        if bus is not None:
            bus.close()
        if services is not None:
            services.stop()
    platform = "wayland" if args.wayland else "x11"
    if test.failures:
        for name in ("xdg-desktop-portal", "dbus-monitor"):
            log("%s said:\n%s" % (name, readLog(folder, name)))
    shutil.rmtree(folder, ignore_errors=True)
    log("%s: %s" % (platform, "passed" if test.failures == 0 else "%d failures" % test.failures))
    return 1 if test.failures else 0


if __name__ == "__main__":
    sys.exit(main())
