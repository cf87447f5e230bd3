#pragma once

class QLineEdit;

namespace accessibility {

// Qt 6.4's QLineEdit gives each character an empty run of text attributes, and Orca 43 builds
// the spoken line from the runs, so that "160" is read "16": this field's text is given one
// run, the whole text. Keyed on the field's class.
void readWhole(QLineEdit *field);

} // namespace accessibility
