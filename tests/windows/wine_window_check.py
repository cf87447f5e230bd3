"""The Windows program under Wine, as a user meets it: its window shows with readable captions,
drawn in Tahoma as on Windows, with no task-bar button (an owner that is never shown, which Wine
turns into _NET_WM_STATE_SKIP_TASKBAR), a slot's menu reads Italian, typing changes a count and
its colour, the close question keeps the window on No and ends the program with 0 on Sì, and
Wine's end of session asks the same question, No calling it off. Then at 125 % and 150 % (120 and
144 dots per inch) the window is scaled by as much, its captions still readable.
Runs under an X server of its own (scripts/with-xvfb), in a fresh Wine prefix for each scale.

usage: wine_window_check.py FOLDER WINCHECK.exe [SHOTS]
    FOLDER is the program laid out by scripts/deploy-windows, WINCHECK.exe tests/windows/wincheck.cpp
    built; the pictures of the window at each scale go to SHOTS where given."""
import difflib
import os
import re
import shutil
import subprocess
import sys
import tempfile
import time

Title = "^Velmora SMS"
Yellow, Green, White = (255, 255, 0), (0, 255, 0), (255, 255, 255)
Root = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
# Qt's own entries of a text's menu, as Debian's qtbase_it.qm has them.
ItalianEntries = ["Annulla", "Rifai", "Taglia", "Copia", "Incolla", "Elimina", "Seleziona tutto"]


class Failed(Exception):
    pass


def wait(seconds, until, what):
    end = time.monotonic() + seconds
    while time.monotonic() < end:
        found = until()
        if found:
            return found
        time.sleep(0.1)
    raise Failed(what)


def windows():
    out = subprocess.run(["xdotool", "search", "--onlyvisible", "--name", Title], stdout=subprocess.PIPE,
                         stderr=subprocess.DEVNULL, text=True).stdout
    return out.split()


def origin(window):
    """The top left of the window's client area on the screen."""
    info = subprocess.run(["xwininfo", "-id", window], stdout=subprocess.PIPE, text=True).stdout
    x = int(re.search(r"Absolute upper-left X:\s+(-?\d+)", info).group(1))
    y = int(re.search(r"Absolute upper-left Y:\s+(-?\d+)", info).group(1))
    return x, y


def pixels(x, y, width, height):
    """The screen's pixels in a rectangle, as (r, g, b)."""
    shot = subprocess.run(["import", "-window", "root", "png:-"], stdout=subprocess.PIPE, check=True).stdout
    out = subprocess.run(["convert", "png:-", "-crop", "%dx%d+%d+%d" % (width, height, x, y), "txt:-"], input=shot,
                         stdout=subprocess.PIPE, stderr=subprocess.DEVNULL).stdout.decode()
    return [tuple(int(h[i:i + 2], 16) for i in (0, 2, 4)) for h in re.findall(r"#([0-9A-Fa-f]{6})\b", out)]


def key(window, *keys):
    subprocess.run(["xdotool", "windowfocus", "--sync", window], timeout=20, stderr=subprocess.DEVNULL)
    subprocess.run(["xdotool", "key", "--delay", "60"] + list(keys), check=True, timeout=20)


