#pragma once

#include <QColor>

namespace platform {

// The background of a caption whose text is drawn black: the system's colour where black
// reads on it at 4.5:1 or more, else the classic scheme's white. Windows 10 and 11, and
// Wine, give a black title-bar text colour, which left the captions black on black.
QColor captionBackground(const QColor &system);

} // namespace platform
