/*
 * Lets a widget's accessible name and description be worked out when they are asked for, instead
 * of being stored in the widget. The interface passes both questions on to a WordsOnDemand object,
 * and tellWordsChanged() announces that the answers may differ.
 */
#include "window/accessibility/wordsondemand.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QWidget>

namespace {

class OnDemandInterface : public QAccessibleWidget {
public:
    OnDemandInterface(QWidget *widget, accessibility::WordsOnDemand *words)
        : QAccessibleWidget(widget, QAccessible::StaticText)
        , words_(words)
    {
    }

    QString text(QAccessible::Text t) const override
    {
        if (t == QAccessible::Name)
            return words_->wordsName();
        if (t == QAccessible::Description)
            return words_->wordsDescription();
        return QAccessibleWidget::text(t);
    }

private:
    // Not owned; it must outlive the interface, which calls it unchecked.
    accessibility::WordsOnDemand *words_;
};

} // namespace

namespace accessibility {

void WordsOnDemand::tellWordsChanged(QWidget *self)
{
    // Both events go out whichever of the two changed.
    for (const QAccessible::Event changed : {QAccessible::NameChanged, QAccessible::DescriptionChanged}) {
        QAccessibleEvent event(self, changed);
        QAccessible::updateAccessibility(&event);
    }
}

QAccessibleInterface *wordsOnDemand(QWidget *widget, WordsOnDemand *words)
{
    return new OnDemandInterface(widget, words);
}

} // namespace accessibility
