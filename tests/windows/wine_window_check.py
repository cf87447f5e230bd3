"""The Windows program under Wine, as a user meets it: its window shows with readable captions,
typing changes a count and its colour, the close question keeps the window on No and ends the
program with 0 on Sì, and Wine's end of session asks the same question, No calling it off.
Runs under an X server of its own (scripts/with-xvfb), in a fresh Wine prefix.

usage: wine_window_check.py FOLDER   (the program laid out by scripts/deploy-windows)"""
import os
import re
import shutil
import subprocess
import sys
import tempfile
import time

Title = "^Velmora SMS"
Yellow, Green, White = (255, 255, 0), (0, 255, 0), (255, 255, 255)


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


def main():
    folder = os.path.abspath(sys.argv[1])
    work = tempfile.mkdtemp(prefix="velmora-wine-")
    env = dict(os.environ, WINEPREFIX=os.path.join(work, "prefix"), WINEDEBUG="-all",
               WINEDLLOVERRIDES="mscoree,mshtml=")
    wine = ["setarch", "-R", "wine"]
    helpers = []
    program = None
    try:
        subprocess.run(wine + ["wineboot", "--init"], env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
                       check=True, timeout=120)
        subprocess.run(["wineserver", "-w"], env=env, timeout=120)
        if shutil.which("openbox"):
            helpers.append(subprocess.Popen(["openbox", "--sm-disable"], stderr=subprocess.DEVNULL))
        program = subprocess.Popen(wine + ["velmora-sms.exe"], cwd=folder, env=env, stdout=subprocess.DEVNULL,
                                   stderr=subprocess.DEVNULL)
        window = wait(60, lambda: (windows() or [None])[0], "no window appeared")
        time.sleep(1.5)
        x, y = origin(window)

        # "Car." above the first count box (0, 32; 33 x 17): its background white, its text dark.
        caption = pixels(x + 2, y + 34, 29, 13)
        if caption.count(White) < len(caption) // 2 or not any(sum(p) < 450 for p in caption):
            raise Failed("the caption \"Car.\" does not read: %d of %d pixels white" % (caption.count(White), len(caption)))

        # The first count box (0, 56; 33 x 19), right of its count: yellow for the start-up
        # text, green once the slot holds "Ciao".
        def countColour():
            box = pixels(x + 25, y + 59, 4, 4)
            return box[0] if box and all(p == box[0] for p in box) else None

        if wait(10, countColour, "no count box colour") != Yellow:
            raise Failed("the first count box is %r at start, not yellow" % (countColour(),))
        key(window, "Tab", "ctrl+a", "C", "i", "a", "o")
        wait(10, lambda: countColour() == Green, "the count box stayed %r after typing" % (countColour(),))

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
    except (Failed, subprocess.SubprocessError) as error:
        print("wine-window-check: %s" % error, file=sys.stderr)
        return 1
    finally:
        if program and program.poll() is None:
            program.kill()
        for helper in helpers:
            helper.terminate()
        subprocess.run(["wineserver", "-k"], env=env, stderr=subprocess.DEVNULL)
        shutil.rmtree(work, ignore_errors=True)
    return 0


if __name__ == "__main__":
    sys.exit(main())
