#pragma once

#include "logic/split.h"

#include <QObject>
#include <QTextCursor>

#include <functional>
#include <vector>

class QPlainTextEdit;
class SlotSource;
class QContextMenuEvent;
class QMenu;

// A slot's context menu: the entries others put on top, then the toolkit's own, whole, and
// under them the look-alike swap, the copy of the whole message and its split into the slots
// after it. Built anew each time it opens, it pops up and returns, as the toolkit's own does,
// and is deleted once closed.
class MessageMenu : public QObject {
    Q_OBJECT

public:
    // The menu of `edit`, whose text as the logic reads it `source` gives; both outlive it.
    MessageMenu(QPlainTextEdit &edit, const SlotSource &source);

    // Where the menu was opened: by the mouse, under the pointer, since a right click does not
    // move the caret; by the keyboard (Menu, Shift+F10), at the caret.
    struct Place {
        // At that position in the slot's document, with no selection.
        QTextCursor cursor;
        bool byKeyboard;
        // The word there as the toolkit bounds it; no selection where there is none.
        QTextCursor word() const;
    };
    // Entries put above the toolkit's each time the menu opens, in the order given: what they
    // add to `menu` is moved up there, with a separator under it.
    using Entries = std::function<void(QMenu &menu, const Place &place)>;
    void addLeadingEntries(Entries entries);
    // Entries put at the menu's end, after a separator, where the first entry that a screen
    // reader reads stays the same.
    void addTrailingEntries(Entries entries);

    // What "Dividi nei messaggi seguenti" would do now, which the slots after this one and the
    // maximum decide; asked each time the menu opens.
    void setSplitOutlook(std::function<velmora::SplitOutlook()> outlook);

    void popup(const QContextMenuEvent &event);

signals:
    // "Sostituisci i caratteri non GSM" was chosen.
    void swapRequested();
    // "Dividi nei messaggi seguenti" was chosen.
    void splitRequested();

private:
    void addMessageEntries(QMenu &menu);
    void copyWholeMessage() const;

    QPlainTextEdit &area_;
    const SlotSource &source_;
    std::vector<Entries> leading_;
    std::vector<Entries> trailing_;
    std::function<velmora::SplitOutlook()> splitOutlook_;
};
