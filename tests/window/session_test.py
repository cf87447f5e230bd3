"""The logout asked through the desktop's session service, against a stand-in for it on the
session bus of the test's own: GNOME's session manager (RegisterClient, then QueryEndSession,
EndSession, CancelEndSession and Stop to the client) and, apart from it, the desktop portal's
session monitor (CreateMonitor, StateChanged, Inhibit, QueryEndResponse). Beside the stand-in
the test's XSMP manager counts how often the program asks. Every answer must come within one
second. The program runs on X11 (the X server of scripts/with-xvfb) or, with --wayland, as a
client of the Weston of `scripts/with-weston --x11`, inside an X server, which xdotool types
into.

usage: session_test.py --program P --xsmp-manager M --desktop-file F [--wayland]
The program registers with the desktop file's name as its app id; its Name is what the
desktop's dialog shows.
Runs inside dbus-run-session, and under with-xvfb or with-weston --x11."""

import argparse
import os
import subprocess
import sys
import tempfile
import time

import dbus
import dbus.service
from dbus.mainloop.glib import DBusGMainLoop
from gi.repository import GLib

StartupId = "velmora-test-startup-1"
Deadline = 1.0
GnomeClientPath = "/org/gnome/SessionManager/Client1"
PortalPath = "/org/freedesktop/portal/desktop"
SessionPath = PortalPath + "/session/velmora/monitor"
# The program's diagnostics of its session turned on, and their line for a logout called off.
SessionDebug = "velmora.session.debug=true"
CalledOff = "the logout is called off"


class Failed(Exception):
    pass


def log(line):
    print("session-test: " + line, flush=True)


def pump(seconds, until=lambda: False):
    """Runs the bus's main loop for at most SECONDS, or until UNTIL() holds."""
    context = GLib.MainContext.default()
    end = time.monotonic() + seconds
    while not until() and time.monotonic() < end:
        if not context.iteration(False):
            time.sleep(0.005)
    return until()


class Calls:
    """What the program called on the stand-in, with when."""

    def __init__(self):
        self.items = []

    def add(self, name, *args):
        self.items.append((time.monotonic(), name, args))

    def since(self, start, name):
        return [item for item in self.items if item[0] >= start and item[1] == name]

    def wait(self, start, name, seconds):
        pump(seconds, lambda: self.since(start, name))
        found = self.since(start, name)
        return found[0] if found else None


class GnomeClient(dbus.service.Object):
    def __init__(self, bus, calls):
        super().__init__(bus, GnomeClientPath)
        self.calls = calls
        # Runs before an answer to EndSessionResponse goes back.
        self.before_answer = None

    @dbus.service.signal("org.gnome.SessionManager.ClientPrivate", signature="u")
    def QueryEndSession(self, flags):
        pass

    @dbus.service.signal("org.gnome.SessionManager.ClientPrivate", signature="u")
    def EndSession(self, flags):
        pass

    @dbus.service.signal("org.gnome.SessionManager.ClientPrivate", signature="")
    def CancelEndSession(self):
        pass

    @dbus.service.signal("org.gnome.SessionManager.ClientPrivate", signature="")
    def Stop(self):
        pass

    @dbus.service.method("org.gnome.SessionManager.ClientPrivate", in_signature="bs", out_signature="")
    def EndSessionResponse(self, ok, reason):
        self.calls.add("EndSessionResponse", bool(ok), str(reason))
        if self.before_answer:
            self.before_answer()


class GnomeManager(dbus.service.Object):
    def __init__(self, bus, calls):
        super().__init__(bus, "/org/gnome/SessionManager")
        self.bus_ = bus
        self.calls = calls
        self.client = None

    @dbus.service.method("org.gnome.SessionManager", in_signature="ss", out_signature="o")
    def RegisterClient(self, app_id, startup_id):
        self.calls.add("RegisterClient", str(app_id), str(startup_id))
        if self.client is None:
            self.client = GnomeClient(self.bus_, self.calls)
        return dbus.ObjectPath(GnomeClientPath)


class PortalRequest(dbus.service.Object):
    def __init__(self, bus, path, calls):
        super().__init__(bus, path)
        self.path = path
        self.calls = calls

    @dbus.service.signal("org.freedesktop.portal.Request", signature="ua{sv}")
    def Response(self, response, results):
        pass

    @dbus.service.method("org.freedesktop.portal.Request", in_signature="", out_signature="")
    def Close(self):
        self.calls.add("Close", self.path)
        self.remove_from_connection()


