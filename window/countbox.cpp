#include "countbox.h"

#include "captionfit.h"
#include "messagearea.h"
#include "smsdescription.h"

#include "logic/report.h"

#include <QAccessible>
#include <QEvent>
#include <QPalette>

#include <utility>

namespace {

QColor toQColor(velmora::IndicatorColour colour)
{
    return QColor(colour.red, colour.green, colour.blue);
}

} // namespace

CountBox::CountBox(int number, MessageArea *slot, QWidget *parent)
    : QLabel(parent)
    , number_(number)
    , slot_(slot)
{
    setObjectName(QStringLiteral("Label1(%1)").arg(number - 1));
    setAccessibleName(QStringLiteral("Caratteri del messaggio %1").arg(number));
    // A count box has to show four digits.
    captionfit::mustFit(this, QStringLiteral("9999"));
    QAccessible::installActivationObserver(this);
}

CountBox::~CountBox()
{
    QAccessible::removeActivationObserver(this);
}

void CountBox::setCount(const QString &count)
{
    count_ = count;
    // A label has no text a screen reader could read, so the name carries the count.
    const QString name = QStringLiteral("Caratteri del messaggio %1: %2").arg(number_).arg(count);
    if (accessibleName() != name)
        setAccessibleName(name);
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

void CountBox::settle()
{
    if (pendingColour_) {
        const QColor colour = toQColor(*std::exchange(pendingColour_, std::nullopt));
        if (palette().color(QPalette::Window) != colour) {
            QPalette shown = palette();
            shown.setColor(QPalette::Window, colour);
            setPalette(shown);
        }
    }
    // A screen reader reads descriptions as stored and is told of each change.
    if (screenReader_)
        describe();
}

void CountBox::accessibilityActiveChanged(bool active)
{
    screenReader_ = active;
    if (active)
        describe();
}

// A count that does not fit is shown smaller, or in short, never cut.
void CountBox::showCount()
{
    const QFont window = parentWidget()->font();
    const captionfit::CountText shown = captionfit::fitCount(this, captionFont_.resolve(window), count_);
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
}

void CountBox::describe()
{
    if (described_)
        return;
    described_ = true;
    const QString description =
        describeSlot(velmora::slotReport(limit_, slot_->slotText()), text() != count_);
    if (toolTip() == description)
        return;
    setToolTip(description);
    setAccessibleDescription(description);
    slot_->setAccessibleDescription(description);
}

bool CountBox::event(QEvent *event)
{
    if (event->type() == QEvent::ToolTip)
        describe();
    return QLabel::event(event);
}
