#pragma once

#include "window/accessibility/factory.h"

#include <QObject>
#include <QString>

class QAccessibleInterface;
class QWidget;

namespace accessibility {

// A widget that works out its accessible name and description only when an assistive
// technology reads them. A change is told without the words (Qt 6.4 sends such a change
// without the string), which is what makes AT-SPI's client library read them again.
class WordsOnDemand {
public:
    virtual QString wordsName() const = 0;
    virtual QString wordsDescription() = 0;

protected:
    WordsOnDemand() = default;
    ~WordsOnDemand() = default;
    static void tellWordsChanged(QWidget *self);
};

QAccessibleInterface *wordsOnDemand(QWidget *widget, WordsOnDemand *words);

// Every widget of the class Widget, a QWidget and WordsOnDemand with a Q_OBJECT of its own,
// has its words worked out when they are read.
template <class Widget>
void keyWordsOnDemand()
{
    keyInterface(Widget::staticMetaObject.className(), [](QObject *object) {
        auto *widget = qobject_cast<Widget *>(object);
        return wordsOnDemand(widget, widget);
    });
}

} // namespace accessibility