def caption_reads(x, y, scale):
    """"Car." above the first count box (0, 32; 33 x 17 at 96 dots per inch): its background white,
    its text dark, and a white margin inside the box all round, so that nothing of it is cut off."""
    left, top = x + round(2 * scale), y + round(34 * scale)
    width, height = round(29 * scale), round(13 * scale)
    caption = pixels(left, top, width, height)
    if caption.count(White) < len(caption) // 2 or not any(sum(p) < 450 for p in caption):
        raise Failed("at %d %% the caption \"Car.\" does not read: %d of %d pixels white"
                     % (round(100 * scale), caption.count(White), len(caption)))
    dark = [(i % width, i // width) for i, p in enumerate(caption) if sum(p) < 450]
    if max(c for c, _ in dark) >= width - 1 or min(r for _, r in dark) == 0 or max(r for _, r in dark) >= height - 1:
        raise Failed("at %d %% the caption \"Car.\" runs into its box's edge" % round(100 * scale))


class Session:
    """A fresh prefix at a number of dots per inch, with the program started in it."""

    def __init__(self, folder, wincheck, work, dpi):
        self.wincheck = wincheck
        self.env = dict(os.environ, WINEPREFIX=os.path.join(work, "prefix-%d" % dpi), WINEDEBUG="-all",
                        WINEDLLOVERRIDES="mscoree,mshtml=")
        self.wine = ["setarch", "-R", "wine"]
        self.program = None
        subprocess.run([os.path.join(Root, "scripts", "run-windows"), "--prefix", str(dpi)], env=self.env,
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, check=True, timeout=180)
        self.program = subprocess.Popen(self.wine + ["velmora-sms.exe"], cwd=folder, env=self.env,
                                        stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        self.window = wait(60, lambda: (windows() or [None])[0], "no window appeared at %d dots per inch" % dpi)
        time.sleep(1.5)

    def ask(self, *arguments):
        """What Windows' API tells through wincheck.exe; fails with what it says is wrong."""
        done = subprocess.run(self.wine + [self.wincheck] + list(arguments), env=self.env, stdout=subprocess.PIPE,
                              stderr=subprocess.PIPE, text=True, timeout=60)
        if done.returncode != 0:
            raise Failed(done.stderr.replace("\r", "").strip() or "wincheck %s failed" % arguments[0])
        return done.stdout.replace("\r", "")

    def client_size(self):
        """The window's client size through Windows' API, after checking that it has no task-bar button."""
        width, height = re.search(r"client (\d+)x(\d+)", self.ask("window", "Velmora SMS")).groups()
        return int(width), int(height)

    def close(self):
        if self.program and self.program.poll() is None:
            self.program.kill()
        subprocess.run(["wineserver", "-k"], env=self.env, stderr=subprocess.DEVNULL)


def skips_task_bar(window):
    """What Wine tells the X desktop: a task bar lists no window in _NET_WM_STATE_SKIP_TASKBAR."""
    state = subprocess.run(["xprop", "-id", window, "_NET_WM_STATE"], stdout=subprocess.PIPE, text=True).stdout
    return "_NET_WM_STATE_SKIP_TASKBAR" in state


def menu_entries(session, shots):
    """The lines of the focused slot's menu, opened from the keyboard, read from its pixels."""
    # The pointer off the menu, so that no entry is highlighted in white on blue.
    subprocess.run(["xdotool", "mousemove", "0", "0"], check=True, timeout=20)
    key(session.window, "shift+F10")
    place = wait(10, lambda: _popup(session), "no menu on shift+F10 in a slot")
    time.sleep(0.5)
    left, top, width, height = place
    shot = subprocess.run(["import", "-window", "root", "png:-"], stdout=subprocess.PIPE, check=True).stdout
    # Three times as large and grey: Tesseract reads small screen text badly. It reads the
    # entry highlighted, dark on a mid grey, only where everything lighter is made white, which
    # loses the greyed entries: each is read from the one of the two that keeps it.
    lines = []
    for level in "0%,100%", "0%,55%":
        menu = subprocess.run(["convert", "png:-", "-crop", "%dx%d+%d+%d" % (width, height, left, top), "+repage",
                               "-colorspace", "gray", "-scale", "300%", "-normalize", "-level", level, "png:-"],
                              input=shot, stdout=subprocess.PIPE, check=True).stdout
        if shots:
            with open(os.path.join(shots, "menu-96-%s.png" % level.split(",")[1].rstrip("%")), "wb") as picture:
                picture.write(menu)
        text = subprocess.run(["tesseract", "-", "-", "-l", "ita", "--psm", "6"], input=menu,
                              stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, check=True, timeout=60).stdout
        lines += [line.strip() for line in text.decode().splitlines() if line.strip()]
    key(session.window, "Escape")
    wait(10, lambda: not _popup(session), "the menu stayed after Escape")
    return lines


def _popup(session):
    try:
        return tuple(int(n) for n in session.ask("popup", "Velmora SMS").split())
    except Failed:
        return None


def check_italian_menu(lines):
    """Each of Qt's entries begins a line of the menu, read allowing a letter misread."""
    missing = []
    for entry in ItalianEntries:
        words = len(entry.split())
        if not any(difflib.SequenceMatcher(None, entry, " ".join(line.split()[:words])).ratio() >= 0.8
                   for line in lines):
            missing.append(entry)
    if missing:
        raise Failed("the slot's menu lacks %s; it reads: %s" % (", ".join(missing), " | ".join(lines)))


def main():
    folder = os.path.abspath(sys.argv[1])
    wincheck = os.path.abspath(sys.argv[2])
    shots = os.path.abspath(sys.argv[3]) if len(sys.argv) > 3 else None
    work = tempfile.mkdtemp(prefix="velmora-wine-")
    helpers = []
    session = None
    try:
        if shutil.which("openbox"):
            helpers.append(subprocess.Popen(["openbox", "--sm-disable"], stderr=subprocess.DEVNULL))
        session = Session(folder, wincheck, work, 96)
        env, wine, program, window = session.env, session.wine, session.program, session.window
        session.ask("font", "MS Shell Dlg", "Tahoma")
        size = session.client_size()
        if not skips_task_bar(window):
            raise Failed("Wine shows the window to the X desktop without _NET_WM_STATE_SKIP_TASKBAR")
        x, y = origin(window)
        caption_reads(x, y, 1)
        if shots:
            subprocess.run(["import", "-window", "root", os.path.join(shots, "window-96.png")], check=True)
        # The first count box (0, 56; 33 x 19), right of its count: yellow for the start-up
        # text, green once the slot holds "Ciao".
        def countColour():
            box = pixels(x + 25, y + 59, 4, 4)
            return box[0] if box and all(p == box[0] for p in box) else None

        if wait(10, countColour, "no count box colour") != Yellow:
            raise Failed("the first count box is %r at start, not yellow" % (countColour(),))
        key(window, "Tab", "ctrl+a", "C", "i", "a", "o")
        wait(10, lambda: countColour() == Green, "the count box stayed %r after typing" % (countColour(),))
        check_italian_menu(menu_entries(session, shots))

        # The close box's question: No keeps the window.
        key(window, "alt+F4")
        box = wait(20, lambda: next((w for w in windows() if w != window), None), "no question at the close")
        key(box, "alt+n")
        wait(10, lambda: windows() == [window], "the question stayed after No")
        if program.poll() is not None:
            raise Failed("the program ended on No")

        # Wine's end of session asks too; No calls it off.
        ending = subprocess.Popen(wine + ["wineboot", "--end-session"], env=env, stdout=subprocess.DEVNULL,
                                  stderr=subprocess.DEVNULL)
        box = wait(30, lambda: next((w for w in windows() if w != window), None), "no question at the session's end")
        key(box, "alt+n")
        ending.wait(60)
        if program.poll() is not None:
            raise Failed("the program ended though the end of session was called off")

        # Sì ends it, with 0.
        key(window, "alt+F4")
        box = wait(20, lambda: next((w for w in windows() if w != window), None), "no question at the second close")
        key(box, "alt+s")
        status = program.wait(30)
        if status != 0:
            raise Failed("the program ended with %d on Sì" % status)
        session.close()

        # Windows' 125 % and 150 %: the fixed size scaled by as much, the captions as readable.
        for dpi in 120, 144:
            session = Session(folder, wincheck, work, dpi)
            scale = dpi / 96
            scaled = session.client_size()
            ratios = [s / n for s, n in zip(scaled, size)]
            if any(abs(r - scale) > 0.03 for r in ratios):
                raise Failed("at %d dots per inch the window is %dx%d, %.2f and %.2f times its %dx%d, not %.2f"
                             % (dpi, *scaled, *ratios, *size, scale))
            caption_reads(*origin(session.window), scale)
            if shots:
                subprocess.run(["import", "-window", "root", os.path.join(shots, "window-%d.png" % dpi)], check=True)
            session.close()
    except (Failed, subprocess.SubprocessError) as error:
        print("wine-window-check: %s" % error, file=sys.stderr)
        return 1
    finally:
        if session:
            session.close()
        for helper in helpers:
            helper.terminate()
        shutil.rmtree(work, ignore_errors=True)
    return 0


if __name__ == "__main__":
    sys.exit(main())