class Portal(dbus.service.Object):
    """The frontend; `works` False plays one whose backend has no monitors, as Plasma 5.27's."""

    def __init__(self, bus, calls, works):
        super().__init__(bus, PortalPath)
        self.bus_ = bus
        self.calls = calls
        self.works = works
        self.serial = 0

    def request(self, sender, options):
        self.serial += 1
        token = str(options.get("handle_token", "t%d" % self.serial))
        path = "%s/request/%s/%s" % (PortalPath, sender[1:].replace(".", "_"), token)
        return PortalRequest(self.bus_, path, self.calls)

    @dbus.service.method("org.freedesktop.portal.Inhibit", in_signature="sa{sv}", out_signature="o",
                         sender_keyword="sender")
    def CreateMonitor(self, window, options, sender):
        self.calls.add("CreateMonitor", str(window))
        # As Debian's xdg-desktop-portal 1.16 does.
        if "session_handle_token" not in options:
            raise dbus.exceptions.DBusException("Missing token", name="org.freedesktop.portal.Error.InvalidArgument")
        request = self.request(sender, options)
        if self.works:
            answer = (0, {"session_handle": dbus.String(SessionPath)})
        else:
            answer = (2, dbus.Dictionary({}, signature="sv"))
        GLib.timeout_add(20, lambda: request.Response(*answer) and False)
        return dbus.ObjectPath(request.path)

    @dbus.service.method("org.freedesktop.portal.Inhibit", in_signature="sua{sv}", out_signature="o",
                         sender_keyword="sender")
    def Inhibit(self, window, flags, options, sender):
        request = self.request(sender, options)
        self.calls.add("Inhibit", int(flags), str(options.get("reason", "")), request.path)
        # The frontend's Response says that its backend holds the inhibition.
        GLib.timeout_add(20, lambda: request.Response(0, dbus.Dictionary({}, signature="sv")) and False)
        return dbus.ObjectPath(request.path)

    @dbus.service.method("org.freedesktop.portal.Inhibit", in_signature="o", out_signature="")
    def QueryEndResponse(self, session):
        self.calls.add("QueryEndResponse", str(session))

    @dbus.service.signal("org.freedesktop.portal.Inhibit", signature="oa{sv}")
    def StateChanged(self, session, state):
        pass


class Program:
    """The program, its window reached by keys through xdotool."""

    def __init__(self, args, runtime, wrap=(), env=None):
        self.args = args
        self.err = open(os.path.join(runtime, "program-%d.err" % time.monotonic_ns()), "w+")
        environment = dict(os.environ, **(env or {}))
        self.process = subprocess.Popen(list(wrap) + [args.program], env=environment, stdout=subprocess.PIPE,
                                        stderr=self.err, text=True, stdin=subprocess.DEVNULL)
        self.focused = False

    def keys(self, *keys):
        if not self.focused:
            # The X window that takes the keys: Weston's output, or the program's own.
            search = ["--class", "weston"] if self.args.wayland else ["--onlyvisible", "--name", "^Velmora SMS"]
            found = []
            end = time.monotonic() + 20
            while not found and time.monotonic() < end:
                found = subprocess.run(["xdotool", "search"] + search, stdout=subprocess.PIPE, text=True).stdout.split()
                time.sleep(0.1)
            if not found:
                raise Failed("no window to type into: " + subprocess.run(["xwininfo", "-root", "-tree"], stdout=subprocess.PIPE, text=True).stdout)
            window = found[0]
            subprocess.run(["xdotool", "windowfocus", "--sync", window], check=True, timeout=20)
            self.focused = True
        for key in keys:
            command = ["type", "--delay", "40", key[5:]] if key.startswith("type:") else ["key", "--delay", "40", key]
            subprocess.run(["xdotool"] + command, check=True, timeout=20)

    def stderr(self):
        self.err.seek(0)
        return self.err.read()

    def wait(self, seconds):
        try:
            return self.process.wait(seconds)
        except subprocess.TimeoutExpired:
            return None

    def end(self):
        """Ends the program if it runs still, and gives what it wrote to stdout and stderr."""
        if self.process.poll() is None:
            self.process.terminate()
            self.process.wait(10)
        out = self.process.stdout.read()
        self.process.stdout.close()
        err = self.stderr()
        self.err.close()
        return out, err


