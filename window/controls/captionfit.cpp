#include "window/controls/captionfit.h"

#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStringList>
#include <QStyle>
#include <QStyleOptionButton>
#include <QStyleOptionFrame>
#include <QVariant>
#include <QWidget>

#include <algorithm>
#include <cmath>
#include <iterator>
#include <limits>
#include <vector>

namespace {

bool smaller(QFont &font)
{
    if (font.pointSizeF() > 0) {
        if (font.pointSizeF() <= 6)
            return false;
        font.setPointSizeF(font.pointSizeF() - 0.5);
        return true;
    }
    if (font.pixelSize() <= 8)
        return false;
    font.setPixelSize(font.pixelSize() - 1);
    return true;
}

double sizeValue(const QFont &font)
{
    return font.pointSizeF() > 0 ? font.pointSizeF() : font.pixelSize();
}

// Exactly as `need <= room` decides whether the caption fits.
double share(int need, int room)
{
    if (room > 0)
        return double(need) / room;
    return need <= room ? 0 : std::numeric_limits<double>::infinity();
}

double fillOf(QSize text, QSize room)
{
    return std::max(share(text.width(), room.width()), share(text.height(), room.height()));
}

QFont sizeOf(const QFont &font)
{
    QFont size;
    if (font.pointSizeF() > 0)
        size.setPointSizeF(font.pointSizeF());
    else
        size.setPixelSize(font.pixelSize());
    return size;
}

// The digits, then each shorter form: whole thousands, millions ... followed by "+".
QStringList countForms(const QString &digits)
{
    QStringList forms{digits};
    constexpr char16_t units[] = {u'k', u'M', u'G', u'T', u'P', u'E'};
    for (qsizetype j = 0; j < qsizetype(std::size(units)) && digits.size() > 3 * (j + 1); ++j)
        forms << digits.left(digits.size() - 3 * (j + 1)) + units[j] + u'+';
    return forms;
}

} // namespace

namespace captionfit {

namespace {

constexpr char MustFit[] = "velmoraCaptionMustFit";

} // namespace

void mustFit(QWidget *control, const QString &sample)
{
    control->setProperty(MustFit, sample);
}

QList<QWidget *> mustFitControls(const QWidget *window)
{
    QList<QWidget *> controls = window->findChildren<QWidget *>(Qt::FindDirectChildrenOnly);
    controls.removeIf([](const QWidget *control) { return !control->property(MustFit).isValid(); });
    return controls;
}

double tightestFill(const QList<QWidget *> &controls, const QFontMetrics &metrics)
{
    double most = 0;
    for (const QWidget *control : controls) {
        const QString sample = control->property(MustFit).toString();
        if (const auto *button = qobject_cast<const QPushButton *>(control))
            most = std::max(most, fill(button, metrics));
        else if (const auto *label = qobject_cast<const QLabel *>(control))
            most = std::max(most, fill(label, sample.isEmpty() ? label->text() : sample, metrics));
        else if (const auto *edit = qobject_cast<const QLineEdit *>(control))
            most = std::max(most, fill(edit, sample.isEmpty() ? edit->text() : sample, metrics));
    }
    return most;
}

double fill(const QLabel *label, const QString &caption, const QFontMetrics &metrics)
{
    const int margin = label->margin();
    QRect room = label->contentsRect().adjusted(margin, margin, -margin, -margin);
    // QLabel's own rule: a framed label at the default indent keeps half an x free.
    int indent = label->indent();
    if (indent < 0)
        indent = label->frameWidth() > 0 ? metrics.horizontalAdvance(u'x') / 2 : 0;
    room.setLeft(room.left() + indent);
    return fillOf({metrics.horizontalAdvance(caption), metrics.height()}, room.size());
}

double fill(const QPushButton *button, const QFontMetrics &metrics)
{
    QStyleOptionButton option;
    option.initFrom(button);
    option.text = button->text();
    const QRect room = button->style()->subElementRect(QStyle::SE_PushButtonContents, &option, button);
    return fillOf(metrics.size(Qt::TextShowMnemonic, button->text()), room.size());
}

double fill(const QLineEdit *edit, const QString &text, const QFontMetrics &metrics)
{
    QStyleOptionFrame option;
    option.initFrom(edit);
    option.lineWidth = edit->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, edit);
    option.state |= QStyle::State_Sunken;
    // QLineEdit keeps 2 pixels left and right and 1 above and below its text.
    const QRect room = edit->style()
                           ->subElementRect(QStyle::SE_LineEditContents, &option, edit)
                           .marginsRemoved(edit->textMargins())
                           .adjusted(2, 1, -2, -1);
    return fillOf({metrics.horizontalAdvance(text), metrics.height()}, room.size());
}

