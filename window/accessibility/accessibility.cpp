/*
 * Builds the accessible interfaces through which a screen reader reads the program: spoken lines,
 * widgets whose words are worked out when asked, line edits, plain-text edits and dialog windows.
 * Classes are keyed by name with keyInterface, and the one factory it installs hands each object
 * Qt asks about to the maker keyed for its class. Announcer works apart from the factory: while
 * accessibility is active it gathers lines, joins them on the next turn of the event loop and
 * sends events for an interface whose name is the joined line. An event filter opens the context
 * menu on Shift+F10 and activates an entry in menus opened from the keyboard.
 */
#include "window/accessibility/accessibility.h"

#include <QAccessible>
#include <QAccessibleObject>
#include <QAccessibleWidget>
#include <QApplication>
#include <QContextMenuEvent>
#include <QCoreApplication>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextLayout>
#include <QAbstractTextDocumentLayout>
#include <QHash>
#include <QTimer>
#include <QVariant>
#include <QWidget>

#include <algorithm>
#include <cstdlib>

using namespace Qt::StringLiterals;

namespace {

// An accessible object with no widget behind it: a childless notification placed under the window.
// Its name is read from the announcer at each query, so Announcer::speak must set the line before
// it sends the events that make a reader ask.
class AnnouncementInterface : public QAccessibleObject {
public:
    AnnouncementInterface(accessibility::Announcer *announcer, QWidget *window)
        : QAccessibleObject(announcer)
        , announcer_(announcer)
        , window_(window)
    {
    }

    // Asked of Qt each time instead of kept, because Qt manages the window's interface and a kept
    // pointer could outlast it.
    QAccessibleInterface *parent() const override { return QAccessible::queryAccessibleInterface(window_); }
    QAccessibleInterface *child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface *) const override { return -1; }
    QString text(QAccessible::Text t) const override { return t == QAccessible::Name ? announcer_->line() : QString(); }
    QAccessible::Role role() const override { return QAccessible::Notification; }
    QAccessible::State state() const override { return {}; }

private:
    accessibility::Announcer *announcer_;
    QWidget *window_;
};

// Asks the WordsOnDemand for the name and description at each query and keeps no copy. The object
// is not owned and has to outlive this interface. A reader that holds older words asks again once
// WordsOnDemand::tellWordsChanged has sent its events.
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
    accessibility::WordsOnDemand *words_;
};

// Qt's own interface for a line edit with the one difference, on public API only.
class WholeLineEdit : public QAccessibleWidget, public QAccessibleTextInterface, public QAccessibleEditableTextInterface {
public:
    explicit WholeLineEdit(QLineEdit *field)
        : QAccessibleWidget(field, QAccessible::EditableText)
    {
    }

    void *interface_cast(QAccessible::InterfaceType t) override
    {
        // The casts matter: the result is a void pointer, and with several base classes each base
        // lies at its own address. Returning plain this would give the caller the
        // QAccessibleWidget part under the wrong type.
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
        // The two flags are opposites drawn from the same property. Text stays selectable in a
        // read-only field, so it can still be read by selection there.
        state.editable = !field()->isReadOnly();
        state.readOnly = field()->isReadOnly();
        state.selectableText = true;
        return state;
    }

    // The whole text is one run without attributes. For a field holding "hello", offset 3 gives 0
    // to 5 and an empty string, so a reader that follows runs gets the text in one piece.
    QString attributes(int, int *startOffset, int *endOffset) const override
    {
        *startOffset = 0;
        *endOffset = characterCount();
        return {};
    }

    void selection(int selectionIndex, int *startOffset, int *endOffset) const override
    {
        *startOffset = *endOffset = 0;
        // A line edit has at most one selection, numbered 0. Any other index, or no selection,
        // leaves both offsets at 0; asked directly, QLineEdit would give -1 as the start.
        if (selectionIndex != 0 || !field()->hasSelectedText())
            return;
        *startOffset = field()->selectionStart();
        *endOffset = field()->selectionEnd();
    }
    int selectionCount() const override { return field()->hasSelectedText() ? 1 : 0; }
    // With room for one selection only, adding one replaces the one there.
    void addSelection(int startOffset, int endOffset) override { setSelection(0, startOffset, endOffset); }
    void removeSelection(int selectionIndex) override
    {
        if (selectionIndex == 0)
            field()->deselect();
    }
    void setSelection(int selectionIndex, int startOffset, int endOffset) override
    {
        // QLineEdit takes a start and a length, where the interface gives two offsets: 3 to 7
        // becomes start 3, length 4.
        if (selectionIndex == 0)
            field()->setSelection(startOffset, endOffset - startOffset);
    }