class Test:
    def __init__(self, args, runtime):
        self.args = args
        self.runtime = runtime
        self.failures = 0
        self.appId = os.path.basename(args.desktop_file)[:-len(".desktop")]
        with open(args.desktop_file, encoding="utf-8") as entry:
            self.appName = next(line[5:].strip() for line in entry if line.startswith("Name="))

    def check(self, condition, what):
        if not condition:
            self.failures += 1
            log("FAILED: " + what)
        return condition

    # Slot 1 is one Tab away from the maximum, which has the focus at start-up; Tab goes on.
    def typeMessage(self, program, text):
        program.keys("Tab", "ctrl+a", "type:" + text)

    def emptyAllSlots(self, program):
        program.keys("ctrl+a", "BackSpace", *(["Tab", "ctrl+a", "BackSpace"] * 3))

    def gnomeAnswer(self, calls, client, flags, wanted_ok, wanted_reason, patience=0.0):
        """Asks until the answer is the one wanted, for at most PATIENCE seconds (keys take a
        moment to arrive); each answer must come within the deadline."""
        end = time.monotonic() + patience
        while True:
            start = time.monotonic()
            client.QueryEndSession(dbus.UInt32(flags))
            answer = calls.wait(start, "EndSessionResponse", 5)
            if not self.check(answer is not None, "no EndSessionResponse to QueryEndSession(%d)" % flags):
                return
            delay = answer[0] - start
            self.check(delay <= Deadline, "QueryEndSession answered after %.3f s" % delay)
            ok, reason = answer[2]
            if (ok, reason) == (wanted_ok, wanted_reason) or time.monotonic() >= end:
                break
        self.check((ok, reason) == (wanted_ok, wanted_reason),
                   "QueryEndSession(%d): got %r, wanted %r" % (flags, (ok, reason), (wanted_ok, wanted_reason)))
        if not ok:
            log("GNOME's dialog would list %s (%s) as blocking the logout: \"%s\" (answered in %.3f s)"
                % (self.appName, self.appId, reason, delay))

    def gnome(self, bus):
        calls = Calls()
        manager = GnomeManager(bus, calls)
        name = dbus.service.BusName("org.gnome.SessionManager", bus)
        xsmp_out = os.path.join(self.runtime, "xsmp-gnome.out")
        start = time.monotonic()
        program = Program(self.args, self.runtime, wrap=[self.args.xsmp_manager, "any", "--"],
                          env={"DESKTOP_AUTOSTART_ID": StartupId, "QT_LOGGING_RULES": SessionDebug})
        registered = calls.wait(start, "RegisterClient", 30)
        if self.check(registered is not None, "gnome: the program did not register"):
            self.check(registered[2] == (self.appId, StartupId), "gnome: registered as %r" % (registered[2],))
            client = manager.client
            log("gnome: registered as %s with startup id %s" % registered[2])
            # The client's signals are watched once the registration's answer is in.
            pump(1)
            self.gnomeAnswer(calls, client, 0, True, "")
            self.typeMessage(program, "Ciao Giulia")
            one = "1 messaggio aperto andrebbe perso"
            self.gnomeAnswer(calls, client, 0, False, one, patience=10)
            self.gnomeAnswer(calls, client, 1, True, "")
            self.check(CalledOff not in program.stderr(), "gnome: a logout called off before CancelEndSession")
            client.CancelEndSession()
            pump(0.5)
            self.check(program.process.poll() is None, "gnome: the program ended at CancelEndSession")
            pump(2, until=lambda: CalledOff in program.stderr())
            self.check(CalledOff in program.stderr(), "gnome: CancelEndSession did not call the logout off")
            self.gnomeAnswer(calls, client, 0, False, one)
            self.typeMessage(program, "a domani")
            self.gnomeAnswer(calls, client, 0, False, "2 messaggi aperti andrebbero persi", patience=10)
            program.keys("shift+Tab")
            self.emptyAllSlots(program)
            self.gnomeAnswer(calls, client, 0, True, "", patience=10)
            start = time.monotonic()
            client.EndSession(dbus.UInt32(0))
            answer = calls.wait(start, "EndSessionResponse", 5)
            self.check(answer is not None and answer[2] == (True, ""), "gnome: EndSession answered %r" % (answer,))
            self.check(program.wait(10) == 0, "gnome: the program did not end with 0 after EndSession")
        out, err = program.end()
        # The XSMP manager saw the program end, and never a registration: no second question.
        self.check(out.strip() == "exited 0", "gnome: the XSMP manager beside saw:\n" + out)
        self.check("velmora-sms:" not in err, "gnome: the program said: " + err)

        # Stop ends the program at once, with 0, whatever the slots hold.
        start = time.monotonic()
        program = Program(self.args, self.runtime)
        if self.check(calls.wait(start, "RegisterClient", 30) is not None, "gnome: no registration before Stop"):
            self.typeMessage(program, "Ciao")
            pump(1)
            manager.client.Stop()
            self.check(program.wait(10) == 0, "gnome: the program did not end with 0 after Stop")
        program.end()
        name.get_bus().release_name("org.gnome.SessionManager")
        manager.client.remove_from_connection()
        manager.remove_from_connection()

    def displayGoes(self, bus):
        """GNOME Shell, the compositor, is gone a few milliseconds after the program agreed to
        the end: the program ends with 0 all the same, and says nothing. Weston plays the
        shell, killed while the program waits for its answer to go out."""
        calls = Calls()
        manager = GnomeManager(bus, calls)
        name = dbus.service.BusName("org.gnome.SessionManager", bus)
        start = time.monotonic()
        program = Program(self.args, self.runtime)
        if self.check(calls.wait(start, "RegisterClient", 30) is not None, "display goes: no registration"):
            pump(1)
            weston = "weston .*--socket=%s( |$)" % os.environ["WAYLAND_DISPLAY"]

            def killWeston():
                subprocess.run(["pkill", "-KILL", "-f", weston])
                time.sleep(0.2)

            manager.client.before_answer = killWeston
            manager.client.EndSession(dbus.UInt32(0))
            status = program.wait(10)
            self.check(status == 0, "display goes: the program ended with %r" % status)
        err = program.end()[1]
        self.check(err.strip() == "", "display goes: the program said: " + err)
        name.get_bus().release_name("org.gnome.SessionManager")
        manager.client.remove_from_connection()
        manager.remove_from_connection()

    def portalQuery(self, calls, portal, wanted_reason, patience=0.0):
        end = time.monotonic() + patience
        while True:
            start = time.monotonic()
            portal.StateChanged(dbus.ObjectPath(SessionPath), {"session-state": dbus.UInt32(2),
                                                               "screensaver-active": False})
            response = calls.wait(start, "QueryEndResponse", 5)
            inhibits = calls.since(start, "Inhibit")
            reason = inhibits[0][2][1] if inhibits else ""
            if reason == wanted_reason or time.monotonic() >= end or response is None:
                break
            self.portalRunsOn(calls, portal, inhibits)
        if not self.check(response is not None, "portal: no QueryEndResponse at the query"):
            return inhibits
        delay = response[0] - start
        self.check(delay <= Deadline, "portal: QueryEndResponse after %.3f s" % delay)
        self.check(reason == wanted_reason, "portal: inhibited with %r, wanted %r" % (reason, wanted_reason))
        if inhibits:
            self.check(inhibits[0][2][0] == 1, "portal: inhibited with flags %d, not logout" % inhibits[0][2][0])
            self.check(inhibits[0][0] <= response[0], "portal: the query answered before the inhibition")
            log("the portal's dialog would name %s: \"%s\" (answered in %.3f s)" % (self.appName, reason, delay))
        return inhibits

    def portalRunsOn(self, calls, portal, inhibits):
        start = time.monotonic()
        portal.StateChanged(dbus.ObjectPath(SessionPath), {"session-state": dbus.UInt32(1),
                                                           "screensaver-active": False})
        if inhibits:
            closed = calls.wait(start, "Close", 5)
            self.check(closed is not None and closed[2][0] == inhibits[0][2][2],
                       "portal: the inhibition was not released once the session ran on")
        else:
            pump(0.2)

    def portal(self, bus):
        calls = Calls()
        portal = Portal(bus, calls, works=True)
        name = dbus.service.BusName("org.freedesktop.portal.Desktop", bus)
        start = time.monotonic()
        program = Program(self.args, self.runtime, env={"QT_LOGGING_RULES": SessionDebug})
        if self.check(calls.wait(start, "CreateMonitor", 30) is not None, "portal: no CreateMonitor"):
            # The monitor is in place once the response has gone out.
            pump(0.3)
            inhibits = self.portalQuery(calls, portal, "")
            self.check(CalledOff not in program.stderr(), "portal: a logout called off while it was asked about")
            self.portalRunsOn(calls, portal, inhibits)
            pump(2, until=lambda: CalledOff in program.stderr())
            self.check(CalledOff in program.stderr(), "portal: the session running on did not call the logout off")
            self.typeMessage(program, "Ciao")
            inhibits = self.portalQuery(calls, portal, "1 messaggio aperto andrebbe perso", patience=10)
            self.portalRunsOn(calls, portal, inhibits)
            self.emptyAllSlots(program)
            self.portalRunsOn(calls, portal, self.portalQuery(calls, portal, "", patience=10))
        self.check(program.process.poll() is None, "portal: the program ended")
        err = program.end()[1]
        self.check("velmora-sms:" not in err, "portal: the program said: " + err)

        # A portal whose backend has no monitors leaves the logout to XSMP, which asks once a
        # slot holds a message.
        portal.works = False
        start = time.monotonic()
        go = os.path.join(self.runtime, "xsmp-go")
        program = Program(self.args, self.runtime, wrap=[self.args.xsmp_manager, "any", "--"],
                          env={"XSMP_MANAGER_START_AFTER": go})
        if self.check(calls.wait(start, "CreateMonitor", 30) is not None, "portal without monitors: no CreateMonitor"):
            pump(0.3)
            self.typeMessage(program, "Ciao")
            time.sleep(0.5)
            open(go, "w").close()
            # Sì lets the session end the program.
            if self.check(self.questionShown(program), "portal without monitors: no question"):
                program.keys("alt+s")
            program.wait(20)
        out, err = program.end()
        out = out.strip().splitlines()
        wanted = ["registered", "save-yourself any", "interact-request", "interact-done go-on",
                  "save-yourself-done success", "die", "exited 0"]
        self.check(out == wanted, "portal without monitors: the XSMP manager saw %r" % out)
        self.check("velmora-sms:" not in err, "portal without monitors: said " + err)
        name.get_bus().release_name("org.freedesktop.portal.Desktop")
        portal.remove_from_connection()

    def questionShown(self, program):
        # The question is a second window of the program's, with the focus.
        if self.args.wayland:
            time.sleep(2)
            return True
        end = time.monotonic() + 20
        while time.monotonic() < end:
            found = subprocess.run(["xdotool", "search", "--onlyvisible", "--name", "^Velmora SMS"],
                                   stdout=subprocess.PIPE, text=True).stdout.split()
            if len(found) > 1:
                program.focused = True
                subprocess.run(["xdotool", "windowfocus", "--sync", found[-1]], timeout=20)
                return True
            time.sleep(0.1)
        return False

    def nothing(self):
        # No service at all: one line at start-up, and the program goes on.
        program = Program(self.args, self.runtime)
        pump(4)
        said = program.stderr()
        self.check(program.process.poll() is None, "nothing: the program ended")
        said += program.end()[1][len(said):]
        self.check(said.count("velmora-sms:") == 1 and "nessun gestore della sessione" in said,
                   "nothing reachable: the program said %r" % said)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--program", required=True)
    parser.add_argument("--xsmp-manager", required=True)
    parser.add_argument("--desktop-file", required=True)
    parser.add_argument("--wayland", action="store_true")
    args = parser.parse_args()

    os.environ.pop("SESSION_MANAGER", None)
    if args.wayland:
        # Weston's socket lies in with-weston's private runtime folder.
        runtime = os.environ["XDG_RUNTIME_DIR"]
        if os.environ.get("QT_QPA_PLATFORM") != "wayland" or "WAYLAND_DISPLAY" not in os.environ:
            raise SystemExit("session-test: --wayland runs under scripts/with-weston --x11")
    else:
        runtime = tempfile.mkdtemp(prefix="velmora-session-")
        os.chmod(runtime, 0o700)
        os.environ.update(XDG_RUNTIME_DIR=runtime, QT_QPA_PLATFORM="xcb")

    DBusGMainLoop(set_as_default=True)
    bus = dbus.SessionBus()
    test = Test(args, runtime)
    try:
        for case in (test.gnome, test.portal):
            case(bus)
        test.nothing()
        # The compositor does not come back.
        if args.wayland:
            test.displayGoes(bus)
    except (Failed, subprocess.SubprocessError) as error:
        test.check(False, str(error))
    platform = "wayland" if args.wayland else "x11"
    log("%s: %s" % (platform, "passed" if test.failures == 0 else "%d failures" % test.failures))
    return 1 if test.failures else 0


if __name__ == "__main__":
    sys.exit(main())
