#include "window/message/countbox.h"

#include "window/controls/captionfit.h"
#include "window/message/smsdescription.h"
#include "window/text/slotsource.h"

#include "logic/report.h"

#include <QAccessible>
#include <QEvent>
#include <QPalette>
#include <QStringView>
#include <QStyle>
#include <QTextLayout>
#include <QTextOption>
#include <QTimer>
#include <QToolTip>

#include <utility>

namespace {

QColor toQColor(velmora::IndicatorColour colour)
{
    return QColor(colour.red, colour.green, colour.blue);
}

// `text` with line breaks put in where its lines may wrap, between words or, in a word wider
// than the line, between characters, so that no line is wider than `width` in `font`. Every
// character stays as it was, runs of blanks too, which end a line unseen.
QString wrapped(const QString &text, const QFont &font, qreal width)
{
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    QString out;
    out.reserve(text.size() + text.size() / 32);
    bool first = true;
    for (const QStringView line : QStringView(text).split(u'\n')) {
        if (!std::exchange(first, false))
            out += u'\n';
        QTextLayout layout(line.toString(), font);
        layout.setTextOption(option);
        layout.beginLayout();
        for (QTextLine piece = layout.createLine(); piece.isValid(); piece = layout.createLine()) {
            piece.setLineWidth(width);
            if (piece.textStart() != 0)
                out += u'\n';
            out += line.mid(piece.textStart(), piece.textLength());
        }
        layout.endLayout();
    }
    return out;
}

} // namespace

CountBox::CountBox(int number, const SlotSource &slot, QWidget *parent)
    : QLabel(parent)
    , number_(number)
    , slot_(slot)
{
    setObjectName(QStringLiteral("Label1(%1)").arg(number - 1));
    setAccessibleName(QStringLiteral("Caratteri del messaggio %1").arg(number));
    // A count box has to show four digits.
    captionfit::mustFit(this, QStringLiteral("9999"));
    // An accessibility event costs a keystroke's worth of D-Bus with the bridge on: typing
    // sends the slot's one, the rest wait for a pause.
    quiet_ = new QTimer(this);
    quiet_->setSingleShot(true);
    quiet_->setInterval(250);
    connect(quiet_, &QTimer::timeout, this, &CountBox::editsPaused);
    QAccessible::installActivationObserver(this);
}

CountBox::~CountBox()
{
    QAccessible::removeActivationObserver(this);
}

void CountBox::setCount(const QString &count)
{
    count_ = count;
    showCount();
    wordsChanged();
}

void CountBox::setLimit(std::int16_t limit)
{
    limit_ = limit;
    wordsChanged();
}

void CountBox::setCaptionFont(const QFont &size)
{
    captionFont_ = size;
    showCount();
    wordsChanged();
}

void CountBox::setColour(velmora::IndicatorColour colour)
{
    pendingColour_ = colour;
}

velmora::IndicatorColour CountBox::colour() const
{
    if (pendingColour_)
        return *pendingColour_;
    const QColor shown = palette().color(QPalette::Window);
    return {static_cast<std::uint8_t>(shown.red()), static_cast<std::uint8_t>(shown.green()),
            static_cast<std::uint8_t>(shown.blue())};
}

bool CountBox::settle()
{
    if (pendingColour_) {
        const QColor colour = toQColor(*std::exchange(pendingColour_, std::nullopt));
        if (palette().color(QPalette::Window) != colour) {
            QPalette shown = palette();
            shown.setColor(QPalette::Window, colour);
            setPalette(shown);
        }
    }
    if (!std::exchange(changed_, false))
        return false;
    // Only the band at each edit: the length is known without reading the text.
    const std::size_t count = slot_.slotLength();
    velmora::SlotReport standing;
    standing.count = count;
    standing.limit = limit_;
    standing.band = velmora::bandOf(count, limit_);
    const velmora::Band band = standing.band;
    bandLine_ = describeBand(standing);
    // Orca 43 reads a text area's description on Where Am I after its name and line: the
    // count comes first there, as a number. A change of the focused area's description is
    // not spoken (Qt 6.4 sends it without the string), so typing adds nothing to the key echo.
    emit slotDescribed(describeCount(count) + QStringLiteral(".\n") + bandLine_);
    if (QAccessible::isActive())
        quiet_->start();
    return std::exchange(band_, band).value_or(band) != band;
}

void CountBox::editsPaused()
{
    tellWordsChanged(this);
    emit slotDescribed(describeCount(slot_.slotLength()) + QStringLiteral(".\n") + describe());
}

void CountBox::accessibilityActiveChanged(bool active)
{
    if (active)
        quiet_->start();
}

// A count that does not fit is shown smaller, or in short, never cut.
void CountBox::showCount()
{
    const QFont window = parentWidget()->font();
    const captionfit::CountText shown = fitter_.fit(this, captionFont_.resolve(window), count_);
    const QFont size = shown.size.value_or(captionFont_);
    // This runs at every keystroke, and a new font lays the label out again.
    if (font() != size.resolve(window))
        setFont(size);
    setText(shown.text);
}

// Working out the SMS reads and analyses the whole text, which a long slot cannot afford at
// every keystroke: the words wait until they can be read.
void CountBox::wordsChanged()
{
    described_ = false;
    changed_ = true;
}

const QString &CountBox::describe()
{
    if (!described_) {
        described_ = true;
        description_ = describeSlot(velmora::slotReport(limit_, slot_.slotText()), text() != count_);
    }
    return description_;
}

// A label has no text a screen reader could read, so the name carries the count.
QString CountBox::wordsName() const
{
    return QStringLiteral("Caratteri del messaggio %1: %2").arg(number_).arg(count_);
}

QString CountBox::wordsDescription()
{
    return describe();
}

// Qt wraps a plain tooltip only where it would be wider than the screen: the box's reaches
// about one and a half windows at the most. Its accessible description keeps its lines.
bool CountBox::event(QEvent *event)
{
    if (event->type() == QEvent::ToolTip) {
        const int margins = 2 * (1 + style()->pixelMetric(QStyle::PM_ToolTipLabelFrameWidth, nullptr, this));
        const QString tip = wrapped(describe(), QToolTip::font(), window()->width() * 3 / 2 - margins);
        if (toolTip() != tip)
            setToolTip(tip);
    }
    return QLabel::event(event);
}
