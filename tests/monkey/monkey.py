"""A monkey on the real window: from a seed, a random stream of real X input (typing, keys,
focus moves, context menus, clicks, middle clicks and drags, edits of the maximum, big
pastes, clipboard and primary-selection owners that vanish just before a paste, close
requests answered No) sent to the running program, with its invariants checked from outside
every few actions: the process lives, each count box names the UTF-16 length of its slot's
text (a line break counting 2) and shows the colour band of that count against the
maximum, every close request asks the question and No changes nothing, and at the end Sì
ends the process with status 0 and no sanitizer report.

Runs inside an X server and a session bus (the Makefile's `monkey` target starts both):

    monkey.py --program build-sanitize/bin/velmora-sms [--seed N] [--seconds S] [--actions K]

The actions are drawn from the seed alone, never from what the program shows, so a seed
and a number of actions replay a run exactly.
"""
import argparse
import collections
import ctypes
import os
import random
import signal
import subprocess
import sys
import tempfile
import time

import pyatspi
from gi.repository import Atspi

QUESTION = "Vuoi veramente uscire?"
SLOTS = 4

# -- what the monkey types and pastes --------------------------------------------------------

# Each atom is typed or pasted whole: one character, or a sequence that only makes sense
# together (a letter and its combining mark, an emoji with its modifier or joiners).
ATOMS = {
    "ascii": list("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789 .,;:!?'\"-_()/@#%&*+=<>"),
    "blank": [" ", "  ", "   "],
    "gsm-extension": list("€[]{}^~\\|"),
    "italian": list("àèéìòùÀÈÉÌÒÙç"),
    "typographic": list("“”‘’„«»…–—−′″‹›‚") + ["\u00a0", "\u202f", "\u2009", "\u00ad", "\u200b", "\ufeff"],
    "astral": ["😀", "👍🏽", "👩\u200d👩\u200d👧", "🇮🇹", "𝄞", "𠀋", "🙂", "❤\ufe0f", "🏳\ufe0f\u200d🌈"],
    "combining": ["e\u0301", "a\u0300", "o\u0308", "n\u0303", "\u0301", "\u0336", "i\u0307\u0301"],
    "rtl": list("שלום") + list("مرحبا") + ["می\u200cخواهم", "\u200f", "\u200e", "\u202b", "\u202c", "١٢٣"],
    "tab": ["\t"],
    "line-break": ["\n"],
}
# Only pasted: what a keyboard cannot type, or types as a key of its own. U+0000 goes into
# short pastes only: AT-SPI's strings end at it, so each one costs the check another read of
# the text, and every read lays out the whole paragraph.
PASTED_ONLY = ["\r\n", "\r", "\u2028", "\u2029", "\x0c", "\r\n\r\n", "\ufffd", "\ufdd0", "\ufdd1"]

MAXIMUM_TEXTS = ["", "0", "1", "-5", "20", "29", "30", "150", "160", "161.5", "160.5", " 140", "\t77",
                 "+12", "-", ".", "1e3", "abc", "150 parole", "32767", "32768", "-32768", "-99999",
                 "0x10", "٣٤", "12.3.4", "9" * 40, "1" + "0" * 300]


def atoms_text(rng, count, kinds=None, pasted=False, nul=False):
    kinds = kinds or list(ATOMS)
    pieces = []
    for _ in range(count):
        if pasted and rng.random() < 0.05:
            pieces.append("\x00" if nul and rng.random() < 0.2 else rng.choice(PASTED_ONLY))
        else:
            pieces.append(rng.choice(ATOMS[rng.choice(kinds)]))
    return "".join(pieces)


def big_text(rng):
    """Tens of thousands of characters, mixed scripts, as one paragraph or many."""
    target = rng.randrange(10_000, 30_000)
    words = [atoms_text(rng, rng.randrange(1, 9), pasted=True) for _ in range(60)]
    breaks = rng.random() < 0.5
    out, size = [], 0
    while size < target:
        word = rng.choice(words)
        out.append(word)
        out.append("\n" if breaks and rng.random() < 0.05 else " ")
        size += len(word) + 1
    return "".join(out)