    int cursorPosition() const override { return field()->cursorPosition(); }
    void setCursorPosition(int position) override { field()->setCursorPosition(position); }
    QString text(int startOffset, int endOffset) const override
    {
        // The end offset is exclusive: 2 to 5 of "perche" gives "rch".
        return field()->text().mid(startOffset, endOffset - startOffset);
    }
    int characterCount() const override { return static_cast<int>(field()->text().size()); }

    // Measured from the caret, whose place the field gives, so that a scrolled field holds
    // too. A character farther from it than the field is wide in pixels is out of view, and
    // has no rectangle: measuring up to it cost as much as the text was long.
    QRect characterRect(int offset) const override
    {
        const QString all = field()->text();
        const int caretAt = field()->cursorPosition();
        // The limit compares characters with pixels: a field 200 pixels wide answers up to 200
        // characters either side of the caret, one 40 wide still up to 64. The offset after the
        // last character has no rectangle, as no character stands there.
        if (offset < 0 || offset >= all.size() || std::abs(offset - caretAt) > std::max(64, field()->width()))
            return {};
        const QFontMetrics metrics(field()->font());
        const QRect caret = field()->inputMethodQuery(Qt::ImCursorRectangle).toRect();
        // With the caret at offset 5, character 7 lies to its right by the width of characters 5
        // and 6, and character 3 to its left by the width of characters 3 and 4.
        const int x = offset >= caretAt ? caret.x() + metrics.horizontalAdvance(all.mid(caretAt, offset - caretAt))
                                        : caret.x() - metrics.horizontalAdvance(all.mid(offset, caretAt - offset));
        const QRect local(x, caret.y(), metrics.horizontalAdvance(all.mid(offset, 1)), caret.height());
        return {field()->mapToGlobal(local.topLeft()), local.size()};
    }
    int offsetAtPoint(const QPoint &point) const override
    {
        return field()->cursorPositionAt(field()->mapFromGlobal(point));
    }
    void scrollToSubstring(int startIndex, int endIndex) override
    {
        // The field scrolls to keep its caret in view, so the end is visited first and the start
        // last. Where both do not fit, the start is what stays visible, and the caret is left
        // there.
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
        field()->setCursorPosition(offset);
        field()->insert(text);
    }
    void replaceText(int startOffset, int endOffset, const QString &text) override
    {
        // QLineEdit::insert puts the text in place of the selection, so no separate deletion is
        // needed, and the field's validator and maximum length still apply.
        field()->setSelection(startOffset, endOffset - startOffset);
        field()->insert(text);
    }

private:
    // The cast holds because the constructor accepts nothing but a QLineEdit.
    QLineEdit *field() const { return static_cast<QLineEdit *>(widget()); }
};

// Qt's own interface for a plain-text edit (Qt 6.4's QAccessiblePlainTextEdit, which Qt gives
// no public way to make) with the one difference, on public API only. It still leans on Qt in
// these: the edit's text control sends the text, caret and selection events for the edit itself,
// which the bridge then reads here; QAccessible::qAccessibleTextBoundaryHelper, public but
// undocumented, finds the words, sentences and lines as Qt's own interface finds them; and
// QAccessibleWidget gives the name, description, relations, children and window.
class AttributedText : public QAccessibleWidget, public QAccessibleTextInterface, public QAccessibleEditableTextInterface {
public:
    AttributedText(QPlainTextEdit *edit, const accessibility::TextAttributes *attributes)
        : QAccessibleWidget(edit, QAccessible::EditableText)
        , attributes_(attributes)
    {
    }

