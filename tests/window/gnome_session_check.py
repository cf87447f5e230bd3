"""The program in a real GNOME 43 session, as its user meets it; runs inside scripts/with-gnome.

Started as the overview starts an application (a startup notification id from the shell's own
launch context), the program must open as an X11 client of GNOME's Xwayland, a dialog with
GNOME's title bar and its whole caption, tied to its desktop file, and be in the Alt+Tab
switcher. Keys go in through mutter's remote-desktop API. A message typed into the first slot
and copied there must paste into a Wayland client (wl-paste). At a logout GNOME's dialog must
name the program with its reason; Cancel (Escape) keeps it and its text with no question of
its own, and Log Out ends it with 0.

With --startup, the start-up alone: its startup sequence completed, not left to time out, and
so the program in Alt+Tab as soon as its window is up; through Xwayland, or natively where
QT_QPA_PLATFORM=wayland asks for it.
With --scale 2 (a session at GNOME's integer scale 2), the drawing: Xwayland's Xft.dpi is 192
and the window twice the size it has at scale 1 (--size-at-1x).
A picture of the screen is saved in --pictures at each scale, and the window's size at scale 1
in size-1x.txt there.

usage: gnome_session_check.py --program P --app-id ID --title T --pictures DIR
                              [--startup | --scale 2 --size-at-1x W,H]"""

import argparse
import json
import os
import re
import subprocess
import sys
import time
import traceback

import dbus

Logout = 1
# The keysyms used: X11's keysymdef.h; Latin-1 characters are their own.
Tab, Escape, Shift, Control = 0xFF09, 0xFF1B, 0xFFE1, 0xFFE3
# Mutter ends a startup sequence that nothing completed 15 s after it began.
SequenceTimeout = 15.0


class Failed(Exception):
    pass


def log(line):
    print("gnome-session-check: " + line, flush=True)


def waitFor(seconds, probe):
    """PROBE's first true answer within SECONDS, or its last answer."""
    end = time.monotonic() + seconds
    while True:
        answer = probe()
        if answer or time.monotonic() >= end:
            return answer
        time.sleep(0.1)


class Shell:
    def __init__(self, bus):
        self.shell = dbus.Interface(bus.get_object("org.gnome.Shell", "/org/gnome/Shell"), "org.gnome.Shell")
        self.screenshots = dbus.Interface(bus.get_object("org.gnome.Shell.Screenshot", "/org/gnome/Shell/Screenshot"),
                                          "org.gnome.Shell.Screenshot")

    def eval(self, code):
        ok, result = self.shell.Eval(code)
        if not ok:
            raise Failed("the shell could not run %s: %s" % (code, result))
        return json.loads(result) if result else None

    def startupId(self, desktopId):
        """A startup notification id as the overview's launch of the application makes it."""
        return self.eval("""(() => {
            const context = global.create_app_launch_context(global.display.get_current_time_roundtrip(), -1);
            return context.get_startup_notify_id(Gio.DesktopAppInfo.new(%s), []);
        })()""" % json.dumps(desktopId))

    def sequences(self):
        return self.eval("Shell.WindowTracker.get_default().get_startup_sequences().map(s => s.get_id())")

    def windows(self, pid):
        """The program's windows as the shell sees them."""
        return self.eval("""global.get_window_actors().map(a => a.meta_window).filter(w => w.get_pid() === %d).map(w => {
            const frame = w.get_frame_rect(), buffer = w.get_buffer_rect();
            const app = Shell.WindowTracker.get_default().get_window_app(w);
            return {
                title: w.get_title(),
                x11: w.get_client_type() === Meta.WindowClientType.X11,
                decorated: w.decorated,
                type: Object.keys(Meta.WindowType).find(k => Meta.WindowType[k] === w.get_window_type()),
                xid: w.get_client_type() === Meta.WindowClientType.X11 ? w.get_description() : null,
                app: app ? app.get_id() : null,
                focused: w.has_focus(),
                frame: [frame.width, frame.height],
                buffer: [buffer.width, buffer.height],
            };
        })""" % pid)

    def altTab(self):
        """What the Alt+Tab switcher would list: each application with its windows' titles."""
        return self.eval("""(() => {
            const popup = new imports.ui.altTab.AppSwitcherPopup();
            const items = popup._items.map(icon => [icon.app.get_id(), icon.cachedWindows.map(w => w.get_title())]);
            popup.destroy();
            return items;
        })()""")

    def endSessionDialog(self):
        """GNOME's end-session dialog once open, with the applications it lists and its buttons."""
        return self.eval("""(() => {
            const dialog = Main.layoutManager.modalDialogGroup.get_children().find(
                child => child instanceof imports.ui.endSessionDialog.EndSessionDialog);
            if (!dialog || dialog.state !== imports.ui.modalDialog.State.OPENED)
                return null;
            return {
                applications: dialog._applicationSection.list.get_children().map(item => [item.title, item.description]),
                buttons: dialog.buttonLayout.get_children().map(button => button.label),
            };
        })()""")

    def pressDialogButton(self, index):
        self.eval("""(() => {
            const dialog = Main.layoutManager.modalDialogGroup.get_children().find(
                child => child instanceof imports.ui.endSessionDialog.EndSessionDialog);
            dialog.buttonLayout.get_children().at(%d).emit('clicked', 1);
        })()""" % index)

    def picture(self, path):
        ok, used = self.screenshots.Screenshot(False, False, path)
        if not ok:
            raise Failed("no screenshot in " + path)
        log("screenshot: " + str(used))


