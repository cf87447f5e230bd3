#pragma once

// Where the toolkit draws a control's caption, and the font size at which every caption of
// the window fits its control. The fixed sizes leave little room, and some desktop fonts
// are wide.

#include <QFont>
#include <QFontMetrics>
#include <QString>

#include <QList>
#include <QStringList>

#include <functional>
#include <optional>
#include <utility>

class QLabel;
class QLineEdit;
class QPushButton;
class QWidget;

namespace captionfit {

// A fixed-size button, label or line edit says here that its caption must fit it: its own
// text, or `sample` where it has to hold other texts (a count box four digits, the maximum
// field the default maximum).
void mustFit(QWidget *control, const QString &sample = {});
// The window's children that said so, in creation order.
QList<QWidget *> mustFitControls(const QWidget *window);
// The fill of the tightest of them in the metrics.
double tightestFill(const QList<QWidget *> &controls, const QFontMetrics &metrics);

// How much of its room a caption takes, the larger of its width's and its height's share:
// 1 or less where it fits.
double fill(const QLabel *label, const QString &caption, const QFontMetrics &metrics);
double fill(const QPushButton *button, const QFontMetrics &metrics);
double fill(const QLineEdit *edit, const QString &text, const QFontMetrics &metrics);

// The fill of the tightest caption in a font.
using TightestFill = std::function<double(const QFont &)>;

// The first size down from the font's own, in steps of half a point (or a pixel), at which
// every caption fits, or the smallest one tried. Nothing when the font's own size fits; the
// font returned sets only a size, so that a window given it keeps following the desktop's
// font family. Each size tried loads a font engine, so the size is foretold from the
// tightest fill, text widths growing nearly in proportion to the size, and the search walks
// from there to the step that fits with the step above it clipped: the first from the top
// as long as a caption that fits at one size fits at every smaller one.
std::optional<QFont> fittingSize(const QFont &font, const TightestFill &tightest);

// The same by trying every step down in turn: what fittingSize has to agree with.
std::optional<QFont> fittingSizeByStep(const QFont &font, const TightestFill &tightest);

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

// fitCount for a box whose count moves a little at a time, which a search from the top
// measures again at every size down: the fitter remembers where the last count ended, and
// checks a count of as many digits there first, in two or three measures. The same answer
// as fitCount's, as long as a text that fits at one size fits at every smaller one.
class CountFitter {
public:
    CountText fit(const QLabel *box, const QFont &font, const QString &digits);

private:
    bool stillThere(const QLabel *box, const QStringList &forms) const;

    // Where the last search ended, and the metrics of the sizes that tell whether it still
    // would: a metrics object costs a font engine lookup.
    struct Last {
        QFont font;
        qsizetype length;
        qsizetype form;
        QFont candidate;
        QFontMetrics atCandidate;
        std::optional<QFontMetrics> above;
        QFontMetrics smallest;
    };
    std::optional<Last> last_;
    std::optional<std::pair<QFont, QFontMetrics>> atFont_;
};

} // namespace captionfit
