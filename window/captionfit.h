#pragma once

// Where the toolkit draws a control's caption, and the font size at which every caption of
// the window fits its control. The fixed sizes leave little room, and some desktop fonts
// are wide.

#include <QFont>

#include <functional>
#include <optional>

class QFontMetrics;
class QLabel;
class QLineEdit;
class QPushButton;
class QString;

namespace captionfit {

bool fits(const QLabel *label, const QString &caption, const QFontMetrics &metrics);
bool fits(const QPushButton *button, const QFontMetrics &metrics);
bool fits(const QLineEdit *edit, const QString &text, const QFontMetrics &metrics);

// The first size down from the font's own at which allFit holds, or the smallest one tried.
// Nothing when the font's own size fits; the font returned sets only a size, so that a
// window given it keeps following the desktop's font family.
std::optional<QFont> fittingSize(const QFont &font, const std::function<bool(const QFontMetrics &)> &allFit);

} // namespace captionfit