def abbreviated(text, most=60):
    return repr(text) if len(text) <= most else repr(text[:most // 2]) + "..." + repr(text[-most // 2:])


def utf16_units(text):
    return len(text.encode("utf-16-le")) // 2


def slot_length(accessible_text):
    """The length of a slot as the program counts it: UTF-16 units, a line break as CR LF.
    The text interface gives each line break as one character."""
    return utf16_units(accessible_text) + sum(accessible_text.count(c) for c in "\n\u2028\u2029")


def read_maximum(text):
    """The maximum as the program reads it: leading blanks and tabs, an optional sign, decimal
    digits with at most one full stop; rounded half to even, clamped to 16 bits; 0 when no
    number starts the text."""
    pos = 0
    while pos < len(text) and text[pos] in " \t":
        pos += 1
    negative = False
    if pos < len(text) and text[pos] in "+-":
        negative = text[pos] == "-"
        pos += 1
    whole_digits = ""
    while pos < len(text) and "0" <= text[pos] <= "9":
        whole_digits += text[pos]
        pos += 1
    fraction = ""
    if pos < len(text) and text[pos] == ".":
        pos += 1
        while pos < len(text) and "0" <= text[pos] <= "9":
            fraction += text[pos]
            pos += 1
    if not whole_digits and not fraction:
        return 0
    significant = whole_digits.lstrip("0")
    whole = 100000 if len(significant) > 6 else min(int(significant or "0"), 100000)
    tenth = int(fraction[0]) if fraction else 0
    rest = any(c != "0" for c in fraction[1:])
    if tenth > 5 or (tenth == 5 and (rest or whole % 2 == 1)):
        whole += 1
    value = -whole if negative else whole
    return max(-32768, min(32767, value))


def band(count, limit):
    if count > limit:
        return "over"
    if count > limit - 10:
        return "last"
    if count > limit - 30:
        return "near"
    return "ample"


GREEN, YELLOW, RED, BLACK = (0, 255, 0), (255, 255, 0), (255, 0, 0), (0, 0, 0)
BAND_COLOURS = {"ample": {GREEN}, "near": {YELLOW}, "last": {RED}, "over": {RED, BLACK}}
COLOUR_NAMES = {GREEN: "green", YELLOW: "yellow", RED: "red", BLACK: "black"}


class Violation(Exception):
    pass


# -- the screen, read through Xlib -----------------------------------------------------------

class XImage(ctypes.Structure):
    _fields_ = [("width", ctypes.c_int), ("height", ctypes.c_int), ("xoffset", ctypes.c_int),
                ("format", ctypes.c_int), ("data", ctypes.c_void_p), ("byte_order", ctypes.c_int),
                ("bitmap_unit", ctypes.c_int), ("bitmap_bit_order", ctypes.c_int),
                ("bitmap_pad", ctypes.c_int), ("depth", ctypes.c_int), ("bytes_per_line", ctypes.c_int),
                ("bits_per_pixel", ctypes.c_int), ("red_mask", ctypes.c_ulong),
                ("green_mask", ctypes.c_ulong), ("blue_mask", ctypes.c_ulong)]


class XClientMessage(ctypes.Structure):
    _fields_ = [("type", ctypes.c_int), ("serial", ctypes.c_ulong), ("send_event", ctypes.c_int),
                ("display", ctypes.c_void_p), ("window", ctypes.c_ulong), ("message_type", ctypes.c_ulong),
                ("format", ctypes.c_int), ("data", ctypes.c_long * 5)]


class XEvent(ctypes.Union):
    _fields_ = [("type", ctypes.c_int), ("xclient", XClientMessage), ("pad", ctypes.c_long * 24)]


CLIENT_MESSAGE = 33
STRUCTURE_NOTIFY = 1 << 17


class Screen:
    """The X server, read and pinged through Xlib."""

    def __init__(self):
        self.x = ctypes.CDLL("libX11.so.6")
        self.x.XOpenDisplay.restype = ctypes.c_void_p
        self.x.XOpenDisplay.argtypes = [ctypes.c_char_p]
        self.x.XDefaultRootWindow.restype = ctypes.c_ulong
        self.x.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
        self.x.XGetImage.restype = ctypes.POINTER(XImage)
        self.x.XGetImage.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_int,
                                     ctypes.c_uint, ctypes.c_uint, ctypes.c_ulong, ctypes.c_int]
        self.x.XDestroyImage.argtypes = [ctypes.POINTER(XImage)]
        self.display = self.x.XOpenDisplay(None)
        if not self.display:
            sys.exit("monkey: no X display")
        self.root = self.x.XDefaultRootWindow(self.display)
        self.x.XInternAtom.restype = ctypes.c_ulong
        self.x.XInternAtom.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_int]
        self.x.XSendEvent.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_long,
                                      ctypes.POINTER(XEvent)]
        self.x.XSelectInput.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_long]
        self.x.XPending.argtypes = [ctypes.c_void_p]
        self.x.XNextEvent.argtypes = [ctypes.c_void_p, ctypes.POINTER(XEvent)]
        self.x.XFlush.argtypes = [ctypes.c_void_p]
        self.protocols = self.x.XInternAtom(self.display, b"WM_PROTOCOLS", 0)
        self.ping_atom = self.x.XInternAtom(self.display, b"_NET_WM_PING", 0)
        # Qt sends its answer to a ping to whoever takes the root window's structure events.
        self.x.XSelectInput(self.display, self.root, STRUCTURE_NOTIFY)
        self.pings = 0

    def ping(self, window, timeout):
        """_NET_WM_PING: the program answers once it has handled every X event before it, the
        input that xdotool has sent included. False if it does not answer in time."""
        self.pings += 1
        event = XEvent()
        event.xclient.type = CLIENT_MESSAGE
        event.xclient.window = window
        event.xclient.message_type = self.protocols
        event.xclient.format = 32
        event.xclient.data[0] = self.ping_atom
        event.xclient.data[1] = self.pings
        event.xclient.data[2] = window
        self.x.XSendEvent(self.display, window, 0, 0, ctypes.byref(event))
        self.x.XFlush(self.display)
        deadline = time.monotonic() + timeout
        while time.monotonic() < deadline:
            while self.x.XPending(self.display):
                got = XEvent()
                self.x.XNextEvent(self.display, ctypes.byref(got))
                if (got.type == CLIENT_MESSAGE and got.xclient.data[0] == self.ping_atom
                        and got.xclient.data[1] == self.pings):
                    return True
            time.sleep(0.005)
        return False

    def pixels(self, left, top, width, height):
        image = self.x.XGetImage(self.display, self.root, left, top, width, height, ctypes.c_ulong(-1).value, 2)
        if not image:
            raise Violation(f"cannot read the screen at {left},{top} {width}x{height}")
        try:
            im = image.contents
            data = ctypes.string_at(im.data, im.bytes_per_line * im.height)
            step = im.bits_per_pixel // 8
            out = []
            for y in range(im.height):
                row = y * im.bytes_per_line
                for x in range(im.width):
                    value = int.from_bytes(data[row + x * step: row + x * step + step], "little")
                    out.append(((value >> 16) & 0xFF, (value >> 8) & 0xFF, value & 0xFF))
            return out
        finally:
            self.x.XDestroyImage(image)


