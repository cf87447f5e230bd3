"""What Orca says of the program, driven with the keyboard alone: the window known as a
dialog, the maximum read whole, each
count box in flat review, the count first on Where Am I and the SMS lines after the band, each band change of the slot being
edited spoken once (typing, undo, redo, paste, a new maximum, the swap, a command) and nothing
else, what each command changed, the context menu opened by the Menu key and by Shift+F10 with
its first entry read, the reason a disabled entry gives, in flat review, and a misspelled word
said to be so, with the first suggestion read from its menu."""
import re
import sys

from orca_session import Failure, run

NOTE = "notification "


def where_am_i(count_and_band):
    """A slot's description right after an edit: the count and the band at once, the SMS lines
    once the edits have paused for a moment."""
    return re.compile(re.escape(count_and_band) + r"( \d+ SMS .*)?")


def check(orca):
    # At start the focus is in the maximum field: its name, then the text whole.
    orca.expect("Numero massimo di caratteri text.")
    # Orca knows the window as a dialog. Whether it speaks the window's name first depends on
    # whether its bridge was on when the window took the focus, so its log's word is taken.
    orca.logged("[dialog | Velmora SMS -  www.velmora.example]")
    orca.expect("160.")

    # Flat review, line by line from the top, reaches every count box with its count.
    orca.key("KP_Up")
    orca.next_line()
    heard = {}
    for _ in range(40):
        orca.key("KP_Page_Up")
        for number, count in re.findall(r"Caratteri del messaggio (\d): (\d+)", orca.next_line()):
            heard[int(number)] = int(count)
        if len(heard) == 4:
            break
    if heard != {1: 150, 2: 142, 3: 150, 4: 166}:
        raise Failure(f"flat review heard the count boxes as {heard}")

    # Into slot 1: its name, line and the count before the band.
    orca.key("Tab")
    orca.expect("Messaggio 1 text.")
    orca.expect("150 caratteri. Vicino al massimo di 160: ancora 10 caratteri. 1 SMS (GSM 7 bit), ancora 10 caratteri.")
    orca.key("ctrl+End")
    orca.type("a")
    orca.expect(NOTE + "Quasi al massimo di 160: ancora 9 caratteri.")
    # Within the band a keystroke is its echo alone.
    orca.type("b")
    orca.expect("b")
    orca.key("KP_Enter")
    orca.expect(where_am_i("152 caratteri. Quasi al massimo di 160: ancora 8 caratteri."))

    orca.key("ctrl+z")
    orca.expect(NOTE + "Vicino al massimo di 160: ancora 10 caratteri.")
    orca.key("ctrl+y")
    orca.expect(NOTE + "Quasi al massimo di 160: ancora 8 caratteri.")

    orca.clipboard("x")
    orca.key("ctrl+a", "ctrl+v")
    orca.expect(NOTE + "Entro il massimo di 160: ancora 159 caratteri.")
    orca.key("KP_Enter")
    orca.expect(where_am_i("1 carattere. Entro il massimo di 160: ancora 159 caratteri."))

    # A new maximum, and the old one back; the field is read whole on Shift+Tab too.
    orca.key("shift+Tab")
    orca.expect("160 selected.")
    orca.type("1")
    orca.expect(NOTE + "Quasi al massimo di 1: ancora 0 caratteri.")
    orca.key("ctrl+z")
    orca.expect(NOTE + "Entro il massimo di 160: ancora 159 caratteri.")

    # The context menu from the keyboard, its first entry read; the swap from its last.
    orca.key("Tab")
    orca.expect("Messaggio 1 text.")
    orca.clipboard("x" * 129 + "\u00c8")
    orca.key("ctrl+a", "ctrl+v")
    orca.key("shift+F10")
    orca.expect(re.compile(r"Annulla\s+Ctrl\+Z\."))
    orca.key("Escape")
    orca.key("Menu")
    orca.expect(re.compile(r"Annulla\s+Ctrl\+Z\."))
    # Up from the first entry to the swap, each entry read on the way.
    for _ in range(8):
        orca.key("Up")
        if orca.next_line().startswith("Sostituisci i caratteri non GSM"):
            break
    else:
        raise Failure("the menu's swap entry was never read")
    orca.key("Return")
    orca.expect(NOTE + "Vicino al massimo di 160: ancora 29 caratteri.")
    orca.key("ctrl+End", "BackSpace")
    orca.expect(NOTE + "Entro il massimo di 160: ancora 30 caratteri.")

    # Slot 4 is over the maximum with no slot after it. The keys pass over the split's entry,
    # which cannot run; flat review reads it, and it says why.
    orca.key("Tab", "Tab", "Tab")
    orca.expect("Messaggio 4 text.")
    orca.key("Menu")
    orca.expect(re.compile(r"Incolla\s+Ctrl\+V\."))
    orca.key("KP_Up")
    for _ in range(12):
        orca.key("KP_Page_Up")
        line = orca.next_line()
        if line.startswith("Dividi"):
            break
    else:
        raise Failure("flat review never reached the menu's split entry")
    if line != "Dividi (serve 1 messaggio vuoto dopo)":
        raise Failure(f"the split entry was read as {line!r}")
    orca.key("Escape", "shift+Tab", "shift+Tab", "shift+Tab")
    orca.expect("Messaggio 1 text.")

    # The commands, reached from slot 1 without passing another slot.
    orca.key("shift+Tab", "shift+Tab", "shift+Tab")
    orca.expect("Refresh push button.")
    # Line breaks become blanks at the ends of slots 2 to 4, which the next Refresh strips.
    orca.key("space")
    orca.expect(NOTE + "3 messaggi cambiati.")
    orca.key("space")
    orca.expect(NOTE + "3 messaggi cambiati.")
    orca.key("space")
    orca.expect(NOTE + "Nessun messaggio cambiato.")
    orca.key("Tab")
    orca.expect("No spazi doppi push button.")
    orca.key("space")
    orca.expect(NOTE + "1 messaggio cambiato.")

    # Blanks typed at the end of slot 1, then Refresh: what it changed, then slot 1's band.
    orca.key("Tab", "Tab")
    orca.expect("Messaggio 1 text.")
    orca.key("ctrl+End")
    orca.type("  ")
    orca.expect(NOTE + "Vicino al massimo di 160: ancora 29 caratteri.")
    orca.key("shift+Tab", "shift+Tab", "shift+Tab")
    orca.expect("Refresh push button.")
    orca.key("space")
    orca.expect(NOTE + "1 messaggio cambiato. Entro il massimo di 160: ancora 30 caratteri.")

    # Once each, and nothing more: no repeat, no word within a band, nothing on the blinking
    # of slot 4, which has been over the maximum all along.
    notes = [line[len(NOTE):] for line in orca.spoken() if line.startswith(NOTE)]
    wanted = [
        "Quasi al massimo di 160: ancora 9 caratteri.",
        "Vicino al massimo di 160: ancora 10 caratteri.",
        "Quasi al massimo di 160: ancora 8 caratteri.",
        "Entro il massimo di 160: ancora 159 caratteri.",
        "Quasi al massimo di 1: ancora 0 caratteri.",
        "Entro il massimo di 160: ancora 159 caratteri.",
        "Vicino al massimo di 160: ancora 29 caratteri.",
        "Entro il massimo di 160: ancora 30 caratteri.",
        "3 messaggi cambiati.",
        "3 messaggi cambiati.",
        "Nessun messaggio cambiato.",
        "1 messaggio cambiato.",
        "Vicino al massimo di 160: ancora 29 caratteri.",
        "1 messaggio cambiato. Entro il massimo di 160: ancora 30 caratteri.",
    ]
    if notes != wanted:
        raise Failure("the spoken notifications were:\n    " + "\n    ".join(notes))

    # A misspelled word, reached word by word, is said to be misspelled, and the menu that the
    # keyboard opens on it reads its first suggestion.
    orca.key("shift+Tab")
    orca.expect("Messaggio 4 text.")
    orca.clipboard("domani alle otot ci vediamo")
    orca.key("ctrl+a", "ctrl+v")
    orca.key("ctrl+Home", "ctrl+Right", "ctrl+Right", "ctrl+Right")
    orca.expect("misspelled")
    orca.expect("otot")
    # Back onto the word, where the Menu key opens its menu.
    orca.key("ctrl+Left")
    orca.expect("otot")
    orca.key("Menu")
    orca.expect("otto.")
    orca.key("Escape")


if __name__ == "__main__":
    run(check)
