#pragma once

#include "window/accessibility/wordsondemand.h"
#include "window/controls/captionfit.h"

#include "logic/report.h"
#include "logic/types.h"

#include <QAccessible>
#include <QFont>
#include <QLabel>
#include <QString>

#include <cstdint>
#include <optional>

class SlotSource;
class QEvent;
class QTimer;

// One slot's count box. It keeps the full count that the logic wrote and shows it smaller,
// or in short, where it does not fit, never cut; it keeps the colour a handler gave it until
// the handler is done; and it says in words how the count stands against the maximum and
// what its slot makes as SMS. The box's accessible name (the count), its description and its
// tooltip are worked out only when they are read. The words it gives the slot for its
// description say the count and the band line at every change; once the edits pause, and only while a screen reader
// listens, it gets the SMS lines too, which read the whole slot.
class CountBox : public QLabel, public accessibility::WordsOnDemand, private QAccessible::ActivationObserver {
    Q_OBJECT

public:
    // The box of `slot`, which outlives it.
    CountBox(int number, const SlotSource &slot, QWidget *parent);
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
    // What the handler left: the last colour and the words. Says whether the band changed.
    bool settle();
    // How the count stands against the maximum, as the first line of the tooltip words it.
    QString bandLine() const { return bandLine_; }

    QString wordsName() const override;
    QString wordsDescription() override;

signals:
    // The words a screen reader is to get as the slot's own description.
    void slotDescribed(const QString &words);

protected:
    bool event(QEvent *event) override;

private:
    void showCount();
    void wordsChanged();
    // The tooltip's words, brought up to date if the count or the slot changed.
    const QString &describe();
    void editsPaused();
    void accessibilityActiveChanged(bool active) override;

    int number_;
    const SlotSource &slot_;
    QFont captionFont_;
    captionfit::CountFitter fitter_;
    QString count_;
    std::int16_t limit_ = 0;
    std::optional<velmora::IndicatorColour> pendingColour_;
    bool described_ = false;
    QString description_;
    // Whether the count or the maximum changed since the box last settled, and the band then.
    bool changed_ = false;
    std::optional<velmora::Band> band_;
    QString bandLine_;
    // Runs out once the edits pause.
    QTimer *quiet_;
};