std::optional<QFont> fittingSize(const QFont &font, const TightestFill &tightest)
{
    const double atStart = tightest(font);
    if (atStart <= 1)
        return std::nullopt;
    std::vector<QFont> steps{font};
    for (QFont step = font; smaller(step);)
        steps.push_back(step);
    std::vector<double> fills(steps.size(), std::numeric_limits<double>::quiet_NaN());
    fills[0] = atStart;
    const auto fillAt = [&](std::size_t k) {
        if (std::isnan(fills[k]))
            fills[k] = tightest(steps[k]);
        return fills[k];
    };
    const std::size_t last = steps.size() - 1;
    if (last == 0)
        return std::nullopt;

    // The step nearest the foretold size: either side, the walk below is one step more.
    const double foretold = sizeValue(font) / atStart + (sizeValue(steps[0]) - sizeValue(steps[1])) / 2;
    std::size_t k = 1;
    while (k < last && sizeValue(steps[k]) > foretold)
        ++k;
    // From there to the step that fits with the one above it clipped.
    if (fillAt(k) <= 1 || k == last) {
        while (k > 1 && fillAt(k - 1) <= 1)
            --k;
    } else {
        while (k < last && fillAt(k) > 1)
            ++k;
    }
    return sizeOf(steps[k]);
}

std::optional<QFont> fittingSizeByStep(const QFont &font, const TightestFill &tightest)
{
    QFont candidate = font;
    bool shrunk = false;
    while (tightest(candidate) > 1 && smaller(candidate))
        shrunk = true;
    if (!shrunk)
        return std::nullopt;
    return sizeOf(candidate);
}

namespace {

bool fits(const QLabel *label, const QString &caption, const QFontMetrics &metrics)
{
    return fill(label, caption, metrics) <= 1;
}

} // namespace

namespace {

// Where the search for a count's form and size ends: the form's place among the forms, the
// font it was measured in, and whether it fitted there at all.
struct Place {
    qsizetype form;
    QFont candidate;
    bool fitted;
};

Place search(const QLabel *box, const QFont &font, const QStringList &forms)
{
    QFont candidate = font;
    for (qsizetype k = 0; k < forms.size(); ++k) {
        candidate = font;
        do {
            if (fits(box, forms[k], QFontMetrics(candidate)))
                return {k, candidate, true};
        } while (smaller(candidate));
    }
    return {forms.size() - 1, candidate, false};
}

QFont smallest(QFont font)
{
    while (smaller(font)) { }
    return font;
}

// The step above `candidate` on the way down from `font`, or nothing where it is the top.
std::optional<QFont> stepAbove(const QFont &font, QFont candidate)
{
    if (candidate == font)
        return std::nullopt;
    if (candidate.pointSizeF() > 0)
        candidate.setPointSizeF(candidate.pointSizeF() + 0.5);
    else
        candidate.setPixelSize(candidate.pixelSize() + 1);
    return candidate;
}

CountText shown(const QStringList &forms, const QFont &font, const Place &place)
{
    const QFont &candidate = place.candidate;
    return {forms[place.form], candidate == font ? std::nullopt : std::optional<QFont>(sizeOf(candidate))};
}

} // namespace

CountText fitCount(const QLabel *box, const QFont &font, const QString &digits)
{
    if (fits(box, digits, QFontMetrics(font)))
        return {digits, std::nullopt};
    const QStringList forms = countForms(digits);
    return shown(forms, font, search(box, font, forms));
}

CountText CountFitter::fit(const QLabel *box, const QFont &font, const QString &digits)
{
    if (!atFont_ || atFont_->first != font)
        atFont_.emplace(font, QFontMetrics(font));
    if (fits(box, digits, atFont_->second)) {
        last_.reset();
        return {digits, std::nullopt};
    }
    const QStringList forms = countForms(digits);
    if (last_ && last_->font == font && last_->length == digits.size() && stillThere(box, forms))
        return shown(forms, font, {last_->form, last_->candidate, true});
    const Place place = search(box, font, forms);
    last_.reset();
    if (place.fitted) {
        const std::optional<QFont> above = stepAbove(font, place.candidate);
        last_.emplace(Last{font, digits.size(), place.form, place.candidate, QFontMetrics(place.candidate),
                           above ? std::optional<QFontMetrics>(*above) : std::nullopt, QFontMetrics(smallest(font))});
    }
    return shown(forms, font, place);
}

// The search would end where it ended before if every earlier form fits at no size, which
// the smallest says, and the form fits at the size found but not at the one above.
bool CountFitter::stillThere(const QLabel *box, const QStringList &forms) const
{
    for (qsizetype k = 0; k < last_->form; ++k) {
        if (fits(box, forms[k], last_->smallest))
            return false;
    }
    if (!fits(box, forms[last_->form], last_->atCandidate))
        return false;
    return !last_->above || !fits(box, forms[last_->form], *last_->above);
}

} // namespace captionfit
