/*
 * Gives line edits of a keyed class an accessible interface that reports the whole text as one run
 * of attributes. readWhole() registers the maker, which builds an interface for each such field
 * when Qt asks. The interface holds no state of its own: it reads from the field and acts through
 * the field's public calls, with offsets counted in the field's text.
 */
#include "window/accessibility/wholelineedit.h"

#include "window/accessibility/factory.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QFontMetrics>
#include <QLineEdit>
#include <QVariant>

#include <algorithm>
#include <cstdlib>

namespace {

// Qt's own interface for a line edit with the one difference, on public API only.
class WholeLineEdit : public QAccessibleWidget,
                      public QAccessibleTextInterface,
                      public QAccessibleEditableTextInterface {
public:
    explicit WholeLineEdit(QLineEdit *field)
        : QAccessibleWidget(field, QAccessible::EditableText)
    {
    }

    void *interface_cast(QAccessible::InterfaceType t) override
    {
        // As the pointer leaves as void *, it must already point at the base asked for; the bases
        // lie at different addresses in the object.
        if (t == QAccessible::TextInterface)
            return static_cast<QAccessibleTextInterface *>(this);
        if (t == QAccessible::EditableTextInterface)
            return static_cast<QAccessibleEditableTextInterface *>(this);
        return QAccessibleWidget::interface_cast(t);
    }

    QString text(QAccessible::Text t) const override
    {
        if (t == QAccessible::Value)
            return field()->displayText();
        return QAccessibleWidget::text(t);
    }

    QAccessible::State state() const override
    {
        QAccessible::State state = QAccessibleWidget::state();
        state.editable = !field()->isReadOnly();
        state.readOnly = field()->isReadOnly();
        state.selectableText = true;
        return state;
    }

    // The offset is ignored: any place gives the run from 0 to the end, with an empty attribute
    // string. For "160" the run is [0, 3).
    QString attributes(int, int *startOffset, int *endOffset) const override
    {
        *startOffset = 0;
        *endOffset = characterCount();
        return {};
    }

    void selection(int selectionIndex, int *startOffset, int *endOffset) const override
    {
        *startOffset = *endOffset = 0;
        if (selectionIndex != 0 || !field()->hasSelectedText())
            return;
        *startOffset = field()->selectionStart();
        *endOffset = field()->selectionEnd();
    }
    int selectionCount() const override { return field()->hasSelectedText() ? 1 : 0; }
    // A line edit has one selection, so this replaces it.
    void addSelection(int startOffset, int endOffset) override { setSelection(0, startOffset, endOffset); }
    void removeSelection(int selectionIndex) override
    {
        if (selectionIndex == 0)
            field()->deselect();
    }
    void setSelection(int selectionIndex, int startOffset, int endOffset) override
    {
        // QLineEdit takes a start and a length, not two ends: 2 to 5 is passed as 2 and 3.
        if (selectionIndex == 0)
            field()->setSelection(startOffset, endOffset - startOffset);
    }

    int cursorPosition() const override { return field()->cursorPosition(); }
    void setCursorPosition(int position) override { field()->setCursorPosition(position); }
    QString text(int startOffset, int endOffset) const override
    {
        return field()->text().mid(startOffset, endOffset - startOffset);
    }
    int characterCount() const override { return static_cast<int>(field()->text().size()); }

    // Measured from the caret, whose place the field gives, so that a scrolled field holds
    // too. A character farther from it than the field is wide in pixels is out of view, and
    // has no rectangle: measuring up to it would cost as much as the text is long.
    QRect characterRect(int offset) const override
    {
        const QString all = field()->text();
        const int caretAt = field()->cursorPosition();
        // Uses the field's width in pixels as a number of characters, with 64 as the least. In a
        // field 200 wide with the caret at 500, offsets 300 to 700 are measured and others get an
        // empty rectangle.
        if (offset < 0 || offset >= all.size() || std::abs(offset - caretAt) > std::max(64, field()->width()))
            return {};
        const QFontMetrics metrics(field()->font());
        const QRect caret = field()->inputMethodQuery(Qt::ImCursorRectangle).toRect();
        // Adds the width of the text between caret and character, or subtracts it when the
        // character comes first. With the caret at 4, offset 6 adds the width of characters 4 and
        // 5, and offset 1 subtracts that of 1 to 3.
        const int x = offset >= caretAt ? caret.x() + metrics.horizontalAdvance(all.mid(caretAt, offset - caretAt))
                                        : caret.x() - metrics.horizontalAdvance(all.mid(offset, caretAt - offset));
        const QRect local(x, caret.y(), metrics.horizontalAdvance(all.mid(offset, 1)), caret.height());
        // Only the corner is mapped to the screen; the size carries over.
        return {field()->mapToGlobal(local.topLeft()), local.size()};
    }
    int offsetAtPoint(const QPoint &point) const override
    {
        return field()->cursorPositionAt(field()->mapFromGlobal(point));
    }
    void scrollToSubstring(int startIndex, int endIndex) override
    {
        // The field scrolls to keep its caret in view, so moving the caret does the scrolling. The
        // start comes last, so it is the end that may drop out of view in a long range, and the
        // caret is left at the start.
        field()->setCursorPosition(endIndex);
        field()->setCursorPosition(startIndex);
    }

    // Through the field's own editing, so that each is a step of its undo history.
    void deleteText(int startOffset, int endOffset) override
    {
        field()->setSelection(startOffset, endOffset - startOffset);
        field()->del();
    }
    void insertText(int offset, const QString &text) override
    {
        // Setting the caret also drops any selection, which insert() would otherwise replace.
        field()->setCursorPosition(offset);
        field()->insert(text);
    }
    void replaceText(int startOffset, int endOffset, const QString &text) override
    {
        field()->setSelection(startOffset, endOffset - startOffset);
        // insert() puts the text in place of the selection just made, so no separate deletion is
        // needed.
        field()->insert(text);
    }

private:
    QLineEdit *field() const { return static_cast<QLineEdit *>(widget()); }
};

QAccessibleInterface *wholeLineEdit(QObject *object)
{
    // An object that isn't a QLineEdit gets no interface from here.
    auto *field = qobject_cast<QLineEdit *>(object);
    return field ? new WholeLineEdit(field) : nullptr;
}

} // namespace

namespace accessibility {

void readWhole(const char *className)
{
    keyInterface(className, wholeLineEdit);
}

} // namespace accessibility
