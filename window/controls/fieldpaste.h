#pragma once

// A paste into a line edit that gets no text from the clipboard leaves it alone, by the keys
// and by its context menu's entry: QLineEdit would replace its selection with nothing, as it
// does whenever the clipboard's owner has quit.

class QLineEdit;

namespace fieldpaste {

void pasteOnlyText(QLineEdit *field);

} // namespace fieldpaste
