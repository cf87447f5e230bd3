#pragma once

class QWidget;

namespace accessibility {

// Shift+F10 reaches a text area as a plain key and opens nothing; it opens the context menu
// here as the Menu key does. Orca 43 is silent on a menu that pops up with no entry active,
// and reads it once the program makes its first enabled entry active. That waits for the menu
// to take the keyboard from the area (the area's focus goes out for the pop-up) and then for
// the pop-up's showing to end, when the bridge has been told that the menu shows: Orca then
// hears the entry's focus after the menu, and never the area's focus again after the entry.
void takeMenuKeys(QWidget *area);

} // namespace accessibility
