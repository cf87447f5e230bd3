#pragma once

#include "window/accessibility/attributedtext.h"
#include "window/marks/nongsmmarks.h"
#include "window/marks/textmarks.h"
#include "window/message/caretlayout.h"
#include "window/text/caretstep.h"
#include "window/text/slotsource.h"

#include "logic/types.h"

#include <QPlainTextEdit>
#include <QTextCursor>

#include <cstddef>
#include <memory>
#include <string_view>
#include <vector>

class MarksStrip;
class MessageMenu;
class PartMarks;
class SlotCounts;
class QContextMenuEvent;
class SlotSpelling;
class SpellChecker;
class SpellingEntries;
class SpellingMarks;
class QFocusEvent;
class QImage;
class QMimeData;
class QPaintEvent;
class QResizeEvent;

// One message slot: a text area whose text the logic reads with every line break as CR LF,
// whose length it knows without reading the text (SlotCounts), and whose assignments by the
// program keep its undo history and the caret's place; it draws its marks (marks/) under its
// text and opens its context menu (MessageMenu).
class MessageArea : public QPlainTextEdit, public SlotSource, public accessibility::TextAttributes {
    Q_OBJECT

public:
    MessageArea(int number, QWidget *parent);
    ~MessageArea() override;

    velmora::SlotText slotText() const override;
    std::size_t slotLength() const override;
    // The words a screen reader gets as the slot's description.
    void describeAs(const QString &words);

    // Makes the slot hold `text` by local edits in one undo step, raising textChanged once;
    // an assignment that changes nothing does nothing at all. Says whether it edited.
    bool assign(std::u16string_view text);
    // Makes the slot hold `text` in place of the document's positions [from, to), as assign
    // does.
    bool replace(int from, int to, const QString &text);
    // The assignments between these make one undo step together, which never joins a step
    // of the user's own.
    void beginEditGroup();
    void endEditGroup();
    // Whether the open group has edited the slot.
    bool groupEdited() const { return group_ == Group::Edited; }

    const PartMarks &partMarks() const { return *partMarks_; }

    // Checks the slot's spelling from now on, against `checker`, marks its misspelled words
    // and puts `entries` in its context menu; both are shared by every slot and outlive it.
    // The slot holds its start-up text now.
    void checkSpelling(const SpellChecker &checker, const SpellingEntries &entries);
    // None until checkSpelling.
    const SlotSpelling *spelling() const { return spelling_; }
    MessageMenu &menu() { return *menu_; }

    // For the pixel tests: the slot painted without its marks, which go on counting all the
    // same, and the marks alone, as the last paint of the whole viewport would draw them.
    void setMarksPainted(bool painted);
    QImage marksAlone();

    // A misspelled word, as the marks show it, is "invalid:spelling" to a screen reader.
    QString attributesAt(int offset, int *from, int *to) const override;

signals:
    // The slot took the keyboard focus.
    void focused();

protected:
    void contextMenuEvent(QContextMenuEvent *event) override;
    // Every paste and drop comes through these.
    bool canInsertFromMimeData(const QMimeData *source) const override;
    void insertFromMimeData(const QMimeData *source) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void placeCaret(Caret caret);
    // Once the toolkit, which puts the caret where the step's first or last edit was, is done.
    void placeCaretLater(Caret caret);
    void keepCaretLayout();
    void spellingMarksChanged(int from, int to);
    void tellSpellingView();
    void tellSpellingFocus();
    textmarks::View markView(const QRect &area) const;

    // Whether an edit group is open and whether it has edited the slot yet.
    enum class Group { None, Open, Edited };
    Group group_ = Group::None;
    // Where the caret stood before the group's first assignment.
    Caret groupCaret_{0, 0};
    Caret laterCaret_{0, 0};
    bool caretPending_ = false;
    SlotCounts *counts_;
    NonGsmMarks nonGsmMarks_;
    PartMarks *partMarks_;
    // Every kind of mark, painted in this order.
    std::vector<textmarks::Layer *> layers_;
    bool marksPainted_ = true;
    MarksStrip *strip_;
    MessageMenu *menu_;
    SlotSpelling *spelling_ = nullptr;
    std::unique_ptr<SpellingMarks> spellingMarks_;
    CaretLayout caretLayout_;
};
