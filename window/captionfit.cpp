#include "captionfit.h"

#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStringList>
#include <QStyle>
#include <QStyleOptionButton>
#include <QStyleOptionFrame>

#include <iterator>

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

bool fits(const QLabel *label, const QString &caption, const QFontMetrics &metrics)
{
    const int margin = label->margin();
    QRect room = label->contentsRect().adjusted(margin, margin, -margin, -margin);
    // QLabel's own rule: a framed label at the default indent keeps half an x free.
    int indent = label->indent();
    if (indent < 0)
        indent = label->frameWidth() > 0 ? metrics.horizontalAdvance(u'x') / 2 : 0;
    room.setLeft(room.left() + indent);
    return metrics.horizontalAdvance(caption) <= room.width() && metrics.height() <= room.height();
}

bool fits(const QPushButton *button, const QFontMetrics &metrics)
{
    QStyleOptionButton option;
    option.initFrom(button);
    option.text = button->text();
    const QRect room = button->style()->subElementRect(QStyle::SE_PushButtonContents, &option, button);
    const QSize text = metrics.size(Qt::TextShowMnemonic, button->text());
    return text.width() <= room.width() && text.height() <= room.height();
}

bool fits(const QLineEdit *edit, const QString &text, const QFontMetrics &metrics)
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
    return metrics.horizontalAdvance(text) <= room.width() && metrics.height() <= room.height();
}

std::optional<QFont> fittingSize(const QFont &font, const std::function<bool(const QFontMetrics &)> &allFit)
{
    QFont candidate = font;
    bool shrunk = false;
    while (!allFit(QFontMetrics(candidate)) && smaller(candidate))
        shrunk = true;
    if (!shrunk)
        return std::nullopt;
    return sizeOf(candidate);
}

CountText fitCount(const QLabel *box, const QFont &font, const QString &digits)
{
    if (fits(box, digits, QFontMetrics(font)))
        return {digits, std::nullopt};
    const QStringList forms = countForms(digits);
    QFont candidate = font;
    for (const QString &form : forms) {
        candidate = font;
        do {
            if (fits(box, form, QFontMetrics(candidate)))
                return {form, candidate == font ? std::nullopt : std::optional<QFont>(sizeOf(candidate))};
        } while (smaller(candidate));
    }
    return {forms.back(), sizeOf(candidate)};
}

} // namespace captionfit
