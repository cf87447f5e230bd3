/*
 * Gives a plain-text edit an accessible interface that adds further attributes to runs of its
 * text. Nothing is cached: reads go to the edit's cursor and document at the time of the call, and
 * offsets are document positions in which a line break counts as one character. Caret and
 * selection are changed on a copy of the edit's cursor, which is then put back with
 * setTextCursor(), while changes of text made through such a copy act on the document at once. For
 * attributes, the format's run is found first and the supplied object then narrows it.
 */
#include "window/accessibility/attributedtext.h"

#include <QAbstractTextDocumentLayout>
#include <QAccessible>
#include <QAccessibleWidget>
#include <QFontMetrics>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextLayout>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

// Qt's own interface for a plain-text edit (Qt 6.4's QAccessiblePlainTextEdit, which Qt gives
// no public way to make, nor to wrap without a second interface for the same object) with the
// one difference, on public API only. It still leans on Qt in these: the edit's text control
// sends the text, caret and selection events with the edit as their object, which the bridge
// then reads through this interface; QAccessible::qAccessibleTextBoundaryHelper, in the public
// header but undocumented, finds the words, sentences and lines as Qt's own interface finds
// them; QAccessibleWidget gives the name, description, relations, children and window; and
// the rectangles are measured as Qt's own measures them, from the document's block layouts and
// the scroll bars' positions. accessibility-test reads it against Qt's own at every offset.
class AttributedText : public QAccessibleWidget,
                       public QAccessibleTextInterface,
                       public QAccessibleEditableTextInterface {
public:
    AttributedText(QPlainTextEdit *edit, const accessibility::TextAttributes *attributes)
        : QAccessibleWidget(edit, QAccessible::EditableText)
        , attributes_(attributes)
    {
    }

    void *interface_cast(QAccessible::InterfaceType t) override
    {
        // The pointer goes out as void *, so the cast to the exact base must come first: each base
        // sits at its own address within the object, and the caller casts back to that base
        // without any adjustment.
        if (t == QAccessible::TextInterface)
            return static_cast<QAccessibleTextInterface *>(this);
        if (t == QAccessible::EditableTextInterface)
            return static_cast<QAccessibleEditableTextInterface *>(this);
        return QAccessibleWidget::interface_cast(t);
    }

    QString text(QAccessible::Text t) const override
    {
        if (t == QAccessible::Value)
            return edit()->toPlainText();
        return QAccessibleWidget::text(t);
    }
    void setText(QAccessible::Text t, const QString &text) override
    {
        // A new value replaces the whole text, and only in an edit that can be written to.
        // setPlainText() also clears the undo history, which insertText() and replaceText() keep.
        if (t != QAccessible::Value)
            QAccessibleWidget::setText(t, text);
        else if (!edit()->isReadOnly())
            edit()->setPlainText(text);
    }

    QAccessible::State state() const override
    {
        QAccessible::State state = QAccessibleWidget::state();
        state.selectableText = true;
        state.multiLine = true;
        // Exactly one of the two is set, by what the edit is at the time of asking.
        if (edit()->isReadOnly())
            state.readOnly = true;
        else
            state.editable = true;
        return state;
    }

    QString attributes(int offset, int *startOffset, int *endOffset) const override
    {
        // The order matters: this call sets the run of the character format, and attributesAt()
        // below narrows it. With a format run of [0, 20) and a word at [4, 9) that has an
        // attribute of its own, offset 5 ends with [4, 9).
        const QString own = formatAttributes(offset, startOffset, endOffset);
        // The offset is tested as it came in. For -1, -2 and the end of the text
        // formatAttributes() picks a character itself, but attributesAt() is not asked, so it gets
        // only offsets that have a character.
        if (offset < 0 || offset >= characterCount())
            return own;
        return own + attributes_->attributesAt(offset, startOffset, endOffset);
    }

    void selection(int selectionIndex, int *startOffset, int *endOffset) const override
    {
        *startOffset = *endOffset = 0;
        // Without a selection, or for an index other than 0, both offsets stay 0.
        const QTextCursor cursor = edit()->textCursor();
        if (selectionIndex != 0 || !cursor.hasSelection())
            return;
        *startOffset = cursor.selectionStart();
        *endOffset = cursor.selectionEnd();
    }
    int selectionCount() const override { return edit()->textCursor().hasSelection() ? 1 : 0; }
    // The edit has one selection at most, so adding one replaces what was selected.
    void addSelection(int startOffset, int endOffset) override { setSelection(0, startOffset, endOffset); }
    void removeSelection(int selectionIndex) override
    {
        if (selectionIndex != 0)
            return;
        // textCursor() returns a copy, so the change shows only once it is set again. Clearing the
        // selection leaves the caret where it was.
        QTextCursor cursor = edit()->textCursor();
        cursor.clearSelection();
        edit()->setTextCursor(cursor);
    }
    void setSelection(int selectionIndex, int startOffset, int endOffset) override
    {
        // The anchor goes to startOffset and the caret to endOffset, so a start greater than the
        // end selects backwards.
        if (selectionIndex == 0)
            edit()->setTextCursor(range(startOffset, endOffset));
    }

    int cursorPosition() const override { return edit()->textCursor().position(); }
    void setCursorPosition(int position) override
    {
        QTextCursor cursor = edit()->textCursor();
        cursor.setPosition(position);
        edit()->setTextCursor(cursor);
    }
    QString text(int startOffset, int endOffset) const override
    {
        // selectedText() marks the break between blocks with U+2029 instead of a newline. One
        // character is replaced by one, so the offsets still fit the text.
        return range(startOffset, endOffset).selectedText().replace(QChar::ParagraphSeparator, u'\n');
    }
    QString textBeforeOffset(int offset, QAccessible::TextBoundaryType boundaryType, int *startOffset,
                             int *endOffset) const override
    {
        // Two lookups: the first finds where the piece at the offset starts, the second takes the
        // piece around the position just before that. In "ab\ncd", for lines and offset 4, the
        // piece starts at 3, so the second lookup is made from 2, in the first line.
        QTextCursor cursor = edit()->textCursor();
        cursor.setPosition(offset);
        // Before the first, Qt's own stays where it is (and warns).
        if (const int before = QAccessible::qAccessibleTextBoundaryHelper(cursor, boundaryType).first - 1; before >= 0)
            cursor.setPosition(before);
        return textAround(cursor, boundaryType, startOffset, endOffset);
    }
    QString textAfterOffset(int offset, QAccessible::TextBoundaryType boundaryType, int *startOffset,
                            int *endOffset) const override
    {
        QTextCursor cursor = edit()->textCursor();
        cursor.setPosition(offset);
        // The end of the piece at the offset is the place from which the next one is looked up.
        cursor.setPosition(QAccessible::qAccessibleTextBoundaryHelper(cursor, boundaryType).second);
        return textAround(cursor, boundaryType, startOffset, endOffset);
    }
    QString textAtOffset(int offset, QAccessible::TextBoundaryType boundaryType, int *startOffset,
                         int *endOffset) const override
    {
        QTextCursor cursor = edit()->textCursor();
        cursor.setPosition(offset);
        return textAround(cursor, boundaryType, startOffset, endOffset);
    }
    int characterCount() const override
    {
        // The position at the end leaves out the separator that closes the last block, which
        // QTextDocument::characterCount() would count: "ab\ncd" gives 5 here and 6 there. The
        // cursor is a copy, so the caret stays put.
        QTextCursor cursor = edit()->textCursor();
        cursor.movePosition(QTextCursor::End);
        return cursor.position();
    }

    QRect characterRect(int offset) const override
    {
        // An offset outside the document has no block, and gives an empty rectangle.
        const QTextBlock block = edit()->document()->findBlock(offset);
        if (!block.isValid())
            return {};
        const QTextLayout *layout = block.layout();
        const QPointF layoutPosition = layout->position();
        // The layout counts from the start of its own block: offset 12 in a block that starts at
        // 10 is 2 here.
        const int relativeOffset = offset - block.position();
        const QTextLine line = layout->lineForTextPosition(relativeOffset);
        if (!line.isValid())
            return {};
        // The format of the fragment that holds the character; a line break has the one before it.
        QTextCharFormat format = block.charFormat();
        // An empty block has no fragment and keeps the block's own character format.
        if (QTextBlock::iterator fragment = block.begin(); !fragment.atEnd()) {
            while (!fragment.atEnd() && !fragment.fragment().contains(offset))
                ++fragment;
            // The block's separator belongs to no fragment, so the loop runs off the end for it;
            // one step back gives the last fragment.
            if (fragment.atEnd())
                --fragment;
            format = fragment.fragment().charFormat();
        }
        QRect rect;
        const QFontMetrics metrics(format.font());
        // At the end of the text there is no character to measure, and the rectangle keeps its
        // zero size.
        if (const QString character = text(offset, offset + 1); !character.isEmpty()) {
            const int height = metrics.height();
            // Places the character on the line's baseline, not at the line's top, which matters
            // where fonts of different sizes share a line. With a line at y 0 of ascent 20 and a
            // font of descent 3 and height 12, the top is 20 + 3 - 12 = 11, and the bottom lies 3
            // below the baseline.
            rect = QRect(static_cast<int>(layoutPosition.x() + line.cursorToX(relativeOffset)),
                         static_cast<int>(layoutPosition.y() + line.y() + line.ascent() + metrics.descent() - height),
                         metrics.horizontalAdvance(character), height);
            // Only the corner is moved to screen coordinates; the size stays as measured.
            rect.moveTo(edit()->viewport()->mapToGlobal(rect.topLeft()));
        }
        return rect.translated(-scrolled());
    }
    int offsetAtPoint(const QPoint &point) const override
    {
        // Takes characterRect()'s steps back: from the screen to the viewport, then the scrolled
        // distance added instead of subtracted.
        const QPoint inDocument = edit()->viewport()->mapFromGlobal(point) + scrolled();
        return edit()->document()->documentLayout()->hitTest(inDocument, Qt::ExactHit);
    }
    // As Qt's own, which scrolls nowhere.
    void scrollToSubstring(int, int) override { }

    void deleteText(int startOffset, int endOffset) override { range(startOffset, endOffset).removeSelectedText(); }
    void insertText(int offset, const QString &text) override
    {
        // The copied cursor edits the document itself, so it need not be set on the edit again,
        // and the caret isn't sent to the offset.
        QTextCursor cursor = edit()->textCursor();
        cursor.setPosition(offset);
        cursor.insertText(text);
    }
    void replaceText(int startOffset, int endOffset, const QString &text) override
    {
        QTextCursor cursor = range(startOffset, endOffset);
        cursor.removeSelectedText();
        cursor.insertText(text);
    }

private:
    // The cast holds because the constructor takes nothing but a QPlainTextEdit.
    QPlainTextEdit *edit() const { return static_cast<QPlainTextEdit *>(widget()); }
    // A copy of the edit's cursor with the anchor at startOffset and the position at endOffset.
    // The edit's own caret and selection stay as they are until a caller sets the copy on it.
    QTextCursor range(int startOffset, int endOffset) const
    {
        QTextCursor cursor = edit()->textCursor();
        cursor.setPosition(startOffset);
        cursor.setPosition(endOffset, QTextCursor::KeepAnchor);
        return cursor;
    }
    // The text and both offsets come from one lookup, so the caller's range always matches the
    // string returned.
    QString textAround(const QTextCursor &cursor, QAccessible::TextBoundaryType boundaryType, int *startOffset,
                       int *endOffset) const
    {
        const auto [from, to] = QAccessible::qAccessibleTextBoundaryHelper(cursor, boundaryType);
        *startOffset = from;
        *endOffset = to;
        return text(from, to);
    }
    // Qt's own uses the scroll bars' positions, the vertical one in lines, as if in pixels.
    QPoint scrolled() const
    {
        return {edit()->horizontalScrollBar()->sliderPosition(), edit()->verticalScrollBar()->sliderPosition()};
    }
    QString formatAttributes(int offset, int *startOffset, int *endOffset) const;

    // Not owned, and used without a null check, so it must live as long as this interface is
    // asked. keyAttributedText() passes the edit itself, so the two go together.
    const accessibility::TextAttributes *attributes_;
};

