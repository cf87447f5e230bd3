"""What a screen reader gets from the running program through AT-SPI: each count box's name
carries its count, its description the band against the maximum and the SMS lines, the slot's
description the count in words and the band (the SMS lines once typing pauses), the maximum
field its text in one attribute run, and all of it follows edits made through the
accessibility interface itself, as assistive technology would make them."""
import re
import sys
import time

import pyatspi


def fail(why):
    print(f"atspi-check: {why}", file=sys.stderr)
    sys.exit(1)


def application(name):
    for _ in range(100):
        for app in pyatspi.Registry.getDesktop(0):
            if app is not None and app.name == name:
                return app
        time.sleep(0.1)
    fail(f"no accessible application named {name}")


def by_name(root):
    found = {}

    def walk(node):
        for child in node:
            if child is None:
                continue
            found.setdefault(child.name or "", child)
            walk(child)

    walk(root)
    return found


def eventually(what, read, want):
    got = None
    for _ in range(50):
        got = read()
        if got == want:
            return
        time.sleep(0.1)
    fail(f"{what}: wanted {want!r}, got {got!r}")


def count_box(app, slot):
    prefix = f"Caratteri del messaggio {slot}: "
    for name, node in by_name(app).items():
        if name.startswith(prefix):
            return node
    fail(f"no count box for slot {slot}")


def settled(description):
    lines = (description or "").split("\n")
    return (*lines[:2], len(lines) > 2 and re.match(r"\d+ SMS ", lines[2]) is not None)


def first_line(node):
    return (node.description or "").split("\n")[0]


app = application("velmora-sms")
nodes = by_name(app)

for slot, count, band in [(1, 150, "Vicino al massimo di 160: ancora 10 caratteri."),
                          (2, 142, "Vicino al massimo di 160: ancora 18 caratteri."),
                          (3, 150, "Vicino al massimo di 160: ancora 10 caratteri."),
                          (4, 166, "Oltre il massimo di 160: 6 caratteri di troppo.")]:
    box = nodes.get(f"Caratteri del messaggio {slot}: {count}") or fail(f"slot {slot} not heard as {count}")
    if first_line(box) != band:
        fail(f"slot {slot} band: {first_line(box)!r}")
    message = nodes.get(f"Messaggio {slot}") or fail(f"no slot named Messaggio {slot}")
    # The count and band are there at once; the SMS lines follow once typing pauses, which on a
    # loaded machine may already have happened by the time this runs: wait for them.
    eventually(f"slot {slot}'s own description", lambda: settled(message.description),
               (f"{count} caratteri.", band, True))

# Orca builds the spoken line from the attribute runs: one run must span "160".
field = nodes["Numero massimo di caratteri"].queryText()
run = field.getAttributeRun(0, False)[1:]
if tuple(run) != (0, 3):
    fail(f"the maximum field's attribute run at 0 is {run}")

# Typing through the accessibility interface into slot 1 re-counts and re-words it.
slot1 = nodes["Messaggio 1"].queryEditableText()
slot1.insertText(0, "abc", 3)
eventually("slot 1 after three characters", lambda: count_box(app, 1).name, "Caratteri del messaggio 1: 153")
eventually("slot 1's band", lambda: first_line(count_box(app, 1)), "Quasi al massimo di 160: ancora 7 caratteri.")

# A new maximum re-words all four.
nodes["Numero massimo di caratteri"].queryEditableText().setTextContents("20")
for slot, over in [(1, 133), (2, 122), (3, 130), (4, 146)]:
    eventually(f"slot {slot} against 20", lambda: first_line(count_box(app, slot)),
               f"Oltre il massimo di 20: {over} caratteri di troppo.")

print("atspi-check: the count boxes and slots are heard as they show, and follow every change")
