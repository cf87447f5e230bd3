#pragma once

#include "window/accessibility/factory.h"

#include <QObject>
#include <QString>

class QAccessibleInterface;
class QPlainTextEdit;

namespace accessibility {

// A plain-text edit that says more of runs of its text than Qt's own interface does, which
// gives only the attributes of character formats: Orca 43 says that a word is misspelled where
// it reads "invalid:spelling" on it, and Qt 6.4's AT-SPI bridge passes that through. The rest
// of what a screen reader reads of the edit is as Qt's own interface gives it.
class TextAttributes {
public:
    // The attributes at `offset` ("name:value;" each), and the run around it that holds them
    // alike, narrowed from the run [*from, *to) that Qt's own attributes hold.
    virtual QString attributesAt(int offset, int *from, int *to) const = 0;

protected:
    TextAttributes() = default;
    ~TextAttributes() = default;
};

QAccessibleInterface *attributedText(QPlainTextEdit *edit, const TextAttributes *attributes);

// Every edit of the class Edit, a QPlainTextEdit and TextAttributes with a Q_OBJECT of its own,
// gets the interface: Qt's own, but for the attributes.
template <class Edit>
void keyAttributedText()
{
    keyInterface(Edit::staticMetaObject.className(), [](QObject *object) {
        auto *edit = qobject_cast<Edit *>(object);
        return attributedText(edit, edit);
    });
}

} // namespace accessibility
