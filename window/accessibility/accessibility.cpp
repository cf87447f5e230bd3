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
#include <QTimer>
#include <QVariant>
#include <QWidget>

#include <algorithm>
#include <cstdlib>

namespace {

const char *const WholeText = "velmoraWholeText";

class AnnouncementInterface : public QAccessibleObject {
public:
    AnnouncementInterface(accessibility::Announcer *announcer, QWidget *window)
        : QAccessibleObject(announcer)
        , announcer_(announcer)
        , window_(window)
    {
    }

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
    void addSelection(int startOffset, int endOffset) override { setSelection(0, startOffset, endOffset); }
    void removeSelection(int selectionIndex) override
    {
        if (selectionIndex == 0)
            field()->deselect();
    }
    void setSelection(int selectionIndex, int startOffset, int endOffset) override
    {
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
    // has no rectangle: measuring up to it cost as much as the text was long.
    QRect characterRect(int offset) const override
    {
        const QString all = field()->text();
        const int caretAt = field()->cursorPosition();
        if (offset < 0 || offset >= all.size() || std::abs(offset - caretAt) > std::max(64, field()->width()))
            return {};
        const QFontMetrics metrics(field()->font());
        const QRect caret = field()->inputMethodQuery(Qt::ImCursorRectangle).toRect();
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
        field()->setSelection(startOffset, endOffset - startOffset);
        field()->insert(text);
    }

private:
    QLineEdit *field() const { return static_cast<QLineEdit *>(widget()); }
};

// Qt's own interface for the edit, through which everything goes but the attributes. Qt has
// no public way to make its own, so it is asked for while this factory stands aside; the
// registry then holds both, and this one answers for the edit.
class AttributedText : public QAccessibleInterface, public QAccessibleTextInterface {
public:
    AttributedText(QAccessibleInterface *own, const accessibility::TextAttributes *attributes)
        : own_(own)
        , text_(own->textInterface())
        , attributes_(attributes)
    {
    }

    void *interface_cast(QAccessible::InterfaceType t) override
    {
        if (t == QAccessible::TextInterface)
            return static_cast<QAccessibleTextInterface *>(this);
        return own_->interface_cast(t);
    }

    bool isValid() const override { return own_->isValid(); }
    QObject *object() const override { return own_->object(); }
    QWindow *window() const override { return own_->window(); }
    QList<QPair<QAccessibleInterface *, QAccessible::Relation>> relations(QAccessible::Relation match) const override
    {
        return own_->relations(match);
    }
    QAccessibleInterface *focusChild() const override { return own_->focusChild(); }
    QAccessibleInterface *childAt(int x, int y) const override { return own_->childAt(x, y); }
    QAccessibleInterface *parent() const override { return own_->parent(); }
    QAccessibleInterface *child(int index) const override { return own_->child(index); }
    int childCount() const override { return own_->childCount(); }
    int indexOfChild(const QAccessibleInterface *child) const override { return own_->indexOfChild(child); }
    QString text(QAccessible::Text t) const override { return own_->text(t); }
    void setText(QAccessible::Text t, const QString &text) override { own_->setText(t, text); }
    QRect rect() const override { return own_->rect(); }
    QAccessible::Role role() const override { return own_->role(); }
    QAccessible::State state() const override { return own_->state(); }
    QColor foregroundColor() const override { return own_->foregroundColor(); }
    QColor backgroundColor() const override { return own_->backgroundColor(); }

    QString attributes(int offset, int *startOffset, int *endOffset) const override
    {
        const QString own = text_->attributes(offset, startOffset, endOffset);
        if (offset < 0 || offset >= text_->characterCount())
            return own;
        return own + attributes_->attributesAt(offset, startOffset, endOffset);
    }

