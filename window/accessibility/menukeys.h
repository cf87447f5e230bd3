#pragma once

class QWidget;

namespace accessibility {

// Shift+F10 reaches a text area as a plain key and opens nothing; it opens the context menu
// here as the Menu key does. Orca 43 is silent on a menu that pops up with no entry active,
// and reads it once the program makes its first enabled entry active, which it does here
// 150 ms after the pop-up, when the menu has taken the keyboard and Orca has had the focus
// change that came with it.
void takeMenuKeys(QWidget *area);

} // namespace accessibility