    void *interface_cast(QAccessible::InterfaceType t) override
    {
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
    // A new value for a read-only edit is dropped. Otherwise setPlainText replaces the whole
    // document and clears its undo history, unlike the editing methods below, which work through a
    // cursor.
    void setText(QAccessible::Text t, const QString &text) override
    {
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
        if (edit()->isReadOnly())
            state.readOnly = true;
        else
            state.editable = true;
        return state;
    }

    QString attributes(int offset, int *startOffset, int *endOffset) const override
    {
        // A statement of its own, because both calls use the same two offsets and the operands of
        // a + may be evaluated in either order. The format's run has to be in place before
        // attributesAt receives the offsets.
        const QString own = formatAttributes(offset, startOffset, endOffset);
        // Special offsets and the end of the text are resolved by formatAttributes alone. In a
        // text of 5 characters, offset 5 gives the format of character 4 and nothing from
        // attributes_.
        if (offset < 0 || offset >= characterCount())
            return own;
        return own + attributes_->attributesAt(offset, startOffset, endOffset);
    }

    void selection(int selectionIndex, int *startOffset, int *endOffset) const override
    {
        *startOffset = *endOffset = 0;
        const QTextCursor cursor = edit()->textCursor();
        if (selectionIndex != 0 || !cursor.hasSelection())
            return;
        *startOffset = cursor.selectionStart();
        *endOffset = cursor.selectionEnd();
    }
    int selectionCount() const override { return edit()->textCursor().hasSelection() ? 1 : 0; }
    void addSelection(int startOffset, int endOffset) override { setSelection(0, startOffset, endOffset); }
    void removeSelection(int selectionIndex) override
    {
        if (selectionIndex != 0)
            return;
        // textCursor() returns a copy, so the change shows only once it is set back. Clearing the
        // selection leaves the caret where it was.
        QTextCursor cursor = edit()->textCursor();
        cursor.clearSelection();
        edit()->setTextCursor(cursor);
    }
    void setSelection(int selectionIndex, int startOffset, int endOffset) override
    {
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
        // A QTextCursor gives paragraph breaks as U+2029. Each is replaced by one newline, so the
        // offsets into the text stay the same.
        return range(startOffset, endOffset).selectedText().replace(QChar::ParagraphSeparator, u'\n');
    }
    QString textBeforeOffset(int offset, QAccessible::TextBoundaryType boundaryType, int *startOffset,
                             int *endOffset) const override
    {
        // Finds the unit at the offset, steps to the position just before it and gives the unit
        // around that. If the unit at the offset is 4 to 7, the cursor goes to 3.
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
        // The end of a unit is exclusive, so it is also where the next one begins: from a unit 4
        // to 7 the cursor goes to 7, and the unit around that is given.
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
        // The last position a cursor can reach: 0 for an empty text, 5 for "ab", a line break and
        // "cd". QTextDocument::characterCount would give 6, as it counts the closing paragraph
        // separator too.
        QTextCursor cursor = edit()->textCursor();
        cursor.movePosition(QTextCursor::End);
        return cursor.position();
    }

    QRect characterRect(int offset) const override
    {
        const QTextBlock block = edit()->document()->findBlock(offset);
        if (!block.isValid())
            return {};
        const QTextLayout *layout = block.layout();
        const QPointF layoutPosition = layout->position();
        // A layout counts from the start of its own block: offset 13 in a block that begins at 10
        // is its position 3.
        const int relativeOffset = offset - block.position();
        const QTextLine line = layout->lineForTextPosition(relativeOffset);
        if (!line.isValid())
            return {};
        // The format of the fragment that holds the character; a line break has the one before it.
        QTextCharFormat format = block.charFormat();
        // An empty block has no fragments and keeps the block's own character format.
        if (QTextBlock::iterator fragment = block.begin(); !fragment.atEnd()) {
            while (!fragment.atEnd() && !fragment.fragment().contains(offset))
                ++fragment;
            if (fragment.atEnd())
                --fragment;
            format = fragment.fragment().charFormat();
        }
        QRect rect;
        const QFontMetrics metrics(format.font());
        if (const QString character = text(offset, offset + 1); !character.isEmpty()) {
            // The top of the character is reached from the baseline: down by the descent, then up
            // by the full height. In a line at y 20 with ascent 18, a font of descent 3 and height
            // 15 starts at 20 + 18 + 3 - 15 = 26, so small characters share the baseline of taller
            // ones.
            const int height = metrics.height();
            rect = QRect(static_cast<int>(layoutPosition.x() + line.cursorToX(relativeOffset)),
                         static_cast<int>(layoutPosition.y() + line.y() + line.ascent() + metrics.descent() - height),
                         metrics.horizontalAdvance(character), height);
            rect.moveTo(edit()->viewport()->mapToGlobal(rect.topLeft()));
        }
        return rect.translated(-scrolled());
    }
    int offsetAtPoint(const QPoint &point) const override
    {
        const QPoint inDocument = edit()->viewport()->mapFromGlobal(point) + scrolled();
        return edit()->document()->documentLayout()->hitTest(inDocument, Qt::ExactHit);
    }
    // As Qt's own, which scrolls nowhere.
    void scrollToSubstring(int, int) override {}

    // The edit goes through a copy of the cursor that is not set back, so the user's own caret and
    // selection move only as the change in the document moves them.
    void deleteText(int startOffset, int endOffset) override { range(startOffset, endOffset).removeSelectedText(); }
    void insertText(int offset, const QString &text) override
    {
        QTextCursor cursor = edit()->textCursor();
        cursor.setPosition(offset);
        cursor.insertText(text);
    }
    void replaceText(int startOffset, int endOffset, const QString &text) override
    {
        // Removing the selection leaves the cursor at the lower offset: for 2 to 5 it stands at 2,
        // which is where the new text goes in.
        QTextCursor cursor = range(startOffset, endOffset);
        cursor.removeSelectedText();
        cursor.insertText(text);
    }

private:
    QPlainTextEdit *edit() const { return static_cast<QPlainTextEdit *>(widget()); }
    QTextCursor range(int startOffset, int endOffset) const
    {
        // A copy of the edit's cursor with its anchor at the start and its position at the end.
        // Set back into the edit, as setSelection does, it leaves the caret at endOffset.
        QTextCursor cursor = edit()->textCursor();
        cursor.setPosition(startOffset);
        cursor.setPosition(endOffset, QTextCursor::KeepAnchor);
        return cursor;
    }
    QString textAround(const QTextCursor &cursor, QAccessible::TextBoundaryType boundaryType, int *startOffset,
                       int *endOffset) const
    {
        // The text and both offsets come from the same pair, so what the reader is told of the
        // place matches what it is given.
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

    // Not owned; it has to live as long as this interface, since each query for attributes goes
    // through it.
    const accessibility::TextAttributes *attributes_;
};

// The attributes of the character format at `offset` and its run, as Qt's own interface words
// them (IAccessible2's names).
QString AttributedText::formatAttributes(int offset, int *startOffset, int *endOffset) const
{
    // IAccessible2's -2 is the caret; a screen reader may ask at the end of the text.
    if (offset == -2)
        offset = cursorPosition();
    const int count = characterCount();
    // The end takes the format of the last character: with 5 characters, offset 5 becomes 4. In an
    // empty text it becomes -1 and is turned away just below, with -1 for both ends of the run.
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
    // The block's length includes its line break: a first block "ab" followed by another has start
    // 0, length 3 and end 3.
    const int blockEnd = blockStart + block.length();
    QTextBlock::iterator fragment = block.begin();
    // Needed when no fragment holds the offset, as on a line break. After "ab" the break is offset
    // 2 and its run is 2 to 3; in an empty block the run starts at the block itself.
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
    const auto add = [&attributes](QLatin1StringView name, const QString &value) {
        attributes.append(name).append(u':').append(value).append(u';');
    };
    const QFont font = format.font();
    if (QString family = font.family(); !family.isEmpty()) {
        // The backslash has to come first, or the ones added before the other characters would be
        // doubled in turn. A family A:B becomes A\:B.
        for (const QChar special : {u'\\', u':', u',', u'=', u';', u'"'})
            family.replace(special, QString(u'\\') + special);
        add("font-family"_L1, u'"' + family + u'"');
    }
    if (const int size = static_cast<int>(font.pointSize()))
        add("font-size"_L1, QStringLiteral("%1pt").arg(size));
    // Just two words for the whole scale of weights: Medium, at 500, counts as bold and Light as
    // normal.
    add("font-weight"_L1, font.weight() > QFont::Normal ? QStringLiteral("bold") : QStringLiteral("normal"));
    add("font-style"_L1, font.style() == QFont::StyleItalic    ? QStringLiteral("italic")
                         : font.style() == QFont::StyleOblique ? QStringLiteral("oblique")
                                                               : QStringLiteral("normal"));
    QTextCharFormat::UnderlineStyle underline = format.underlineStyle();
    // The underline may be set on the font alone, with no style in the format; it then counts as a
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
    // No underline, or a style not listed, leaves the word empty, and then neither underline
    // attribute is written.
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
    add("text-position"_L1, alignment == QTextCharFormat::AlignSubScript     ? QStringLiteral("sub")
                            : alignment == QTextCharFormat::AlignSuperScript ? QStringLiteral("super")
                                                                             : QStringLiteral("baseline"));
    const auto rgb = [](const QColor &color) {
        return QStringLiteral("rgb(%1,%2,%3)").arg(color.red()).arg(color.green()).arg(color.blue());
    };
    // A format that sets no brush has no solid pattern, so no colour is reported for it instead of
    // a black nobody chose. The same holds for the foreground.
    if (format.background().style() == Qt::SolidPattern)
        add("background-color"_L1, rgb(format.background().color()));
    if (format.foreground().style() == Qt::SolidPattern)
        add("color"_L1, rgb(format.foreground().color()));
    // The mask drops the vertical and absolute flags, which would otherwise keep a combined value
    // from matching a case.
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

// Each class keyed and how its objects' interfaces are made; Qt asks the factory with each class
// name of an object, the most derived first. Never freed: Qt may ask until it is gone.
QHash<QString, accessibility::InterfaceMaker> &makers()
{
    static auto *keyed = new QHash<QString, accessibility::InterfaceMaker>;
    return *keyed;
}

QAccessibleInterface *factory(const QString &classname, QObject *object)
{
    const auto found = makers().constFind(classname);
    // Null tells Qt that nothing is keyed here, and it goes on to the object's next class name. A
    // key for a base class therefore also serves derived classes that have none of their own.
    return found == makers().cend() ? nullptr : (*found)(object);
}

QAccessibleInterface *dialog(QObject *object)
{
    auto *window = static_cast<QWidget *>(object);
    // A widget of a keyed class that sits inside another window is no dialog; null leaves it to
    // the interface Qt would give it anyway.
    return window->isWindow() ? new QAccessibleWidget(window, QAccessible::Dialog) : nullptr;
}

QAccessibleInterface *wholeLineEdit(QObject *object)
{
    return new WholeLineEdit(static_cast<QLineEdit *>(object));
}

// The menu that pops up from the keyboard: its first entry that can be chosen.
void activateFirstEntry()
{
    auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
    // The popup may have closed since the timer was started, or may not be a menu. An entry
    // already active, as after an arrow key, is left as it is.
    if (!menu || menu->activeAction())
        return;
    for (QAction *entry : menu->actions()) {
        if (entry->isEnabled() && entry->isVisible() && !entry->isSeparator()) {
            menu->setActiveAction(entry);
            return;
        }
    }
}

// Installed on a widget by takeMenuKeys, which the cast in eventFilter relies on. Of all events
// only Shift+F10 is taken from the widget; the rest pass on to it.
class MenuKeys : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        auto *area = static_cast<QWidget *>(watched);
        if (event->type() == QEvent::KeyPress) {
            const auto &key = *static_cast<QKeyEvent *>(event);
            // Exactly Shift has to be held, the keypad flag aside: Ctrl+Shift+F10 goes through to
            // the widget.
            if (key.key() != Qt::Key_F10 || (key.modifiers() & ~Qt::KeypadModifier) != Qt::ShiftModifier)
                return false;
            // As Qt makes it for the Menu key: at the caret.
            const QPoint at = area->inputMethodQuery(Qt::ImCursorRectangle).toRect().center();
            QContextMenuEvent menu(QContextMenuEvent::Keyboard, at, area->mapToGlobal(at), key.modifiers());
            // Delivered at once and through this same filter, so the branch below sees it and
            // starts the timer, just as for the Menu key. Returning true afterwards keeps the key
            // press from the widget.
            QCoreApplication::sendEvent(area, &menu);
            return true;
        }
        // The filter runs before the widget has opened its menu, so there is nothing to activate
        // yet. The timer gives the menu 150 ms to appear and still fires if the menu runs an event
        // loop of its own; it is dropped if the filter goes first.
        if (event->type() == QEvent::ContextMenu &&
            static_cast<QContextMenuEvent *>(event)->reason() == QContextMenuEvent::Keyboard)
            QTimer::singleShot(150, this, &activateFirstEntry);
        return false;
    }
};

} // namespace