class Keyboard:
    """A remote-desktop session of mutter's, whose virtual keyboard types as a user would."""

    def __init__(self, bus):
        service = "org.gnome.Mutter.RemoteDesktop"
        manager = dbus.Interface(bus.get_object(service, "/org/gnome/Mutter/RemoteDesktop"), service)
        session = bus.get_object(service, manager.CreateSession())
        sessionId = session.Get(service + ".Session", "SessionId", dbus_interface=dbus.PROPERTIES_IFACE)
        screenCast = bus.get_object("org.gnome.Mutter.ScreenCast", "/org/gnome/Mutter/ScreenCast")
        screenCast.CreateSession({"remote-desktop-session-id": sessionId}, dbus_interface="org.gnome.Mutter.ScreenCast")
        self.session = dbus.Interface(session, service + ".Session")
        self.session.Start()
        # The first key of a remote session is lost.
        self.tap(Shift)

    def key(self, keysym, pressed):
        self.session.NotifyKeyboardKeysym(dbus.UInt32(keysym), pressed)
        time.sleep(0.03)

    def tap(self, keysym):
        self.key(keysym, True)
        self.key(keysym, False)

    def control(self, letter):
        self.key(Control, True)
        self.tap(ord(letter))
        self.key(Control, False)

    def type(self, text):
        for character in text:
            self.tap(ord(character))


class SessionManager:
    def __init__(self, bus):
        self.bus = bus
        self.manager = dbus.Interface(bus.get_object("org.gnome.SessionManager", "/org/gnome/SessionManager"),
                                      "org.gnome.SessionManager")

    def logout(self):
        self.manager.Logout(dbus.UInt32(0))

    def inhibitors(self):
        found = []
        for path in self.manager.GetInhibitors():
            inhibitor = dbus.Interface(self.bus.get_object("org.gnome.SessionManager", path),
                                       "org.gnome.SessionManager.Inhibitor")
            found.append((str(inhibitor.GetAppId()), str(inhibitor.GetReason()), int(inhibitor.GetFlags())))
        return found


def pasted():
    """The Wayland clipboard's text, as a native Wayland client pastes it."""
    try:
        result = subprocess.run(["wl-paste", "--no-newline"], stdout=subprocess.PIPE, stderr=subprocess.PIPE,
                                text=True, timeout=5)
    except subprocess.TimeoutExpired:
        log("wl-paste got nothing in 5 s")
        return None
    return result.stdout if result.returncode == 0 else None