// The attributes of the character format at `offset` and its run, as Qt's own interface words
// them (IAccessible2's names).
QString AttributedText::formatAttributes(int offset, int *startOffset, int *endOffset) const
{
    // IAccessible2's -2 is the caret; a screen reader may ask at the end of the text.
    if (offset == -2)
        offset = cursorPosition();
    // The end of the text, and -1, stand for the last character: with "abc", offsets 3 and -1 both
    // become 2. In an empty text this gives -1, which the next test turns into the run -1, -1 with
    // no attributes.
    const int count = characterCount();
    if (offset == -1 || offset == count)
        offset = count - 1;
    if (offset < 0 || offset > count) {
        *startOffset = -1;
        *endOffset = -1;
        return {};
    }

    QTextCursor cursor = edit()->textCursor();
    cursor.setPosition(offset);
    const QTextBlock block = cursor.block();
    const int blockStart = block.position();
    const int blockEnd = blockStart + block.length();
    QTextBlock::iterator fragment = block.begin();
    // Follows the end of the last fragment passed, so that an offset in no fragment still gets a
    // run. For a block "ab" at 0 with its separator at 2, offset 2 passes the fragment [0, 2) and
    // gets the run [2, 3) with the block's format.
    int lastFragmentEnd = blockStart;
    while (!fragment.atEnd() && !fragment.fragment().contains(offset)) {
        lastFragmentEnd = fragment.fragment().position() + fragment.fragment().length();
        ++fragment;
    }
    QTextCharFormat format;
    if (!fragment.atEnd()) {
        format = fragment.fragment().charFormat();
        *startOffset = std::max(fragment.fragment().position(), blockStart);
        *endOffset = std::min(fragment.fragment().position() + fragment.fragment().length(), blockEnd);
    } else {
        format = block.charFormat();
        *startOffset = lastFragmentEnd;
        *endOffset = blockEnd;
    }

    // In the order Qt's own gives them.
    QString attributes;
    // Each attribute is written as "name:value;", which is why the family name below needs its
    // special characters escaped.
    const auto add = [&attributes](QLatin1StringView name, const QString &value) {
        attributes.append(name).append(u':').append(value).append(u';');
    };
    const QFont font = format.font();
    if (QString family = font.family(); !family.isEmpty()) {
        // The backslash must come first, or those put in for the other characters would be
        // doubled. A family "A:B" becomes "A\:B".
        for (const QChar special : {u'\\', u':', u',', u'=', u';', u'"'})
            family.replace(special, QString(u'\\') + special);
        add("font-family"_L1, u'"' + family + u'"');
    }
    if (const int size = static_cast<int>(font.pointSize()))
        add("font-size"_L1, QStringLiteral("%1pt").arg(size));
    // Two words stand for the whole scale of weights: anything above Normal, Medium included, is
    // bold.
    add("font-weight"_L1, font.weight() > QFont::Normal ? QStringLiteral("bold") : QStringLiteral("normal"));
    add("font-style"_L1,
        font.style() == QFont::StyleItalic        ? QStringLiteral("italic")
            : font.style() == QFont::StyleOblique ? QStringLiteral("oblique")
                                                  : QStringLiteral("normal"));
    QTextCharFormat::UnderlineStyle underline = format.underlineStyle();
    // An underline can also come from the font alone, with no style in the format; it counts as a
    // single one.
    if (underline == QTextCharFormat::NoUnderline && font.underline())
        underline = QTextCharFormat::SingleUnderline;
    QString underlineStyle;
    switch (underline) {
    case QTextCharFormat::SingleUnderline:
        underlineStyle = QStringLiteral("solid");
        break;
    case QTextCharFormat::DashUnderline:
    case QTextCharFormat::DotLine:
        underlineStyle = QStringLiteral("dash");
        break;
    case QTextCharFormat::DashDotLine:
        underlineStyle = QStringLiteral("dot-dash");
        break;
    case QTextCharFormat::DashDotDotLine:
        underlineStyle = QStringLiteral("dot-dot-dash");
        break;
    case QTextCharFormat::WaveUnderline:
    case QTextCharFormat::SpellCheckUnderline:
        underlineStyle = QStringLiteral("wave");
        break;
    // With no underline the string stays empty, and neither underline attribute is written.
    default:
        break;
    }
    if (!underlineStyle.isEmpty()) {
        add("text-underline-style"_L1, underlineStyle);
        add("text-underline-type"_L1, QStringLiteral("single"));
    }
    if (block.textDirection() == Qt::RightToLeft)
        add("writing-mode"_L1, QStringLiteral("rl"));
    const QTextCharFormat::VerticalAlignment alignment = format.verticalAlignment();
    add("text-position"_L1,
        alignment == QTextCharFormat::AlignSubScript         ? QStringLiteral("sub")
            : alignment == QTextCharFormat::AlignSuperScript ? QStringLiteral("super")
                                                             : QStringLiteral("baseline"));
    // The alpha of the colour is dropped.
    const auto rgb = [](const QColor &color) {
        return QStringLiteral("rgb(%1,%2,%3)").arg(color.red()).arg(color.green()).arg(color.blue());
    };
    // Only a solid brush stands for one colour. A format that sets no brush gives no colour
    // attribute here or below, rather than a made-up default.
    if (format.background().style() == Qt::SolidPattern)
        add("background-color"_L1, rgb(format.background().color()));
    if (format.foreground().style() == Qt::SolidPattern)
        add("color"_L1, rgb(format.foreground().color()));
    // The mask drops vertical and other flags, which would otherwise keep a value from matching
    // any case.
    switch (cursor.blockFormat().alignment() & (Qt::AlignLeft | Qt::AlignRight | Qt::AlignHCenter | Qt::AlignJustify)) {
    case Qt::AlignLeft:
        add("text-align"_L1, QStringLiteral("left"));
        break;
    case Qt::AlignRight:
        add("text-align"_L1, QStringLiteral("right"));
        break;
    case Qt::AlignHCenter:
        add("text-align"_L1, QStringLiteral("center"));
        break;
    case Qt::AlignJustify:
        add("text-align"_L1, QStringLiteral("justify"));
        break;
    default:
        break;
    }
    return attributes;
}

} // namespace

namespace accessibility {

// The interface is made on the heap for Qt's accessibility cache, which keeps it once a factory
// has returned it. `attributes` is stored as a bare pointer.
QAccessibleInterface *attributedText(QPlainTextEdit *edit, const TextAttributes *attributes)
{
    return new AttributedText(edit, attributes);
}

} // namespace accessibility
