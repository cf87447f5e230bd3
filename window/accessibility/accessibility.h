#pragma once

// What a screen reader gets from the window beyond Qt's own accessible interfaces, each for
// what Orca 43 does with what Qt 6.4 sends it:
//   Announcer        a short line spoken at once, wherever the focus is;
//   keyInterface     the interface of each object of a class, found by the class's name;
//   WordsOnDemand    a widget whose accessible description is worked out when it is read;
//   readWhole        a line edit whose text is spoken whole;
//   TextAttributes   a plain-text edit whose runs of text carry attributes of its own;
//   takeMenuKeys     a context menu opened from the keyboard by Shift+F10 as by the Menu key,
//                    its first entry then active, so that it is spoken.

#include <QAccessible>
#include <QObject>
#include <QString>
#include <QStringList>


class QAccessibleInterface;
class QLineEdit;
class QPlainTextEdit;
class QWidget;

namespace accessibility {

using InterfaceMaker = QAccessibleInterface *(*)(QObject *object);
// From now on an object whose class is named `className`, or derives from one so named, gets
// its interface from `make` (the class nearest the object's own that is keyed wins). To be
// keyed before anything asks for such an object's interface, which Qt then keeps.
void keyInterface(const char *className, InterfaceMaker make);
// Qt gives a plain top-level widget the role of a client area, which AT-SPI calls a filler; a
// screen reader names a window by a window's role, and a window of this class is a dialog.
void keyDialog(const char *className);

// Qt 6.4 has no announcement call, and Orca 43 speaks no change of a focused edit's name or
// description (Qt sends the object where the new string belongs: Orca logs "bad content sent
// to speak()"), nor a label's new text, an Alert event or a tooltip. It does speak an object
// of the notification role that becomes showing, saying "notification" and then its name, after
// the key echo, even when the object is never on screen. Lines said while one handler runs are
// spoken as one, since Orca speaks only the last of several shown within about 80 ms.
// Qt turns its AT-SPI bridge on a moment after it learns that a screen reader runs, which can
// be after the window took the focus at its start: Orca then heard nothing of the window until
// the focus moved. The announcer tells it where the focus is once the bridge is on.
class Announcer : public QObject, private QAccessible::ActivationObserver {
    Q_OBJECT

public:
    explicit Announcer(QWidget *window);
    ~Announcer() override;

    void say(const QString &line);
    // Before whatever else the running handler has said.
    void sayFirst(const QString &line);
    // What was spoken last.
    QString line() const { return line_; }

signals:
    void spoken(const QString &line);

private:
    void speak();
    void accessibilityActiveChanged(bool active) override;

    QAccessibleInterface *interface_ = nullptr;
    QStringList pending_;
    QString line_;
    // What the platform said of a screen reader at the start, then what it has announced.
    bool listening_ = QAccessible::isActive();
};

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

template <class Widget>
void keyWordsOnDemand()
{
    keyInterface(Widget::staticMetaObject.className(), [](QObject *object) {
        auto *widget = qobject_cast<Widget *>(object);
        return wordsOnDemand(widget, widget);
    });
}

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

template <class Edit>
void keyAttributedText()
{
    keyInterface(Edit::staticMetaObject.className(), [](QObject *object) {
        auto *edit = qobject_cast<Edit *>(object);
        return attributedText(edit, edit);
    });
}

// Qt 6.4's QLineEdit gives each character an empty run of text attributes, and Orca 43 builds
// the spoken line from the runs, so that "160" is read "16": this field's text is given one
// run, the whole text. Keyed on the field's class.
void readWhole(QLineEdit *field);

// Shift+F10 reaches a text area as a plain key and opens nothing; it opens the context menu
// here as the Menu key does. Orca 43 is silent on a menu that pops up with no entry active,
// and reads it once the program makes its first enabled entry active, which it does here
// 150 ms after the pop-up, when the menu has taken the keyboard and Orca has had the focus
// change that came with it.
void takeMenuKeys(QWidget *area);

} // namespace accessibility
