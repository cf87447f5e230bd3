#pragma once

namespace accessibility {

// Qt 6.4's QLineEdit gives each character an empty run of text attributes, and Orca 43 builds
// the spoken line from the runs, so that "160" is read "16": the text of each line edit of the
// class named `className` is given one run, the whole text.
void readWhole(const char *className);

} // namespace accessibility
