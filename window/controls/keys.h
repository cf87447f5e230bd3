#pragma once

// The keys that the window's controls take as the desktop does, where Qt's own widgets
// outside a dialog do not.

class QWidget;

namespace keys {

// On a push button, Return and keypad Enter click it while it has the focus (no button is
// the default one). On a slot or the maximum field, Alt+letter types nothing, while
// AltGr, which arrives without Alt (X11) or as Ctrl+Alt (Windows), still types its
// character; and Ctrl+Y redoes, beside the platform's own keys.
void takeDesktopKeys(QWidget *control);

} // namespace keys
