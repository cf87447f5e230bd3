"""A desktop with a screen reader, for one program: the AT-SPI bus and registry, a window
manager, Orca with settings of its own in a throwaway home, and the program; the keyboard
through XTEST; what Orca says read from its debug log, where it writes every line it would
speak even with no speech synthesizer. Runs inside a session bus on an X display, as
orca-test.sh sets them up."""
import os
import re
import shutil
import subprocess
import sys
import tempfile
import time

# Orca's own start-up, with two changes: its debug log is written a line at a time (Orca
# opens it with the default block buffering, so that lines arrive in 8 KiB lumps), and it does
# not refuse to start when another user's session, or another test, runs an Orca too (it
# looks for any process of the same user named orca).
LAUNCH_ORCA = """
import builtins, runpy, sys
sys.argv = ['orca', '--debug-file', sys.argv[1]]
orca = runpy.run_path('/usr/bin/orca', run_name='orca_launcher')
orca['main'].__globals__['open'] = lambda name, mode='r': builtins.open(name, mode, buffering=1)
orca['main'].__globals__['otherOrcas'] = lambda: []
sys.exit(orca['main']())
"""

# "SPEECH OUTPUT: 'text'" and then the voice; the text may run over several log lines, each
# further one indented.
SPOKEN = re.compile(r"SPEECH OUTPUT: '(.*?)'\s*\[?\{", re.S)


def plain(utterance):
    return re.sub(r"\s*\n\s*", " ", utterance).strip()


class Failure(Exception):
    pass


class Session:
    def __init__(self, program, wait=60):
        self.wait = wait
        self.root = tempfile.mkdtemp(prefix="orca-session-")
        env = dict(os.environ)
        for name, folder in [("HOME", "home"), ("XDG_CONFIG_HOME", "config"), ("XDG_DATA_HOME", "data"),
                             ("XDG_CACHE_HOME", "cache"), ("XDG_RUNTIME_DIR", "runtime")]:
            path = os.path.join(self.root, folder)
            os.makedirs(path, mode=0o700)
            env[name] = path
        # No speech daemon is started: Orca logs what it would say all the same.
        env["SPEECHD_CMD"] = "/bin/false"
        env["GSETTINGS_BACKEND"] = "memory"
        env.pop("QT_LINUX_ACCESSIBILITY_ALWAYS_ON", None)
        self.env = env
        self.log = os.path.join(self.root, "orca.log")
        self.processes = []
        self._start(["/usr/libexec/at-spi-bus-launcher", "--launch-immediately"])
        self._start(["openbox", "--sm-disable"], stderr=subprocess.DEVNULL)
        self._wait_for_window_manager()
        self._start(["/usr/bin/python3", "-c", LAUNCH_ORCA, self.log])
        self._wait_for_log("ORCA: Starting ATSPI registry")
        self.mark = 0
        # Qt turns its bridge on because Orca says on the bus that a screen reader runs.
        self.program = self._start(program, env=dict(env, QT_QPA_PLATFORM="xcb"))

    def _start(self, command, **options):
        process = subprocess.Popen(command, env=options.pop("env", self.env), **options)
        self.processes.append(process)
        return process

    def _wait_for_window_manager(self):
        """A window mapped before the window manager runs may never be given the focus, and
        then Orca has nothing to say of it."""
        deadline = time.monotonic() + self.wait
        while "window id #" not in subprocess.run(["xprop", "-root", "_NET_SUPPORTING_WM_CHECK"], env=self.env,
                                                  stdout=subprocess.PIPE, stderr=subprocess.DEVNULL,
                                                  text=True).stdout:
            if time.monotonic() > deadline:
                raise Failure("no window manager came up")
            time.sleep(0.1)

    def _text(self):
        try:
            with open(self.log, errors="replace") as log:
                return log.read()
        except FileNotFoundError:
            return ""

    def _wait_for_log(self, line):
        deadline = time.monotonic() + self.wait
        while line not in self._text():
            if time.monotonic() > deadline:
                raise Failure(f"Orca did not log {line!r}")
            time.sleep(0.1)

    def logged(self, line):
        """Waits until Orca's log holds `line` anywhere, not only in what it speaks."""
        self._wait_for_log(line)
        return line in self._text()

    def spoken(self, since=0):
        """Every line Orca has spoken since the given mark, its line breaks as blanks."""
        return [plain(u) for u in SPOKEN.findall(self._text()[since:])]

    def here(self):
        """A mark: what Orca says from now on."""
        return len(self._text())

    def expect(self, wanted, since=None):
        """Waits until Orca says `wanted` (a line, or a compiled pattern it must match) after
        the mark; returns the mark just past it."""
        since = self.mark if since is None else since
        deadline = time.monotonic() + self.wait
        while True:
            text = self._text()
            for match in SPOKEN.finditer(text, since):
                line = plain(match.group(1))
                if line == wanted if isinstance(wanted, str) else wanted.fullmatch(line):
                    self.mark = match.end()
                    return self.mark
            if time.monotonic() > deadline:
                heard = "\n    ".join(self.spoken(since)) or "(nothing)"
                raise Failure(f"Orca never said {wanted!r}; it said:\n    {heard}")
            time.sleep(0.05)

    def next_line(self):
        """Waits for the next line Orca speaks after the mark and returns it."""
        deadline = time.monotonic() + self.wait
        while True:
            match = SPOKEN.search(self._text(), self.mark)
            if match:
                self.mark = match.end()
                return plain(match.group(1))
            if time.monotonic() > deadline:
                raise Failure("Orca said nothing more")
            time.sleep(0.05)

    def key(self, *keys):
        subprocess.run(["xdotool", "key", "--delay", "150", *keys], env=self.env, check=True)

    def type(self, text):
        subprocess.run(["xdotool", "type", "--delay", "150", text], env=self.env, check=True)

    def clipboard(self, text):
        subprocess.run(["xclip", "-selection", "clipboard"], input=text.encode(), env=self.env, check=True)

    def close(self, keep_log=None):
        if keep_log:
            shutil.copy(self.log, keep_log)
        for process in reversed(self.processes):
            if process.poll() is None:
                process.terminate()
        for process in self.processes:
            try:
                process.wait(10)
            except subprocess.TimeoutExpired:
                process.kill()
        shutil.rmtree(self.root, ignore_errors=True)


def run(check):
    """Runs check(session) on the program named on the command line; on a failure prints it
    with the tail of Orca's log and exits 1."""
    session = Session(sys.argv[1:])
    try:
        check(session)
    except Failure as failure:
        print(f"orca-check: {failure}", file=sys.stderr)
        print("orca-check: all that Orca said:\n    " + "\n    ".join(session.spoken()), file=sys.stderr)
        # What Orca heard, for a failure seen only in CI.
        heard = [line for line in session._text().splitlines() if " - ORCA: " in line or " - EVENT MANAGER: " in line]
        print("orca-check: the last of Orca's log:\n    " + "\n    ".join(heard[-40:]), file=sys.stderr)
        session.close(os.environ.get("ORCA_LOG_COPY"))
        sys.exit(1)
    session.close(os.environ.get("ORCA_LOG_COPY"))
