#pragma once

#include "logic/types.h"

#include <QAccessible>
#include <QFont>
#include <QLabel>
#include <QString>

#include <cstdint>
#include <optional>

class MessageArea;
class QEvent;

// One slot's count box. It keeps the full count that the logic wrote and shows it smaller,
// or in short, where it does not fit, never cut; it keeps the colour a handler gave it until
// the handler is done; and it says in words how the count stands against the maximum and
// what its slot makes as SMS: the accessible name carries the count at once, the tooltip
// and the descriptions (its own and its slot's) are worked out from the slot when they can
// be read.
class CountBox : public QLabel, private QAccessible::ActivationObserver {
    Q_OBJECT

public:
    CountBox(int number, MessageArea *slot, QWidget *parent);
    ~CountBox() override;

    // The decimal count, as the logic wrote it.
    void setCount(const QString &count);
    // The maximum the count was measured against.
    void setLimit(std::int16_t limit);
    // The size the window's fixed captions share; empty where the desktop's own fits.
    void setCaptionFont(const QFont &size);

    // An evaluation writes the colour twice, green and then its band's, and a new palette
    // costs a keystroke's worth: the box takes only the last one, once the handler is done.
    void setColour(velmora::IndicatorColour colour);
    velmora::IndicatorColour colour() const;
    // What the handler left: the last colour, and the words where a screen reader listens.
    void settle();

protected:
    bool event(QEvent *event) override;

private:
    void showCount();
    void wordsChanged();
    // The tooltip and descriptions, brought up to date if the count or the slot changed.
    void describe();
    void accessibilityActiveChanged(bool active) override;

    int number_;
    MessageArea *slot_;
    QFont captionFont_;
    QString count_;
    std::int16_t limit_ = 0;
    std::optional<velmora::IndicatorColour> pendingColour_;
    bool described_ = false;
    // What the platform said of a screen reader at the start, then what it has announced.
    bool screenReader_ = QAccessible::isActive();
};