    void selection(int selectionIndex, int *startOffset, int *endOffset) const override
    {
        text_->selection(selectionIndex, startOffset, endOffset);
    }
    int selectionCount() const override { return text_->selectionCount(); }
    void addSelection(int startOffset, int endOffset) override { text_->addSelection(startOffset, endOffset); }
    void removeSelection(int selectionIndex) override { text_->removeSelection(selectionIndex); }
    void setSelection(int selectionIndex, int startOffset, int endOffset) override
    {
        text_->setSelection(selectionIndex, startOffset, endOffset);
    }
    int cursorPosition() const override { return text_->cursorPosition(); }
    void setCursorPosition(int position) override { text_->setCursorPosition(position); }
    QString text(int startOffset, int endOffset) const override { return text_->text(startOffset, endOffset); }
    QString textBeforeOffset(int offset, QAccessible::TextBoundaryType boundaryType, int *startOffset,
                             int *endOffset) const override
    {
        return text_->textBeforeOffset(offset, boundaryType, startOffset, endOffset);
    }
    QString textAfterOffset(int offset, QAccessible::TextBoundaryType boundaryType, int *startOffset,
                            int *endOffset) const override
    {
        return text_->textAfterOffset(offset, boundaryType, startOffset, endOffset);
    }
    QString textAtOffset(int offset, QAccessible::TextBoundaryType boundaryType, int *startOffset,
                         int *endOffset) const override
    {
        return text_->textAtOffset(offset, boundaryType, startOffset, endOffset);
    }
    int characterCount() const override { return text_->characterCount(); }
    QRect characterRect(int offset) const override { return text_->characterRect(offset); }
    int offsetAtPoint(const QPoint &point) const override { return text_->offsetAtPoint(point); }
    void scrollToSubstring(int startIndex, int endIndex) override { text_->scrollToSubstring(startIndex, endIndex); }

private:
    // The registry's, which deletes it.
    QAccessibleInterface *own_;
    QAccessibleTextInterface *text_;
    const accessibility::TextAttributes *attributes_;
};

bool standingAside = false;

QAccessibleInterface *factory(const QString &classname, QObject *object)
{
    auto *widget = qobject_cast<QWidget *>(object);
    if (!widget || standingAside)
        return nullptr;
    // Qt gives a plain top-level widget the role of a client area, which AT-SPI calls a
    // filler; a screen reader names a window by a window's role, and this one is a dialog.
    if (classname == u"Form1" && widget->isWindow())
        return new QAccessibleWidget(widget, QAccessible::Dialog);
    if (auto *attributes = dynamic_cast<const accessibility::TextAttributes *>(widget)) {
        standingAside = true;
        QAccessibleInterface *own = QAccessible::queryAccessibleInterface(object);
        standingAside = false;
        if (!own || !own->textInterface())
            return nullptr;
        return new AttributedText(own, attributes);
    }
    if (auto *words = dynamic_cast<accessibility::WordsOnDemand *>(widget))
        return new OnDemandInterface(widget, words);
    if (auto *field = qobject_cast<QLineEdit *>(widget); field && field->property(WholeText).toBool())
        return new WholeLineEdit(field);
    return nullptr;
}

void installFactory()
{
    static const bool installed = [] {
        QAccessible::installFactory(factory);
        return true;
    }();
    (void)installed;
}

// The menu that pops up from the keyboard: its first entry that can be chosen.
void activateFirstEntry()
{
    auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
    if (!menu || menu->activeAction())
        return;
    for (QAction *entry : menu->actions()) {
        if (entry->isEnabled() && entry->isVisible() && !entry->isSeparator()) {
            menu->setActiveAction(entry);
            return;
        }
    }
}

class MenuKeys : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        auto *area = static_cast<QWidget *>(watched);
        if (event->type() == QEvent::KeyPress) {
            const auto &key = *static_cast<QKeyEvent *>(event);
            if (key.key() != Qt::Key_F10 || (key.modifiers() & ~Qt::KeypadModifier) != Qt::ShiftModifier)
                return false;
            // As Qt makes it for the Menu key: at the caret.
            const QPoint at = area->inputMethodQuery(Qt::ImCursorRectangle).toRect().center();
            QContextMenuEvent menu(QContextMenuEvent::Keyboard, at, area->mapToGlobal(at), key.modifiers());
            QCoreApplication::sendEvent(area, &menu);
            return true;
        }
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
    interface_ = new AnnouncementInterface(this, window);
    QAccessible::registerAccessibleInterface(interface_);
    QAccessible::installActivationObserver(this);
}

Announcer::~Announcer()
{
    QAccessible::removeActivationObserver(this);
}

void Announcer::accessibilityActiveChanged(bool active)
{
    listening_ = active;
    if (!active)
        return;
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
    if (!listening_ || line.isEmpty())
        return;
    if (pending_.isEmpty())
        QTimer::singleShot(0, this, &Announcer::speak);
    pending_.append(line);
}

void Announcer::sayFirst(const QString &line)
{
    say(line);
    if (!pending_.isEmpty())
        pending_.move(pending_.size() - 1, 0);
}

void Announcer::speak()
{
    line_ = pending_.join(u' ');
    pending_.clear();
    // AT-SPI's client library keeps the name it read last until told that it changed.
    QAccessibleEvent renamed(interface_, QAccessible::NameChanged);
    QAccessible::updateAccessibility(&renamed);
    QAccessibleEvent shown(interface_, QAccessible::ObjectShow);
    QAccessible::updateAccessibility(&shown);
    emit spoken(line_);
}

WordsOnDemand::WordsOnDemand()
{
    installFactory();
}

void WordsOnDemand::tellWordsChanged(QWidget *self)
{
    for (const QAccessible::Event changed : {QAccessible::NameChanged, QAccessible::DescriptionChanged}) {
        QAccessibleEvent event(self, changed);
        QAccessible::updateAccessibility(&event);
    }
}

TextAttributes::TextAttributes()
{
    installFactory();
}

void readWhole(QLineEdit *field)
{
    installFactory();
    field->setProperty(WholeText, true);
}

void takeMenuKeys(QWidget *area)
{
    area->installEventFilter(new MenuKeys(area));
}

} // namespace accessibility
