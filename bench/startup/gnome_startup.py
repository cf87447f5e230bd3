"""Start-up to the first frame on screen, and resident memory 3 s after the start, of programs
in a GNOME 43 session; runs inside scripts/with-gnome.

usage: gnome_startup.py RUNS NAME=PROGRAM[:PLATFORM]...
Each program starts RUNS times in turn with the others, after one discarded warm-up each; with
PLATFORM, QT_QPA_PLATFORM is set to it, without, the program picks its own. The first frame is
when mutter has painted the window's first frame (its actor's first-frame signal), timed from
just before the process is spawned on the same monotonic clock. Gives each program's median,
fastest and slowest, the medians as ratios to the first's, and the kind of client its
window was (X11 through Xwayland, or Wayland)."""

import json
import os
import statistics
import subprocess
import sys
import time

import dbus

MemoryAfter = 3.0

# The first frame of every window the shell maps, by the pid of its client, in microseconds of
# GLib's monotonic clock, which is CLOCK_MONOTONIC as Python's is.
Watch = """(() => {
    if (!globalThis.startupBench) {
        globalThis.startupBench = {};
        global.display.connect('window-created', (display, window) => {
            const pid = window.get_pid();
            const x11 = window.get_client_type() === Meta.WindowClientType.X11;
            window.get_compositor_private().connect('first-frame', () => {
                globalThis.startupBench[pid] = { frame: GLib.get_monotonic_time(), x11 };
            });
        });
    }
    Main.overview.hide();
})()"""


class Shell:
    def __init__(self):
        bus = dbus.SessionBus()
        self.shell = dbus.Interface(bus.get_object("org.gnome.Shell", "/org/gnome/Shell"), "org.gnome.Shell")

    def eval(self, code):
        ok, result = self.shell.Eval(code)
        if not ok:
            raise SystemExit("gnome-startup: the shell could not run %s: %s" % (code, result))
        return json.loads(result) if result else None


def residentKb(pid):
    with open("/proc/%d/status" % pid) as status:
        for line in status:
            if line.startswith("VmRSS:"):
                return int(line.split()[1])
    raise SystemExit("gnome-startup: no VmRSS for %d" % pid)


def run(shell, program, platform):
    env = dict(os.environ)
    if platform:
        env["QT_QPA_PLATFORM"] = platform
    start = time.monotonic()
    process = subprocess.Popen([program], env=env, stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                               stderr=subprocess.DEVNULL)
    try:
        frame = None
        while frame is None and time.monotonic() - start < 30:
            frame = shell.eval("globalThis.startupBench[%d] ?? null" % process.pid)
            if frame is None:
                # The shell times the frame itself; asking it often would take its time.
                time.sleep(0.1)
        if frame is None:
            raise SystemExit("gnome-startup: no frame from %s in 30 s" % program)
        time.sleep(max(0.0, start + MemoryAfter - time.monotonic()))
        return (frame["frame"] / 1e6 - start) * 1000, residentKb(process.pid), frame["x11"]
    finally:
        process.terminate()
        process.wait(10)
        shell.eval("delete globalThis.startupBench[%d]" % process.pid)


def main():
    runs = int(sys.argv[1])
    programs = []
    for argument in sys.argv[2:]:
        name, path = argument.split("=", 1)
        path, _, platform = path.partition(":")
        programs.append((name, path, platform))
    shell = Shell()
    shell.eval(Watch)
    time.sleep(1)
    figures = {name: [] for name, _, _ in programs}
    kinds = {}
    for index in range(runs + 1):
        for name, path, platform in programs:
            ms, kb, x11 = run(shell, path, platform)
            kinds[name] = "X11 through Xwayland" if x11 else "Wayland"
            if index:
                figures[name].append((ms, kb))
            time.sleep(0.3)

    base = None
    print("%-32s %-22s %30s %30s" % ("", "client", "first frame ms: median (min-max)", "VmRSS at 3 s MiB: median (min-max)"))
    for name, _, _ in programs:
        ms = [f[0] for f in figures[name]]
        mib = [f[1] / 1024 for f in figures[name]]
        medians = (statistics.median(ms), statistics.median(mib))
        base = base or medians
        print("%-32s %-22s %12.0f (%.0f-%.0f) %5.2fx %12.1f (%.1f-%.1f) %5.2fx"
              % (name, kinds[name], medians[0], min(ms), max(ms), medians[0] / base[0],
                 medians[1], min(mib), max(mib), medians[1] / base[1]))


if __name__ == "__main__":
    main()