namespace accessibility {

Announcer::Announcer(QWidget *window)
    : QObject(window)
{
    // Made by hand, since no factory would make it. Registering it hands its memory to Qt, which
    // is why the destructor does not delete it.
    interface_ = new AnnouncementInterface(this, window);
    QAccessible::registerAccessibleInterface(interface_);
    QAccessible::installActivationObserver(this);
}

Announcer::~Announcer()
{
    // Qt keeps a bare pointer to the observer and would call a destroyed object at the next
    // change.
    QAccessible::removeActivationObserver(this);
}

void Announcer::accessibilityActiveChanged(bool active)
{
    listening_ = active;
    if (!active)
        return;
    // The window and the focus were there before anyone listened, so both are told again, the
    // window first. This waits for the next turn of the event loop, when the call reporting the
    // activation has returned.
    QTimer::singleShot(0, this, [] {
        QWidget *focus = QApplication::focusWidget();
        if (!focus)
            return;
        QAccessible::State activated;
        activated.active = true;
        QAccessibleStateChangeEvent window(focus->window(), activated);
        QAccessible::updateAccessibility(&window);
        QAccessibleEvent focused(focus, QAccessible::Focus);
        QAccessible::updateAccessibility(&focused);
    });
}

void Announcer::say(const QString &line)
{
    // Lines said while nobody listens are dropped, not kept for later.
    if (!listening_ || line.isEmpty())
        return;
    // Only the first line of a batch starts the timer, so this test has to come before the append.
    // "A" and "B" said in the same turn are spoken once, as "A B".
    if (pending_.isEmpty())
        QTimer::singleShot(0, this, &Announcer::speak);
    pending_.append(line);
}

void Announcer::sayFirst(const QString &line)
{
    // Going through say starts the timer as for any other line; the new one is then moved from the
    // end to the front. With A and B waiting, C gives C, A, B.
    say(line);
    if (!pending_.isEmpty())
        pending_.move(pending_.size() - 1, 0);
}

void Announcer::speak()
{
    // Both steps precede the events: the interface reads line_ when a reader asks during them, and
    // a line said in answer to them finds the queue empty and so starts a batch of its own.
    line_ = pending_.join(u' ');
    pending_.clear();
    // AT-SPI's client library keeps the name it read last until told that it changed.
    QAccessibleEvent renamed(interface_, QAccessible::NameChanged);
    QAccessible::updateAccessibility(&renamed);
    // Sent after the name change, so that whoever reads the name on this event gets the new line.
    QAccessibleEvent shown(interface_, QAccessible::ObjectShow);
    QAccessible::updateAccessibility(&shown);
    emit spoken(line_);
}

void WordsOnDemand::tellWordsChanged(QWidget *self)
{
    // Both events are sent whichever of the two has changed, as the words are not kept for
    // comparison.
    for (const QAccessible::Event changed : {QAccessible::NameChanged, QAccessible::DescriptionChanged}) {
        QAccessibleEvent event(self, changed);
        QAccessible::updateAccessibility(&event);
    }
}

void keyInterface(const char *className, InterfaceMaker make)
{
    // The initialiser of a local static runs once, so the factory is installed a single time
    // however many classes are keyed.
    static const bool installed = [] {
        QAccessible::installFactory(factory);
        return true;
    }();
    (void)installed;
    // Keying a class again replaces its maker. Qt keeps the interfaces it has made, so a class
    // should be keyed before Qt first asks about one of its objects.
    makers().insert(QString::fromLatin1(className), make);
}

void keyDialog(const char *className)
{
    keyInterface(className, dialog);
}

QAccessibleInterface *wordsOnDemand(QWidget *widget, WordsOnDemand *words)
{
    // A new interface at each call, meant to be returned to Qt by an InterfaceMaker. The words are
    // not owned and must outlive it.
    return new OnDemandInterface(widget, words);
}

QAccessibleInterface *attributedText(QPlainTextEdit *edit, const TextAttributes *attributes)
{
    return new AttributedText(edit, attributes);
}

void readWhole(QLineEdit *field)
{
    // This keys the field's class, not the field alone: called with a plain QLineEdit, it applies
    // to the other line edits of that class too, and to derived ones without a key of their own.
    keyInterface(field->metaObject()->className(), wholeLineEdit);
}

void takeMenuKeys(QWidget *area)
{
    // The filter is a child of the widget and is destroyed with it.
    area->installEventFilter(new MenuKeys(area));
}

} // namespace accessibility