# -- the desktop: window manager, AT-SPI registry, the program, the clipboard's owners --------

def run(*command, check=True):
    return subprocess.run(command, check=check, stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True)


class Desktop:
    def __init__(self, program, log_path):
        self.helpers = []
        self.owners = {"clipboard": None, "primary": None}
        self.runtime = tempfile.mkdtemp(prefix="monkey-runtime-")
        os.chmod(self.runtime, 0o700)
        self.helpers.append(subprocess.Popen(["openbox", "--sm-disable"], stderr=subprocess.DEVNULL))
        # In a session of its own, so that stop() ends the accessibility bus's daemon with it.
        self.helpers.append(subprocess.Popen(["/usr/libexec/at-spi-bus-launcher", "--launch-immediately"],
                                             stderr=subprocess.DEVNULL, start_new_session=True))
        time.sleep(0.5)
        if self.helpers[0].poll() is not None:
            for helper in self.helpers:
                helper.kill()
            raise Violation("openbox did not start: another window manager may hold this display")
        env = dict(os.environ, QT_QPA_PLATFORM="xcb", QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1",
                   XDG_RUNTIME_DIR=self.runtime)
        self.log_path = log_path
        self.log = open(log_path, "w")
        self.program = subprocess.Popen([program], env=env, stdin=subprocess.DEVNULL, stdout=self.log,
                                        stderr=subprocess.STDOUT)

    def own(self, selection, text):
        """An xclip that owns the selection with the given text until it is killed."""
        self.vanish(selection)
        owner = subprocess.Popen(["xclip", "-selection", selection, "-quiet", "-in"], stdin=subprocess.PIPE,
                                 stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        owner.stdin.write(text.encode("utf-8", "surrogatepass"))
        owner.stdin.close()
        self.owners[selection] = owner
        # xclip takes the selection once it has read its input.
        time.sleep(0.15)

    def vanish(self, selection):
        owner = self.owners[selection]
        if owner is not None:
            owner.kill()
            owner.wait()
            self.owners[selection] = None

    def stop(self):
        for selection in self.owners:
            self.vanish(selection)
        if self.program.poll() is None:
            self.program.kill()
            self.program.wait()
        for helper in reversed(self.helpers):
            try:
                # The bus launcher leads a process group of its own, its bus daemon in it.
                if os.getpgid(helper.pid) == helper.pid:
                    os.killpg(helper.pid, signal.SIGTERM)
                else:
                    helper.terminate()
            except ProcessLookupError:
                pass
            try:
                helper.wait(5)
            except subprocess.TimeoutExpired:
                helper.kill()
        self.log.close()

    def report(self):
        with open(self.log_path, errors="replace") as log:
            return log.read()


def sanitizer_lines(text):
    return [line for line in text.splitlines()
            if "Sanitizer" in line or "runtime error:" in line or line.lstrip().startswith("#")]


# -- the program as AT-SPI shows it -----------------------------------------------------------

class View:
    def __init__(self, desktop):
        self.desktop = desktop
        Atspi.set_timeout(60000, 60000)
        self.app = self.find_app()
        self.main = None
        for _ in range(200):
            self.main = next((c for c in self.app if c is not None and c.name.startswith("Velmora SMS")), None)
            if self.main is not None and self.main.queryComponent().getExtents(pyatspi.DESKTOP_COORDS).width > 0:
                break
            time.sleep(0.05)
        nodes = {}
        counts = []
        for child in self.main:
            if child is None:
                continue
            if child.name.startswith("Caratteri del messaggio"):
                counts.append(child)
            nodes.setdefault(child.name, child)
        self.slots = [nodes[f"Messaggio {i + 1}"] for i in range(SLOTS)]
        self.counts = sorted(counts, key=lambda c: c.name)
        self.maximum = nodes["Numero massimo di caratteri"]
        self.controls = {"Command1": nodes["Refresh"], "Command2": nodes["No spazi doppi"],
                         "Label2": nodes["N. max caratteri da accettare: "], "Text2": self.maximum}
        car = [c for c in self.main if c is not None and c.name == "Car."]
        for i in range(SLOTS):
            self.controls[f"Label{3 + i}"] = car[i]
            self.controls[f"Label1({i})"] = self.counts[i]
            self.controls[f"Buffer({i})"] = self.slots[i]
        self.origin = self.position()
        # Geometry relative to the window; the window is fixed-size and nothing moves it.
        self.places = {}
        for name, node in self.controls.items():
            e = node.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
            self.places[name] = (e.x - self.origin[0], e.y - self.origin[1], e.width, e.height)

    def find_app(self):
        for _ in range(600):
            if self.desktop.program.poll() is not None:
                raise Violation(f"the program ended at start-up with status {self.desktop.program.returncode}")
            for app in pyatspi.Registry.getDesktop(0):
                if app is not None and app.name == "velmora-sms":
                    return app
            time.sleep(0.05)
        raise Violation("the program never appeared on the accessibility bus")

    def position(self):
        e = self.main.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
        return e.x, e.y

    def size(self):
        e = self.main.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
        return e.width, e.height

    @staticmethod
    def text_of(node):
        """The whole text, U+0000 included: a D-Bus string ends at the first one, so the text is
        read again past it (the offsets are UTF-16 positions)."""
        text = node.queryText()
        size = text.characterCount
        parts, pos = [], 0
        while pos < size:
            piece = text.getText(pos, size)
            parts.append(piece)
            pos += utf16_units(piece)
            if pos < size:
                parts.append("\x00")
                pos += 1
        return "".join(parts)

    def state(self):
        """The maximum's text, the slots' texts and the count boxes' names."""
        return (self.text_of(self.maximum), tuple(self.text_of(s) for s in self.slots),
                tuple(c.name for c in self.counts))

    def question(self):
        """The close question's box, if one is showing: its buttons by name."""
        for top in self.app:
            if top is None or top == self.main:
                continue
            found = {}

            def walk(node):
                for child in node:
                    if child is None:
                        continue
                    found.setdefault(child.name, child)
                    walk(child)

            try:
                walk(top)
            except Exception:
                continue
            if QUESTION in found or any(QUESTION in name for name in found):
                return found
        return None


# -- the monkey ---------------------------------------------------------------------------------

CONTROLS = (["Command1", "Command2", "Label2", "Text2"] + [f"Label{3 + i}" for i in range(SLOTS)]
            + [f"Label1({i})" for i in range(SLOTS)] + [f"Buffer({i})" for i in range(SLOTS)])
EDITS = ["Text2"] + [f"Buffer({i})" for i in range(SLOTS)]
KEYS = ["Return", "BackSpace", "Delete", "Left", "Right", "Up", "Down", "Home", "End", "Prior", "Next",
        "shift+Home", "shift+End", "shift+Left", "shift+Right", "shift+Up", "shift+Down", "ctrl+Home",
        "ctrl+End", "ctrl+shift+Home", "ctrl+shift+End", "ctrl+Left", "ctrl+Right", "ctrl+BackSpace",
        "ctrl+Delete", "ctrl+a", "ctrl+c", "ctrl+x", "ctrl+v", "shift+Insert", "ctrl+Insert",
        "shift+Delete", "ctrl+z", "ctrl+y", "ctrl+shift+z", "Insert", "Escape", "space",
        "alt+a", "alt+s"]


class Monkey:
    def __init__(self, rng, desktop, view, screen):
        self.rng = rng
        self.desktop = desktop
        self.view = view
        self.screen = screen
        self.window = run("xdotool", "search", "--onlyvisible", "--pid", str(desktop.program.pid),
                          "--name", "^Velmora SMS").stdout.split()
        self.history = collections.deque(maxlen=25)
        self.actions = 0
        self.closes = 0
        self.missed_by_openbox = 0
        self.unfocused_answers = 0
        self.atspi_answers = 0
        self.aways = 0

    # Input, all of it real X input through XTEST (xdotool), never sent to a window.
    def key(self, *keys):
        run("xdotool", "key", "--delay", "15", *keys)

    def type(self, text):
        run("xdotool", "type", "--delay", "8", "--", text)

    def point(self, control, fx, fy):
        x, y, w, h = self.view.places[control]
        ox, oy = self.view.origin
        return ox + x + min(w - 1, int(fx * w)), oy + y + min(h - 1, int(fy * h))

    def click(self, control, fx, fy, button=1, repeat=1):
        x, y = self.point(control, fx, fy)
        run("xdotool", "mousemove", str(x), str(y), "click", "--repeat", str(repeat), "--delay", "60", str(button))

    def drag(self, start, end, steps):
        (x1, y1), (x2, y2) = start, end
        run("xdotool", "mousemove", str(x1), str(y1), "mousedown", "1")
        time.sleep(0.05)
        for i in range(1, steps + 1):
            run("xdotool", "mousemove", str(x1 + (x2 - x1) * i // steps), str(y1 + (y2 - y1) * i // steps))
            time.sleep(0.02)
        run("xdotool", "mouseup", "1")

    def away(self):
        """The pointer where no tooltip covers a count box: on the caption of the maximum,
        which has none. Never on the desktop, where openbox takes a stray middle click for
        its window list and the keys after it for the list's entries."""
        # Qt sometimes holds an input event it has read until the next one comes (a middle
        # click's paste then lands seconds later, say while the close question shows), so
        # the pointer always moves to get there.
        self.aways += 1
        x, y = self.point("Label2", 0.4 + 0.2 * (self.aways % 2), 0.5)
        run("xdotool", "mousemove", str(x), str(y))

    # What a draw of the seed can be: each returns what it does, in words, and the deed.
    def draw(self):
        rng = self.rng
        kind = rng.choices(
            ["type", "key", "focus", "menu", "click", "middle", "drag", "maximum", "big-paste", "clipboard",
             "vanish", "clear", "command", "close", "pause"],
            weights=[18, 20, 6, 6, 8, 3, 4, 4, 2, 4, 5, 2, 2, 2, 1])[0]
        return getattr(self, "draw_" + kind.replace("-", "_"))()

    def draw_type(self):
        text = atoms_text(self.rng, self.rng.randrange(1, 10))
        return f"type {text!r}", lambda: self.type(text)

    def draw_key(self):
        keys = [self.rng.choice(KEYS) for _ in range(self.rng.randrange(1, 4))]
        return "key " + " ".join(keys), lambda: self.key(*keys)

    def draw_focus(self):
        keys = [self.rng.choice(["Tab", "shift+Tab"]) for _ in range(self.rng.randrange(1, 5))]
        return "focus " + " ".join(keys), lambda: self.key(*keys)

    def menu_choice(self):
        """Escape, or a random entry: some Downs and Return (Escapes after it close whatever
        the entry left open, and go nowhere otherwise)."""
        if self.rng.random() < 0.3:
            return ["Escape"], "Escape"
        downs = self.rng.randrange(0, 10)
        return ["Down"] * downs + ["Return", "Escape", "Escape"], f"entry {downs}"

    def draw_menu(self):
        opener = self.rng.choice(["Menu", "shift+F10", "right-click"])
        keys, said = self.menu_choice()
        if opener == "right-click":
            control = self.rng.choice(CONTROLS)
            fx, fy = self.rng.random(), self.rng.random()

            def deed():
                self.click(control, fx, fy, button=3)
                time.sleep(0.2)
                self.key(*keys)
            return f"right click on {control} at {fx:.2f},{fy:.2f}, {said}", deed

        def deed():
            self.key(opener)
            time.sleep(0.2)
            self.key(*keys)
        return f"{opener}, {said}", deed

    def draw_click(self):
        control = self.rng.choice(CONTROLS)
        fx, fy = self.rng.random(), self.rng.random()
        repeat = self.rng.choices([1, 2, 3], weights=[6, 2, 1])[0]
        return (f"click x{repeat} on {control} at {fx:.2f},{fy:.2f}",
                lambda: self.click(control, fx, fy, repeat=repeat))

    def draw_middle(self):
        control = self.rng.choice(CONTROLS)
        fx, fy = self.rng.random(), self.rng.random()
        return f"middle click on {control} at {fx:.2f},{fy:.2f}", lambda: self.click(control, fx, fy, button=2)

    def draw_drag(self):
        a, b = self.rng.choice(CONTROLS), self.rng.choice(EDITS + [self.rng.choice(CONTROLS)])
        pa = (self.rng.random(), self.rng.random())
        pb = (self.rng.random(), self.rng.random())
        steps = self.rng.randrange(3, 12)
        return (f"drag from {a} at {pa[0]:.2f},{pa[1]:.2f} to {b} at {pb[0]:.2f},{pb[1]:.2f}",
                lambda: self.drag(self.point(a, *pa), self.point(b, *pb), steps))

    def draw_maximum(self):
        rng = self.rng
        how = rng.choice(["typed", "pasted", "emptied", "appended"])
        text = rng.choice(MAXIMUM_TEXTS) if rng.random() < 0.6 else atoms_text(rng, rng.randrange(1, 6))
        if how == "pasted" and rng.random() < 0.5:
            text = "".join(rng.choice("0123456789") for _ in range(rng.randrange(50, 5000)))
        fx = rng.random()

        def deed():
            self.click("Text2", fx, 0.5)
            if how != "appended":
                self.key("ctrl+a", "BackSpace")
            if how == "pasted":
                self.desktop.own("clipboard", text)
                self.key("ctrl+v")
            elif how != "emptied" and text:
                self.type(text)
        shown = text if len(text) < 40 else f"{text[:20]}... ({len(text)} characters)"
        return f"maximum {how} {shown!r}", deed

    def draw_big_paste(self):
        text = big_text(self.rng)
        slot = self.rng.randrange(SLOTS)
        keys = self.rng.choice([["ctrl+v"], ["shift+Insert"], ["ctrl+a", "ctrl+v"]])
        fy = self.rng.random()

        def deed():
            self.desktop.own("clipboard", text)
            self.click(f"Buffer({slot})", 0.5, fy)
            self.key(*keys)
        return f"big paste of {len(text)} characters into slot {slot + 1} by {' '.join(keys)}", deed

    def draw_clipboard(self):
        selection = self.rng.choice(["clipboard", "primary"])
        text = atoms_text(self.rng, self.rng.randrange(1, 40), pasted=True, nul=True)
        return f"{selection} owned by xclip with {text!r}", lambda: self.desktop.own(selection, text)

    def draw_vanish(self):
        """The selection's owner goes away just before a paste."""
        rng = self.rng
        selection = rng.choice(["clipboard", "primary"])
        owned = rng.random() < 0.7
        text = atoms_text(rng, rng.randrange(1, 20), pasted=True, nul=True)
        slot = f"Buffer({rng.randrange(SLOTS)})" if rng.random() < 0.8 else "Text2"
        fx, fy = rng.random(), rng.random()
        if selection == "clipboard":
            paste = rng.choice(["ctrl+v", "shift+Insert", "menu"])
        else:
            paste = "middle click"
        keys, said = ["Down"] * 5 + ["Return", "Escape", "Escape"], "entry 5"

        def deed():
            if owned:
                self.desktop.own(selection, text)
            self.click(slot, fx, fy)
            self.desktop.vanish(selection)
            if paste == "middle click":
                self.click(slot, fx, fy, button=2)
            elif paste == "menu":
                self.key("Menu")
                time.sleep(0.2)
                self.key(*keys)
            else:
                self.key(paste)
        return (f"{selection} owner {'vanishes' if owned else 'gone'}, then {paste}"
                f"{' ' + said if paste == 'menu' else ''} in {slot} at {fx:.2f},{fy:.2f}"), deed

    def draw_clear(self):
        slot = f"Buffer({self.rng.randrange(SLOTS)})"
        return f"clear {slot}", lambda: (self.click(slot, 0.5, 0.5), self.key("ctrl+a", "Delete"))

    def draw_command(self):
        button = self.rng.choice(["Command1", "Command2"])
        how = self.rng.choice(["click", "Return", "space"])

        def deed():
            if how == "click":
                self.click(button, 0.5, 0.5)
            else:
                # From the maximum field, five Tabs reach Command1 and six Command2.
                self.click("Text2", 0.5, 0.5)
                self.key(*["Tab"] * (5 if button == "Command1" else 6), how)
        return f"{button} by {how}", deed

    def draw_close(self):
        method = self.rng.choice(["alt+F4", "wmctrl", "close button"])
        answer = self.rng.choice(["Return", "Escape", "alt+n", "click"])
        return f"close request by {method}, answered No by {answer}", lambda: self.close_request(method, answer)

    def draw_pause(self):
        pause = self.rng.uniform(0.1, 0.5)
        return f"pause {pause:.2f} s", lambda: time.sleep(pause)

    # The invariants.
    def alive(self):
        status = self.desktop.program.poll()
        if status is not None:
            how = f"signal {-status}" if status < 0 else f"status {status}"
            raise Violation(f"the program died ({how})")

    def settled(self, timeout=30.0):
        """The state once the program has taken all input sent so far and stopped changing."""
        deadline = time.monotonic() + timeout
        while not self.screen.ping(int(self.window[0], 0), 0.5):
            self.alive()
            if time.monotonic() > deadline:
                raise Violation(f"the program has not taken the input sent to it in {timeout:g} s")
        previous = None
        while True:
            self.alive()
            try:
                current = self.view.state()
            except Exception as error:  # the program busy or gone: look again
                self.alive()
                if time.monotonic() > deadline:
                    raise Violation(f"the program does not answer: {error}")
                time.sleep(0.2)
                continue
            if current == previous:
                return current
            if time.monotonic() > deadline:
                return current
            previous = current
            time.sleep(0.1)

    def check(self):
        self.alive()
        self.away()
        deadline = time.monotonic() + 30.0
        while True:
            maximum, texts, names = self.settled()
            wrong = []
            for i in range(SLOTS):
                want = f"Caratteri del messaggio {i + 1}: {slot_length(texts[i])}"
                if names[i] != want:
                    wrong.append(f"slot {i + 1} holds {slot_length(texts[i])} UTF-16 units with line breaks as 2, "
                                 f"its count box says {names[i]!r}")
            if not wrong:
                break
            if time.monotonic() > deadline:
                raise Violation("; ".join(wrong))
            time.sleep(0.2)
        self.check_colours(maximum, texts)

    def box_colour(self, i):
        x, y, w, h = self.view.places[f"Label1({i})"]
        ox, oy = self.view.origin
        # Inside the one-pixel frame.
        pixels = self.screen.pixels(ox + x + 1, oy + y + 1, w - 2, h - 2)
        tally = collections.Counter(p for p in pixels if p in COLOUR_NAMES)
        return tally.most_common(1)[0][0] if tally else None

    def check_colours(self, maximum, texts):
        limit = read_maximum(maximum)
        bands = [band(slot_length(t), limit) for t in texts]
        seen = [set() for _ in range(SLOTS)]
        # Long enough to see two ticks of the blink, however loaded the program is.
        deadline = time.monotonic() + 3.0
        samples = 0
        while True:
            samples += 1
            for i in range(SLOTS):
                colour = self.box_colour(i)
                seen[i].add(colour)
            done = samples >= 3 and all(len(seen[i]) == 2 for i in range(SLOTS) if bands[i] == "over")
            if done or time.monotonic() > deadline:
                break
            time.sleep(0.06)
        wrong = []
        for i in range(SLOTS):
            allowed = BAND_COLOURS[bands[i]]
            shown = sorted(COLOUR_NAMES.get(c, str(c)) for c in seen[i])
            if not seen[i] <= allowed:
                wrong.append(f"slot {i + 1}: {slot_length(texts[i])} against a maximum of {limit} "
                             f"({maximum[:30]!r}) is {bands[i]}, but its box showed {', '.join(shown)}")
            elif bands[i] == "over" and seen[i] != allowed:
                wrong.append(f"slot {i + 1} is over the maximum of {limit} but its box does not blink "
                             f"(only {', '.join(shown)} in {samples} looks over 3 s)")
        if wrong:
            raise Violation("; ".join(wrong))

    def wait_question(self, present, timeout):
        deadline = time.monotonic() + timeout
        while time.monotonic() < deadline:
            self.alive()
            try:
                found = self.view.question()
            except Exception:
                found = None
            if (found is not None) == present:
                return found
            time.sleep(0.1)
        return False

    def request_close(self, method):
        if method == "alt+F4":
            run("xdotool", "windowactivate", "--sync", self.window[0], check=False)
            # xdotool types a character outside the keymap by mapping it onto a spare key for
            # a moment; openbox grabs its keys again after every such change, and an Alt+F4
            # that comes in between reaches the program instead of the window manager.
            time.sleep(0.3)
            self.key("alt+F4")
        elif method == "wmctrl":
            run("wmctrl", "-i", "-c", self.window[0])
        else:
            # The window manager's close button: the right end of the title bar above the window.
            ox, oy = self.view.origin
            w, _ = self.view.size()
            run("xdotool", "mousemove", str(ox + w - 9), str(oy - 10), "click", "1")

    @staticmethod
    def click_on(node):
        e = node.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
        run("xdotool", "mousemove", str(e.x + e.width // 2), str(e.y + e.height // 2), "click", "1")

    @staticmethod
    def press(node):
        action = node.queryAction()
        for i in range(action.nActions):
            if action.getName(i) in ("Press", "press", "click"):
                action.doAction(i)
                return
        action.doAction(0)

    def answer(self, buttons, name, how):
        if name not in buttons or QUESTION not in buttons:
            raise Violation(f"the question box holds {sorted(buttons)}, not the question with Sì and No")
        if how == "click":
            self.click_on(buttons[name])
        else:
            # The window manager keeps the focus where the user last was when a window maps
            # right after input (focus-stealing prevention), so the box is activated first,
            # through the window manager: a click would also end a press that Qt still holds
            # open from before, and so run, say, a middle-click paste while the question shows.
            boxes = [box for box in run("xdotool", "search", "--onlyvisible", "--pid", str(self.desktop.program.pid),
                                        "--name", "^Velmora SMS", check=False).stdout.split()
                     if box not in self.window]
            for box in boxes:
                run("xdotool", "windowactivate", "--sync", box, check=False)
            time.sleep(0.1)
            if run("xdotool", "getactivewindow", check=False).stdout.strip() not in boxes:
                # Openbox would not hand the box the focus: a click on its text, as a user would.
                self.click_on(buttons[QUESTION])
            self.key(how)

    def give_answer(self, buttons, name, how, taken):
        """Answers by `how`, and where that went astray by a click, then through AT-SPI;
        taken(seconds) says whether the answer has had its effect within that time. What it
        took, in words."""
        self.answer(buttons, name, how)
        if how != "click" and not taken(10):
            # The key went where openbox had the focus, which at times is neither window after
            # the box maps.
            self.unfocused_answers += 1
            how += ", missed, then a click"
            self.click_on(buttons[name])
        if not taken(10):
            # Now and then, on a loaded machine, neither keys nor clicks reach the box: the
            # button is pressed through AT-SPI, so that what the answer does is still checked.
            self.atspi_answers += 1
            how += ", missed, then AT-SPI"
            self.press(buttons[name])
        return how

    def close_request(self, method, how):
        # Qt answers the ping as it reads the X events and hands input to the widgets a little
        # later; a paste from a selection can take longer still. Nothing may be on its way
        # when the texts are taken as they were before the question.
        self.away()
        self.settled()
        time.sleep(0.5)
        self.away()
        before = self.settled()
        self.request_close(method)
        buttons = self.wait_question(True, 30 if method == "wmctrl" else 10)
        if not buttons and method != "wmctrl":
            # Alt+F4 and the close button are openbox's: the program sees only the close
            # request that openbox then sends, as from wmctrl. Openbox misses the key now and
            # then, right after xdotool has changed the keymap to type a character outside it,
            # and, more rarely, the click on its button.
            self.missed_by_openbox += 1
            method = f"wmctrl, after openbox missed the {method}"
            self.request_close("wmctrl")
            buttons = self.wait_question(True, 30)
        if not buttons:
            raise Violation(f"a close request by {method} brought up no question {QUESTION!r}")
        self.closes += 1
        how = self.give_answer(buttons, "No", how, lambda seconds: self.wait_question(False, seconds) is not False)
        if self.wait_question(False, 20) is False:
            raise Violation(f"the question stays after No by {how}")
        after = self.settled()
        changed = []
        if after[0] != before[0]:
            changed.append(f"the maximum from {before[0][:40]!r} to {after[0][:40]!r}")
        for i in range(SLOTS):
            if after[1][i] != before[1][i]:
                changed.append(f"slot {i + 1} from {slot_length(before[1][i])} to {slot_length(after[1][i])} units "
                               f"({abbreviated(before[1][i])} to {abbreviated(after[1][i])})")
        if changed:
            raise Violation(f"No to the close question by {how} changed " + "; ".join(changed))

    def finish(self):
        """Sì: the process ends with status 0 and no sanitizer report."""
        self.check()
        self.away()
        self.request_close("wmctrl")
        buttons = self.wait_question(True, 20)
        if not buttons:
            raise Violation("the last close request brought up no question")
        def ended(seconds):
            try:
                self.desktop.program.wait(seconds)
                return True
            except subprocess.TimeoutExpired:
                return False

        self.give_answer(buttons, "Sì", self.rng.choice(["alt+s", "click"]), ended)
        try:
            status = self.desktop.program.wait(120)
        except subprocess.TimeoutExpired:
            raise Violation("Sì did not end the program within 120 s")
        report = sanitizer_lines(self.desktop.report())
        if status != 0 or report:
            raise Violation(f"Sì ended the program with status {status}" + (": a sanitizer report" if report else ""))


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--program", required=True)
    parser.add_argument("--seed", type=int)
    parser.add_argument("--seconds", type=float, default=60)
    parser.add_argument("--actions", type=int, help="stop after this many actions (a replay)")
    parser.add_argument("--check-every", type=int, default=4)
    parser.add_argument("--log-dir", default=tempfile.gettempdir(), help="where the program's output goes")
    args = parser.parse_args()

    seed = args.seed if args.seed is not None else random.SystemRandom().randrange(1, 1_000_000)
    replay = f"make monkey SEED={seed}"
    print(f"monkey: seed {seed}, {args.seconds:g} s" + (f", at most {args.actions} actions" if args.actions else ""),
          flush=True)
    os.makedirs(args.log_dir, exist_ok=True)
    log = os.path.join(args.log_dir, f"seed-{seed}.log")
    try:
        desktop = Desktop(args.program, log)
    except Violation as violation:
        print(f"monkey: FAILED with seed {seed} before it began: {violation}", file=sys.stderr)
        return 1
    actions_log = open(os.path.join(args.log_dir, f"seed-{seed}.actions"), "w")
    rng = random.Random(seed)
    monkey = None
    started = time.monotonic()
    try:
        view = View(desktop)
        if view.size() != (383, 255):
            raise Violation(f"the window is {view.size()}, not 383x255")
        monkey = Monkey(rng, desktop, view, Screen())
        monkey.check()
        started = time.monotonic()
        while time.monotonic() - started < args.seconds and (args.actions is None or monkey.actions < args.actions):
            said, deed = monkey.draw()
            monkey.actions += 1
            began = time.monotonic()
            monkey.history.append(f"{monkey.actions:5d}  {said}")
            deed()
            monkey.alive()
            if monkey.actions % args.check_every == 0 or said.startswith("close"):
                monkey.check()
            monkey.history[-1] += f"  ({time.monotonic() - began:.2f} s)"
            print(monkey.history[-1], file=actions_log, flush=True)
        elapsed = time.monotonic() - started
        monkey.history.append(f"{monkey.actions + 1:5d}  close request answered Sì")
        monkey.finish()
    except Violation as violation:
        elapsed = time.monotonic() - started
        done = monkey.actions if monkey else 0
        print(f"\nmonkey: FAILED with seed {seed} after {done} actions in {elapsed:.1f} s: {violation}",
              file=sys.stderr)
        if monkey:
            print("monkey: the last actions:", file=sys.stderr)
            for line in monkey.history:
                print("    " + line, file=sys.stderr)
        shot = os.path.join(args.log_dir, f"seed-{seed}.png")
        if run("import", "-window", "root", shot, check=False).returncode == 0:
            print(f"monkey: the screen at the failure: {shot}", file=sys.stderr)
        report = sanitizer_lines(desktop.report())
        if report:
            print("monkey: the program's sanitizer report (whole in " + log + "):", file=sys.stderr)
            for line in report[:40]:
                print("    " + line, file=sys.stderr)
        print(f"monkey: replay with: {replay} ACTIONS={done}", file=sys.stderr)
        desktop.stop()
        return 1
    except BaseException:
        desktop.stop()
        raise
    desktop.stop()
    print(f"monkey: seed {seed}: {monkey.actions} actions in {elapsed:.1f} s ({monkey.actions / elapsed:.1f} a second), "
          f"{monkey.closes} close requests answered ({monkey.missed_by_openbox} Alt+F4 or close-button requests missed by openbox, "
          f"{monkey.unfocused_answers} key answers missed, {monkey.atspi_answers} given through AT-SPI); "
          "every check held, and Sì ended the program cleanly")
    return 0


if __name__ == "__main__":
    sys.exit(main())
