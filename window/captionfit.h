#pragma once

// Where the toolkit draws a control's caption, and the font size at which every caption of
// the window fits its control. The fixed sizes leave little room, and some desktop fonts
// are wide.

#include <QFont>
#include <QString>

#include <functional>
#include <optional>

class QFontMetrics;
class QLabel;
class QLineEdit;
class QPushButton;

namespace captionfit {

bool fits(const QLabel *label, const QString &caption, const QFontMetrics &metrics);
bool fits(const QPushButton *button, const QFontMetrics &metrics);
bool fits(const QLineEdit *edit, const QString &text, const QFontMetrics &metrics);

// The first size down from the font's own at which allFit holds, or the smallest one tried.
// Nothing when the font's own size fits; the font returned sets only a size, so that a
// window given it keeps following the desktop's font family.
std::optional<QFont> fittingSize(const QFont &font, const std::function<bool(const QFontMetrics &)> &allFit);

// What a count box shows of the decimal count `digits` when the captions are in `font`: the
// digits, at the font's size where they fit, else at the largest smaller size that holds
// them; where none does, the first short form that fits ("123k+", then "4M+", "2G+" ...),
// which plainly is not the whole number. `size` is as fittingSize's: nothing for the
// font's own size. A count that nothing holds gets the shortest form at the smallest size.
struct CountText {
    QString text;
    std::optional<QFont> size;
};
CountText fitCount(const QLabel *box, const QFont &font, const QString &digits);

} // namespace captionfit
