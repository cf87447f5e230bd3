#pragma once

// The keys that the window's controls take as the desktop does, where Qt's own widgets
// outside a dialog do not.

class QKeyEvent;
class QWidget;

namespace keys {

// On a push button, Return and keypad Enter click it while it has the focus (no button is
// the default one). On a slot, Alt+letter types nothing and Ctrl+Y redoes.
void takeDesktopKeys(QWidget *control);

// Ctrl+Y, which redoes in an edit beside the platform's own keys.
bool isRedo(const QKeyEvent &key);
// Alt+letter, which types nothing in an edit, while AltGr, which arrives without Alt (X11) or
// as Ctrl+Alt (Windows), still types its character.
bool typesNothing(const QKeyEvent &key);

} // namespace keys