class Check:
    def __init__(self, args):
        self.args = args
        self.failures = 0
        bus = dbus.SessionBus()
        self.shell = Shell(bus)
        self.sessionManager = SessionManager(bus)
        self.bus = bus
        self.program = None
        self.err = open(os.path.join(args.pictures, "program-%s.err" % args.scale), "w+")

    def check(self, condition, what):
        if not condition:
            self.failures += 1
            log("FAILED: " + what)
        return condition

    def launch(self):
        """The program started as the overview starts it; gives its window and its startup id."""
        # The session starts in the overview; a launch from it leaves it.
        self.shell.eval("Main.overview.hide()")
        waitFor(10, lambda: not self.shell.eval("Main.overview.visible"))
        startupId = self.shell.startupId(self.args.app_id + ".desktop")
        began = time.monotonic()
        # GLib 2.74 gives the application DESKTOP_STARTUP_ID only.
        env = dict(os.environ, DESKTOP_STARTUP_ID=startupId)
        self.program = subprocess.Popen([self.args.program], env=env, stdin=subprocess.DEVNULL,
                                        stdout=self.err, stderr=self.err)
        # Mapped, with its size.
        windows = waitFor(30, lambda: [w for w in self.shell.windows(self.program.pid) if w["buffer"][0] > 0])
        if not windows:
            raise Failed("no window of the program's within 30 s")
        return windows[0], startupId, began

    def sayWhatItSaid(self):
        self.err.seek(0)
        said = self.err.read().strip()
        if said:
            log("the program said:\n" + said)

    def window(self, window):
        self.check(window["x11"], "the window is not an X11 client of Xwayland: %r" % window)
        self.check(window["decorated"], "GNOME draws no title bar around the window: %r" % window)
        self.check(window["title"] == self.args.title, "the title bar says %r" % window["title"])
        self.check(window["type"] == "DIALOG", "the shell takes the window for a %s" % window["type"])
        self.check(window["app"] == self.args.app_id + ".desktop",
                   "the shell ties the window to %r, not to its desktop file" % window["app"])
        if window["xid"]:
            hints = subprocess.run(["xprop", "-id", window["xid"], "_NET_WM_WINDOW_TYPE"],
                                   stdout=subprocess.PIPE, text=True).stdout
            self.check("_NET_WM_WINDOW_TYPE_DIALOG" in hints, "the X window's hints: " + hints)

    def sequenceEnds(self, startupId, began, seconds):
        """Whether the startup sequence ends within SECONDS of its start."""
        return waitFor(seconds - (time.monotonic() - began), lambda: startupId not in self.shell.sequences())

    def inAltTab(self):
        switcher = self.shell.altTab()
        if not self.check([self.args.app_id + ".desktop", [self.args.title]] in switcher,
                          "the Alt+Tab switcher lists %r" % switcher):
            log("the windows it would take: %r; the application's state: %r" % tuple(self.shell.eval("""[
                imports.ui.altTab.getWindows(null).map(w => w.get_title()),
                Object.keys(Shell.AppState).find(k => Shell.AppState[k] ===
                    Shell.AppSystem.get_default().lookup_app(%s).get_state())]""" % json.dumps(self.args.app_id + ".desktop"))))

    def startup(self):
        """What the user sees at start-up: no busy pointer nor the application still starting
        once its window is up, and so the window in Alt+Tab at once."""
        window, startupId, began = self.launch()
        if os.environ.get("QT_QPA_PLATFORM") == "wayland":
            self.check(not window["x11"], "asked for Wayland, the window is an X11 client")
        else:
            self.window(window)
        # Mutter keeps an unfinished sequence, with its busy pointer, for 15 s.
        self.check(self.sequenceEnds(startupId, began, SequenceTimeout - 5),
                   "the startup sequence %r was not completed" % startupId)
        self.inAltTab()

    def copySlot(self, keys):
        keys.control("a")
        keys.control("c")

    def clipboardHolds(self, text):
        return waitFor(20, lambda: pasted() == text)

    def focused(self):
        return waitFor(10, lambda: any(w["focused"] for w in self.shell.windows(self.program.pid)))

    def logoutDialog(self, reason):
        self.sessionManager.logout()
        dialog = waitFor(20, self.shell.endSessionDialog)
        if not self.check(dialog, "GNOME's end-session dialog did not open"):
            return None
        inhibitors = self.sessionManager.inhibitors()
        self.check((self.args.app_id, reason, Logout) in inhibitors, "the session manager's inhibitors: %r" % inhibitors)
        name = self.shell.eval("Shell.AppSystem.get_default().lookup_app(%s).get_name()"
                               % json.dumps(self.args.app_id + ".desktop"))
        listed = waitFor(10, lambda: (self.shell.endSessionDialog() or {}).get("applications"))
        self.check(listed == [[name, reason]], "GNOME's dialog lists %r" % listed)
        return dialog

    def session(self):
        window, startupId, began = self.launch()
        self.window(window)
        # Completed or not (gnome-startup-test's concern), the sequence's end is when the
        # switcher takes the application.
        if not self.sequenceEnds(startupId, began, SequenceTimeout - 5):
            log("the startup sequence was not completed; waiting for mutter to drop it")
            self.sequenceEnds(startupId, began, SequenceTimeout + 5)
        self.inAltTab()
        size = window["buffer"]
        with open(os.path.join(self.args.pictures, "size-1x.txt"), "w") as out:
            out.write("%d,%d\n" % tuple(size))

        if not self.check(self.focused(), "the window did not get the focus"):
            return
        keys = Keyboard(self.bus)
        # The maximum field has the focus at start-up; the first slot is one Tab away.
        keys.tap(Tab)
        keys.control("a")
        keys.type("Ciao")
        self.copySlot(keys)
        self.check(self.clipboardHolds("Ciao"), "wl-paste gives %r, not the slot's message" % pasted())
        self.shell.picture(os.path.join(self.args.pictures, "gnome-1x.png"))

        # The second slot's text on the clipboard, so that the copy after the Cancel shows the
        # first slot's kept.
        keys.tap(Tab)
        self.copySlot(keys)
        self.check(waitFor(20, lambda: pasted() not in (None, "Ciao")), "the second slot's copy did not paste")
        keys.key(Shift, True)
        keys.tap(Tab)
        keys.key(Shift, False)

        reason = "1 messaggio aperto andrebbe perso"
        if not self.logoutDialog(reason):
            return
        keys.tap(Escape)
        self.check(waitFor(10, lambda: not self.shell.endSessionDialog()), "Escape left GNOME's dialog open")
        time.sleep(1)
        self.check(self.program.poll() is None, "the program ended at the Cancel")
        windows = self.shell.windows(self.program.pid)
        self.check(len(windows) == 1, "the program asked a question of its own: %r" % windows)
        ours = [i for i in self.sessionManager.inhibitors() if i[0] == self.args.app_id]
        self.check(not ours, "inhibitors left after the Cancel: %r" % ours)
        if self.check(self.focused(), "the window did not get the focus back after the Cancel"):
            self.copySlot(keys)
            self.check(self.clipboardHolds("Ciao"), "after the Cancel the first slot copies %r" % pasted())

        dialog = self.logoutDialog(reason)
        if not dialog or not self.check(dialog["buttons"] == ["Cancel", "Log Out"],
                                        "the dialog's buttons: %r" % dialog["buttons"]):
            return
        self.shell.pressDialogButton(-1)
        try:
            status = self.program.wait(30)
        except subprocess.TimeoutExpired:
            status = None
        self.check(status == 0, "after Log Out the program ended with %r" % status)
        self.err.seek(0)
        self.check(not self.err.read(), "the program said something")

    def scaled(self):
        scale = self.shell.eval("global.display.get_monitor_scale(global.display.get_primary_monitor())")
        self.check(scale == self.args.scale, "the monitor's scale is %r" % scale)
        resources = subprocess.run(["xprop", "-root", "RESOURCE_MANAGER"], stdout=subprocess.PIPE, text=True).stdout
        dpi = re.search(r"Xft\.dpi:\\t(\d+)", resources)
        self.check(dpi and int(dpi.group(1)) == 96 * self.args.scale, "Xwayland's resources: " + resources)
        window = self.launch()[0]
        self.window(window)
        wanted = [self.args.scale * n for n in self.args.size_at_1x]
        self.check(window["buffer"] == wanted,
                   "the window is %r at scale %d, %r at scale 1" % (window["buffer"], self.args.scale, self.args.size_at_1x))
        # The first paint may come after the window is mapped.
        time.sleep(1)
        self.shell.picture(os.path.join(self.args.pictures, "gnome-%dx.png" % self.args.scale))

    def end(self):
        if self.program and self.program.poll() is None:
            self.program.terminate()
            self.program.wait(10)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--program", required=True)
    parser.add_argument("--app-id", required=True)
    parser.add_argument("--title", required=True)
    parser.add_argument("--pictures", required=True)
    parser.add_argument("--scale", type=int, default=1)
    parser.add_argument("--startup", action="store_true")
    parser.add_argument("--size-at-1x", type=lambda s: [int(n) for n in s.split(",")])
    args = parser.parse_args()

    check = Check(args)
    try:
        if args.startup:
            check.startup()
        elif args.scale == 1:
            check.session()
        else:
            check.scaled()
    except (Failed, dbus.DBusException, subprocess.SubprocessError) as error:
        # Where in this check, for a call that got no answer in a loaded CI run.
        here = [frame for frame in traceback.extract_tb(error.__traceback__) if frame.filename == __file__]
        check.check(False, "%s (%s)" % (error, ", ".join("line %d: %s" % (f.lineno, f.line) for f in here)))
    finally:
        check.end()
    if check.failures:
        check.sayWhatItSaid()
    log("%s: %s" % ("start-up" if args.startup else "scale %d" % args.scale, "passed" if check.failures == 0 else "%d failures" % check.failures))
    return 1 if check.failures else 0


if __name__ == "__main__":
    sys.exit(main())
